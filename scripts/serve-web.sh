#!/usr/bin/env bash
# Builds the browser version (the "web" preset) and serves build/web/site on 127.0.0.1, sending
# the precompressed copies to browsers that accept them (web/tools/serve.py).
# Usage: scripts/serve-web.sh [--port N] [--no-build]
set -euo pipefail
cd "$(dirname "$0")/.."

port=8080
build=1
while [ $# -gt 0 ]; do
    case "$1" in
        --port) port="${2:?--port needs a number}"; shift 2 ;;
        --port=*) port="${1#--port=}"; shift ;;
        --no-build) build=0; shift ;;
        -h|--help) sed -n '2,4p' "$0" | sed 's/^# //'; exit 0 ;;
        *) echo "serve-web: unknown option $1" >&2; exit 2 ;;
    esac
done
case "$port" in
    ''|*[!0-9]*) echo "serve-web: the port must be a number, not '$port'" >&2; exit 2 ;;
esac

if [ "$build" -eq 1 ]; then
    # emscripten's JS optimizer finds acorn only through NODE_PATH on Debian.
    export NODE_PATH=/usr/share/nodejs
    cmake --preset web > /dev/null
    # Builds the game and assembles build/web/site (page, manifest, icons, service worker,
    # .js, .wasm, .data and their compressed copies), printing the download's size.
    cmake --build --preset web
fi

site=build/web/site
for f in index.html sw.js manifest.webmanifest kestra-farm-web.js kestra-farm-web.wasm kestra-farm-web.data; do
    if [ ! -f "$site/$f" ]; then
        echo "serve-web: $site/$f is missing; build without --no-build first" >&2
        exit 1
    fi
done

echo "Kestra Farm in the browser: http://127.0.0.1:$port/  (Ctrl+C stops the server)"
exec python3 web/tools/serve.py --port "$port" --site "$site"
