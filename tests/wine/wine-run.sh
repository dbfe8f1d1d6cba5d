#!/usr/bin/env bash
# Runs a Windows test program under wine for CTest:
#   wine-run.sh [--qtest] PROGRAM [ARG...]
# Its output goes through a file: wine's own services, started by the first
# program of a prefix, would inherit CTest's pipe and keep it waiting long
# after the test has ended. A QtTest program (--qtest) writes its log to a
# file too: on Windows it logs to the debugger, and wine passes no QT_*
# variable that would turn that off.
set -uo pipefail
# shellcheck source=scripts/lib/wine-path.sh
source "$(dirname "$0")/../../scripts/lib/wine-path.sh"
qtest=0
[[ ${1:-} == --qtest ]] && { qtest=1; shift; }
out=$(mktemp)
log=$(mktemp)
trap 'rm -f "$out" "$log"' EXIT
program=$1
shift
if [[ $qtest == 1 ]]; then
    winlog=$(velmora_wine_path "$log") || exit 1
    # QtTest takes the name up to the first comma, the format after it.
    if [[ $winlog == *,* ]]; then
        echo "wine-run.sh: QtTest cannot log to $winlog (a comma); set TMPDIR elsewhere" >&2
        exit 1
    fi
    wine "$program" "$@" -o "$winlog,txt" >"$out" 2>&1
else
    wine "$program" "$@" >"$out" 2>&1
fi
status=$?
grep -v '^wine: Read access denied for device' "$out"
cat "$log"
exit "$status"
