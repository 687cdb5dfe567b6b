#!/usr/bin/env bash
# Takes the screenshots in docs/screenshots again: builds kestra-screenshots and plays the game
# under a private X server (xvfb-run) when there is no display.
#   scripts/screenshots.sh [DIR]               the screens a player meets (docs/screenshots)
#   scripts/screenshots.sh --lang L [DIR]      the same in language L (zh, en or vi), as
#       docs/screenshots/zh, en and vi hold them
#   scripts/screenshots.sh --app-icons [DIR]   the browser build's icons and favicon (web/icons);
#       ImageMagick, when installed, stores them with a 256-colour palette, which the
#       flat-shaded picture keeps intact at a third of the size.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build/release}"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake --preset release > /dev/null
    build=build/release
fi
cmake --build "$build" --target kestra-screenshots
lang=()
if [ "${1:-}" = "--lang" ]; then
    lang=(--lang "$2")
    shift 2
fi
if [ "${1:-}" = "--app-icons" ]; then
    out="${2:-web/icons}"
    what=(--app-icons "$out")
else
    out="${1:-docs/screenshots}"
    what=(--out "$out" ${lang[@]+"${lang[@]}"})
fi
mkdir -p "$out"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    "$build/kestra-screenshots" "${what[@]}"
else
    xvfb-run -a -s "-screen 0 1080x1920x24" "$build/kestra-screenshots" "${what[@]}"
fi
if [ "${what[0]}" = "--app-icons" ] && command -v convert > /dev/null; then
    for f in "$out"/*.png; do
        convert "$f" -strip -colors 256 -define png:compression-level=9 "PNG8:$f"
    done
fi
