# shellcheck shell=bash
# Sourced: the folder outside the clone where Qt for Windows and GMP and MPFR
# for wasm are built once per machine (scripts/build-qt-windows.sh,
# scripts/build-wasm-deps.sh). VELMORA_CACHE_DIR moves it.
velmora_cache_dir() {
    echo "${VELMORA_CACHE_DIR:-${XDG_CACHE_HOME:-${HOME:?}/.cache}/velmora}"
}
