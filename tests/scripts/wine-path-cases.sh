#!/usr/bin/env bash
# scripts/lib/wine-path.sh against prefixes made here (only their dosdevices
# folder, no wine needed): the one Windows name of a Unix path, exactly one
# line, or a refusal with a message and nothing on standard output.
#   wine-path-cases.sh SOURCE_DIR
set -euo pipefail
source "${1:?source dir}/scripts/lib/wine-path.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
work=$(realpath "$work")
# For the prefix wine takes when WINEPREFIX is not set.
export HOME=$work/home
failures=0

mkdir -p "$work/prefix/dosdevices" "$work/nozdrive/dosdevices" "$work/zelsewhere/dosdevices" \
    "$work/home/.wine/dosdevices" "$work/tree/real/sub" "$work/tree/mit Leerzeichen"
ln -s ../drive_c "$work/prefix/dosdevices/c:"
ln -s / "$work/prefix/dosdevices/z:"
ln -s ../drive_c "$work/nozdrive/dosdevices/c:"
ln -s /tmp "$work/zelsewhere/dosdevices/z:"
ln -s / "$work/home/.wine/dosdevices/z:"
ln -s real/sub "$work/tree/link"
winwork="Z:${work//\//\\}"

# expect NAME PREFIX WANTED UNIX_PATH: the output must be WANTED and one newline.
expect() {
    local name=$1 prefix=$2 wanted=$3 got
    got=$(cd "$work/tree" && WINEPREFIX=$prefix velmora_wine_path "$4" 2>"$work/$name.err"; echo "status=$?") || true
    if [[ $got != "$wanted"$'\n'status=0 ]]; then
        printf 'FAIL %s: got %q, wanted %q\n' "$name" "$got" "$wanted" >&2
        cat "$work/$name.err" >&2
        failures=$((failures + 1))
    fi
}

# refused NAME PREFIX UNIX_PATH: a failure status, a message, no output.
refused() {
    local name=$1 prefix=$2 got status=0
    got=$(WINEPREFIX=$prefix velmora_wine_path "$3" 2>"$work/$name.err") || status=$?
    if [[ $status == 0 || -n $got || ! -s $work/$name.err ]]; then
        printf 'FAIL %s: status %d, output %q, message %q\n' "$name" "$status" "$got" \
            "$(cat "$work/$name.err")" >&2
        failures=$((failures + 1))
    fi
}

p=$work/prefix
expect temp_file "$p" 'Z:\tmp\tmp.Ab3xYz09Qr' /tmp/tmp.Ab3xYz09Qr
expect root "$p" "Z:\\" /
expect trailing_slash "$p" 'Z:\usr\lib' /usr/lib/
expect doubled_slashes "$p" 'Z:\usr\lib' //usr///lib
expect dots_dropped "$p" 'Z:\usr\lib' /usr/./share/../lib
expect relative "$p" "$winwork\\tree\\real\\sub\\log.txt" real/sub/log.txt
expect through_link "$p" "$winwork\\tree\\real" link/..
expect spaces_and_umlauts "$p" "$winwork\\tree\\mit Leerzeichen\\Größe 1,5.txt" \
    "mit Leerzeichen/Größe 1,5.txt"
expect missing_folders "$p" 'Z:\nonexistent\a\b' /nonexistent/a/b
expect default_prefix '' 'Z:\tmp\x' /tmp/x

refused no_z_drive "$work/nozdrive" /tmp/x
refused z_drive_elsewhere "$work/zelsewhere" /tmp/x
refused no_prefix "$work/missing" /tmp/x
refused backslash "$p" '/tmp/a\b'
refused colon "$p" /tmp/a:b
refused question_mark "$p" '/tmp/a?b'
refused newline "$p" $'/tmp/a\nb'

[[ $failures -eq 0 ]] && echo "wine-path: all cases passed"
exit $((failures > 0))
