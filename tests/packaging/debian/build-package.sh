#!/usr/bin/env bash
# Packs an already built tree into a .deb with its CPack configuration and
# unpacks it, so that the other package tests look at what dpkg would install.
#
#   build-package.sh BUILD_DIR OUT_DIR     -> OUT_DIR/*.deb, OUT_DIR/tree/
set -euo pipefail
build_dir=${1:?build directory}
out=${2:?output directory}

rm -rf "$out"
mkdir -p "$out"
cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log" >&2; exit 1; }
debs=("$out"/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "expected one .deb in $out" >&2; exit 1; }
dpkg-deb -x "${debs[0]}" "$out/tree"
echo "${debs[0]}"
