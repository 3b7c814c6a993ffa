#!/usr/bin/env bash
# Runs a command on a virtual X display of its own and stops the display afterwards. The display
# number is taken from a high range, trying the next one while it is in use: the framework falls
# back to display :0 when DISPLAY is unset, so a short-lived server there would be found, and lost,
# by programs that never asked for it.
set -euo pipefail

command -v Xvfb > /dev/null || { echo "Xvfb not found (Debian package xvfb)" >&2; exit 1; }

scratch=$(mktemp -d)
xvfb_pid=
trap '[[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2> /dev/null || true; rm -rf "$scratch"' EXIT

for display in $(seq $((200 + RANDOM % 400)) 1000); do
    : > "$scratch/display"
    # shellcheck disable=SC2086 # QUENBY_XVFB_OPTIONS: more options, e.g. -wr for a white root window
    Xvfb ":$display" -displayfd 3 -screen 0 1280x800x24 -nolisten tcp ${QUENBY_XVFB_OPTIONS:-} 3> "$scratch/display" \
        > "$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!

    # Ready once it writes its number; gone at once when the number is taken.
    while kill -0 "$xvfb_pid" 2> /dev/null && [[ ! -s $scratch/display ]]; do
        sleep 0.05
    done

    [[ -s $scratch/display ]] && break
    xvfb_pid=
done

if [[ -z $xvfb_pid ]]; then
    echo "Xvfb did not start:" >&2
    cat "$scratch/xvfb.log" >&2
    exit 1
fi

DISPLAY=":$(head -n 1 "$scratch/display")" "$@"
