#!/bin/sh
# The browser tests of the web page: the whole suite in Debian's Chromium
# through Playwright Test, then every user road (engines/) in Debian's
# Firefox ESR over WebDriver BiDi (puppeteer-core) and WebKitGTK's
# MiniBrowser through WebKitWebDriver (selenium-webdriver), all pinned in
# package-lock.json:
#
#     tests/web/run.sh [WEB_BUILD [PLAYWRIGHT ARGUMENTS]]   # WEB_BUILD: build/web
#
# VELMORA_WEB_ENGINES names the engines of the roads ("firefox webkit", and
# "chromium" too if asked; empty: none); a run given Playwright arguments
# (a chosen part of the suite) runs no roads unless it names engines.
#
# The site is WEB_BUILD/site. Installs what the tests need (the browsers,
# poppler-utils with apt; the npm packages into the build folder, npm's cache
# there too, no browser download), builds the native reference program in
# the native build folder (VELMORA_NATIVE_BUILD, build/dev) and writes the
# desktop program's fields and report files for the cases, serves a copy of
# the site on a free loopback port and runs the tests. Everything the run
# writes stays under WEB_BUILD/browser-tests: the browser's profile, home,
# configuration and temporary files included (the temporary files in a
# private folder under /tmp, removed at the end, when the build folder is too
# deep for the browser's socket). The screenshots land in its
# screenshots/ (VELMORA_WEB_SCREENSHOTS moves them, e.g. to docs/). WebKit
# runs on an X server of its own (scripts/with-display.sh), in a German
# locale compiled into the work folder (LOCPATH: the system's stay as they are).
set -eu

. "$(dirname "$0")/setup.sh"
repo=$web_repo
web=$(cd "${1:-$repo/build/web}" && pwd)
[ $# -eq 0 ] || shift
if [ $# -eq 0 ]; then
    engines=${VELMORA_WEB_ENGINES-firefox webkit}
else
    engines=${VELMORA_WEB_ENGINES-}
fi
native=${VELMORA_NATIVE_BUILD:-$repo/build/dev}
work=${VELMORA_WEB_WORK:-$web/browser-tests}

mkdir -p "$work"
work=$(cd "$work" && pwd)
web_work_folder "$work"
"$repo/scripts/ensure-packages.sh" chromium poppler-utils nodejs python3-brotli
case " $engines " in *" firefox "*) "$repo/scripts/ensure-packages.sh" firefox-esr ;; esac
case " $engines " in
*" webkit "*) "$repo/scripts/ensure-packages.sh" webkit2gtk-driver locales xvfb xauth x11-utils ;;
esac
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
web_serve "$work/site" "$work"

cp "$repo/tests/web/"*.js "$work/"
export VELMORA_WEB_URL="$web_url" VELMORA_WEB_SITE="$work/site" VELMORA_WEB_OUT="$work/out"
export VELMORA_WEB_REPO="$repo" VELMORA_WEB_BUILD="$web"
# The version a test's own build of the site is named by (web/prerender.mjs).
VELMORA_WEB_VERSION=$(bash -c '. "$1/scripts/lib/version.sh" && velmora_project_version' _ "$repo")
export VELMORA_WEB_VERSION
export VELMORA_WEB_REFERENCE="$work/reference" VELMORA_WEB_CASES="$repo/tests/web/cases.tsv"
export VELMORA_WEB_SCREENSHOTS="${VELMORA_WEB_SCREENSHOTS:-$work/screenshots}"
cd "$work"
status=0
./node_modules/.bin/playwright test --config playwright.config.js "$@" || status=1
[ -n "$engines" ] || exit "$status"

# The roads in the other engines. WebKitGTK takes navigator.language from the
# C library's locale, which must exist: de_DE compiled here once, not in /etc.
rm -rf engines
cp -R "$repo/tests/web/engines" engines
if [ ! -f locale/de_DE.UTF-8/LC_CTYPE ]; then
    rm -rf locale
    mkdir -p locale
    localedef -i de_DE -f UTF-8 locale/de_DE.UTF-8
fi
# A screen as high as the whole page at 360 px: WebKit's screenshots are its window's.
LOCPATH="$work/locale" LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 LANGUAGE=de_DE:de VELMORA_WEB_ENGINES="$engines" \
    VELMORA_SCREEN=1280x4000x24 "$repo/scripts/with-display.sh" node --test-reporter=spec engines/run.js || status=1
exit "$status"
