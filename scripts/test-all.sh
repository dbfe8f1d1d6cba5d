#!/usr/bin/env bash
# make test: the native tests of a build folder, then the web build's tests
# (scripts/web-test.sh). Both run whatever the other gave; the run fails when
# either fails and ends with both closing summaries, which the web build's
# output would otherwise push out of sight.
#   test-all.sh BUILD_DIR
set -uo pipefail
build_dir=${1:?build directory}
cd "$(dirname "$0")/.."
mkdir -p build/web

status=0
scripts/run-tests.sh "$build_dir" 2>&1 | tee "$build_dir/test-output.log" || status=1
scripts/web-test.sh 2>&1 | tee build/web/test-output.log || status=1

# ctest's closing lines, from the pass rate to the end of the run; the last
# lines when it stopped before ctest.
summary() {
    echo "== $1"
    if grep -q '% tests passed' "$2"; then
        sed -n '/% tests passed/,$p' "$2"
    else
        tail -n 5 "$2"
    fi
}
echo
summary "Native tests ($build_dir)" "$build_dir/test-output.log"
summary "Web tests (build/web)" build/web/test-output.log
exit "$status"
