#!/usr/bin/env bash
# Starts the program from a build directory. Without a usable display it
# says how to run it instead of leaving Qt to fail with a platform-plugin
# message.
set -euo pipefail
build_dir=${1:?usage: run.sh BUILD_DIR}
exe="$build_dir/desktop/Velmora"

if [[ ! -x $exe ]]; then
    echo "run.sh: $exe is missing; build first (make build)." >&2
    exit 1
fi

no_display() {
    cat >&2 <<MSG
Velmora is a desktop program and needs a graphical display: $1.
Start it from a desktop session (make run in a terminal there), or on a
virtual display, where nothing is visible but it runs:
    xvfb-run -a $exe
MSG
    exit 1
}

# An explicit platform choice (offscreen, vnc, ...) is the caller's business.
if [[ -z ${QT_QPA_PLATFORM:-} ]]; then
    if [[ -n ${DISPLAY:-} ]]; then
        # A local X display (":0", ":0.0") has its socket here; remote ones
        # are left to Qt.
        if [[ $DISPLAY =~ ^:([0-9]+)(\.[0-9]+)?$ && ! -S /tmp/.X11-unix/X${BASH_REMATCH[1]} ]]; then
            no_display "DISPLAY is $DISPLAY, but no X server listens there"
        fi
    elif [[ -n ${WAYLAND_DISPLAY:-} ]]; then
        plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
        if ! compgen -G "$plugins/platforms/libqwayland*.so" >/dev/null; then
            no_display "this is a Wayland session without XWayland (DISPLAY is unset) and Qt's Wayland plugin is missing (Debian package qt6-wayland)"
        fi
    else
        no_display "DISPLAY and WAYLAND_DISPLAY are unset"
    fi
fi
exec "$exe"
