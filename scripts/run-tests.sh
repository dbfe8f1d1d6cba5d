#!/usr/bin/env bash
# Runs every CTest test of a build directory.
set -euo pipefail
build_dir=${1:?build directory}
cd "$(dirname "$0")/.."
ctest --test-dir "$build_dir" --output-on-failure -j2
