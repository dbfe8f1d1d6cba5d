# The two commands of the README: `make run` and `make test`.
# Both install missing Debian packages first (apt-get, through sudo when not root).

PRESET ?= dev
BUILD_DIR := build/$(PRESET)

.PHONY: all deps build run test bench screenshots format clean package windows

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

# The Windows program, its portable zip and installer: build/windows/ (Qt for
# Windows is built once per machine first, about 45 minutes).
windows:
	@scripts/windows.sh

screenshots: build
	@cmake --build --preset $(PRESET) --target screenshots

format:
	@cmake --build --preset $(PRESET) --target format

clean:
	rm -rf build
