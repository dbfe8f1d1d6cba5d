#!/bin/sh
# The web page's benchmark (bench.mjs): the site of WEB_BUILD (build/web),
# the faithful stand-in (a copy of the site whose module is faithful.mjs)
# and the plain stand-in page, served together on a free loopback port (as
# a host serves them: compressed), timed in headless Chromium; then
# Lighthouse (pinned in bench/web/package-lock.json) on the page, its mobile
# and desktop presets. The npm packages are installed into WEB_BUILD/bench;
# everything the run writes stays there.
#
#     bench/web/run.sh [WEB_BUILD]
#
# VELMORA_BENCH_LAYOUT_PROGRAM: the layout program the faithful stand-in
# takes its tables from (default: WEB_BUILD's), for a build that has none.
set -eu

. "$(dirname "$0")/../../tests/web/setup.sh"
repo=$web_repo
web=$(cd "${1:-$repo/build/web}" && pwd)
work=$web/bench

"$repo/scripts/ensure-packages.sh" chromium nodejs python3-brotli
web_ensure_npm
mkdir -p "$work/lighthouse"
web_work_folder "$work"
web_npm_packages "$work"
web_npm_packages "$work/lighthouse" "$repo/bench/web"

rm -rf "$work/site"
cp -R "$web/site" "$work/site"
mkdir -p "$work/site/bench"
# The plain stand-in with the page's style sheet and helpers, by their source names.
cp "$repo/bench/web/standin.html" "$repo/bench/web/standin.js" "$repo/web/site/dom.js" "$repo/web/site/velmora.css" "$work/site/bench/"
# The faithful stand-in: the same site, the module replaced, no wasm fetched.
faithful=$work/site/bench/faithful
cp -R "$web/site" "$faithful"
rm -f "$faithful"/sw.js "$faithful"/velmora*.wasm
for module in "$faithful"/velmora*.mjs; do cp "$repo/bench/web/faithful.mjs" "$module"; done
# Its head script changed, the hash in the page's security policy would no
# longer match it: the policy goes (what it costs the page is nothing to time).
sed -i -e "s/compile('velmora[^']*\\.wasm')/Promise.resolve(null)/" \
    -e '/http-equiv="Content-Security-Policy"/d' "$faithful/index.html"
node --no-experimental-fetch "${VELMORA_BENCH_LAYOUT_PROGRAM:-$web/web/velmora_layout.js}" > "$faithful/layout.json"
web_serve "$work/site" "$work"

cp "$repo/bench/web/bench.mjs" "$work/"
cd "$work"
VELMORA_BENCH_URL="$web_url" VELMORA_BENCH_SITE="$web/site" \
    VELMORA_LIGHTHOUSE="$work/lighthouse/node_modules/.bin/lighthouse" node bench.mjs
