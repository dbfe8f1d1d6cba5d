# shellcheck shell=sh
# Sourced: gives this shell and what it starts a home of their own, so that
# nothing they write (Qt's settings and file dialog history, fontconfig and
# Mesa caches, wine, the browser, npm) lands in the user's home.
#   velmora_private_home DIR    # HOME=DIR, the XDG folders in their usual places below it
velmora_private_home() {
    export HOME="$1" XDG_CONFIG_HOME="$1/.config" XDG_CACHE_HOME="$1/.cache" \
        XDG_DATA_HOME="$1/.local/share" XDG_STATE_HOME="$1/.local/state"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME"
}
