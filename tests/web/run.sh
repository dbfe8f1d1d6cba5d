#!/bin/sh
# The browser tests of the web page, in Debian's Chromium through Playwright
# Test (pinned in package-lock.json):
#
#     tests/web/run.sh [WEB_BUILD [PLAYWRIGHT ARGUMENTS]]   # WEB_BUILD: build/web
#
# The site is WEB_BUILD/site. Installs what the tests need (chromium,
# poppler-utils with apt; the npm packages into the build folder, npm's cache
# there too, no browser download), builds the native reference program in
# the native build folder (VELMORA_NATIVE_BUILD, build/dev) and writes the
# desktop program's fields and report files for the cases, serves a copy of
# the site on a free loopback port and runs the tests. Everything the run
# writes stays under WEB_BUILD/browser-tests: the browser's profile, home,
# configuration and temporary files included (the temporary files in a
# private folder under /tmp, removed at the end, when the build folder is too
# deep for the browser's socket). The screenshots land in its
# screenshots/ (VELMORA_WEB_SCREENSHOTS moves them, e.g. to docs/).
set -eu

. "$(dirname "$0")/setup.sh"
repo=$web_repo
web=$(cd "${1:-$repo/build/web}" && pwd)
[ $# -eq 0 ] || shift
native=${VELMORA_NATIVE_BUILD:-$repo/build/dev}
work=${VELMORA_WEB_WORK:-$web/browser-tests}

mkdir -p "$work"
work=$(cd "$work" && pwd)
web_work_folder "$work"
"$repo/scripts/ensure-packages.sh" chromium poppler-utils nodejs
web_ensure_npm
rm -rf "$work/reference" "$work/out"
mkdir -p "$work/reference" "$work/out" "$work/screenshots"
web_npm_packages "$work"

# The desktop program's answers for the same cases, from the native core.
if [ ! -f "$native/CMakeCache.txt" ]; then
    (cd "$repo" && cmake --preset dev >/dev/null)
fi
cmake --build "$native" --target velmora_reference_report
"$native/tests/web/velmora_reference_report" , "$repo/tests/web/cases.tsv" "$work/reference"

# A copy of the site, so that a test can play a new build on it.
rm -rf "$work/site"
cp -R "$web/site" "$work/site"
[ -f "$work/site/sw-files.js" ] || cmake -DSITE="$work/site" -P "$repo/web/site-files.cmake"
web_serve "$work/site" "$work"

cp "$repo/tests/web/playwright.config.js" "$repo/tests/web/velmora.test.js" "$work/"
export VELMORA_WEB_URL="$web_url" VELMORA_WEB_SITE="$work/site" VELMORA_WEB_OUT="$work/out"
export VELMORA_WEB_REFERENCE="$work/reference" VELMORA_WEB_CASES="$repo/tests/web/cases.tsv"
export VELMORA_WEB_SCREENSHOTS="${VELMORA_WEB_SCREENSHOTS:-$work/screenshots}"
cd "$work"
./node_modules/.bin/playwright test --config playwright.config.js "$@"
