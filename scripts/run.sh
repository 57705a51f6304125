#!/usr/bin/env bash
# Builds Gatehop and plays it: in a window where a display exists, otherwise a
# headless run that prints what it did. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target gatehop

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${SDL_VIDEODRIVER:-}" != dummy ]; then
  exec ./build/gatehop "$@"
fi
echo "No display: a headless run of 600 frames."
mkdir -p out
exec ./build/gatehop --headless --frames 600 --data-dir out/data --report out/report.json "$@"
