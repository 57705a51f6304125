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
# No display: the built-in player plays about ten levels headless, printing a
# line per level finished, and saves a screenshot of each level it reaches.
echo "No display: the built-in player plays two minutes of game headless."
rm -rf out/data out/screenshots
mkdir -p out
exec ./build/gatehop --headless --autoplay --frames 7200 --seed 1 --data-dir out/data \
  --screenshot-dir out/screenshots --report out/report.json "$@"
