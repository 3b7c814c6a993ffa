#!/usr/bin/env bash
# The Windows Standalone app starts under Wine and shows the editor as the Linux app does, and
# redraws it when it changes: on a virtual display (Xvfb), each app's window is captured once its
# drawing has settled, its footswitch is clicked and the window captured again. The lamp must go
# out in both, and each pair of screenshots must have the same size and the same dominant colours
# (tests/windows/screenshots.py). A Windows window that kept its first picture fails here.
#
#   standalone_shows_the_editor.sh WINDOWS_BUILD_DIR LINUX_STANDALONE   (on a display of its own:
#   see on_virtual_display.sh)
set -euo pipefail

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

here=$(cd "$(dirname "$0")" && pwd)
linux_standalone=$2
[[ -x $linux_standalone ]] || fail "no Linux Standalone app at $linux_standalone"
for tool in xdotool import convert; do
    command -v "$tool" > /dev/null || fail "$tool not found (Debian packages xdotool, imagemagick)"
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenby-windows-standalone.XXXXXX")
source "$here/wine.sh" "$1"

app_pid=
cleanup() {
    [[ -z $app_pid ]] || kill "$app_pid" 2> /dev/null || true
    wine_stop
    if [[ -n ${QUENBY_KEEP_SCRATCH:-} ]]; then
        echo "screenshots kept in $scratch"
    else
        rm -rf "$scratch"
    fi
}
trap cleanup EXIT

[[ -n ${DISPLAY:-} ]] || fail "no DISPLAY (run it on a display of its own: tests/support/on_virtual_display.sh)"

# Waits for the app's window, then captures it until two captures half a second apart agree.
capture() { # OUTPUT.png
    local window= previous=$scratch/previous.png
    for _ in $(seq 120); do
        window=$(xdotool search --onlyvisible --name '^Quenby$' 2> /dev/null | head -n 1) || true
        [[ -n $window ]] && break
        kill -0 "$app_pid" 2> /dev/null || fail "the app ended before it showed a window"
        sleep 0.25
    done
    [[ -n $window ]] || fail "no window named Quenby appeared within 30 s"
    import -window "$window" "$previous"
    for _ in $(seq 40); do
        sleep 0.5
        import -window "$window" "$1"
        if compare -metric AE "$previous" "$1" null: > /dev/null 2>&1; then
            return 0
        fi
        cp "$1" "$previous"
    done
    fail "the window kept changing for 20 s"
}

# Clicks the footswitch of the app's window, then captures it as before. The editor fills the
# window's bottom, inside a frame as wide on every side; the footswitch is at (274, 436) and the
# lamp at (275, 240) of the 560 x 600 editor.
footswitch_and_lamp= # after a click: the lamp's square in window pixels, X,Y,W,H
click_footswitch() { # OUTPUT.png
    local window
    window=$(xdotool search --onlyvisible --name '^Quenby$' 2> /dev/null | head -n 1) || fail "the window went"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    local frame=$(((WIDTH - 560) / 2))
    local left=$frame top=$((HEIGHT - frame - 600))
    xdotool mousemove --window "$window" $((left + 274)) $((top + 436)) mousedown 1
    sleep 0.3
    xdotool mouseup 1
    footswitch_and_lamp=$((left + 267)),$((top + 232)),16,16
    capture "$1"
}

# Linux, with a scratch home so that no saved settings of a user's come in.
mkdir -p "$scratch/home"
HOME=$scratch/home "$linux_standalone" > "$scratch/linux.log" 2>&1 &
app_pid=$!
capture "$scratch/linux.png"
click_footswitch "$scratch/linux-off.png"
python3 "$here/screenshots.py" --darker "$footswitch_and_lamp" "$scratch/linux.png" "$scratch/linux-off.png" ||
    fail "the Linux app's lamp did not go out on a click of its footswitch"
kill "$app_pid"
wait "$app_pid" 2> /dev/null || true
app_pid=

# Windows, from fresh settings as well.
find "$WINEPREFIX/drive_c/users" -name 'Quenby.settings' -delete
wine "$windows_standalone" < /dev/null > "$scratch/windows.log" 2>&1 &
app_pid=$!
capture "$scratch/windows.png"

python3 "$here/screenshots.py" "$scratch/linux.png" "$scratch/windows.png" ||
    fail "the Windows app's window does not look like the Linux app's"
click_footswitch "$scratch/windows-off.png"
python3 "$here/screenshots.py" --darker "$footswitch_and_lamp" "$scratch/windows.png" "$scratch/windows-off.png" ||
    fail "the Windows app's lamp did not go out on a click of its footswitch: its window was not redrawn"
python3 "$here/screenshots.py" "$scratch/linux-off.png" "$scratch/windows-off.png" ||
    fail "the Windows app's window, switched off, does not look like the Linux app's"
