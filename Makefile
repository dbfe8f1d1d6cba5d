# The two commands of the README: `make run` and `make test`.
# Both install missing Debian packages first (apt-get, through sudo when not root).

PRESET ?= dev
# Warnings are errors only where asked for: CI runs with VELMORA_WERROR=ON,
# these targets build without it; every configure below takes the value
# (CMakeLists.txt), so a build folder CI used builds for you without it again.
export VELMORA_WERROR ?= OFF
BUILD_DIR := build/$(PRESET)
# One time for everything a build stamps (scripts/lib/version.sh): the last
# commit's, unless given; the same commit then builds the same bytes.
export SOURCE_DATE_EPOCH ?= $(shell bash -c '. scripts/lib/version.sh && velmora_source_date_epoch')

.PHONY: all deps build run test bench screenshots format clean package windows web web-serve release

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
	@scripts/run-bench.sh build/bench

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

# Every download, its checksums and notes: build/release/ (docs/release.md).
release:
	@scripts/release.sh

# Served as a host serves it: compressed (brotli, gzip), hashed names cached for good.
web-serve: web
	@scripts/ensure-packages.sh python3-brotli
	@/usr/bin/python3 tests/web/serve.py build/web/site --port 8080

screenshots: build
	@cmake --build --preset $(PRESET) --target screenshots

format:
	@cmake --build --preset $(PRESET) --target format

clean:
	rm -rf build
