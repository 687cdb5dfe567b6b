#!/usr/bin/env bash
# Takes the screenshots in docs/screenshots again: builds kestra-screenshots and plays the game
# under a private X server (xvfb-run) when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build/release}"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake --preset release > /dev/null
    build=build/release
fi
cmake --build "$build" --target kestra-screenshots
out="${1:-docs/screenshots}"
mkdir -p "$out"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    "$build/kestra-screenshots" --out "$out"
else
    xvfb-run -a -s "-screen 0 1080x1920x24" "$build/kestra-screenshots" --out "$out"
fi
