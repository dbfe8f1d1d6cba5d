#!/usr/bin/env bash
# The web build's tests: builds the site and the core tests for wasm, runs the
# core tests under node (ctest through scripts/run-tests.sh: a home of their
# own inside the build folder), then the page's browser tests, when there are
# any (tests/web/run.sh, given the build folder, the same isolation).
# Fails when either fails.
#   scripts/web-test.sh [CTEST ARG...]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=build/web

scripts/web.sh all
status=0
scripts/run-tests.sh "$build_dir" "$@" || status=1

# Hook for the browser tests of the page.
browser_tests=tests/web/run.sh
if [[ -x $browser_tests ]]; then
    test_home=$PWD/$build_dir/test-home
    echo "Browser tests: $browser_tests"
    HOME=$test_home XDG_CONFIG_HOME=$test_home/config XDG_CACHE_HOME=$test_home/cache \
        XDG_DATA_HOME=$test_home/data XDG_STATE_HOME=$test_home/state \
        "$browser_tests" "$PWD/$build_dir" || status=1
fi
exit "$status"
