#!/usr/bin/env bash
# Runs COMMAND on a private X server that goes away with it:
#     with-display.sh COMMAND [ARGS...]
# Its screen is 1280 × 1024, or VELMORA_SCREEN (WIDTHxHEIGHTxDEPTH): a window
# draws nothing beyond the screen's edge.
# The server picks a free display number itself (-displayfd), so several test
# runs on one machine do not race for one. A server counts as started only
# once a client has talked to it on the display it announced: while other
# servers start and stop beside it, an announced display may not answer (its
# socket taken or removed by another). Then a new server is started, the old
# one kept until then, so that the new one takes another display. No reset
# when the last client goes (-noreset): the check's own client is that
# client, and a program connecting while the server regenerates can fail.
set -euo pipefail
# shellcheck source=scripts/lib/socket-dir.sh
source "$(dirname "$0")/lib/socket-dir.sh"

work=$(mktemp -d)
# The command's runtime folder, where the AT-SPI bus puts its socket
# (at-spi/bus_<display>): a private folder under /tmp when TMPDIR is deep.
runtime=$(velmora_socket_dir "$work" 24)
servers=()
cleanup() {
    local pid
    for pid in "${servers[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
    [[ $runtime == "$work" ]] || rm -rf "$runtime"
}
trap cleanup EXIT

# Starts a server and sets number to the display it announces, or fails
# with its log.
start_server() {
    local fd_file="$work/display.$1" log="$work/xvfb.$1.log" pid _
    Xvfb -displayfd 3 -screen 0 "${VELMORA_SCREEN:-1280x1024x24}" -nolisten tcp -noreset 3>"$fd_file" 2>"$log" &
    pid=$!
    servers+=("$pid")
    for _ in $(seq 600); do
        [[ -s $fd_file ]] && break
        kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; return 1; }
        sleep 0.1
    done
    [[ -s $fd_file ]] || { echo "with-display.sh: Xvfb did not announce a display" >&2; return 1; }
    number=$(head -n1 "$fd_file")
}

# Whether a client reaches the display within about ten seconds.
answers() {
    local _
    for _ in $(seq 50); do
        xdpyinfo -display ":$1" >/dev/null 2>&1 && return 0
        sleep 0.2
    done
    return 1
}

display=
for attempt in 1 2 3 4 5; do
    start_server "$attempt" || continue
    if answers "$number"; then
        display=$number
        break
    fi
    echo "with-display.sh: Xvfb announced :$number, but no client reaches it; starting another" >&2
done
[[ -n $display ]] || { echo "with-display.sh: no private X server answered after 5 attempts" >&2; exit 1; }
# Only the server that answers stays.
for pid in "${servers[@]::${#servers[@]}-1}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
done
servers=("${servers[-1]}")

export DISPLAY=":$display"
export XDG_RUNTIME_DIR="$runtime"
"$@"
