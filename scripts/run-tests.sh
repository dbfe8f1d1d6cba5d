#!/usr/bin/env bash
# Runs every CTest test of a build directory, with a print scheduler of the
# run's own and the PDF queue that the report tests print on
# (scripts/print-service.sh). Further arguments go to ctest:
#
#   run-tests.sh [--no-print-service] BUILD_DIR [CTEST ARG...]
#
# --no-print-service: for a build whose tests print nothing (the web build's).
# The tests get a home, configuration, cache and data folder of their own
# inside the build folder (Qt's file dialogs keep a history in the
# configuration folder, fontconfig and Mesa fill caches). Afterwards
# scripts/home-check.sh lists what the run changed where the tests could
# still write outside the build folder; with VELMORA_STRICT_HOME_CHECK=1 (CI)
# any change fails the run.
set -euo pipefail
print_service=1
if [[ ${1:-} == --no-print-service ]]; then
    print_service=0
    shift
fi
build_dir=${1:?build directory}
shift
cd "$(dirname "$0")/.."
build_dir=$(cd "$build_dir" && pwd)

test_home=$build_dir/test-home
rm -rf "$test_home"
mkdir -p "$test_home"
scripts/home-check.sh take "$test_home/.before"

status=0
(
    source scripts/lib/private-home.sh
    velmora_private_home "$test_home"
    runner=()
    [[ $print_service == 1 ]] && runner=(scripts/print-service.sh "$build_dir")
    "${runner[@]}" ctest --test-dir "$build_dir" --output-on-failure -j2 "$@"
) || status=$?

scripts/home-check.sh compare "$test_home/.before" || status=1
exit "$status"
