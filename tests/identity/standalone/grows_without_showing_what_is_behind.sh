#!/usr/bin/env bash
# While the Standalone app's window grows, the new strip along its edge shows a dark of the app's
# own until the app paints there, never what lies behind the window. On a virtual display with a
# white root window (no window manager), the app is stopped, its window made larger, and the strip
# the X server shows there before the app can paint is captured: it must hold no white pixel.
#
#   grows_without_showing_what_is_behind.sh STANDALONE   (on a display with a white root window)
set -euo pipefail

app=$1
. "$(dirname "$0")/app_window.sh"
needs_tools xdotool import convert

# The root window is white where nothing covers it: the test needs something bright behind.
import -window root -crop 1x1+0+0 -depth 8 txt:- | grep -qi '#FFFFFF' ||
    fail "the display's root window is not white (Xvfb -wr)"

start_app 2

eval "$(xdotool getwindowgeometry --shell "$window")"
kill -STOP "$app_pid"
xdotool windowsize "$window" $((WIDTH + 240)) $((HEIGHT + 120))
sleep 0.5

# The strips the window grew by, right and below, as the X server shows them.
import -window root "$scratch/screen.png"
white=0
for strip in "240x$((HEIGHT + 120))+$((X + WIDTH))+$Y" "${WIDTH}x120+$X+$((Y + HEIGHT))"; do
    count=$(convert "$scratch/screen.png" -crop "$strip" +repage -colorspace gray -threshold 90% \
        -format '%[fx:round(mean*w*h)]' info:)
    echo "white pixels in the strip $strip: $count"
    white=$((white + count))
done
kill -CONT "$app_pid"
((white == 0)) || fail "what lay behind the window showed through where it grew"
echo "the grown strips show the window's own dark"
