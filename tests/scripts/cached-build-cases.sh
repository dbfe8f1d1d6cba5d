#!/usr/bin/env bash
# scripts/lib/cached-build.sh with a stand-in builder in a cache of its own:
# the prefix alone on standard output, one build per key, a second caller
# told what it waits for and then given the first one's prefix, a failed
# build never counted as complete.
#   cached-build-cases.sh SOURCE_DIR
set -euo pipefail
source_dir=${1:?source dir}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VELMORA_CACHE_DIR=$work/cache
failures=0
fail() {
    echo "FAIL $*" >&2
    failures=$((failures + 1))
}

# The stand-in: counts its builds in builds.log; waits for $work/go when
# asked to, fails when asked to.
cat >"$work/builder.sh" <<'BUILDER'
#!/usr/bin/env bash
set -euo pipefail
source "$1/scripts/lib/cached-build.sh"
work=$2
key=$(velmora_cache_key "stand-in" "options a b")
cache=$(velmora_cache_dir)
prefix=$cache/standin-$key
velmora_cached_build_begin "$prefix" "$cache/standin-$key.lock" "the stand-in" "${3:-}"
echo build >>"$work/builds.log"
echo "building" >&2
while [[ -n ${STANDIN_WAIT:-} && ! -f $work/go ]]; do sleep 0.1; done
[[ -z ${STANDIN_FAIL:-} ]] || exit 1
mkdir -p "$prefix"
velmora_cached_build_done "$prefix" "the stand-in"
BUILDER
chmod +x "$work/builder.sh"
build() { "$work/builder.sh" "$source_dir" "$work" "$@"; }
builds() { wc -l <"$work/builds.log"; }
expected=$VELMORA_CACHE_DIR/standin-$(printf '%s\n' "stand-in" "options a b" | sha256sum | cut -c1-12)

# --prefix: where it would be, nothing built or made.
out=$(build --prefix)
[[ $out == "$expected" ]] || fail "prefix_only: printed '$out', expected '$expected'"
[[ ! -e $VELMORA_CACHE_DIR ]] || fail "prefix_only: made the cache folder"

# A failed build: an error, and no prefix that counts.
STANDIN_FAIL=1 build >/dev/null 2>&1 && fail "failed_build: succeeded"
[[ ! -f $expected/.complete ]] || fail "failed_build: marked complete"

# The first build: the prefix alone on standard output, progress elsewhere.
: >"$work/builds.log"
out=$(build 2>"$work/first.err")
[[ $out == "$expected" ]] || fail "first_build: printed '$out'"
[[ -f $expected/.complete ]] || fail "first_build: not marked complete"
grep -q "^Built the stand-in in " "$work/first.err" || fail "first_build: no closing line on standard error"
[[ $(builds) == 1 ]] || fail "first_build: $(builds) builds"

# Built once: the next caller gets it without a build.
out=$(build 2>/dev/null)
[[ $out == "$expected" && $(builds) == 1 ]] || fail "cached: printed '$out' after $(builds) builds"

# Two callers at once: the second waits, says for what, and takes the
# first one's prefix without building again.
rm -rf "$VELMORA_CACHE_DIR" "$work/go"
: >"$work/builds.log"
STANDIN_WAIT=1 build >"$work/a.out" 2>"$work/a.err" &
first=$!
for _ in $(seq 600); do [[ -s $work/builds.log ]] && break; sleep 0.1; done
build >"$work/b.out" 2>"$work/b.err" &
second=$!
for _ in $(seq 600); do grep -q Waiting "$work/b.err" && break; sleep 0.1; done
grep -qF "Waiting for another build of the stand-in to finish (lock: $VELMORA_CACHE_DIR/standin-" "$work/b.err" ||
    fail "waiting: the second caller did not say what it waits for: $(cat "$work/b.err")"
touch "$work/go"
wait "$first" || fail "waiting: the first caller failed"
wait "$second" || fail "waiting: the second caller failed"
[[ $(cat "$work/a.out") == "$expected" && $(cat "$work/b.out") == "$expected" ]] ||
    fail "waiting: printed '$(cat "$work/a.out")' and '$(cat "$work/b.out")'"
[[ $(builds) == 1 ]] || fail "waiting: $(builds) builds"

if [[ $failures -gt 0 ]]; then
    exit 1
fi
echo "cached-build cases passed"
