#!/usr/bin/env bash
# Runs a Windows test program under wine for CTest:
#   wine-run.sh [--qtest] PROGRAM [ARG...]
# Its output goes through a file: wine's own services, started by the first
# program of a prefix, would inherit CTest's pipe and keep it waiting long
# after the test has ended. A QtTest program (--qtest) writes its log to a
# file too: on Windows it logs to the debugger, and wine passes no QT_*
# variable that would turn that off.
set -uo pipefail
qtest=0
[[ ${1:-} == --qtest ]] && { qtest=1; shift; }
out=$(mktemp)
log=$(mktemp)
trap 'rm -f "$out" "$log"' EXIT
program=$1
shift
if [[ $qtest == 1 ]]; then
    wine "$program" "$@" -o "$(winepath -w "$log"),txt" >"$out" 2>&1
else
    wine "$program" "$@" >"$out" 2>&1
fi
status=$?
grep -v '^wine: Read access denied for device' "$out"
cat "$log"
exit "$status"
