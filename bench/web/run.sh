#!/bin/sh
# The web page's benchmark (bench.mjs): the site of WEB_BUILD (build/web)
# and the stand-in page, served together on a free loopback port, timed in
# headless Chromium. The npm packages of the browser tests (pinned in
# tests/web/) are installed into WEB_BUILD/bench; everything the run writes
# stays there.
#
#     bench/web/run.sh [WEB_BUILD]
set -eu

. "$(dirname "$0")/../../tests/web/setup.sh"
repo=$web_repo
web=$(cd "${1:-$repo/build/web}" && pwd)
work=$web/bench

"$repo/scripts/ensure-packages.sh" chromium nodejs
web_ensure_npm
mkdir -p "$work"
web_work_folder "$work"
web_npm_packages "$work"

rm -rf "$work/site"
cp -R "$web/site" "$work/site"
mkdir -p "$work/site/bench"
cp "$repo/bench/web/standin.html" "$repo/bench/web/standin.js" "$work/site/bench/"
web_serve "$work/site" "$work"

cp "$repo/bench/web/bench.mjs" "$work/"
cd "$work"
VELMORA_BENCH_URL="$web_url" VELMORA_BENCH_SITE="$web/site" node bench.mjs
