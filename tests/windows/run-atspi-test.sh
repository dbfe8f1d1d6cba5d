#!/usr/bin/env bash
# Runs atspi_results.py against PROGRAM on a private X server and a private
# session bus (which starts the AT-SPI bus on demand); both go away at the end.
#     run-atspi-test.sh PROGRAM SCRIPT
set -euo pipefail
program=$1
script=$2

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 600); do
    [[ -s "$work/display" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.1
done
[[ -s "$work/display" ]] || { echo "Xvfb did not start" >&2; exit 1; }

export DISPLAY=":$(head -n1 "$work/display")"
export XDG_RUNTIME_DIR="$work"
# The Debian interpreter: python3-pyatspi is installed for it.
dbus-run-session -- /usr/bin/python3 "$script" "$program"
