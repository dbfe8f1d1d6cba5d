#!/usr/bin/env bash
# check-version.sh must fail where a built file disagrees with NEWS.md: a
# good changelog and metainfo (as the build wrote them) and a page, each
# spoilt in one way per case.
#   check-version-cases.sh SOURCE_DIR VERSION CHANGELOG METAINFO
# The spoils are quoted to be expanded by eval, in their case:
# shellcheck disable=SC2016,SC2034
set -euo pipefail
src=${1:?source dir}
version=${2:?version}
check=$src/tests/packaging/version/check-version.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "${3:?changelog}" "$work/changelog"
cp "${4:?metainfo}" "$work/metainfo.xml"
# A page as prerender.mjs leaves it, reduced to what is checked.
mkdir "$work/site"
shown=$(sed -n 's/^## \([0-9.]*\) .*/\1/p' "$src/NEWS.md" | head -n 1)
echo "const BUILD = '$version-0123456789abcdef';" >"$work/site/sw.js"
echo "<title>Velmora Rechner v$shown</title>" >"$work/site/index.html"
failures=0
cases=0

# case_ NAME EXPECTED_STATUS KIND FILE SPOIL: SPOIL (a shell command, run in
# the case's own copy of the fixtures, $f the file) then the check.
case_() {
    local name=$1 expected=$2 kind=$3 file=$4 spoil=$5 dir=$work/$1 status=0
    cases=$((cases + 1))
    mkdir "$dir"
    cp -r "$work/changelog" "$work/metainfo.xml" "$work/site" "$dir/"
    (cd "$dir" && f=$file && eval "$spoil")
    "$check" "$src" "$version" "$kind" "$dir/$file" >"$dir.log" 2>&1 || status=$?
    if [[ $status != "$expected" ]]; then
        echo "FAIL $name: status $status, expected $expected" >&2
        cat "$dir.log" >&2
        failures=$((failures + 1))
    fi
}

case_ changelog_as_built 0 changelog changelog 'true'
case_ changelog_gzipped 0 changelog changelog.gz 'gzip -9n changelog'
case_ changelog_item_changed 1 changelog changelog 'sed -i "0,/^  \* /s/^  \* ./  * X/" $f'
case_ changelog_item_missing 1 changelog changelog 'perl -0pi -e "s/^  \* .*?\n(?=  \* )//ms" $f'
case_ changelog_other_date 1 changelog changelog 'sed -i "s/^\( -- .*  \)[A-Z][a-z][a-z], [0-9]* /\1Thu, 01 /" $f'
case_ changelog_other_version 1 changelog changelog 'sed -i "1s/(\([0-9.]*\))/(\1.1)/" $f'
case_ metainfo_as_built 0 metainfo metainfo.xml 'true'
case_ metainfo_item_changed 1 metainfo metainfo.xml 'perl -0pi -e "s/(<releases>.*?<li>)./\$1X/s" $f'
case_ metainfo_other_date 1 metainfo metainfo.xml 'sed -i "s/date=\"[0-9-]*\"/date=\"2001-01-01\"/" $f'
case_ metainfo_release_missing 1 metainfo metainfo.xml 'sed -i "/<release /,/<\/release>/d" $f'
case_ site_as_built 0 site site 'true'
case_ site_build_id_without_version 1 site site 'sed -i "s/$version-//" $f/sw.js'
case_ site_other_title 1 site site 'sed -i "s/v$shown/v0.99/" $f/index.html'

echo "$((cases - failures)) passed, $failures failed"
((failures == 0))
