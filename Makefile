# The two commands of the README: `make run` and `make test`.
# Both install missing Debian packages first (apt-get, through sudo when not root).

PRESET ?= dev
BUILD_DIR := build/$(PRESET)

.PHONY: all deps build run test bench screenshots format clean package

all: build

deps:
	@scripts/install-deps.sh

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET)

run: build
	@scripts/run.sh $(BUILD_DIR)

test: build
	@scripts/run-tests.sh $(BUILD_DIR)

bench: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release
	@scripts/run-bench.sh build/release

# The Debian package, from a release build of its own: build/package/velmora_*.deb
package: deps
	@cmake --preset package >/dev/null
	@cmake --build --preset package --target Velmora
	@cpack --preset package

screenshots: build
	@cmake --build --preset $(PRESET) --target screenshots

format:
	@cmake --build --preset $(PRESET) --target format

clean:
	rm -rf build
