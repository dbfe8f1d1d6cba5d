#!/usr/bin/env bash
# Builds the web site into build/web/site (preset web): Debian's emscripten
# and what the build needs come from apt, GMP and MPFR for wasm32 from the
# cache (scripts/build-wasm-deps.sh, the first time 11 minutes on two cores
# niced beside make test, 31 at a load of 8 to 14).
# Further arguments are the targets to build (default: the site alone;
# "all" adds the core tests for node).
#   scripts/web.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
# Warnings are errors only with VELMORA_WERROR=ON (CI sets it), read by
# CMakeLists.txt at every configure.
export VELMORA_WERROR=${VELMORA_WERROR:-OFF}
scripts/ensure-packages.sh emscripten node-acorn nodejs cmake ninja-build googletest python3
deps=$(scripts/build-wasm-deps.sh)
# Configured again only for other GMP and MPFR or another VELMORA_WERROR; a
# changed CMakeLists.txt makes the build configure itself.
if [[ ! -f build/web/build.ninja ]] ||
    ! grep -qxF "VELMORA_WASM_DEPS:PATH=$deps" build/web/CMakeCache.txt ||
    ! grep -qxF "VELMORA_WERROR:BOOL=$VELMORA_WERROR" build/web/CMakeCache.txt; then
    cmake --preset web -DVELMORA_WASM_DEPS:PATH="$deps" >/dev/null
fi
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(web_site)
cmake --build --preset web --target "${targets[@]}"
