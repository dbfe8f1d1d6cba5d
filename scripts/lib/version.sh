# shellcheck shell=bash
# Sourced: the project's version and the form the window caption shows.
#   velmora_project_version    1.0.6, from the top CMakeLists.txt
#   velmora_shown_version      1.06: minor and patch run together
# The same rule as VELMORA_SHOWN_VERSION in CMakeLists.txt.

velmora_project_version() {
    local top
    top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    sed -n 's/^project([A-Za-z]* VERSION \([0-9]*\.[0-9]*\.[0-9]*\) .*/\1/p' "$top/CMakeLists.txt"
}

velmora_shown_version() {
    local version
    version=$(velmora_project_version)
    [[ $version =~ ^([0-9]+)\.([0-9]+)\.([0-9]+)$ ]] ||
        { echo "no project version in CMakeLists.txt" >&2; return 1; }
    echo "${BASH_REMATCH[1]}.${BASH_REMATCH[2]}${BASH_REMATCH[3]}"
}

# SOURCE_DATE_EPOCH: the one time that every build step writes into what it
# makes (archive entries, the Debian package, the Windows files), so that a
# rebuild of the same commit gives the same bytes. Taken as set; otherwise
# the last commit's time, or, in an unpacked source archive (no .git), the
# time git archive gave every file.
#   velmora_source_date_epoch          prints it
#   velmora_export_source_date_epoch   sets and exports it
velmora_source_date_epoch() {
    if [[ -n ${SOURCE_DATE_EPOCH:-} ]]; then
        echo "$SOURCE_DATE_EPOCH"
        return
    fi
    local top
    top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    [[ -e $top/.git ]] && command -v git >/dev/null && git -C "$top" log -1 --format=%ct 2>/dev/null ||
        stat -c %Y "$top/CMakeLists.txt"
}

velmora_export_source_date_epoch() {
    SOURCE_DATE_EPOCH=$(velmora_source_date_epoch)
    export SOURCE_DATE_EPOCH
}
