# Sourced: the folder outside the clone where Qt for Windows is built once
# per machine (scripts/build-qt-windows.sh). VELMORA_CACHE_DIR moves it.
velmora_cache_dir() {
    echo "${VELMORA_CACHE_DIR:-${XDG_CACHE_HOME:-${HOME:?}/.cache}/velmora}"
}
