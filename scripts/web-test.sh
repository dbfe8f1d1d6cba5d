#!/usr/bin/env bash
# The web build's tests: builds the site and the core tests for wasm, runs the
# core tests under node (ctest through scripts/run-tests.sh: a home of their
# own inside the build folder, no print scheduler: nothing there prints), then
# the page's browser tests
# (tests/web/run.sh, given the build folder, the same isolation).
# Fails when either fails.
#   scripts/web-test.sh [CTEST ARG...]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build/web

scripts/web.sh all
status=0
scripts/run-tests.sh --no-print-service "$build_dir" "$@" || status=1

# The page's browser tests keep everything in a work folder of their own
# (tests/web/setup.sh); the check is the same as for ctest's run.
listing=$build_dir/browser-tests.before
scripts/home-check.sh take "$listing"
tests/web/run.sh "$PWD/$build_dir" || status=1
scripts/home-check.sh compare "$listing" || status=1
exit "$status"
