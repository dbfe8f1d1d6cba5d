#!/usr/bin/env bash
# Fetches one Debian source package through a private apt configuration (the
# system's own mirror, a deb-src line of our own; /etc/apt stays as it is) and
# unpacks it with Debian's patches applied.
#   scripts/debian-source.sh WORK_DIR PACKAGE=VERSION DEST
# WORK_DIR keeps apt's lists and the downloaded files; DEST must not exist.
# apt checks the files against the signed index; what a failed or interrupted
# unpacking left behind is removed. Progress goes to standard error.
set -euo pipefail
work=${1:?work folder}
package=${2:?PACKAGE=VERSION}
dest=${3:?destination folder}
name=${package%%=*}
version=${package#*=}
[[ $name != "$package" && -n $version ]] || { echo "debian-source.sh: want PACKAGE=VERSION, not $package" >&2; exit 1; }

mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/sources.d"
mirror=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
[[ -n $mirror ]] || mirror=$(awk '$1 == "deb" && $0 !~ /security/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' /etc/apt/sources.list 2>/dev/null || true)
[[ -n $mirror ]] || mirror=http://deb.debian.org/debian
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror bookworm main" >"$work/apt/sources.list"
apt_private=(
    -o Dir::Etc::SourceList="$work/apt/sources.list"
    -o Dir::Etc::SourceParts="$work/apt/sources.d"
    -o Dir::State::Lists="$work/apt/lists"
    -o Dir::Cache="$work/apt/cache"
    -o Debug::NoLocking=1
)
# The private folders belong to root, whom apt's download user is not.
[[ $(id -u) -eq 0 ]] && apt_private+=(-o APT::Sandbox::User=root)

echo "Fetching $name $version from $mirror" >&2
apt-get "${apt_private[@]}" update -qq >&2
(cd "$work" && apt-get "${apt_private[@]}" source --download-only -qq "$name=$version") >&2

# The .dsc's own signature would need Debian's developer keyring.
dsc=$work/${name}_${version#*:}.dsc
rm -rf "$dest"
if ! dpkg-source --no-check -x "$dsc" "$dest" >"$work/extract-$name.log" 2>&1; then
    echo "debian-source.sh: unpacking $name failed:" >&2
    tail -n 20 "$work/extract-$name.log" >&2
    rm -rf "$dest"
    exit 1
fi
