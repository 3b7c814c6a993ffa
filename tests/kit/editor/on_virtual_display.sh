#!/usr/bin/env bash
# Runs a command on a virtual X display of its own and stops the display afterwards. Xvfb picks a
# free display number itself, so any number of these may run at once.
set -euo pipefail

command -v Xvfb > /dev/null || { echo "Xvfb not found (Debian package xvfb)" >&2; exit 1; }

scratch=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$scratch/display" > "$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2> /dev/null || true; rm -rf "$scratch"' EXIT

for _ in $(seq 200); do
    [[ -s $scratch/display ]] && break
    sleep 0.05
done

if [[ ! -s $scratch/display ]]; then
    echo "Xvfb did not start:" >&2
    cat "$scratch/xvfb.log" >&2
    exit 1
fi

DISPLAY=":$(head -n 1 "$scratch/display")" "$@"
