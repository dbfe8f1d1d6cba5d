#!/usr/bin/env bash
# Builds the core and its tests for arm64 and runs them there through qemu,
# so the number texts are checked where long double is not the x87 format
# (mpfr backend). The Windows build runs the core tests itself
# (scripts/windows-test.sh).
#   scripts/cross-test.sh arm64
# Installs the Debian packages it needs first (idempotent).
set -euo pipefail
target=${1:?usage: cross-test.sh arm64}
cd "$(dirname "$0")/.."

if [[ $target != arm64 ]]; then
    echo "cross-test.sh: unknown target $target (arm64)" >&2
    exit 2
fi

scripts/ensure-packages.sh g++-aarch64-linux-gnu qemu-user
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    "${sudo[@]}" dpkg --add-architecture arm64
fi
scripts/ensure-packages.sh libmpfr-dev:arm64 libgmp-dev:arm64 libgtest-dev:arm64
toolchain=cmake/toolchains/aarch64-linux-gnu.cmake

build=build/cross-$target
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/$toolchain" \
    -DVELMORA_CORE_ONLY=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2
ctest --test-dir "$build" --output-on-failure -j2 --timeout 600
