#!/usr/bin/env bash
# make test from a checkout whose path is too long for a socket address (107
# bytes): clones this checkout to a path of LENGTH characters under /tmp and
# runs there, as make test does, the browser tests that write or run
# something below the checkout (tagged @below-checkout: the test server and
# Chromium with their sockets, the native reference program, a downloaded
# report, a site built anew, screenshots, a host's server) and one window
# test (AT-SPI: a private X server, session bus and AT-SPI bus, beside the
# run's print scheduler), then removes the clone. The other browser tests
# differ from these only in what the page does, which make test has run
# already. The clone holds what this checkout holds: its commit, or, with
# changes not committed, a commit of its working tree (untracked files that
# git does not ignore included), so that what runs is what make test built.
# What this checkout's make test built is reused: its module and layout
# program are copied and the clone's own page and scripts are written
# around them (web/prerender.mjs, as the build does), its artwork, the
# browser tests' npm packages are copied, the GMP/MPFR and Qt caches are
# shared; only what the window test needs is built anew.
#   scripts/deep-checkout-test.sh [LENGTH]     (default 120)
set -euo pipefail
length=${1:-120}
cd "$(dirname "$0")/.."
here=$PWD
[[ -f build/web/site/index.html ]] || { echo "deep-checkout-test.sh: no web site in build/web: run make test first" >&2; exit 1; }

root=$(mktemp -d /tmp/velmora-deep.XXXXXX)
trap 'rm -rf "$root"' EXIT
deep=$root/
while (( ${#deep} < length )); do deep+=d; done
echo "deep-checkout-test.sh: a clone at $deep (${#deep} characters)" >&2
# The working tree as a commit (objects only: no branch, index or stash changes).
commit=$(git rev-parse HEAD)
export GIT_INDEX_FILE=$root/index
git read-tree HEAD
git add -A
if [[ $(git write-tree) != $(git rev-parse 'HEAD^{tree}') ]]; then
    commit=$(git commit-tree -p HEAD -m 'deep-checkout test: the working tree' "$(git write-tree)")
    echo "deep-checkout-test.sh: changes not committed: testing them as $commit" >&2
fi
unset GIT_INDEX_FILE
git clone -q --no-checkout "$here" "$deep"
git -C "$deep" checkout -q --detach "$commit"
[[ $(git -C "$deep" rev-parse HEAD) == "$commit" ]]

cd "$deep"
mkdir -p build/web/browser-tests
cp -R "$here/build/web/site" build/web/site
# The module and the layout program, from which the clone's page and
# scripts are written, and a release test builds a new site.
mkdir -p build/web/web
cp -R "$here/build/web/web/module" "$here/build/web/web/velmora_layout.js" "$here/build/web/web/velmora_layout.wasm" build/web/web/
node web/prerender.mjs web/site build/web/web/module build/web/web/velmora_layout.js build/web/site \
    "$(source scripts/lib/version.sh && velmora_project_version)"
if [[ -d $here/build/web/browser-tests/node_modules ]]; then
    cp -R "$here/build/web/browser-tests/node_modules" build/web/browser-tests/
fi
cmake --preset dev >/dev/null
cmake --build --preset dev --target atspi_app velmora_reference_report
status=0
scripts/run-tests.sh build/dev -R '^atspi_results$' || status=1
tests/web/run.sh "$deep/build/web" --grep @below-checkout || status=1
exit "$status"
