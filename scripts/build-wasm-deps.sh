#!/usr/bin/env bash
# Builds GMP and MPFR for WebAssembly (wasm32, static) with Debian's
# emscripten from Debian's source packages of the versions installed on this
# machine, once per machine, into a cache outside the clone. Prints the
# installed prefix on standard output, alone; progress goes to standard error.
#   scripts/build-wasm-deps.sh [--prefix]
# --prefix only prints where the prefix is (or would be), installing nothing.
# The cache folder is keyed by a hash of the versions, the options and the
# compiler's version. An interrupted or failed build is removed, and the next
# run starts anew. VELMORA_CACHE_DIR overrides where the cache lives.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ ${1:-} != --prefix ]]; then
    scripts/ensure-packages.sh emscripten node-acorn dpkg-dev libgmp-dev libmpfr-dev >&2
fi
# emcc's JavaScript optimiser needs Debian's acorn (links at -O1 and above).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# Bump when the recipe below changes in a way the options do not show.
layout=1
# The source versions of the host's own GMP and MPFR (a binary-only upload
# would give the binary package another version), asked of the host's
# architecture: with a foreign one installed beside it (arm64 for the cross
# tests) dpkg-query would answer for both.
arch=$(dpkg --print-architecture)
gmp_version=$(dpkg-query -W -f='${source:Version}' "libgmp-dev:$arch" 2>/dev/null || true)
mpfr_version=$(dpkg-query -W -f='${source:Version}' "libmpfr-dev:$arch" 2>/dev/null || true)
configure_options=(--host=none --disable-assembly --disable-shared --enable-static CFLAGS=-O2)
compiler=$(
    dpkg-query -W -f='${Package} ${Version}\n' emscripten clang-14 lld-14 binaryen 2>/dev/null || true
    emcc --version 2>/dev/null | head -n 1 || true
)
source scripts/lib/cached-build.sh
key=$(velmora_cache_key "$layout" "gmp $gmp_version" "mpfr $mpfr_version" "${configure_options[@]}" "$compiler")
cache=$(velmora_cache_dir)
prefix=$cache/wasm-gmp-mpfr-$key
what="GMP and MPFR for wasm32"
if [[ ${1:-} != --prefix && ( -z $gmp_version || -z $mpfr_version ) ]]; then
    echo "build-wasm-deps.sh: libgmp-dev and libmpfr-dev must be installed" >&2
    exit 1
fi
# A second caller (make test beside CI's early build, say) waits and then
# finds it done.
velmora_cached_build_begin "$prefix" "$cache/wasm-gmp-mpfr-$key.lock" "$what" "${1:-}"

work=$cache/work-wasm-$key
cleanup() {
    local status=$?
    if [[ $status -ne 0 ]]; then
        rm -rf "$work" "$prefix"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
rm -rf "$work" "$prefix"
mkdir -p "$work"

# run-step LOG COMMAND...: runs the command with its output in the log; on
# failure shows the log's end.
run_step() {
    local log=$1
    shift
    if ! "$@" >"$log" 2>&1; then
        echo "build-wasm-deps.sh: failed: $* (log's end follows)" >&2
        tail -n 40 "$log" >&2
        return 1
    fi
}

echo "Building $what: 11 minutes on two cores niced beside make test, 31 at a load of 8 to 14" >&2
scripts/debian-source.sh "$work" "gmp=$gmp_version" "$work/gmp"
scripts/debian-source.sh "$work" "mpfr4=$mpfr_version" "$work/mpfr"

# Debian's tarball has no doc/, but the shipped configure and Makefile.in
# still name it.
sed -i 's# doc/Makefile##' "$work/gmp/configure"
sed -i 's#^SUBDIRS = \(.*\) tune doc$#SUBDIRS = \1 tune#' "$work/gmp/Makefile.in"
grep -q '^SUBDIRS = .* tune$' "$work/gmp/Makefile.in" ||
    { echo "build-wasm-deps.sh: GMP's Makefile.in no longer takes the doc/ fix" >&2; exit 1; }

# Every configure probe is an emcc run: configuring takes minutes.
jobs=$(nproc)
echo "Building GMP $gmp_version for wasm32 (logs: $work/gmp-*.log)" >&2
(cd "$work/gmp" && run_step ../gmp-configure.log nice -n 5 emconfigure ./configure \
    "${configure_options[@]}" --prefix="$prefix")
(cd "$work/gmp" && run_step ../gmp-build.log nice -n 5 emmake make -j"$jobs" install)
echo "Building MPFR $mpfr_version for wasm32 (logs: $work/mpfr-*.log)" >&2
(cd "$work/mpfr" && run_step ../mpfr-configure.log nice -n 5 emconfigure ./configure \
    "${configure_options[@]}" --with-gmp="$prefix" --prefix="$prefix")
(cd "$work/mpfr" && run_step ../mpfr-build.log nice -n 5 emmake make -j"$jobs" install)

# Both are LGPL and are linked into the site's module: their licences go with it.
mkdir -p "$prefix/licenses/gmp" "$prefix/licenses/mpfr"
cp "$work/gmp/COPYING" "$work/gmp/COPYING.LESSERv3" "$work/gmp/debian/copyright" "$prefix/licenses/gmp/"
cp "$work/mpfr/COPYING" "$work/mpfr/COPYING.LESSER" "$work/mpfr/debian/copyright" "$prefix/licenses/mpfr/"
rm -rf "$prefix/share"
printf '%s\n' "gmp $gmp_version" "mpfr $mpfr_version" "${configure_options[@]}" "$compiler" >"$prefix/versions.txt"
velmora_cached_build_done "$prefix" "$what"
rm -rf "$work"
