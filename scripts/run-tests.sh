#!/usr/bin/env bash
# Runs every CTest test of a build directory, with a print scheduler of the
# run's own and the PDF queue that the report tests print on
# (scripts/print-service.sh). Further arguments go to ctest:
#
#   run-tests.sh BUILD_DIR [CTEST ARG...]
#
# The tests get a home, configuration, cache and data folder of their own
# inside the build folder (Qt's file dialogs keep a history in the
# configuration folder, fontconfig and Mesa fill caches). Afterwards the run
# lists what changed under the real home (its hidden entries, where programs
# keep such files) and under /etc; with VELMORA_STRICT_HOME_CHECK=1 (CI) any
# change fails the run. On a desktop other programs write there too, so it
# only warns.
set -euo pipefail
build_dir=${1:?build directory}
shift
cd "$(dirname "$0")/.."
source_dir=$(pwd)
build_dir=$(cd "$build_dir" && pwd)

real_home=${HOME:-}
[[ -n $real_home ]] || real_home=$(getent passwd "$(id -u)" | cut -d: -f6)
test_home=$build_dir/test-home
rm -rf "$test_home"
mkdir -p "$test_home"/{config,cache,data,state}
stamp=$test_home/.started
touch "$stamp"

status=0
HOME=$test_home XDG_CONFIG_HOME=$test_home/config XDG_CACHE_HOME=$test_home/cache \
    XDG_DATA_HOME=$test_home/data XDG_STATE_HOME=$test_home/state \
    scripts/print-service.sh "$build_dir" ctest --test-dir "$build_dir" --output-on-failure -j2 "$@" ||
    status=$?

# The Qt for Windows cache (scripts/build-qt-windows.sh) is the build's, and
# CI may be filling it meanwhile.
qt_cache=$(dirname "$(scripts/build-qt-windows.sh --prefix)")

# Changed since the start: the home folder itself (an entry made or removed
# there), its hidden entries, and /etc. The checkout may lie in the home.
changed=$(
    {
        find "$real_home" -maxdepth 0 -newer "$stamp"
        find "$real_home" -mindepth 1 -maxdepth 1 -name '.*' -print0 |
            xargs -0 -r -I{} find {} -xdev \( -path "$source_dir" -o -path "$build_dir" \
                -o -path "$qt_cache" \) -prune -o -newer "$stamp" -print
        find /etc -xdev -newer "$stamp"
    } 2>/dev/null || true
)
if [[ -n $changed ]]; then
    echo "run-tests.sh: changed outside the build folder during the tests:" >&2
    sed 's/^/  /' <<<"$changed" >&2
    [[ ${VELMORA_STRICT_HOME_CHECK:-0} == 1 ]] && status=1
fi
exit "$status"
