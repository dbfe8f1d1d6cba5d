# The two commands of the README: `make run` and `make test`.
# Both install missing Debian packages first (apt-get, through sudo when not root).

PRESET ?= dev
# Warnings are errors only where asked for: CI runs with VELMORA_WERROR=ON,
# these targets build without it; every configure below takes the value
# (CMakeLists.txt), so a build folder CI used builds for you without it again.
export VELMORA_WERROR ?= OFF
BUILD_DIR := build/$(PRESET)

.PHONY: all deps build run test bench screenshots format clean package windows web web-serve

all: build

deps:
	@scripts/install-deps.sh

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET)

run: build
	@scripts/run.sh $(BUILD_DIR)

# The native tests, then the web build's (scripts/web-test.sh); fails when
# either fails, and ends with both summaries.
test: build
	@scripts/test-all.sh $(BUILD_DIR)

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
# Windows is built once per machine first: 45 minutes on two cores, niced
# beside a whole CI run).
windows:
	@scripts/windows.sh

# The web page: build/web/site, served as it is by any static web server.
web:
	@scripts/web.sh

web-serve: web
	@echo "Serving build/web/site on http://127.0.0.1:8080/ (Ctrl-C stops)"
	@python3 -m http.server --bind 127.0.0.1 --directory build/web/site 8080

screenshots: build
	@cmake --build --preset $(PRESET) --target screenshots

format:
	@cmake --build --preset $(PRESET) --target format

clean:
	rm -rf build
