#!/bin/bash
# Measures how long the game takes from the window's close request to the
# process exit, in a real window on a virtual X display (needs Xvfb and a C
# compiler with the X11 headers). Usage: bench/quit_latency.sh build/gatehop [runs]
# With QUIT_BY=keys it quits through the pause screen instead (Escape, Down,
# Down, Enter, typed with xdotool) and times from the Enter key to the exit.
set -u
exe=${1:?usage: quit_latency.sh GATEHOP [RUNS]}
runs=${2:-5}
command -v Xvfb >/dev/null || { echo "no Xvfb"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The window manager's close button: a WM_DELETE_WINDOW message to the window.
cat > "$work/close.c" <<'C'
#include <X11/Xlib.h>
#include <stdlib.h>
#include <string.h>
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = strtoul(argv[1], 0, 0);
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
    XCloseDisplay(d);
    return 0;
}
C
cc "$work/close.c" -o "$work/close" -lX11 || { echo "cannot build the close helper"; exit 77; }
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1366x768x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=$display
for i in $(seq "$runs"); do
    "$exe" --data-dir "$work/data" >"$work/log" 2>&1 &
    game=$!
    win=""
    for _ in $(seq 50); do
        win=$(xdotool search --pid "$game" 2>/dev/null | head -1)
        [ -n "$win" ] && break
        sleep 0.1
    done
    sleep 1
    if [ "${QUIT_BY:-close}" = keys ]; then
        xdotool windowfocus --sync "$win" 2>/dev/null || true
        xdotool key --delay 200 Escape Down Down
        sleep 0.5
        what="enter on quit to exit"
        start=$(date +%s%N)
        xdotool key Return
    else
        what="close to exit"
        start=$(date +%s%N)
        "$work/close" "$win"
    fi
    wait "$game"
    code=$?
    end=$(date +%s%N)
    echo "run $i: $what $(((end - start) / 1000000)) ms (exit code $code)"
done
kill "$xvfb"
