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
