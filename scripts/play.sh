#!/usr/bin/env bash
# Installs what is needed, builds the release game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release > /dev/null
cmake --build --preset release --target kestra-farm
exec ./build/release/kestra-farm "$@"
