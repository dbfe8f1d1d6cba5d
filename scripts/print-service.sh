#!/usr/bin/env bash
# Runs a command with a print scheduler (CUPS) of its own and the PDF queue
# that the report tests print on:
#
#   print-service.sh BUILD_DIR COMMAND [ARG...]
#
# The scheduler runs as the invoking user (root in CI, anyone on a desktop)
# with its whole configuration, spool, logs and output inside
# BUILD_DIR/print-service, listens only on a socket there and lives exactly
# as long as COMMAND: it is stopped by its PID on every way out, a failing
# command, Ctrl-C or a TERM included. Nothing outside the build folder is
# read or changed: not /etc/cups, not a scheduler the system runs, not
# ~/.cups. Two checkouts testing at once each have their own.
#
# One exception: a root scheduler runs its filters as the user lp. When lp
# cannot enter the build folder (a checkout in /root or in any folder of
# mode 0700), the scheduler's files live in a private folder under /tmp for
# the length of the run instead; the PDFs still land in the build folder.
#
# COMMAND sees CUPS_SERVER (the socket), VELMORA_PRINT_QUEUE (the queue,
# also the scheduler's default), VELMORA_PRINT_OUT (where each job's PDF
# lands as job-<id>.pdf) and VELMORA_PRINT_PID (the scheduler's PID).
#
# Never run `lpinfo -v` here: its SNMP backend broadcasts to the network.
set -euo pipefail

[[ $# -ge 2 ]] || { echo "usage: $0 BUILD_DIR COMMAND [ARG...]" >&2; exit 2; }
build_dir=$(cd "$1" && pwd)
shift
source_dir=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/lib/socket-dir.sh
source "$source_dir/scripts/lib/socket-dir.sh"
# lpadmin, cupsenable and cupsaccept live in /usr/sbin, which is not on a
# normal user's PATH on Debian.
PATH=$PATH:/usr/sbin

queue=VelmoraPDF
state=$build_dir/print-service
pid_file=$state/cupsd.pid
# Where the scheduler's files live: $state, or the folder under /tmp that
# the file work-dir names.
work_file=$state/work-dir
work=$state
socket_dir=
own_socket_dir=0
cupsd_pid=

die() {
    echo "print-service: $*" >&2
    exit 1
}

log_tail() {
    echo "--- $work/log/error_log" >&2
    tail -n 40 "$work/log/error_log" >&2 2>/dev/null || true
}

stop_scheduler() {
    local pid=${cupsd_pid:-}
    [[ -n $pid ]] || return 0
    cupsd_pid=
    # A test may have left it stopped to play a hung service.
    kill -CONT "$pid" 2>/dev/null || true
    if kill -TERM "$pid" 2>/dev/null; then
        for _ in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -f "$pid_file"
    if [[ $own_socket_dir == 1 ]]; then
        rm -rf "$socket_dir"
    fi
}

# The folder under /tmp, if this run made one.
remove_work() {
    if [[ $work != "$state" ]]; then
        rm -rf "$work"
        work=$state
    fi
    rm -f "$work_file"
}

# True when the user lp can reach the folder (search on every folder above).
lp_can_enter() {
    setpriv --reuid=lp --regid=lp --clear-groups -- test -x "$1" 2>/dev/null
}

# A scheduler that an earlier run of this build folder left behind (that
# run was killed outright): ours only if it runs our configuration.
stop_stale() {
    if [[ -f $work_file ]]; then
        work=$(<"$work_file")
        [[ $work == /tmp/velmora-print.* && -d $work ]] || work=$state
    fi
    if [[ -f $pid_file ]]; then
        local pid
        pid=$(<"$pid_file")
        if [[ $pid =~ ^[0-9]+$ ]] && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null |
            grep -qF -- "-c $work/etc/cupsd.conf"; then
            cupsd_pid=$pid
            stop_scheduler
        fi
        rm -f "$pid_file"
    fi
    remove_work
}

write_config() {
    local user group
    user=$(id -un)
    group=$(id -gn)
    rm -rf "$state/etc" "$state/bin" "$state/sbin" "$state/spool" "$state/cache" "$state/run" \
        "$state/log" "$state/out" "$state/socket"
    mkdir -p "$state/out"
    if [[ $(id -u) -eq 0 ]] && ! lp_can_enter "$state"; then
        work=$(mktemp -d /tmp/velmora-print.XXXXXX)
        echo "$work" >"$work_file"
    fi
    mkdir -p "$work"/{etc/ppd,bin/backend,sbin,spool/tmp,cache,run,log}
    # As root the filters run as lp and must reach the spool and the
    # programs; the socket's own folder stays private.
    chmod 755 "$work" "$work/bin" "$work/bin/backend"
    # A deep checkout's socket goes to a private folder under /tmp.
    local socket_name=cupsd.sock
    socket_dir=$(velmora_socket_dir "$work/socket" $(( ${#socket_name} + 1 )))
    [[ $socket_dir == "$work/socket" ]] || own_socket_dir=1
    mkdir -p "$socket_dir"
    chmod 700 "$socket_dir"
    socket=$socket_dir/$socket_name

    # The system's AppArmor profile for /usr/sbin/cupsd (Debian, Ubuntu)
    # keeps it to /etc/cups and /var/spool/cups, so that binary could not
    # read this configuration; the profile is meant for the system's
    # service, and a copy runs as any other program of this user does.
    cp /usr/sbin/cupsd "$work/sbin/cupsd"

    # The scheduler's programs, except for the backends: the only one is
    # the queue's own.
    local part
    for part in filter cgi-bin daemon monitor notifier driver; do
        [[ -e /usr/lib/cups/$part ]] && ln -s "/usr/lib/cups/$part" "$work/bin/$part"
    done
    # Stores each job's PDF whole under its job number. Mode 0700 makes a
    # root scheduler run it as root, so it can write into a root build
    # folder; a user's scheduler runs it as that user.
    {
        echo '#!/bin/sh'
        echo '# velmora-pdf backend: job-id user title copies options [file]'
        echo 'if [ $# -eq 0 ]; then echo "direct velmora-pdf \"Unknown\" \"Velmora test PDF\""; exit 0; fi'
        printf 'out=%q\n' "$state/out"
        echo 'part="$out/.job-$1.part"'
        echo 'if [ -n "$6" ]; then cat -- "$6" >"$part" || exit 1; else cat >"$part" || exit 1; fi'
        echo 'mv -f -- "$part" "$out/job-$1.pdf"'
    } >"$work/bin/backend/velmora-pdf"
    chmod 700 "$work/bin/backend/velmora-pdf"

    local account=""
    if [[ $(id -u) -ne 0 ]]; then
        account="User $user
Group $group"
    fi
    cat >"$work/etc/cups-files.conf" <<EOF
$account
SystemGroup $group
ServerRoot $work/etc
ServerBin $work/bin
RequestRoot $work/spool
TempDir $work/spool/tmp
CacheDir $work/cache
StateDir $work/run
AccessLog $work/log/access_log
ErrorLog $work/log/error_log
PageLog $work/log/page_log
Printcap $work/run/printcap
FileDevice No
EOF
    # No network: no port, no browsing, no sharing, no web interface.
    # Only who can enter the socket's folder reaches the scheduler, so it
    # asks nobody for a password.
    cat >"$work/etc/cupsd.conf" <<EOF
Listen $socket
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
LogLevel warn
MaxLogSize 0
PreserveJobHistory No
DefaultAuthType None
<Location />
  Order deny,allow
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
}

start_scheduler() {
    # No system bus: the scheduler neither announces the queue nor
    # registers it with the desktop's colour manager.
    DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/velmora \
        setsid "$work/sbin/cupsd" -f -c "$work/etc/cupsd.conf" -s "$work/etc/cups-files.conf" \
        </dev/null >"$work/log/cupsd.out" 2>&1 8>&- &
    cupsd_pid=$!
    echo "$cupsd_pid" >"$pid_file"
    export CUPS_SERVER=$socket
    for _ in $(seq 300); do
        lpstat -r 2>/dev/null | grep -q 'scheduler is running' && return 0
        kill -0 "$cupsd_pid" 2>/dev/null || break
        sleep 0.1
    done
    cat "$work/log/cupsd.out" >&2 || true
    log_tail
    die "the scheduler did not start"
}

add_queue() {
    local output
    # PPD drivers are deprecated in CUPS 2.4 and say so on every call.
    if ! output=$(lpadmin -p "$queue" -E -v velmora-pdf:/ \
        -P "$source_dir/scripts/print-queue/velmora-pdf.ppd" \
        -o printer-is-shared=false 2>&1); then
        echo "$output" >&2
        log_tail
        die "the queue could not be added"
    fi
    lpadmin -d "$queue" 2>/dev/null
    cupsenable "$queue"
    cupsaccept "$queue"
}

on_exit() {
    local status=$?
    stop_scheduler
    remove_work
    exit "$status"
}

# The command runs in the background so that a signal to this script alone
# is handled at once: it is passed on, and the scheduler stopped once the
# command has ended. A background command would ignore Ctrl-C; env gives it
# the default back.
command_pid=
on_signal() {
    trap '' INT TERM HUP
    if [[ -n $command_pid ]]; then
        kill -s "$1" "$command_pid" 2>/dev/null || true
        wait "$command_pid" 2>/dev/null || true
    fi
    exit "$2"
}

mkdir -p "$state"
exec 8>"$state/lock"
flock -n 8 || die "another test run uses $build_dir"
stop_stale
trap on_exit EXIT
trap 'on_signal INT 130' INT
trap 'on_signal HUP 129' HUP
trap 'on_signal TERM 143' TERM
write_config
start_scheduler
add_queue

export VELMORA_PRINT_QUEUE=$queue
export VELMORA_PRINT_OUT=$state/out
export VELMORA_PRINT_PID=$cupsd_pid
env --default-signal=INT,QUIT "$@" 8>&- &
command_pid=$!
status=0
wait "$command_pid" || status=$?
exit "$status"
