# shellcheck shell=sh
# Sourced: the folder a program's Unix sockets go in. A socket's address
# holds at most 107 bytes, so where DIR is too deep for the names the program
# puts below it (a checkout under a long path), a private folder under /tmp
# takes its place; the caller removes that one when it is done.
#   dir=$(velmora_socket_dir DIR LONGEST)
# prints DIR itself, or a new /tmp/velmora-sockets.XXXXXX (mode 0700).
# LONGEST: the bytes the program adds below DIR, the leading slash included.
velmora_socket_dir() {
    if [ $(( $(printf %s "$1" | wc -c) + $2 )) -le 107 ]; then
        printf '%s\n' "$1"
    else
        mktemp -d /tmp/velmora-sockets.XXXXXX
    fi
}
