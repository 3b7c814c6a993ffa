#!/usr/bin/env bash
# The Standalone app's face takes the keys as soon as its window is active, and every Tab stop of
# the window shows where the keyboard is. In a real X window on a virtual display, from a fresh
# home folder: the window is given the input focus as a window manager gives it, the Right key is
# pressed with no click first and must move the lever; then Tab is pressed round all the stops
# (the lever, the footswitch, the badge, the title bar's Options, the notice's Settings...) and
# every press must change the picture: a stop that shows nothing would leave it as it was; the
# two buttons of the window's own must show the ring (the framework's look alone only tints them).
#
#   takes_the_keys_at_start.sh STANDALONE      (on a display: see on_virtual_display.sh)
set -euo pipefail

app=$1
. "$(dirname "$0")/app_window.sh"
needs_tools xdotool import compare convert identify

start_app

# Captures the window once it has stopped changing (the bristles follow the lever on a spring).
shot() { # NAME
    local previous=$scratch/previous.png
    import -window "$window" "$previous"
    for _ in $(seq 20); do
        sleep 0.25
        import -window "$window" "$scratch/$1.png"
        compare -metric AE "$previous" "$scratch/$1.png" null: > /dev/null 2>&1 && return 0
        cp "$scratch/$1.png" "$previous"
    done
    fail "the window kept changing for 5 s"
}

# Differing pixels between two shots.
changed() { # A B
    compare -metric AE "$scratch/$1.png" "$scratch/$2.png" null: 2>&1 > /dev/null || true
}

xdotool windowfocus --sync "$window"
shot start
for _ in 1 2 3 4 5 6 7 8 9 10; do
    xdotool key Right
done
shot right
moved=$(changed start right)
((moved > 500)) || fail "ten Right keys after the start changed $moved pixels: the face did not take the keys"

# Pixels of the kit's accent (the ring) in the title bar and the notice under it.
ringed() { # SHOT
    local width
    width=$(identify -format '%w' "$scratch/$1.png")
    convert "$scratch/$1.png" -crop "${width}x64+0+0" +repage -fuzz 15% -fill black +opaque '#ff7a3d' \
        -fill white -opaque '#ff7a3d' -format '%[fx:round(mean*w*h)]' info:
}

previous=right
ringed_stops=0
for stop in 1 2 3 4 5 6; do
    xdotool key Tab
    shot "tab$stop"
    difference=$(changed "$previous" "tab$stop")
    ((difference > 50)) || fail "Tab number $stop changed $difference pixels: that stop shows no focus"
    (($(ringed "tab$stop") > 100)) && ringed_stops=$((ringed_stops + 1))
    previous=tab$stop
done
# Options and the notice's Settings... (the app mutes its input at first, so the notice is up).
((ringed_stops == 2)) || fail "$ringed_stops Tab stops in the title bar and the notice showed a ring, not 2"
echo "ten Right keys at the start changed $moved pixels; every Tab stop shows the keyboard"
