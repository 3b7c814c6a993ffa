#!/usr/bin/env bash
# The Debian package on a bare system: a fresh minimal Debian 12 made with debootstrap gets the
# package with apt-get and nothing but what it declares; there the Standalone app opens its window
# on a virtual display with its text drawn (the title and the muted-input notice, which the
# framework writes with a system font), says on one line that it needs a display when it has none,
# and quenby-render renders a file. Too slow for the test suite (debootstrap fetches some 150
# packages, about a minute): run it by hand before a release, as root, with network access to the
# Debian archive.
#
#   scripts/check-deb-on-bare-debian.sh [--base DIR] PACKAGE.deb
#
#   --base DIR   copy an earlier `debootstrap bookworm DIR` instead of making one (DIR is left as
#                it was); without it the system is made afresh and removed afterwards
#
# QUENBY_DEBIAN_MIRROR names the archive (default http://deb.debian.org/debian).
set -euo pipefail

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

base=
while (($# > 1)); do
    case $1 in
        --base) base=$2; shift 2 ;;
        *) break ;;
    esac
done
(($# == 1)) || { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2; }
deb=$(realpath "$1")
[[ -f $deb ]] || fail "no package at $1"
((EUID == 0)) || fail "debootstrap and chroot need root"
mirror=${QUENBY_DEBIAN_MIRROR:-http://deb.debian.org/debian}

tools=(debootstrap:debootstrap Xvfb:xvfb xdotool:xdotool import:imagemagick python3:python3)
missing=()
for tool in "${tools[@]}"; do
    command -v "${tool%%:*}" > /dev/null || missing+=("${tool#*:}")
done
if ((${#missing[@]} > 0)); then
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" > /dev/null
fi
convert=/usr/bin/convert # ImageMagick's own

scratch=$(mktemp -d /var/tmp/quenby-bare-debian.XXXXXX)
system=$scratch/system
xvfb_pid=
app_pid=
mounts=()
cleanup() {
    [[ -z $app_pid ]] || kill "$app_pid" 2> /dev/null || true
    [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2> /dev/null || true
    local index
    for ((index = ${#mounts[@]} - 1; index >= 0; index--)); do
        umount "${mounts[index]}" 2> /dev/null || umount -l "${mounts[index]}" 2> /dev/null || true
    done
    # Never remove a tree that still reaches into the host's own folders.
    if findmnt -rno TARGET | grep -qF "$scratch"; then
        echo "left $scratch in place: something is still mounted in it" >&2
    else
        rm -rf "$scratch"
    fi
}
trap cleanup EXIT

started=$SECONDS
if [[ -n $base ]]; then
    [[ -x $base/usr/bin/apt-get ]] || fail "$base is not a debootstrapped system"
    cp -a "$base" "$system"
else
    echo "debootstrap bookworm from $mirror ..."
    debootstrap bookworm "$system" "$mirror" > "$scratch/debootstrap.log" 2>&1 ||
        { tail -n 20 "$scratch/debootstrap.log" >&2; fail "debootstrap failed"; }
fi
made=$((SECONDS - started))

mount -t proc proc "$system/proc"
mounts+=("$system/proc")
mkdir -p "$system/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$system/tmp/.X11-unix"
mounts+=("$system/tmp/.X11-unix")

inside() {
    chroot "$system" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"
}

cp "$deb" "$system/tmp/"
inside DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "/tmp/$(basename "$deb")" \
    > "$scratch/install.log" 2>&1 || { tail -n 20 "$scratch/install.log" >&2; fail "apt-get install failed"; }
added=$(sed -n 's/^Setting up \([^ ]*\) .*/\1/p' "$scratch/install.log" | tr '\n' ' ')
installed=$((SECONDS - started - made))

# No display: one line, status 1.
status=0
inside quenby > "$scratch/out" 2> "$scratch/err" || status=$?
((status == 1)) || fail "quenby without a display exited with status $status: $(cat "$scratch/err")"
(($(wc -l < "$scratch/err") == 1)) || fail "quenby without a display wrote more than one line: $(cat "$scratch/err")"
echo "no display: $(cat "$scratch/err")"

# A virtual display of the host's, reached through the shared socket folder; its number from a
# high range, as on_virtual_display.sh takes it, far from the :0 that some programs fall back to.
for number in $(seq $((200 + RANDOM % 400)) 1000); do
    : > "$scratch/display"
    Xvfb ":$number" -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$scratch/display" \
        > "$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!
    while kill -0 "$xvfb_pid" 2> /dev/null && [[ ! -s $scratch/display ]]; do
        sleep 0.05
    done
    [[ -s $scratch/display ]] && break
    xvfb_pid=
done
[[ -n $xvfb_pid ]] || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
DISPLAY=:$(head -n 1 "$scratch/display")
export DISPLAY

inside DISPLAY="$DISPLAY" quenby > "$scratch/app.log" 2>&1 &
app_pid=$!
window=
for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --name '^Quenby$' 2> /dev/null | head -n 1) || true
    [[ -n $window ]] && break
    kill -0 "$app_pid" 2> /dev/null || {
        status=0
        wait "$app_pid" || status=$?
        app_pid=
        fail "quenby ended with status $status before it showed a window: $(cat "$scratch/app.log")"
    }
    sleep 0.1
done
[[ -n $window ]] || fail "no window named Quenby within 15 s"
sleep 1 # its first paint
import -window "$window" "$scratch/window.png"
kill -0 "$app_pid" 2> /dev/null || fail "quenby ended after it showed its window: $(cat "$scratch/app.log")"

# Text, where the framework draws it with a system font: the title, light on the dark title bar,
# and the notice, dark on its pale strip. Drawn blank, each region has no such pixel at all.
read -r width height < <($convert "$scratch/window.png" -format '%w %h\n' info:)
share() { # WIDTHxHEIGHT+X+Y, then "light" or "dark": the share of such pixels in the region
    local image=("$convert" "$scratch/window.png" -crop "$1" +repage -colorspace Gray)
    [[ $2 == dark ]] && image+=(-negate)
    "${image[@]}" -threshold 60% -format '%[fx:mean]' info:
}
title=$(share "$((width / 3))x26+$((width / 3))+2" light)
notice=$(share "$((width / 2))x24+5+31" dark)
if ! awk -v t="$title" -v n="$notice" 'BEGIN { exit !(t > 0.01 && n > 0.02) }'; then
    cp "$scratch/window.png" /var/tmp/quenby-bare-debian-window.png
    fail "the window shows no text (title $title, notice $notice of the pixels; /var/tmp/quenby-bare-debian-window.png)"
fi
echo "window ${width}x${height}: title text $title, notice text $notice of their regions' pixels"

# The renderer, on half a second of a stereo sine.
python3 - "$system/tmp/in.wav" << 'EOF'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(2)
    out.setsampwidth(2)
    out.setframerate(48000)
    out.writeframes(b"".join(struct.pack("<hh", v, v) for v in
                             (int(8000 * math.sin(2 * math.pi * 440 * n / 48000)) for n in range(24000))))
EOF
inside quenby-render --quiet /tmp/in.wav /tmp/out.wav > "$scratch/render.log" 2>&1 ||
    fail "quenby-render failed: $(cat "$scratch/render.log")"
[[ -s $system/tmp/out.wav ]] || fail "quenby-render wrote nothing"

echo "made the system in ${made} s, installed the package in ${installed} s, with: $added"
echo "passed in $((SECONDS - started)) s"
