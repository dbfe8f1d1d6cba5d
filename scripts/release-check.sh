#!/usr/bin/env bash
# Are the downloads reproducible? Builds the Debian package, the web page's
# zip and the source archive (scripts/release.sh --no-windows) twice: here,
# and from a second clone at another path, a day later (faketime), in
# another time zone and language and under another umask. Fails when any
# file differs, with diffoscope's report of what differs (.ci/run). The
# caches (GMP/MPFR for wasm) are shared; everything else stays in
# build/release-check/.
#   scripts/release-check.sh
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
scripts/ensure-packages.sh faketime diffoscope-minimal unzip locales
check=$top/build/release-check
rm -rf "$check"
mkdir -p "$check"

echo "release-check: first build, in $top"
scripts/release.sh --no-windows --out "$check/first"

# Another path, of another length; the clone itself made under the other
# umask, so that its files have other modes too.
second=$check/elsewhere/a-second-clone-of-velmora
(umask 077 && git clone -q --no-hardlinks "$top" "$second")
# A language whose collation is not C's, compiled here: the system's
# locales stay as they are.
locales=$check/locales
mkdir -p "$locales"
localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" 2>/dev/null ||
    [[ -f $locales/de_DE.UTF-8/LC_CTYPE ]] || { echo "release-check: localedef de_DE.UTF-8 failed" >&2; exit 1; }

echo "release-check: second build, in $second, a day later, TZ=Pacific/Kiritimati, de_DE.UTF-8, umask 077"
(
    cd "$second"
    umask 077
    # Through env: this shell would look for the language before LOCPATH.
    # NO_FAKE_STAT: files keep their real times, or a copy that keeps a
    # file's time (cmake --install) dates it a day ahead, and ninja never
    # finds its build file up to date.
    env TZ=Pacific/Kiritimati LOCPATH="$locales" LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 NO_FAKE_STAT=1 \
        faketime -f +1d scripts/release.sh --no-windows --out "$check/second"
) >"$check/second.log" 2>&1 || { tail -n 40 "$check/second.log" >&2; exit 1; }

failed=0
for file in "$check"/first/*; do
    name=$(basename "$file")
    if cmp -s "$file" "$check/second/$name"; then
        echo "same: $name ($(sha256sum <"$file" | cut -c 1-16))"
    else
        failed=1
        echo "DIFFERS: $name" >&2
        diffoscope --no-progress --text - "$file" "$check/second/$name" | head -n 3000 >&2 || true
    fi
done
for file in "$check"/second/*; do
    [[ -e $check/first/$(basename "$file") ]] || { echo "only in the second build: $(basename "$file")" >&2; failed=1; }
done
if ((failed)); then
    echo "release-check: the two builds differ (the second's log: ${check#"$top"/}/second.log)" >&2
    exit 1
fi
rm -rf "$second" "$check/elsewhere"
echo "release-check: both builds gave the same bytes"
