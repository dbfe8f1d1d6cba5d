#!/usr/bin/env bash
# Whether a test run left the user's home and /etc as they were:
#   home-check.sh take LISTING [PATH...]   before the run
#   home-check.sh compare LISTING          after it; lists what changed
# The listing (path, size, modification time) covers only what the
# project's own processes could still write to while their home is a
# private one: what the session bus keeps in the home it takes from the user
# database rather than from HOME, the print scheduler's files in /etc, and
# the PATHs a runner hands its tests although they lie outside the build
# folder. Files that programs keep by HOME (Qt's, fontconfig's, wine's) are
# not among them: the tests cannot reach the real ones, and other programs
# on the machine write them at any time. Any change fails the comparison
# with VELMORA_STRICT_HOME_CHECK=1 (CI); otherwise it only warns.
# The home is HOME as the runner had it before giving the tests their own.
set -euo pipefail

usage() { echo "usage: home-check.sh take LISTING [PATH...] | compare LISTING" >&2; exit 2; }
[[ $# -ge 2 ]] || usage
action=$1 listing=$2
shift 2

real_home() {
    local home=${HOME:-}
    [[ -n $home ]] || home=$(getent passwd "$(id -u)" | cut -d: -f6)
    echo "$home"
}

# The places in the home and /etc, then the runner's own.
places() {
    local home=$1
    shift
    printf '%s\n' "$home/.dbus" "$home/.dbus-keyrings" /etc/cups /etc/printcap "$@"
}

list() {
    local home=$1
    shift
    # Missing places are listed as missing: one made during the run shows.
    places "$home" "$@" | while IFS= read -r place; do
        [[ -e $place || -L $place ]] || { printf '%s\tmissing\n' "$place"; continue; }
        find "$place" -xdev -printf '%p\t%s\t%T@\n' 2>/dev/null || true
    done | sort
}

case $action in
take)
    home=$(real_home)
    {
        printf 'home\t%s\n' "$home"
        [[ $# -eq 0 ]] || printf 'place\t%s\n' "$@"
        list "$home" "$@"
    } >"$listing"
    ;;
compare)
    [[ -f $listing && $# -eq 0 ]] || usage
    home=$(sed -n 's/^home\t//p' "$listing")
    mapfile -t extra < <(sed -n 's/^place\t//p' "$listing")
    changed=$({ diff <(grep -v -e $'^home\t' -e $'^place\t' "$listing") <(list "$home" "${extra[@]}") ||
        true; } | sed -n "s/^[<>] //p" | cut -f1 | sort -u)
    if [[ -n $changed ]]; then
        echo "home-check.sh: changed outside the build folder during the tests:" >&2
        sed 's/^/  /' <<<"$changed" >&2
        [[ ${VELMORA_STRICT_HOME_CHECK:-0} == 1 ]] && exit 1
    fi
    ;;
*) usage ;;
esac
exit 0
