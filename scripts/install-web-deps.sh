#!/usr/bin/env bash
# Installs the Debian 12 packages the browser build and its tests need (skipped when all are
# there), then playwright-core for web/tests from its lock file. No browser is ever downloaded:
# the tests drive Debian's chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    emscripten node-acorn nodejs npm chromium fonttools python3-brotli
    nlohmann-json3-dev libglm-dev libstb-dev fonts-dejavu-core fonts-droid-fallback
    cmake ninja-build python3
)

# A node that ships its own npm (as NodeSource's does) must not get Debian's npm on top of it.
if command -v node > /dev/null && command -v npm > /dev/null; then
    packages=("${packages[@]/#nodejs/}")
    packages=("${packages[@]/#npm/}")
fi

missing=()
for p in "${packages[@]}"; do
    [ -n "$p" ] || continue
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# playwright-core downloads nothing on install; PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD makes sure.
if [ ! -d web/tests/node_modules/playwright-core ]; then
    (cd web/tests && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
fi
