#!/usr/bin/env bash
# The Windows downloads built twice from the last commit, each in a clone of
# its own at another path, under another umask and time zone, and compared
# byte for byte: Velmora.exe, the portable zip and the installer. Where they
# differ, diffoscope's report says how (the installer also unpacked, which
# diffoscope cannot do itself), and the check fails.
#   scripts/windows-repro-check.sh
# Uncommitted changes are not part of it. The Qt for Windows prefix is
# shared (scripts/build-qt-windows.sh), the rest is built anew.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/windows.sh --deps
scripts/ensure-packages.sh git diffoscope-minimal binutils unzip xxd p7zip-full
[[ -z $(git status --porcelain --untracked-files=no) ]] ||
    echo "windows-repro-check.sh: uncommitted changes are left out: it builds commit $(git rev-parse --short HEAD)"

work=$(mktemp -d /tmp/velmora-repro.XXXXXX)
# Kept only when the downloads differ, for a closer look.
keep=
trap '[[ -n $keep ]] || rm -rf "$work"' EXIT
commit=$(git rev-parse HEAD)
# Built at once, so the second build's sources are checked out later than
# the first's: file times differ too.
first=$work/a/velmora
second=$work/second-build-at-a-longer-path/velmora
start=$SECONDS

# build_in CLONE UMASK TZ: the downloads of $commit, built in a fresh clone.
build_in() {
    local clone=$1
    git clone -q --shared --no-checkout . "$clone"
    git -C "$clone" checkout -q --detach "$commit"
    (umask "$2" && cd "$clone" && TZ=$3 scripts/windows.sh) >"$clone.log" 2>&1 ||
        { tail -n 40 "$clone.log" >&2; echo "windows-repro-check.sh: the build in $clone failed" >&2; return 1; }
}
build_in "$first" 022 UTC &
first_pid=$!
sleep 2
build_in "$second" 077 Pacific/Kiritimati &
second_pid=$!
status=0
wait "$first_pid" || status=1
wait "$second_pid" || status=1
((status == 0)) || exit 1
echo "windows-repro-check.sh: built twice in $((SECONDS - start)) s"

# diffoscope's report on two files or folders: in full in the work folder,
# its first lines here (a PE file's disassembly runs to megabytes).
report() {
    local file=$work/$3.diffoscope.txt
    diffoscope --text "$file" --exclude-directory-metadata=yes "$1" "$2" >/dev/null 2>&1 || true
    if [[ -s $file ]]; then
        head -n 300 "$file"
        echo "(diffoscope's whole report: $file)"
    else
        echo "(diffoscope finds no difference in $3)"
    fi
}

# unpack_installer SETUP FOLDER: the installer's files, as 7-Zip unpacks
# them, and its list of them with the times it stores for each.
unpack_installer() {
    7z x -y -o"$2/files" "$1" >/dev/null
    7z l -slt "$1" | sed '1,/^----------$/d' >"$2/contents.txt"
}

# Each download of the first build against the second's.
same=0 differ=0
for path in "$first"/build/windows/{Velmora.exe,velmora-*-windows-x64.zip,velmora-*-setup.exe}; do
    name=${path##*/}
    other=$second/build/windows/$name
    if cmp -s "$path" "$other"; then
        echo "same: $(sha256sum "$path" | cut -d' ' -f1)  $name"
        same=$((same + 1))
        continue
    fi
    differ=$((differ + 1))
    keep=1
    echo "DIFFERENT: $name"
    report "$path" "$other" "$name"
    if [[ $name == *-setup.exe ]]; then
        # diffoscope sees no files in an installer.
        unpack_installer "$path" "$work/first-setup"
        unpack_installer "$other" "$work/second-setup"
        report "$work/first-setup" "$work/second-setup" "$name-unpacked"
    fi
done
if ((differ > 0)); then
    echo "windows-repro-check.sh: $differ of $((same + differ)) Windows downloads differ between two builds (both kept in $work)" >&2
    exit 1
fi
echo "windows-repro-check.sh: all $same downloads the same in both builds"
