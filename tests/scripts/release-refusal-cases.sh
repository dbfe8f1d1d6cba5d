#!/usr/bin/env bash
# scripts/release.sh refuses, before it builds anything, what would not be
# the release of a commit: a clone of this checkout's HEAD, spoilt one way
# per case; each must fail with its reason and leave no build/release.
#   release-refusal-cases.sh SOURCE_DIR
set -euo pipefail
src=${1:?source dir}
git -C "$src" rev-parse -q --verify HEAD >/dev/null ||
    { echo "not a git checkout: $src (an unpacked archive has no history to release)"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
cases=0

# case_ NAME REASON SPOIL: SPOIL run in a fresh clone, then the release,
# which must fail saying REASON.
case_() {
    local name=$1 reason=$2 spoil=$3 clone=$work/$1 status=0
    cases=$((cases + 1))
    git clone -q --shared "$src" "$clone"
    (cd "$clone" && GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@t.invalid GIT_COMMITTER_NAME=t \
        GIT_COMMITTER_EMAIL=t@t.invalid GIT_CONFIG_GLOBAL=/dev/null sh -c "$spoil")
    (cd "$clone" && scripts/release.sh --no-windows) >"$clone.log" 2>&1 || status=$?
    if [[ $status == 0 ]] || ! grep -qF -- "$reason" "$clone.log" || [[ -e $clone/build/release ]]; then
        echo "FAIL $name: status $status, expected a refusal saying '$reason'" >&2
        cat "$clone.log" >&2
        failures=$((failures + 1))
    fi
}

version=$(source "$src/scripts/lib/version.sh" && velmora_project_version)
case_ untracked_file 'the tree has changes' 'echo x >stray'
case_ changed_file 'the tree has changes' 'echo >>NEWS.md'
case_ tag_on_another_commit "tag v$version names" 'git commit -q --allow-empty -m other && git tag v'"$version"' HEAD~1'
case_ other_version_tag_on_head 'HEAD carries v0.9.9' 'git tag v0.9.9'

echo "$((cases - failures)) passed, $failures failed"
((failures == 0))
