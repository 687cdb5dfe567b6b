#!/usr/bin/env bash
# Installs the Debian 12 packages Kestra Farm builds and runs with (skipped when all are there).
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    libsqlite3-dev nlohmann-json3-dev libglm-dev libstb-dev
    libgtest-dev googletest libbenchmark-dev librecast-dev
    clang-14 libclang-rt-14-dev
    libglfw3-dev libgles-dev libegl-dev libopenal-dev
    xvfb xauth fonts-dejavu-core fonts-droid-fallback
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
