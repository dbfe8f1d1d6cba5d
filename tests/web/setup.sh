# Shared by tests/web/run.sh and bench/web/run.sh (sourced): a work folder
# that keeps everything the browser, node and npm write, the pinned npm
# packages installed into it, and a site served on a free loopback port.
#
#     web_ensure_npm               # Debian's npm, unless node has one
#     web_work_folder WORK         # sets HOME, TMPDIR, npm's cache ... to WORK
#                                  # (TMPDIR under /tmp when WORK is deep)
#     web_npm_packages WORK [SRC]  # npm ci of SRC/package-lock.json (tests/web),
#                                  # only when it changed
#     web_serve FOLDER WORK        # sets web_url; the server ends with the script

web_repo=$(cd "$(dirname "$0")/../.." && pwd)

# A node that brings its own npm (NodeSource's) conflicts with Debian's npm.
web_ensure_npm() {
    command -v npm >/dev/null || "$web_repo/scripts/ensure-packages.sh" npm
}

# What the script made outside WORK, and the server, go when it ends.
web_tmp=
web_server=
web_cleanup() {
    [ -z "$web_server" ] || kill "$web_server" 2>/dev/null || true
    [ -z "$web_tmp" ] || [ "$web_tmp" = "$web_work/tmp" ] || rm -rf "$web_tmp"
}

web_work_folder() {
    . "$web_repo/scripts/lib/private-home.sh"
    . "$web_repo/scripts/lib/socket-dir.sh"
    velmora_private_home "$1/home"
    mkdir -p "$1/tmp"
    # Chromium keeps its singleton socket in TMPDIR
    # (org.chromium.Chromium.XXXXXX/SingletonSocket): a deep build folder
    # would make its address too long, and every browser fail to start.
    web_work=$1
    trap web_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    web_tmp=$(velmora_socket_dir "$1/tmp" 46)
    export TMPDIR="$web_tmp"
    export npm_config_cache="$1/npm-cache" npm_config_update_notifier=false
    export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PLAYWRIGHT_BROWSERS_PATH="$1/playwright-browsers"
    export PUPPETEER_SKIP_DOWNLOAD=1 PUPPETEER_CACHE_DIR="$1/puppeteer-browsers"
}

web_npm_packages() {
    src=${2:-$web_repo/tests/web}
    cp "$src/package.json" "$src/package-lock.json" "$1/"
    # npm's own copy in node_modules is written in another form, so the lock
    # that was installed is kept beside it: npm ci runs only when it changed.
    if ! cmp -s "$1/package-lock.json" "$1/node_modules/.velmora-package-lock.json" 2>/dev/null; then
        (cd "$1" && npm ci --no-audit --no-fund --loglevel=error)
        cp "$1/package-lock.json" "$1/node_modules/.velmora-package-lock.json"
    fi
}

web_serve() {
    rm -f "$2/port"
    /usr/bin/python3 "$web_repo/tests/web/serve.py" "$1" "$2/port" &
    web_server=$!
    i=0
    while [ ! -s "$2/port" ]; do
        i=$((i + 1))
        if [ "$i" -gt 300 ] || ! kill -0 "$web_server" 2>/dev/null; then
            echo "the web server did not start" >&2
            return 1
        fi
        sleep 0.1
    done
    web_url="http://127.0.0.1:$(cat "$2/port")/"
}
