#!/usr/bin/env bash
# The Windows program under wine, on Debian: builds it with its tests
# (scripts/windows.sh --with-tests), then, in a wine prefix of its own inside
# the build folder and on a private X server,
#   1. every test program that CTest lists for the Windows build,
#   2. the portable zip unpacked and driven through its window: a calculation,
#      the report saved through the dialog, its bytes against the Linux
#      program's (when a Linux build is given),
#   3. the installer: silent install, a save through the installed program
#      and a normal close, silent uninstall, nothing of the program's left.
#   scripts/windows-test.sh [LINUX_BUILD_DIR]
# Wine is not Windows: see docs/windows.md for what it does not show.
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build=${1:-}

scripts/ensure-packages.sh wine64 wine xvfb xauth xdotool x11-utils unzip poppler-utils cups \
    python3-pefile openssl osslsigncode p7zip-full

scripts/windows.sh --with-tests
build=$PWD/build/windows
qt=$(scripts/build-qt-windows.sh --prefix)

# A prefix of the run's own; no Mono or Gecko prompts, no launchers made for
# the desktop. HOME and the XDG folders too, so nothing of wine's lands in
# the user's home (checked at the end).
mkdir -p "$build/wine-home"
# Qt for Windows lies outside the build folder, and the tests run its DLLs.
scripts/home-check.sh take "$build/wine-home/.before" "$qt"
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
source scripts/lib/private-home.sh
velmora_private_home "$build/wine-home"
# No printer unless a test asks for one: wine would find the system's queues.
export CUPS_SERVER=/nonexistent/velmora.sock PRINTER= LPDEST=
cleanup() { wineserver -k 2>/dev/null || true; }
trap cleanup EXIT

scripts/with-display.sh bash -c '
set -euo pipefail
build=$1 qt=$2 linux_build=$3
if [[ ! -f $WINEPREFIX/system.reg ]]; then
    echo "== wine prefix"
    wineboot -i >/dev/null 2>&1
    wineserver -w
fi
# Wine'"'"'s own services start with the first program and would inherit a
# test'"'"'s output, keeping CTest waiting: started here, kept for the run.
wineserver -p
wineboot >/dev/null 2>&1
# Windows that wine leaves to the window manager wait for it to confirm
# every hide, two seconds each with none on this display: hundreds in the
# window tests. Unmanaged, wine draws and moves them itself, as Windows does.
wine reg add "HKCU\\Software\\Wine\\X11 Driver" /v Managed /d N /f >/dev/null 2>&1
# Wine reaches a UNC name \\server\share through dosdevices/unc/server/share:
# the administrative share of C: for the UNC rows of tst_reportfile_forms.
mkdir -p "$WINEPREFIX/dosdevices/unc/localhost"
ln -sfn ../../c: "$WINEPREFIX/dosdevices/unc/localhost/c\$"
# Qt and the MinGW runtime for the test programs; the zip and the installer
# are run without these.
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
winpthread=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")
source scripts/lib/wine-path.sh
WINEPATH=
for dir in "$qt/bin" "$runtime" "$winpthread"; do
    WINEPATH+="${WINEPATH:+;}$(velmora_wine_path "$dir")"
done
export WINEPATH

echo "== tests under wine"
# One at a time: the window tests share one display and its keyboard focus.
ctest --test-dir "$build" --output-on-failure --timeout 900
unset WINEPATH

echo "== the portable zip, printing on a print scheduler of the run'"'"'s own"
scripts/print-service.sh "$build" tests/wine/windows-e2e.sh zip "$build" "$linux_build"

echo "== the installer"
tests/wine/windows-e2e.sh installer "$build"
' windows-test "$build" "$qt" "$linux_build"

# Nothing outside the build folder (the home and /etc as the tests left them).
scripts/home-check.sh compare "$build/wine-home/.before"
echo "windows-test.sh: all passed"
