#!/usr/bin/env bash
# The Windows program as a user gets it, under wine on the X server in
# $DISPLAY, with WINEPREFIX set (scripts/windows-test.sh sets both up):
#   windows-e2e.sh zip BUILD_DIR [LINUX_BUILD_DIR]
#       unpacks the portable zip, starts Velmora.exe from it, makes a
#       calculation through the window and saves the report through the
#       dialog; with a Linux build, the same through its program, and the two
#       files must be equal byte for byte. Run by scripts/print-service.sh
#       (VELMORA_PRINT_OUT set), it also prints the report through Windows'
#       print dialog on wine's printer for the run's own print scheduler.
#   windows-e2e.sh installer BUILD_DIR
#       installs silently, starts the installed program, saves a report
#       through its dialog, closes it, uninstalls silently and checks that no
#       file, shortcut or registry key of the program's is left (Qt's file
#       dialog state, shared by all Qt programs, is listed).
set -euo pipefail
mode=${1:?usage: windows-e2e.sh zip|installer BUILD_DIR [LINUX_BUILD_DIR]}
build=$(realpath "${2:?build folder}")
linux_build=${3:-}

source "$(dirname "$0")/../../scripts/lib/version.sh"
# shellcheck source=scripts/lib/wine-path.sh
source "$(dirname "$0")/../../scripts/lib/wine-path.sh"
title="Quirrel's Velmora Rechner v$(velmora_shown_version)"
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The X window of the main window, once it is shown (60 s at most).
main_window() {
    local pid=$1 id
    for _ in $(seq 600); do
        kill -0 "$pid" 2>/dev/null || fail "the program ended before its window showed"
        id=$(xdotool search --onlyvisible --name "^${title//./\\.}\$" 2>/dev/null | head -n 1 || true)
        [[ -n $id ]] && { echo "$id"; return 0; }
        sleep 0.1
    done
    fail "no window \"$title\" within 60 s"
}

keys() { xdotool key --delay 120 "$@"; }

# The visible window whose title matches the pattern, once it is there (60 s
# at most): dialogs are waited for by their title before anything is typed.
window_titled() {
    local pattern=$1 id
    id=$(timeout 60 xdotool search --sync --onlyvisible --name "$pattern" 2>/dev/null | head -n 1) || true
    [[ -n $id ]] || fail "no window titled \"$pattern\" within 60 s"
    echo "$id"
}

# Gives the window the keyboard focus and waits until X reports it there
# (10 s at most), so that no key goes to the window before it.
focus() {
    local window=$1
    for _ in $(seq 100); do
        xdotool windowfocus "$window" 2>/dev/null || true
        [[ $(xdotool getwindowfocus 2>/dev/null) == "$window" ]] && return 0
        sleep 0.1
    done
    fail "window $window did not take the keyboard focus within 10 s"
}

# The save dialog in German or English: Windows' own under wine, titled
# "Save" or "Speichern" there, Qt's on Linux, "Save As" or "Speichern
# unter"; the print dialogs likewise.
save_dialog='^(Speichern unter|Save As|Speichern|Save)$'
print_dialog='^(Drucken|Print)$'

# Through the keyboard, as a user without a mouse: the houses of the worked
# example (12, 7, 5, 3, 1) into the five entries, "Berechnen", then "Datei
# speichern" and the file name typed into the dialog.
calculate_and_save() {
    local window=$1 target=$2
    focus "$window"
    keys Tab Tab # the tab row, "Berechnen", the first entry
    for count in 12 7 5 3 1; do
        keys ctrl+a
        xdotool type --delay 80 "$count"
        keys Tab
    done
    keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space # "Berechnen"
    keys Tab Tab Tab Tab Tab Tab Tab Tab space # "Datei speichern"
    focus "$(window_titled "$save_dialog")"
    # The name field has the focus with the offered name in it; End and
    # Shift+Home select it in Qt's field and in wine's alike (wine's edit
    # field ignores Ctrl+A: the path was typed before the offered name).
    keys End shift+Home
    xdotool type --delay 40 "$target"
    keys Return
}

# The report is written to a temporary file and renamed into place: once it
# is there, it is whole.
wait_for_file() {
    local file=$1
    for _ in $(seq 300); do
        [[ -s $file ]] && return 0
        sleep 0.1
    done
    fail "no report at $file within 30 s"
}

# Waits for the program to end (30 s at most).
wait_for_exit() {
    local pid=$1
    for _ in $(seq 300); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    fail "the program did not end within 30 s of closing its window"
}

# Starts Velmora.exe in FOLDER, with nothing from the build on the search
# path (the folder must be whole), and saves a calculation's report to REPORT
# through the dialog. The main window's id is left in $window.
run_and_save() {
    local folder=$1 report=$2 what=$3
    mkdir -p "$(dirname "$report")"
    (cd "$folder" && exec env -u WINEPATH LC_ALL=de_DE.UTF-8 wine ./Velmora.exe) >>"$work/wine.log" 2>&1 &
    pids+=($!)
    window=$(main_window "${pids[-1]}")
    echo "ok: $what showed \"$title\""
    local winreport
    winreport=$(velmora_wine_path "$report")
    calculate_and_save "$window" "$winreport"
    wait_for_file "$report"
}

case $mode in
zip)
    zip=$(ls "$build"/velmora-*-windows-x64.zip)
    unzip -q "$zip" -d "$work/unpacked"
    folder=$(ls -d "$work/unpacked"/velmora-*)
    report=$work/windows/Velmora_Verbrauch.txt
    run_and_save "$folder" "$report" "the unpacked zip"
    echo "ok: the report was saved through the dialog ($(stat -c %s "$report") bytes)"
    if [[ -n ${VELMORA_PRINT_OUT:-} ]]; then
        # Focus is back on "Datei speichern"; next is "Datei drucken".
        focus "$window"
        keys Tab space
        focus "$(window_titled "$print_dialog")"
        keys Return # the print dialog's OK, on the scheduler's queue
        pdf=
        for _ in $(seq 600); do
            pdf=$(ls "$VELMORA_PRINT_OUT"/job-*.pdf 2>/dev/null | head -n 1 || true)
            # Whole once poppler can read it.
            [[ -n $pdf ]] && pdfinfo "$pdf" >/dev/null 2>&1 && break
            pdf=
            sleep 0.1
        done
        [[ -n $pdf ]] || fail "no print job reached the print scheduler within 60 s"
        pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
        creator=$(pdfinfo "$pdf" | sed -n 's/^Creator: *//p')
        [[ $pages == 1 && $creator == *Wine* ]] || fail "printed $pages pages by '$creator', not the one page through wine"
        echo "ok: printed through Windows' print dialog: one page at the print scheduler ($creator)"
    fi
    grep -q $'^Nahrung:      3,336\r$' "$report" ||
        { iconv -f WINDOWS-1252 -t UTF-8 "$report" | head -n 20 >&2; fail "the saved report lacks the calculated food line"; }
    kill "${pids[-1]}" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    # Until wine has taken the Windows program's window away, its title would
    # be taken for the Linux program's, and the keys typed into it.
    for _ in $(seq 300); do
        xdotool search --onlyvisible --name "^${title//./\\.}\$" >/dev/null 2>&1 || break
        sleep 0.1
    done
    if [[ -n $linux_build ]]; then
        linux_report=$work/linux/Velmora_Verbrauch.txt
        mkdir -p "$work/linux"
        env LC_ALL=de_DE.UTF-8 QT_QPA_PLATFORM=xcb "$linux_build/desktop/Velmora" >"$work/linux.log" 2>&1 &
        pids+=($!)
        window=$(main_window "${pids[-1]}")
        calculate_and_save "$window" "$linux_report"
        wait_for_file "$linux_report"
        cmp "$report" "$linux_report" || fail "the Windows report differs from the Linux one"
        echo "ok: the Windows report equals the Linux program's, byte for byte"
    fi
    ;;
installer)
    setup=$(ls "$build"/velmora-*-setup.exe)
    drive_c=$WINEPREFIX/drive_c
    # The registry keys that are the program's or its dialogs' by name.
    # Qt's file dialog, where a Qt dialog is shown, keeps its state under
    # QtProject\OrganizationDefaults, a key every Qt program's file dialog
    # shares: listed, not counted as ours. The save dialog is Windows' own.
    keys_named() {
        local hive
        for hive in system user; do
            sed -n 's/^\[\([^]]*\)\].*/'"$hive"': \1/p' "$WINEPREFIX/$hive.reg"
        done | grep -iE 'velmora|qtproject' | grep -v 'VelmoraPDF' | sort || true
    }
    shared_qt_key='QtProject\\\\OrganizationDefaults'
    own_keys() { keys_named | grep -v "$shared_qt_key" || true; }
    shared_keys() { keys_named | grep "$shared_qt_key" || true; }
    snapshot() {
        wineserver -w
        find "$drive_c" -path "$drive_c/windows" -prune -o -path '*/Temp' -prune -o -print | sort
        own_keys
        # The installer's own names in values too (the build folder's path
        # may hold "velmora").
        # The print scheduler's queue of the zip check comes and goes with it.
        grep -i 'velmora rechner' "$WINEPREFIX/system.reg" | grep -vc 'VelmoraPDF' || true
        grep -ic 'velmora rechner' "$WINEPREFIX/user.reg" || true
    }
    # The window tests of this run used Qt's dialogs in this prefix too.
    wine reg delete 'HKCU\Software\QtProject' /f >/dev/null 2>&1 || true
    snapshot >"$work/before"
    wine "$setup" /S
    wineserver -w
    installed="$drive_c/Program Files/Velmora Rechner"
    [[ -f $installed/Velmora.exe ]] || fail "nothing installed in $installed"
    key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora Rechner'
    wine reg query "$key" /v DisplayName 2>/dev/null | grep -q "Velmora Rechner" ||
        fail "no entry in the list of installed programs"
    find "$drive_c" -path '*/Start Menu/*' -name 'Velmora Rechner.lnk' | grep -q . ||
        fail "no Start-menu entry"
    echo "ok: installed, with its Start-menu entry and its entry among the installed programs"
    own_keys >"$work/installed-keys"

    # A user's run: a report saved through the dialog, then the window
    # closed with Alt+F4, so that the program ends as it does on Windows.
    run_and_save "$installed" "$work/installed/Velmora_Verbrauch.txt" "the installed program"
    focus "$window"
    keys alt+F4
    wait_for_exit "${pids[-1]}"
    wineserver -w
    echo "ok: the installed program saved a report and ended with its window"
    own_keys | comm -13 "$work/installed-keys" - >"$work/program-keys"
    [[ ! -s $work/program-keys ]] ||
        { sed 's/^/  /' "$work/program-keys" >&2; fail "the program's run wrote the above keys of its own"; }
    echo "ok: the program's run wrote no registry key of its own"
    if [[ -n $(shared_keys) ]]; then
        echo "Qt's file dialog wrote its shared state:"
        shared_keys | sed 's/^/  /'
    fi

    wine "$installed/Uninstall.exe" /S
    wineserver -w
    # The shared key is not the program's (above); its values name the
    # folders the dialog visited, the installed one among them.
    wine reg delete 'HKCU\Software\QtProject' /f >/dev/null 2>&1 || true
    snapshot >"$work/after"
    diff "$work/before" "$work/after" >&2 || fail "the uninstaller left the above behind"
    echo "ok: uninstalled; no file, shortcut or registry key of the program's left"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
