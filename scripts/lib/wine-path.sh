# shellcheck shell=bash
# Sourced: the Windows name of a Unix path, for a program under wine.
#   velmora_wine_path PATH    # prints Z:\... for the prefix in WINEPREFIX (or ~/.wine)
# Derived here, not asked of winepath: that is one more wine process, and
# when wine cannot start one it prints start.exe's complaint on standard
# output ("Application could not be started, or ...") and nothing else, an
# answer that a caller would pass on as the path. A prefix maps / as Z:
# unless its owner removed that drive; then, and for a name that Windows
# cannot spell, this fails with a message instead of guessing.
velmora_wine_path() {
    local prefix=${WINEPREFIX:-$HOME/.wine} path
    if [[ $(readlink "$prefix/dosdevices/z:" 2>/dev/null) != / ]]; then
        echo "velmora_wine_path: the wine prefix $prefix has no drive Z: for /" >&2
        return 1
    fi
    # Absolute, links and .. resolved as Unix resolves them: Windows drops
    # "dir\.." by the name alone, also where dir is a link.
    path=$(realpath -m -- "$1") || return 1
    # A name with these has no Windows spelling; wine would show it mangled.
    if [[ $path == *[\\:*?\"\<\>\|]* || $path == *[[:cntrl:]]* ]]; then
        printf 'velmora_wine_path: no Windows name for %q\n' "$path" >&2
        return 1
    fi
    path=${path#/}
    printf 'Z:\\%s\n' "${path//\//\\}"
}
