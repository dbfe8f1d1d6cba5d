#!/usr/bin/env bash
# GoogleTest for MinGW-w64: Debian has no MinGW build, so it is built from
# Debian's sources (package googletest) once per folder, as static libraries.
# Prints the GTest_DIR to configure with, alone, on standard output.
#   scripts/googletest-mingw.sh FOLDER
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$(realpath -m "${1:?folder for the build}")
toolchain=$PWD/cmake/toolchains/x86_64-w64-mingw32.cmake

if [[ ! -f $folder/install/lib/libgtest.a ]]; then
    cmake -S /usr/src/googletest -B "$folder/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF \
        -DCMAKE_INSTALL_PREFIX="$folder/install" >/dev/null
    cmake --build "$folder/build" -j"$(nproc)" >/dev/null
    cmake --install "$folder/build" >/dev/null
fi
echo "$folder/install/lib/cmake/GTest"
