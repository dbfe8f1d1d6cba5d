#!/usr/bin/env bash
# Builds the core and its tests for another machine and runs them there
# through an emulator, so the number texts are checked where long double is
# not the x87 format (arm64, mpfr backend) and with another C library
# (Windows, MinGW-w64, x87 backend).
#   scripts/cross-test.sh arm64|windows [--install-only]
# Installs the Debian packages it needs first (idempotent).
set -euo pipefail
target=${1:?usage: cross-test.sh arm64|windows [--install-only]}
cd "$(dirname "$0")/.."

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)

missing_packages() {
    local p status
    for p in "$@"; do
        status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
        [[ "$status" == ii* ]] || echo "$p"
    done
}

install_packages() {
    local missing
    missing=$(missing_packages "$@")
    [[ -z $missing ]] && return 0
    echo "Installing: $missing"
    "${apt[@]}" update -qq
    # shellcheck disable=SC2086
    "${apt[@]}" install -y -qq --no-install-recommends $missing >/dev/null
}

case $target in
arm64)
    install_packages g++-aarch64-linux-gnu qemu-user
    if ! dpkg --print-foreign-architectures | grep -qx arm64; then
        "${sudo[@]}" dpkg --add-architecture arm64
    fi
    install_packages libmpfr-dev:arm64 libgmp-dev:arm64 libgtest-dev:arm64
    toolchain=cmake/toolchains/aarch64-linux-gnu.cmake
    ;;
windows)
    # wine64 is the loader, wine brings the "wine" command.
    install_packages g++-mingw-w64-x86-64-posix wine64 wine
    toolchain=cmake/toolchains/x86_64-w64-mingw32.cmake
    ;;
*)
    echo "cross-test.sh: unknown target $target (arm64 or windows)" >&2
    exit 2
    ;;
esac
[[ ${2:-} == --install-only ]] && exit 0

build=build/cross-$target
options=(-DVELMORA_CORE_ONLY=ON -DCMAKE_BUILD_TYPE=Release)
if [[ $target == windows ]]; then
    # Debian has no MinGW GoogleTest: build it from its sources once.
    gtest=$build/googletest
    if [[ ! -f $gtest/install/lib/libgtest.a ]]; then
        cmake -S /usr/src/googletest -B "$gtest/build" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$PWD/$toolchain" -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_EXE_LINKER_FLAGS=-static -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF \
            -DCMAKE_INSTALL_PREFIX="$PWD/$gtest/install" >/dev/null
        cmake --build "$gtest/build" -j2 >/dev/null
        cmake --install "$gtest/build" >/dev/null
    fi
    # Named directly: the toolchain's find root would re-root a prefix path.
    # Static, so wine needs none of MinGW's DLLs.
    options+=(-DGTest_DIR="$PWD/$gtest/install/lib/cmake/GTest" -DCMAKE_EXE_LINKER_FLAGS=-static)
    # A prefix of our own inside the build, made once; quiet about the missing display.
    export WINEPREFIX=$PWD/$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    trap 'wineserver -w 2>/dev/null || true' EXIT
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/$toolchain" "${options[@]}" >/dev/null
cmake --build "$build" -j2
ctest --test-dir "$build" --output-on-failure -j2 --timeout 600
