#!/usr/bin/env bash
# Runs every CTest test of a build directory, with the print scheduler and
# the PDF queue that the report tests print on running meanwhile.
set -euo pipefail
build_dir=${1:?build directory}
cd "$(dirname "$0")/.."

export VELMORA_PRINT_QUEUE=${VELMORA_PRINT_QUEUE:-VelmoraPDF}
export VELMORA_PRINT_OUT=${VELMORA_PRINT_OUT:-/var/spool/velmora-pdf}
trap 'scripts/print-service.sh stop' EXIT
trap 'exit 130' INT TERM
scripts/print-service.sh start

ctest --test-dir "$build_dir" --output-on-failure -j2
