#!/usr/bin/env bash
# Builds Qt for Windows (MinGW-w64, shared DLLs) from Debian's source package
# of the same qtbase version as the host tools, once per machine, into a cache
# outside the clone. Prints the installed prefix on standard output, alone;
# progress goes to standard error.
#   scripts/build-qt-windows.sh [--prefix]
# --prefix only prints where the prefix is (or would be), installing nothing.
# The cache folder is keyed by a hash of the version, the options and the
# compiler's full version, so a changed option or an upgraded compiler
# builds anew beside the old one.
# VELMORA_CACHE_DIR overrides where the cache lives.
set -euo pipefail
cd "$(dirname "$0")/.."

qt_version=6.4.2
debian_version=6.4.2+dfsg-10
toolchain=$PWD/cmake/toolchains/x86_64-w64-mingw32.cmake

# Only what the program uses: Core, Gui, Widgets, PrintSupport, Test and the
# windows platform plugin, with accessibility. Debian's tarball lacks the
# wintab sources (tablet events off); without OpenGL, dynamicgl must go too.
qt_options=(
    -DBUILD_SHARED_LIBS=ON
    -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_accessibility=ON -DFEATURE_printsupport=ON -DFEATURE_testlib=ON
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_xml=OFF -DFEATURE_dbus=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF
    -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF
    -DFEATURE_tabletevent=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_zstd=OFF
    -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
)

# Qt 6.4.2 compiles its DirectWrite font engine and font database into Gui
# only with Direct2D, yet PrintSupport and the windows platform plugin use
# them whenever DirectWrite is on: without Direct2D (nothing here uses it)
# Qt6PrintSupport.dll and qwindows.dll would not link. They are made to ask
# for both, as Gui does.
patch_source() {
    local plugin=$1/src/plugins/platforms/windows/qwindowsintegration.cpp
    local print=$1/src/printsupport/platform/windows/qprintengine_win.cpp
    sed -i 's/^#if QT_CONFIG(directwrite3)$/#if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)/' "$plugin"
    sed -i 's/^#if QT_CONFIG(directwrite)$/#if QT_CONFIG(directwrite) \&\& QT_CONFIG(direct2d)/' "$print"
    [[ $(grep -c '^#if QT_CONFIG(directwrite3) && QT_CONFIG(direct2d)$' "$plugin") == 2 ]]
    [[ $(grep -c '^#if QT_CONFIG(directwrite) && QT_CONFIG(direct2d)$' "$print") == 3 ]]
}

# The compiler first: its version is part of the key.
if [[ ${1:-} != --prefix ]]; then
    scripts/ensure-packages.sh g++-mingw-w64-x86-64-posix ninja-build cmake dpkg-dev qt6-base-dev \
        qt6-base-dev-tools qt6-translations-l10n >&2
    host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
    if [[ ${host_version%%+*} != "$qt_version" ]]; then
        echo "build-qt-windows.sh: host tools are Qt $host_version, need $qt_version" >&2
        exit 1
    fi
fi

# Bump when the patch, what is installed besides Qt's own files or the build's
# environment changes (3: SOURCE_DATE_EPOCH, 4: the source's path, below).
layout=4
compiler=$(dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix gcc-mingw-w64-base \
    mingw-w64-x86-64-dev 2>/dev/null || true)
source scripts/lib/cached-build.sh
key=$(velmora_cache_key "$layout" "$debian_version" "${qt_options[@]}" "$compiler")
cache=$(velmora_cache_dir)
prefix=$cache/qt-$qt_version-mingw64-$key
what="Qt $qt_version for Windows"
# A second caller (make windows beside CI, say) waits and then finds it done.
velmora_cached_build_begin "$prefix" "$cache/qt-$qt_version-mingw64-$key.lock" "$what" "${1:-}"

# An interrupted build goes on where it stopped.
work=$cache/work-$key
rm -rf "$prefix"
mkdir -p "$work"

if [[ ! -d $work/src ]]; then
    # What an interrupted extraction left is unpacked anew.
    rm -rf "$work/src.tmp"
    scripts/debian-source.sh "$work" "qt6-base=$debian_version" "$work/src.tmp"
    patch_source "$work/src.tmp" || { echo "build-qt-windows.sh: the Qt source no longer takes the DirectWrite patch" >&2; exit 1; }
    mv "$work/src.tmp" "$work/src"
fi

# The DLLs are part of the downloads, which rebuild byte for byte: the times
# written into them (the linker's in each PE header, rcc's file times) are
# the source package's, as Debian's own builds take them. The toolchain
# file's `--no-insert-timestamp` does not reach Qt's links: without this
# their headers carried the time of the build.
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$work/src/debian/changelog" -STimestamp)
# A few source paths stay in the DLLs (Widgets' spin boxes name their own
# files); the work folder follows the home, so it is written as one name.
prefix_map="-ffile-prefix-map=$work=/velmora-qt"

if [[ ! -f $work/build/build.ninja ]]; then
    echo "Configuring Qt $qt_version for Windows (log: $work/configure.log)" >&2
    cmake -S "$work/src" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_HOST_PATH=/usr -DQt6HostInfo_DIR=/usr/lib/x86_64-linux-gnu/cmake/Qt6HostInfo \
        -DCMAKE_C_FLAGS="$prefix_map" -DCMAKE_CXX_FLAGS="$prefix_map" \
        "${qt_options[@]}" >"$work/configure.log" 2>&1 || { tail -n 40 "$work/configure.log" >&2; exit 1; }
fi
echo "Building $what: 45 minutes on two cores niced beside a whole CI run (log: $work/build.log)" >&2
cmake --build "$work/build" -j"$(nproc)" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" --strip >/dev/null
# The licences that ship with the DLLs: Qt's own and the bundled third-party code.
# Qt's dialog texts: the .qm files are the same on every platform, so the
# host's serve, where Qt looks for them.
mkdir -p "$prefix/translations"
cp /usr/share/qt6/translations/qtbase_*.qm "$prefix/translations/"
# Debian's copyright file says which licence covers which part.
mkdir -p "$prefix/licenses/3rdparty"
cp "$work/src/LICENSES/"*.txt "$prefix/licenses/"
cp "$work/src/debian/copyright" "$prefix/licenses/debian-copyright.txt"
(cd "$work/src/src/3rdparty" && find . \( -iname 'LICENSE*' -o -iname 'COPYING*' -o -name qt_attribution.json \) \
    -type f -exec cp --parents {} "$prefix/licenses/3rdparty/" \;)
velmora_cached_build_done "$prefix" "$what"
rm -rf "$work"
