#!/usr/bin/env bash
# The Standalone app reopens at the size it was closed at. In a real X window on a virtual display
# (no window manager: the app draws its own title bar), with a home folder of its own: the editor
# is made larger by dragging its resize corner, the app is closed with its close button, and on the
# next start the window has the size it was closed at.
#
#   remembers_its_window_size.sh STANDALONE      (on a display: see on_virtual_display.sh)
set -euo pipefail

app=$1
. "$(dirname "$0")/app_window.sh"
needs_tools xdotool

size_of_window() {
    xdotool getwindowgeometry --shell "$window" | awk -F= '/^WIDTH|^HEIGHT/ { printf "%s ", $2 }'
}

close_app() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The close button is the last of the title bar's, at its right end.
    xdotool mousemove $((X + WIDTH - 13)) $((Y + 13)) click 1
    for _ in $(seq 100); do
        if ! kill -0 "$app_pid" 2> /dev/null; then
            local status=0
            wait "$app_pid" || status=$?
            app_pid=
            ((status == 0)) || fail "the app quit with status $status: $(cat "$scratch/app.log")"
            return 0
        fi
        sleep 0.1
    done
    fail "the app did not quit from its close button"
}

start_app
first=$(size_of_window)

# Drag the editor's resize corner 150 pixels right and 90 down.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH - 4)) $((Y + HEIGHT - 4)) mousedown 1
for step in 1 2 3 4 5; do
    xdotool mousemove $((X + WIDTH - 4 + 30 * step)) $((Y + HEIGHT - 4 + 18 * step))
    sleep 0.05
done
xdotool mouseup 1
sleep 0.5
resized=$(size_of_window)
[[ $resized != "$first" ]] || fail "dragging the resize corner left the window at $first"

close_app
grep -q 'name="editorWidth"' "$HOME/.config/Quenby.settings" ||
    fail "the settings file keeps no editor size: $(cat "$HOME/.config/Quenby.settings")"

start_app
again=$(size_of_window)
[[ $again == "$resized" ]] || fail "closed at $resized, reopened at $again (first opened at $first)"
close_app
echo "opened at $first, closed at $resized, reopened at $again"
