#!/usr/bin/env bash
# The Windows program, cross-built on Debian 12 with MinGW-w64 against Qt for
# Windows (scripts/build-qt-windows.sh, built once per machine):
#   build/windows/Velmora.exe
#   build/windows/velmora-<version>-windows-x64.zip   the portable folder
#   build/windows/velmora-<version>-setup.exe         the installer
#   scripts/windows.sh [--with-tests | --deps]
# --with-tests also builds the test programs (they run under wine:
# scripts/windows-test.sh); --deps only installs the Debian packages.
set -euo pipefail
cd "$(dirname "$0")/.."
# Warnings are errors only with VELMORA_WERROR=ON (CI sets it), read by
# CMakeLists.txt at every configure.
export VELMORA_WERROR=${VELMORA_WERROR:-OFF}

build=build/windows
toolchain=$PWD/cmake/toolchains/x86_64-w64-mingw32.cmake

scripts/ensure-packages.sh g++-mingw-w64-x86-64-posix cmake ninja-build nsis osslsigncode strip-nondeterminism dpkg-dev \
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n googletest

[[ ${1:-} == --deps ]] && exit 0

# Signing (docs/windows.md): the certificate and key named relative to where make runs.
for var in VELMORA_SIGN_CERT VELMORA_SIGN_KEY; do
    [[ -n ${!var:-} ]] && export "$var=$(realpath "${!var}")"
done

# The time the zip's entries carry, the same for every rebuild of a commit
# (docs/windows.md, "Reproducible builds").
. scripts/lib/version.sh
velmora_export_source_date_epoch

qt=$(scripts/build-qt-windows.sh)

gtest_dir=$(scripts/googletest-mingw.sh "$build/googletest")

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DVELMORA_QT_WINDOWS="$qt" -DCMAKE_PREFIX_PATH="$qt" \
    -DQT_HOST_PATH=/usr -DQt6HostInfo_DIR=/usr/lib/x86_64-linux-gnu/cmake/Qt6HostInfo \
    -DGTest_DIR="$gtest_dir" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/tests/wine/wine-run.sh" >/dev/null
# rcc writes each resource's file time, SOURCE_DATE_EPOCH when set: a fixed
# one instead, so that the program changes only with its sources, and a build
# folder carried on from an older commit (whose resources rcc does not pack
# anew) gives the bytes of a fresh one.
build_env=(env -u SOURCE_DATE_EPOCH QT_RCC_SOURCE_DATE_OVERRIDE=1)
if [[ ${1:-} == --with-tests ]]; then
    "${build_env[@]}" cmake --build "$build" -j"$(nproc)"
else
    "${build_env[@]}" cmake --build "$build" -j"$(nproc)" --target Velmora
fi
(cd "$build" && cpack -C Release >/dev/null)
ls -l "$build"/Velmora.exe "$build"/velmora-*-windows-x64.zip "$build"/velmora-*-setup.exe
