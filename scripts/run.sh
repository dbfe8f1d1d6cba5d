#!/usr/bin/env bash
# Starts the program from a build directory.
set -euo pipefail
build_dir=${1:?build directory}
exe="$build_dir/windows/Velmora"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
    cat >&2 <<MSG
No graphical display found (DISPLAY and WAYLAND_DISPLAY are unset).
Run Velmora from a desktop session, or start it on a virtual display:
    xvfb-run -a $exe
MSG
    exit 1
fi
exec "$exe"
