#!/usr/bin/env bash
# scripts/home-check.sh against a home of its own: what another program
# writes there passes, what the tests' processes could have written fails
# under VELMORA_STRICT_HOME_CHECK=1 and only warns without it.
#   home-check-cases.sh SOURCE_DIR
set -euo pipefail
check=${1:?source dir}/scripts/home-check.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# case_ NAME EXPECTED_STATUS STRICT CHANGE: a fresh home with a folder the
# runner names (given), a listing, the change (a shell command run in the
# home), the comparison.
case_() {
    local name=$1 expected=$2 strict=$3 change=$4 home=$work/$1 status=0
    mkdir -p "$home/.config/QtProject" "$home/.cache/other" "$home/.dbus" "$home/given"
    echo old >"$home/.config/QtProject.conf"
    echo old >"$home/given/file"
    HOME=$home "$check" take "$work/$name.listing" "$home/given"
    (cd "$home" && eval "$change")
    HOME=/elsewhere VELMORA_STRICT_HOME_CHECK=$strict "$check" compare "$work/$name.listing" \
        2>"$work/$name.log" || status=$?
    if [[ $status != "$expected" ]]; then
        echo "FAIL $name: status $status, expected $expected" >&2
        cat "$work/$name.log" >&2
        failures=$((failures + 1))
    fi
}

case_ nothing_changed 0 1 'true'
case_ other_program_cache 0 1 'touch .cache/other/file; mkdir .mozilla'
case_ qt_settings_by_home 0 1 'echo new >.config/QtProject.conf'
case_ given_file_written 1 1 'echo new >given/file'
case_ given_file_same_size 1 1 'touch -d "2001-01-01" given/file'
case_ given_file_added 1 1 'touch given/new'
case_ session_bus_keyring_made 1 1 'mkdir .dbus-keyrings'
case_ session_bus_folder_removed 1 1 'rmdir .dbus'
case_ only_warns_without_strict 0 0 'echo new >given/file'

# The warning names the changed path.
grep -q 'given/file' "$work/only_warns_without_strict.log" ||
    { echo "FAIL: the warning does not name the changed file" >&2; failures=$((failures + 1)); }

[[ $failures -eq 0 ]] && echo "home-check: all cases passed"
exit $((failures > 0))
