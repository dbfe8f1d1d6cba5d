#!/usr/bin/env bash
# Whether a test run left the user's home and /etc as they were:
#   home-check.sh take LISTING       before the run
#   home-check.sh compare LISTING    after it; lists what changed
# The listing (path, size, modification time) covers only the places the
# project's own processes could still write to while their home is a
# private one: programs that take the home from the user database instead
# of HOME, and files named to them explicitly. What other programs on the
# machine write elsewhere is no concern of the tests. Any change fails the
# comparison with VELMORA_STRICT_HOME_CHECK=1 (CI); otherwise it only warns.
# The home is HOME as the runner had it before giving the tests their own.
set -euo pipefail
source "$(dirname "$0")/lib/cache.sh"

usage() { echo "usage: home-check.sh take|compare LISTING" >&2; exit 2; }
[[ $# -eq 2 ]] || usage
action=$1 listing=$2

real_home() {
    local home=${HOME:-}
    [[ -n $home ]] || home=$(getent passwd "$(id -u)" | cut -d: -f6)
    echo "$home"
}

# The places: Qt (the file dialogs' history), fontconfig, Mesa, the GTK
# theme, the session bus, CUPS clients (lpoptions), wine, X authority; the
# print scheduler's own configuration.
places() {
    local home=$1
    printf '%s\n' \
        "$home/.config/QtProject.conf" "$home/.config/QtProject" \
        "$home/.cache/fontconfig" "$home/.config/fontconfig" "$home/.fontconfig" \
        "$home/.cache/mesa_shader_cache" "$home/.cache/mesa_shader_cache_db" \
        "$home/.config/gtk-3.0" "$home/.config/dconf" "$home/.local/share/recently-used.xbel" \
        "$home/.dbus" \
        "$home/.cups" \
        "$home/.wine" "$home/.local/share/applications/wine" \
        "$home/.Xauthority" \
        /etc/cups /etc/printcap
}

list() {
    local home=$1 cache
    cache=$(velmora_cache_dir)
    # Missing places are listed as missing: one made during the run shows.
    places "$home" | while IFS= read -r place; do
        [[ -e $place || -L $place ]] || { printf '%s\tmissing\n' "$place"; continue; }
        find "$place" -xdev -path "$cache" -prune -o -printf '%p\t%s\t%T@\n' 2>/dev/null || true
    done | sort
}

case $action in
take)
    home=$(real_home)
    { printf 'home\t%s\n' "$home"; list "$home"; } >"$listing"
    ;;
compare)
    [[ -f $listing ]] || { echo "home-check.sh: no listing $listing" >&2; exit 2; }
    home=$(sed -n '1s/^home\t//p' "$listing")
    changed=$({ diff <(tail -n +2 "$listing") <(list "$home") || true; } | sed -n "s/^[<>] //p" | cut -f1 | sort -u)
    if [[ -n $changed ]]; then
        echo "home-check.sh: changed outside the build folder during the tests:" >&2
        sed 's/^/  /' <<<"$changed" >&2
        [[ ${VELMORA_STRICT_HOME_CHECK:-0} == 1 ]] && exit 1
    fi
    ;;
*) usage ;;
esac
exit 0
