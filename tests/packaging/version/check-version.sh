#!/usr/bin/env bash
# The version and the history that one built file shows, against NEWS.md
# and the project version: read back from the file by the tools that read
# it elsewhere (dpkg-parsechangelog, an XML parser, windres), not by the
# CMake code that wrote it.
#
#   check-version.sh SOURCE_DIR VERSION changelog FILE   Debian changelog (plain or .gz)
#   check-version.sh SOURCE_DIR VERSION metainfo FILE    AppStream metainfo
#   check-version.sh SOURCE_DIR VERSION exe FILE         a Windows program's version resource
#   check-version.sh SOURCE_DIR VERSION site DIR         the web page's build id and title
set -euo pipefail
src=${1:?source directory}
version=${2:?project version, 1.0.6}
kind=${3:?changelog, metainfo, exe or site}
file=${4:?file}
[[ $version =~ ^([0-9]+)\.([0-9]+)\.([0-9]+)$ ]] || { echo "not a version: $version" >&2; exit 2; }
major=${BASH_REMATCH[1]} minor=${BASH_REMATCH[2]} patch=${BASH_REMATCH[3]}
shown=$major.$minor$patch
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# NEWS.md as one line per release: shown version, date, then each item with
# its lines joined, separated by tabs.
news() {
    awk '
        /^## [0-9]+\.[0-9]+ \([0-9-]+\)$/ { flush(); if (entry) print entry; v = $2; d = substr($3, 2, 10); entry = v "\t" d; next }
        !entry { next }
        /^- / { flush(); item = substr($0, 3); next }
        /^  [^ ]/ { item = item " " substr($0, 3); next }
        function flush() { if (item != "") entry = entry "\t" item; item = "" }
        END { flush(); if (entry) print entry }
    ' "$src/NEWS.md"
}
news >"$work/expected"
[[ -s $work/expected ]] || { echo "FAIL: no release in NEWS.md" >&2; exit 1; }
if [[ $(head -n 1 "$work/expected" | cut -f 1) != "$shown" ]]; then
    echo "FAIL: NEWS.md's newest release is $(head -n 1 "$work/expected" | cut -f 1), the version is $version ($shown)" >&2
    exit 1
fi

# Compares what the file says, one release a line as news() gives it.
compare() {
    if diff -u "$work/expected" "$work/actual" >"$work/diff"; then
        echo "$kind $file agrees with NEWS.md ($shown)"
    else
        echo "FAIL: $kind $file disagrees with NEWS.md (- NEWS.md, + $kind):" >&2
        cat "$work/diff" >&2
        exit 1
    fi
}

case $kind in
changelog)
    if [[ $file == *.gz ]]; then gzip -dc "$file" >"$work/changelog"; else cp "$file" "$work/changelog"; fi
    count=$(dpkg-parsechangelog -l "$work/changelog" --all -S Version | wc -l)
    [[ $(dpkg-parsechangelog -l "$work/changelog" -S Version) == "$version" ]] ||
        { echo "FAIL: the changelog's newest version is not $version" >&2; exit 1; }
    for ((i = 0; i < count; i++)); do
        entry=(dpkg-parsechangelog -l "$work/changelog" --offset "$i" --count 1)
        v=$("${entry[@]}" -S Version)
        [[ $v =~ ^([0-9]+)\.([0-9])\.([0-9]+)$ ]] || { echo "FAIL: changelog version $v" >&2; exit 1; }
        printf '%s\t%s' "${BASH_REMATCH[1]}.${BASH_REMATCH[2]}${BASH_REMATCH[3]}" \
            "$(date -u -d "@$("${entry[@]}" -S Timestamp)" +%F)"
        # Changes: the heading, ".", then "  * item" and its continuations.
        "${entry[@]}" -S Changes | awk '
            /^  \* / { if (item != "") printf "\t%s", item; item = substr($0, 5); next }
            /^    [^ ]/ { item = item " " substr($0, 5) }
            END { if (item != "") printf "\t%s", item; print "" }'
    done >"$work/actual"
    compare
    ;;
metainfo)
    python3 - "$file" >"$work/actual" <<'PY'
import sys
import xml.etree.ElementTree as ET
for release in ET.parse(sys.argv[1]).getroot().iterfind('releases/release'):
    items = [' '.join(li.text.split()) for li in release.iterfind('description/ul/li')]
    print('\t'.join([release.get('version'), release.get('date')] + items))
PY
    compare
    ;;
exe)
    # windres reads the resources of a linked program back as a script.
    resources=$(x86_64-w64-mingw32-windres -i "$file" -O rc)
    failed=0
    for want in "FILEVERSION $major, $minor, $patch, 0" "PRODUCTVERSION $major, $minor, $patch, 0" \
        "VALUE \"FileVersion\", \"$version\"" "VALUE \"ProductVersion\", \"$version\""; do
        grep -qF -- "$want" <<<"$resources" || { echo "FAIL: $file has no $want" >&2; failed=1; }
    done
    ((failed == 0)) && echo "exe $file is version $version"
    exit $failed
    ;;
site)
    build=$(sed -n "s/^const BUILD = '\(.*\)';$/\1/p" "$file/sw.js")
    [[ $build =~ ^${version//./\\.}-[0-9a-f]{16}$ ]] ||
        { echo "FAIL: the page's build id is '$build', not $version-<hash>" >&2; exit 1; }
    grep -q "<title>[^<]* v${shown//./\\.}</title>" "$file/index.html" ||
        { echo "FAIL: the page's title does not end with v$shown" >&2; exit 1; }
    echo "site $file is build $build"
    ;;
*)
    echo "unknown kind: $kind" >&2
    exit 2
    ;;
esac
