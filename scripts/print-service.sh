#!/usr/bin/env bash
# Starts and stops the local print scheduler (CUPS) with the PDF queue that
# the report tests print on, as a user's printer would be used.
#
#   print-service.sh start   scheduler running, queue ready, this run counted
#   print-service.sh stop    uncounts this run; stops the scheduler when no
#                            run needs it any more and this script started it
#
# Runs may overlap (two checkouts testing at once), so each start leaves a
# token named after the calling process and the scheduler goes only with the
# last token. A scheduler that was running before (systemd on a desktop) is
# used as it is and never stopped. Needs root; re-runs itself through sudo.
#
# Queue and output folder: VELMORA_PRINT_QUEUE, VELMORA_PRINT_OUT.
# Never run `lpinfo -v` here: its SNMP backend broadcasts to the network.
set -euo pipefail

queue=${VELMORA_PRINT_QUEUE:-VelmoraPDF}
out=${VELMORA_PRINT_OUT:-/var/spool/velmora-pdf}
state=/run/velmora-print
started=0
owner=${VELMORA_PRINT_OWNER:-$PPID}

if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "print-service: needs root or sudo" >&2; exit 1; }
    exec sudo env VELMORA_PRINT_QUEUE="$queue" VELMORA_PRINT_OUT="$out" \
        VELMORA_PRINT_OWNER="$owner" "$0" "$@"
fi

scheduler_up() { lpstat -r 2>/dev/null | grep -q 'scheduler is running'; }

prune_tokens() {
    local token
    for token in "$state"/run.*; do
        [[ -e "$token" ]] || continue
        kill -0 "${token##*.}" 2>/dev/null || rm -f "$token"
    done
}

configure() {
    # Discovery of network printers stays off; no recommends were installed
    # for the same reason.
    if grep -q '^Browsing Yes' /etc/cups/cupsd.conf; then
        sed -i 's/^Browsing Yes/Browsing No/' /etc/cups/cupsd.conf
    elif ! grep -q '^Browsing' /etc/cups/cupsd.conf; then
        echo 'Browsing No' >>/etc/cups/cupsd.conf
    fi
    mkdir -p "$out"
    chmod 1777 "$out"
    # cups-pdf reads the file named after the path of the queue's device URI.
    printf 'Out %s\nAnonDirName %s\nLabel 0\n' "$out" "$out" >"/etc/cups/cups-pdf-$queue.conf"
}

start_scheduler() {
    mkdir -p "$state"
    # Own session, so a Ctrl-C of the test run does not reach it before the
    # stop does; the lock descriptor stays with this script.
    setsid /usr/sbin/cupsd -f </dev/null >"$state/cupsd.log" 2>&1 9>&- &
    echo $! >"$state/cupsd.pid"
    started=1
    for _ in $(seq 100); do
        scheduler_up && return 0
        kill -0 "$(cat "$state/cupsd.pid")" 2>/dev/null || break
        sleep 0.1
    done
    echo "print-service: cupsd did not start; log:" >&2
    cat "$state/cupsd.log" >&2 || true
    rm -f "$state/cupsd.pid"
    exit 1
}

add_queue() {
    if ! lpstat -p "$queue" >/dev/null 2>&1; then
        # The pdftocairo renderer keeps the text of the printed PDF readable.
        lpadmin -p "$queue" -E -v "cups-pdf:/$queue" \
            -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
            -o printer-is-shared=false -o PageSize=A4 -o pdftops-renderer-default=pdftocairo
    fi
    # The tests name the queue themselves (PRINTER); a desktop's own default
    # printer stays as it is.
    if [[ $started == 1 ]] || ! lpstat -d 2>/dev/null | grep -q 'system default destination'; then
        lpadmin -d "$queue"
    fi
    cupsenable "$queue"
    cupsaccept "$queue"
}

start() {
    mkdir -p "$state"
    exec 9>"$state/lock"
    flock 9
    prune_tokens
    configure
    # PDFs of earlier runs; the tests take the newest one of their own job.
    compgen -G "$state/run.*" >/dev/null || find "$out" -maxdepth 1 -name '*.pdf' -delete
    if ! scheduler_up; then
        rm -f "$state/cupsd.pid"
        start_scheduler
    fi
    add_queue
    touch "$state/run.$owner"
}

stop() {
    [[ -d "$state" ]] || return 0
    exec 9>"$state/lock"
    flock 9
    rm -f "$state/run.$owner"
    prune_tokens
    compgen -G "$state/run.*" >/dev/null && return 0
    [[ -f "$state/cupsd.pid" ]] || return 0
    local pid
    pid=$(cat "$state/cupsd.pid")
    rm -f "$state/cupsd.pid"
    if kill "$pid" 2>/dev/null; then
        for _ in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || return 0
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
    fi
}

case ${1:-} in
start) start ;;
stop) stop ;;
*) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
