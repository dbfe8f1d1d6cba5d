#!/usr/bin/env bash
# Installs a built package on this machine, starts the installed program on a
# private Xvfb display until its main window is shown, removes the package
# again and checks that none of its files is left. Needs root (apt-get).
# The package never stays installed, whatever fails.
#
#   scripts/package-check.sh build/package/velmora_1.0.6_amd64.deb
set -euo pipefail

package=velmora

# Runs on a private X server (scripts/with-display.sh): start the
# installed command as a desktop would, with a bare environment, and wait
# for the main window to be mapped.
if [[ ${1:-} == --start-installed ]]; then
    main_window=${2:?main window title}
    home=$(mktemp -d)
    env -i DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" HOME="$home" XDG_RUNTIME_DIR="$home" PATH=/usr/bin:/bin \
        LANG=de_DE.UTF-8 velmora >"$home/out.log" 2>&1 &
    pid=$!
    trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT
    shown=0
    for _ in $(seq 300); do
        kill -0 "$pid" 2>/dev/null || break
        if xwininfo -name "$main_window" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            shown=1
            break
        fi
        sleep 0.1
    done
    if [[ $shown -ne 1 ]]; then
        echo "FAIL: the main window \"$main_window\" was not shown within 30 s" >&2
        cat "$home/out.log" >&2
        exit 1
    fi
    # The error box's title is made from the name of the file the process runs.
    exe=$(basename "$(readlink "/proc/$pid/exe")")
    if [[ $exe != Velmora ]]; then
        echo "FAIL: the installed command runs '$exe'; the error box would not read Velmora" >&2
        exit 1
    fi
    sleep 2
    kill -0 "$pid" 2>/dev/null || { echo "FAIL: the program ended on its own" >&2; cat "$home/out.log" >&2; exit 1; }
    echo "ok: /usr/bin/velmora showed \"$main_window\" (process file $exe) and kept running"
    exit 0
fi

deb=${1:?usage: package-check.sh PACKAGE.deb}
[[ -f $deb ]] || { echo "package-check.sh: no such file: $deb" >&2; exit 1; }
[[ $(id -u) -eq 0 ]] || { echo "package-check.sh: needs root (apt-get install)" >&2; exit 1; }
deb=$(realpath "$deb")

# The package is this checkout's; its caption shows the version as the
# program does.
source "$(dirname "$0")/lib/version.sh"
version=$(dpkg-deb -f "$deb" Version)
if [[ ${version%%-*} != "$(velmora_project_version)" ]]; then
    echo "package-check.sh: the package is version $version, this checkout $(velmora_project_version)" >&2
    exit 1
fi
main_window="Quirrel's Velmora Rechner v$(velmora_shown_version)"

status() { dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null || true; }
if [[ $(status) == [a-z]i* || $(status) == rc* ]]; then
    echo "package-check.sh: $package is already installed here; remove it first (apt-get purge $package)" >&2
    exit 1
fi

apt=(apt-get -o DPkg::Lock::Timeout=600 -y -q)
export DEBIAN_FRONTEND=noninteractive
work=$(mktemp -d)
cleanup() {
    local rc=$?
    if [[ -n $(status) && $(status) != un* && $(status) != pn* ]]; then
        echo "package-check.sh: purging $package after a failure" >&2
        "${apt[@]}" purge "$package" >/dev/null || true
    fi
    rm -rf "$work"
    exit $rc
}
trap cleanup EXIT
trap 'exit 130' INT TERM

echo "== lintian $(basename "$deb")"
# TMPDIR: lintian leaves a cache file of its ELF checks there.
TMPDIR=$work lintian --fail-on error,warning "$deb"

echo "== install"
dpkg-query -W -f='${Package}\n' | sort >"$work/before"
"${apt[@]}" --no-install-recommends install "$deb" >"$work/apt-install.log" ||
    { cat "$work/apt-install.log" >&2; exit 1; }
[[ $(status) == ii* ]] || { echo "FAIL: $package is not installed after apt-get install" >&2; exit 1; }
dpkg-query -W -f='${Package}\n' | sort >"$work/after"
comm -13 "$work/before" "$work/after" | grep -vx "$package" | sed 's/^/  pulled in: /' || true
dpkg -L "$package" >"$work/files"

echo "== start"
"$(dirname "$0")/with-display.sh" "$0" --start-installed "$main_window"

echo "== remove"
"${apt[@]}" remove "$package" >"$work/apt-remove.log" || { cat "$work/apt-remove.log" >&2; exit 1; }
case $(status) in
un* | pn* | "") ;;
*) echo "FAIL: after apt-get remove the package state is '$(status)'" >&2; exit 1 ;;
esac

left=0
while IFS= read -r path; do
    [[ $path == /. ]] && continue
    if [[ -L $path || (-e $path && ! -d $path) ]]; then
        echo "FAIL: left behind: $path" >&2
        left=1
    elif [[ -d $path ]] && ! dpkg -S "$path" >/dev/null 2>&1 && [[ -z $(ls -A "$path") ]]; then
        echo "FAIL: empty directory left behind: $path" >&2
        left=1
    fi
done <"$work/files"
[[ $left -eq 0 ]] || exit 1
echo "ok: installed, started and removed; none of its $(grep -c . "$work/files") paths left behind"
