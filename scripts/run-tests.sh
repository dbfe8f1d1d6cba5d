#!/usr/bin/env bash
# Runs every CTest test of a build directory, with a print scheduler of the
# run's own and the PDF queue that the report tests print on
# (scripts/print-service.sh).
set -euo pipefail
build_dir=${1:?build directory}
cd "$(dirname "$0")/.."

exec scripts/print-service.sh "$build_dir" ctest --test-dir "$build_dir" --output-on-failure -j2
