#!/usr/bin/env bash
# make release: every download of this version, built from a clean tree into
# build/release/, with their checksums and the release notes:
#   velmora_<version>_amd64.deb             the Debian package (make package)
#   velmora-<version>-windows-x64.zip       the portable Windows folder (make windows)
#   velmora-<version>-setup.exe             the Windows installer (make windows)
#   velmora-<version>-web.zip               the web page, a folder of static files (make web)
#   velmora-<version>.tar.gz                the source (git archive)
#   SHA256SUMS                              for sha256sum -c
#   RELEASE-NOTES.md                        NEWS.md's entry of this version
# Byte for byte the same from any clone of the same commit (docs/release.md):
# every step gets SOURCE_DATE_EPOCH, the last commit's time.
#
#   scripts/release.sh [--no-windows] [--out DIR]
# --no-windows leaves the two Windows files out (scripts/release-check.sh);
# --out puts the files elsewhere than build/release.
#
# Refuses a tree with changes or untracked files, and a tag v<version> that
# names another commit than HEAD: the tag, once set, is the release.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
# shellcheck source=lib/version.sh
source scripts/lib/version.sh

windows=1
out=build/release
while [[ $# -gt 0 ]]; do
    case $1 in
    --no-windows) windows=0 ;;
    --out) out=${2:?--out DIR}; shift ;;
    *) echo "usage: scripts/release.sh [--no-windows] [--out DIR]" >&2; exit 2 ;;
    esac
    shift
done

version=$(velmora_project_version)
shown=$(velmora_shown_version)
tag=v$version

# --- what is released -----------------------------------------------------

if [[ -n $(git status --porcelain --untracked-files=normal) ]]; then
    echo "release: the tree has changes; a release is built from a commit:" >&2
    git status --short >&2
    exit 1
fi
head=$(git rev-parse HEAD)
if tagged=$(git rev-parse -q --verify "refs/tags/$tag^{commit}"); then
    [[ $tagged == "$head" ]] ||
        { echo "release: tag $tag names $(git rev-parse --short "$tagged"), not HEAD $(git rev-parse --short HEAD): is the version in CMakeLists.txt raised?" >&2; exit 1; }
    tag_note="HEAD carries $tag"
else
    tag_note="no tag $tag yet: set it on this commit (git tag -a $tag) when publishing"
fi
for other in $(git tag --points-at HEAD 'v[0-9]*'); do
    [[ $other == "$tag" ]] ||
        { echo "release: HEAD carries $other, but the version is $version" >&2; exit 1; }
done

# The same bytes from every clone: one time, no umask of the caller's, no
# local time zone in the zip files' DOS times.
velmora_export_source_date_epoch
umask 022
export VELMORA_WERROR=${VELMORA_WERROR:-OFF}
scripts/ensure-packages.sh git gzip zip strip-nondeterminism dpkg-dev
echo "release: $version ($shown), commit $(git rev-parse --short HEAD), SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH"

# rcc writes SOURCE_DATE_EPOCH into the program (as the time of each
# resource file), but the build does not know it as an input: a build folder
# of an earlier commit would keep the earlier time. rcc runs again.
rm -f build/package/resources/.rcc/qrc_*.cpp build/windows/resources/.rcc/qrc_*.cpp

rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A zip of a folder's files under PREFIX/, sorted, their times and modes
# normalized by strip-nondeterminism.
zip_folder() {
    local folder=$1 prefix=$2 zip=$3
    rm -rf "${work:?}/zip" && mkdir -p "$work/zip"
    cp -r "$folder" "$work/zip/$prefix"
    (cd "$work/zip" && find "$prefix" -type f | LC_ALL=C sort | zip -q -X -D "$zip" -@)
    TZ=UTC strip-nondeterminism -t zip -T "$SOURCE_DATE_EPOCH" "$zip" >/dev/null
}

# --- the source ----------------------------------------------------------------

# git archive gives every entry the commit's time; tar.umask 022 the usual modes.
git -c tar.umask=0022 archive --format=tar --prefix="velmora-$version/" HEAD |
    gzip -9n >"$out/velmora-$version.tar.gz"

# --- the Debian package ----------------------------------------------------------

make --no-print-directory deps
cmake --preset package >/dev/null
cmake --build --preset package --target Velmora
rm -f build/package/velmora_*.deb
cpack --preset package >/dev/null
cp build/package/velmora_"$version"_*.deb "$out/"

# --- the web page --------------------------------------------------------------

scripts/web.sh
zip_folder build/web/site "velmora-$version-web" "$out/velmora-$version-web.zip"

# --- Windows ---------------------------------------------------------------------

if ((windows)); then
    scripts/windows.sh
    cp "build/windows/velmora-$version-windows-x64.zip" "build/windows/velmora-$version-setup.exe" "$out/"
fi

# --- the version everywhere, as NEWS.md says --------------------------------------

check=tests/packaging/version/check-version.sh
dpkg-deb -x "$out"/velmora_"$version"_*.deb "$work/deb"
"$check" "$top" "$version" changelog "$work/deb/usr/share/doc/velmora/changelog.gz"
"$check" "$top" "$version" metainfo "$(ls "$work"/deb/usr/share/metainfo/*.metainfo.xml)"
"$check" "$top" "$version" site build/web/site
if ((windows)); then
    "$check" "$top" "$version" exe build/windows/Velmora.exe
fi

# --- checksums and notes ------------------------------------------------------------

(cd "$out" && export LC_ALL=C && files=(*) && sha256sum -- "${files[@]}" >SHA256SUMS)

# NEWS.md's entry of this version, without its heading.
changes=$(awk -v v="$shown" '/^## / { if (inside) exit; inside = ($2 == v); next } inside' NEWS.md)
date=$(awk -v v="$shown" '$1 == "##" && $2 == v { print substr($3, 2, 10) }' NEWS.md)
{
    echo "# Velmora Rechner $shown"
    echo
    echo "Version $version vom $date."
    echo "$changes"
    echo
    echo "## Downloads"
    echo
    echo "| Datei | Größe | für |"
    echo "|---|---|---|"
    # In a fixed order and with sizes in the C locale: the notes must not
    # depend on the caller's language.
    for name in velmora_"$version"_amd64.deb "velmora-$version-windows-x64.zip" "velmora-$version-setup.exe" \
        "velmora-$version-web.zip" "velmora-$version.tar.gz"; do
        case $name in
        *.deb) what="Debian 12: \`sudo apt install ./$name\`" ;;
        *-windows-x64.zip) what="Windows, ohne Installation: auspacken, Velmora.exe starten" ;;
        *-setup.exe) what="Windows: Installationsprogramm" ;;
        *-web.zip) what="die Webseite, für jeden Server statischer Dateien" ;;
        *.tar.gz) what="der Quelltext" ;;
        esac
        [[ -f $out/$name ]] || continue
        echo "| \`$name\` | $(LC_ALL=C numfmt --to=iec-i --suffix=B "$(stat -c %s "$out/$name")") | $what |"
    done
    echo
    echo "Prüfen, ob ein Download vollständig und unverändert ist:"
    echo "\`sha256sum -c --ignore-missing SHA256SUMS\` im Ordner der Downloads."
} >"$out/RELEASE-NOTES.md"

echo "release: $tag_note"
echo "release: built into ${out#"$top"/}/:"
(cd "$out" && export LC_ALL=C && stat -c '%10s  %n' -- *)
