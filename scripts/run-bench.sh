#!/usr/bin/env bash
# Runs every Google Benchmark program (bench_*) of BUILD_DIR/bench with
# repetitions and prints the median of each benchmark.
#   scripts/run-bench.sh BUILD_DIR        (BENCH_REPETITIONS, default 10)
set -euo pipefail
build_dir=${1:?usage: run-bench.sh BUILD_DIR}
repetitions=${BENCH_REPETITIONS:-10}
cd "$(dirname "$0")/.."

shopt -s nullglob
programs=()
for program in "$build_dir"/bench/bench_*; do
    [[ -f $program && -x $program ]] && programs+=("$program")
done
if ((${#programs[@]} == 0)); then
    echo "run-bench.sh: no benchmark programs in $build_dir/bench" >&2
    exit 1
fi

for program in "${programs[@]}"; do
    echo "== $(basename "$program"): median of $repetitions repetitions"
    "$program" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
        --benchmark_format=console --benchmark_color=false 2>/dev/null |
        awk '$1 ~ /_median$/ { sub(/_median$/, "", $1); printf "  %-28s %10s %-3s (cpu %s %s)\n", $1, $2, $3, $4, $5 }'
done

startup=$build_dir/bench/startup/startup_bench
if [[ -x $startup ]]; then
    echo "== start-up: Velmora against its stand-in, a bare Qt window with as many widgets"
    "$startup" "$build_dir/desktop/Velmora" "$build_dir/bench/startup/bare_window" \
        "$build_dir/bench/startup/widget_census"
fi
