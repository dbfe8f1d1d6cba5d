#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz") and runs each for SECONDS.
# Prints the executions per target and exits non-zero when any target found
# a crash, a sanitizer report or a broken round trip; the input that did it
# is left in <build>/artifacts/. The seeds in fuzz/corpus/ are only read: new
# inputs go to <build>/corpus/.
#   scripts/run-fuzz.sh SECONDS [BUILD_DIR]   (BUILD_DIR defaults to build/fuzz)
set -euo pipefail
seconds=${1:?usage: run-fuzz.sh SECONDS [BUILD_DIR]}
cd "$(dirname "$0")/.."
build=${2:-build/fuzz}
targets=(fuzz_parse_number fuzz_parse_integer fuzz_format_roundtrip fuzz_backends)

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build"

mkdir -p "$build/artifacts"
status=0
for target in "${targets[@]}"; do
    work="$build/corpus/$target"
    log="$build/$target.log"
    mkdir -p "$work"
    result=ok
    if ! "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target-" "$work" "fuzz/corpus/$target" >"$log" 2>&1; then
        result=FAILED
        status=1
        tail -n 30 "$log"
    fi
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    printf '%-24s %12s executions in %ss  %s\n' "$target" "${executions:-?}" "$seconds" "$result"
done
exit "$status"
