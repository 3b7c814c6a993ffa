#!/usr/bin/env bash
# The Windows Standalone app starts under Wine and shows the editor as the Linux app does: on a
# virtual display (Xvfb), each app's window is captured once its drawing has settled, and the two
# screenshots must have the same size and the same dominant colours (tests/windows/screenshots.py).
# Nothing is clicked: Wine does not pass synthesised mouse releases on reliably.
#
#   standalone_shows_the_editor.sh WINDOWS_BUILD_DIR LINUX_STANDALONE
set -euo pipefail

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

here=$(cd "$(dirname "$0")" && pwd)
linux_standalone=$2
[[ -x $linux_standalone ]] || fail "no Linux Standalone app at $linux_standalone"
for tool in Xvfb xdotool import convert; do
    command -v "$tool" > /dev/null || fail "$tool not found (Debian packages xvfb, xdotool, imagemagick)"
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenby-windows-standalone.XXXXXX")
source "$here/wine.sh" "$1"

xvfb_pid= app_pid=
cleanup() {
    [[ -z $app_pid ]] || kill "$app_pid" 2> /dev/null || true
    wine_stop
    [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2> /dev/null || true
    if [[ -n ${QUENBY_KEEP_SCRATCH:-} ]]; then
        echo "screenshots kept in $scratch"
    else
        rm -rf "$scratch"
    fi
}
trap cleanup EXIT

# A display of our own, numbered high: with DISPLAY unset, programs of other tests running at the
# same time fall back to :0, and must not find this one there.
display=
for number in $(seq $((400 + $$ % 400)) 899); do
    [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]] && continue
    Xvfb ":$number" -screen 0 1280x800x24 -nolisten tcp > "$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -e /tmp/.X11-unix/X$number ]] && break
        kill -0 "$xvfb_pid" 2> /dev/null || break
        sleep 0.1
    done
    if [[ -e /tmp/.X11-unix/X$number ]] && kill -0 "$xvfb_pid" 2> /dev/null; then
        display=:$number
        break
    fi
    kill "$xvfb_pid" 2> /dev/null || true
    xvfb_pid=
done
[[ -n $display ]] || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
export DISPLAY=$display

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

# Linux, with a scratch home so that no saved settings of a user's come in.
mkdir -p "$scratch/home"
HOME=$scratch/home "$linux_standalone" > "$scratch/linux.log" 2>&1 &
app_pid=$!
capture "$scratch/linux.png"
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
