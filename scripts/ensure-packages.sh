#!/usr/bin/env bash
# Installs those of the named Debian packages that are missing (apt-get,
# through sudo when not root, waiting for another apt client's lock, without
# recommended packages); silent when all are there.
#   scripts/ensure-packages.sh PACKAGE...
set -euo pipefail
missing=()
for p in "$@"; do
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
    [[ $status == ii* ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
# The lock timeout covers installing, not "update": its lists lock is
# waited for here, up to ten minutes as well.
deadline=$((SECONDS + 600))
until output=$("${apt[@]}" update -qq 2>&1); do
    if [[ $output == *"Could not get lock /var/lib/apt/lists/lock"* ]] && ((SECONDS < deadline)); then
        [[ -n ${waiting:-} ]] || echo "Waiting for another apt client to release its lists lock"
        waiting=1
        sleep 5
        continue
    fi
    printf '%s\n' "$output" >&2
    exit 1
done
[[ -z $output ]] || printf '%s\n' "$output"
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
