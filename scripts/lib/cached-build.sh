# shellcheck shell=bash
# Sourced: one way to build a dependency once per machine into the cache
# folder (lib/cache.sh), for scripts/build-qt-windows.sh and
# scripts/build-wasm-deps.sh. The builder's contract: progress on standard
# error, the installed prefix alone on standard output; a prefix counts only
# once its .complete marker is there.
#
#   key=$(velmora_cache_key LINE...)
#       the first 12 hex digits of the SHA-256 of the lines, one per line:
#       whatever changes what is built (versions, options, the compiler's
#       version) goes in, so a change builds anew beside the old prefix.
#   velmora_cached_build_begin PREFIX LOCK WHAT [--prefix]
#       with --prefix, or when PREFIX is complete: prints PREFIX and ends
#       the script. Otherwise takes LOCK, one build per key at a time,
#       saying what it waits for when another caller holds it, and ends the
#       same way should that caller have finished it; then the builder builds.
#   velmora_cached_build_done PREFIX WHAT
#       says how long it took and how large it is, marks PREFIX complete and
#       prints it.

# shellcheck source=scripts/lib/cache.sh
source "$(dirname "${BASH_SOURCE[0]}")/cache.sh"

velmora_cache_key() {
    printf '%s\n' "$@" | sha256sum | cut -c1-12
}

velmora_cached_build_begin() {
    local prefix=$1 lock=$2 what=$3 mode=${4:-}
    if [[ $mode == --prefix || -f $prefix/.complete ]]; then
        echo "$prefix"
        exit 0
    fi
    mkdir -p "$(dirname "$lock")"
    # The descriptor stays open, and the lock held, until the script ends.
    exec 9>"$lock"
    if ! flock -n 9; then
        echo "Waiting for another build of $what to finish (lock: $lock)" >&2
        flock 9
    fi
    if [[ -f $prefix/.complete ]]; then
        echo "$prefix"
        exit 0
    fi
    velmora_cached_build_start=$SECONDS
}

velmora_cached_build_done() {
    local prefix=$1 what=$2
    echo "Built $what in $(( (SECONDS - velmora_cached_build_start + 30) / 60 )) min: $(du -sh "$prefix" | cut -f1) in $prefix" >&2
    touch "$prefix/.complete"
    echo "$prefix"
}
