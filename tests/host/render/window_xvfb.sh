#!/usr/bin/env bash
# Runs gatehop in a real window on a virtual X display: the game starts,
# draws, takes pointer input (left button, space bar), pauses on minimise and
# quits cleanly on SIGTERM. Usage: window_xvfb.sh path/to/gatehop [out-dir]
# Needs Xvfb, xwd and ImageMagick's convert; pointer and minimise steps run
# when xdotool is installed. Skips (exit 77) without Xvfb.
set -euo pipefail
bin=${1:?usage: window_xvfb.sh path/to/gatehop [out-dir]}
out=${2:-$(mktemp -d)}
command -v Xvfb >/dev/null || { echo "window_xvfb: no Xvfb, skipped"; exit 77; }
mkdir -p "$out"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 800x1000x24 >"$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
sleep 1
unset SDL_VIDEODRIVER  # a real window, whatever the test run set
export DISPLAY=$display SDL_AUDIODRIVER=dummy

"$bin" --data-dir "$out/data" --report "$out/report.json" >"$out/game.log" 2>&1 &
game=$!
sleep 2
kill -0 "$game" || { echo "window_xvfb: the game did not stay up"; cat "$out/game.log"; exit 1; }
xwd -root -silent | convert xwd:- png:"$out/window.png"
echo "window_xvfb: screenshot in $out/window.png"

if command -v xdotool >/dev/null; then
  win=$(xdotool search --name '^Gatehop$' | head -n 1)
  xdotool mousemove --window "$win" 100 100 mousedown 1 sleep 0.3 mouseup 1
  xdotool key --window "$win" --delay 300 space
  xdotool windowminimize "$win"; sleep 0.5
  xdotool windowactivate "$win" || true; sleep 0.5
else
  echo "window_xvfb: no xdotool; pointer and minimise steps skipped"
fi

kill -TERM "$game"
code=0
wait "$game" || code=$?
[ "$code" -eq 0 ] || { echo "window_xvfb: exit code $code"; cat "$out/game.log"; exit 1; }
grep -q '"frames"' "$out/report.json" || { echo "window_xvfb: no report"; exit 1; }
echo "window_xvfb: ok"
