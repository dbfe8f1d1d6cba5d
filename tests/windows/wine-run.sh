#!/usr/bin/env bash
# Runs a Windows test program under wine for CTest. Its output goes through a
# file: wine's own services, started by the first program of a prefix, would
# inherit CTest's pipe and keep it waiting long after the test has ended.
set -uo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
wine "$@" >"$log" 2>&1
status=$?
grep -v '^wine: Read access denied for device' "$log"
exit "$status"
