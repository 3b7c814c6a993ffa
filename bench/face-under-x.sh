#!/usr/bin/env bash
# What the moving face costs a real process under X: the Standalone app in a window on a virtual
# display (Xvfb, no window manager), its lever dragged by xdotool back and forth without a pause,
# then left at rest. For each app given and each editor size, one line: the app's CPU time (all its
# threads, user and system) and the X server's, in percent of one core over the wall time, and the
# app's wake-ups a second (voluntary context switches of all its threads).
#
#   bench/face-under-x.sh [--seconds S] [--repeats N] [--sizes "560x600 840x900 1120x1200"] APP [APP ...]
#
# Apps are run one after the other for each size, N rounds (default 1), so that a slower moment of
# a shared machine falls on all of them alike; compare the medians of the rounds. Each app keeps its settings in a scratch home, where its editor size
# is set before it starts.
set -euo pipefail

seconds=20
repeats=1
sizes="560x600 840x900 1120x1200"
apps=()
while (($# > 0)); do
    case $1 in
    --seconds)
        seconds=$2
        shift
        ;;
    --sizes)
        sizes=$2
        shift
        ;;
    --repeats)
        repeats=$2
        shift
        ;;
    *) apps+=("$(realpath "$1")") ;;
    esac
    shift
done
((${#apps[@]} > 0)) || {
    sed -n '2,12p' "$0"
    exit 2
}
for tool in Xvfb xdotool; do
    command -v "$tool" > /dev/null || {
        echo "$tool not found (Debian packages xvfb, xdotool)" >&2
        exit 1
    }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenby-face-under-x.XXXXXX")
xvfb_pid= app_pid=
cleanup() {
    [[ -z $app_pid ]] || kill "$app_pid" 2> /dev/null || true
    [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2> /dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

for number in $(seq $((500 + $$ % 300)) 999); do
    [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]] && continue
    Xvfb ":$number" -screen 0 2560x1600x24 -nolisten tcp > "$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -e /tmp/.X11-unix/X$number ]] && break
        sleep 0.05
    done
    if [[ -e /tmp/.X11-unix/X$number ]] && kill -0 "$xvfb_pid" 2> /dev/null; then
        export DISPLAY=:$number
        break
    fi
    kill "$xvfb_pid" 2> /dev/null || true
    xvfb_pid=
done
[[ -n $xvfb_pid ]] || {
    echo "Xvfb did not start" >&2
    exit 1
}

ticks=$(getconf CLK_TCK)
cpu_ticks() { # PID: user + system ticks of all its threads
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}
wakeups() { # PID: voluntary context switches of all its threads
    cat /proc/"$1"/task/*/status 2> /dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }'
}
now() { date +%s.%N; }

# measure LABEL: the CPU of the app and of the X server over $seconds while the caller's command runs
measure() { # COMMAND...: prints "app% server% wakeups/s"
    local a0 x0 w0 t0 a1 x1 w1 t1
    a0=$(cpu_ticks "$app_pid") x0=$(cpu_ticks "$xvfb_pid") w0=$(wakeups "$app_pid") t0=$(now)
    "$@"
    a1=$(cpu_ticks "$app_pid") x1=$(cpu_ticks "$xvfb_pid") w1=$(wakeups "$app_pid") t1=$(now)
    awk -v a=$((a1 - a0)) -v x=$((x1 - x0)) -v w=$((w1 - w0)) -v t0="$t0" -v t1="$t1" -v hz="$ticks" \
        'BEGIN { t = t1 - t0; printf "%6.2f %6.2f %7.1f", 100 * a / hz / t, 100 * x / hz / t, w / t }'
}

# The lever grabbed at its neck (at Rate 3) and swung ±80 design pixels sideways, a motion event every 8 ms.
drag() {
    local steps=$((seconds * 125)) commands=() i offset
    commands+=(mousemove "$grab_x" "$grab_y" mousedown 1)
    for ((i = 0; i < steps; ++i)); do
        offset=$(((i % 80) < 40 ? (i % 40) * 4 : (40 - i % 40) * 4))
        commands+=(mousemove $((grab_x + (offset - 80) * scale_num / 560)) "$grab_y" sleep 0.008)
    done
    commands+=(mouseup 1)
    xdotool "${commands[@]}"
}
rest() { sleep "$seconds"; }

printf '%-10s %-40s %8s %8s %9s %8s %8s %9s\n' size app "drag%" "X%" "wake/s" "rest%" "X%" "wake/s"
for size in $sizes; do
    width=${size%x*} height=${size#*x}
    for ((round = 0; round < repeats; ++round)); do for app in "${apps[@]}"; do
        home=$scratch/home
        rm -rf "$home"
        mkdir -p "$home/.config"
        cat > "$home/.config/Quenby.settings" << XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="editorWidth" val="$width"/>
  <VALUE name="editorHeight" val="$height"/>
</PROPERTIES>
XML
        HOME=$home "$app" > "$scratch/app.log" 2>&1 &
        app_pid=$!
        window=
        for _ in $(seq 120); do
            window=$(xdotool search --onlyvisible --name '^Quenby$' 2> /dev/null | head -n 1) || true
            [[ -n $window ]] && break
            sleep 0.25
        done
        [[ -n $window ]] || {
            echo "no window from $app" >&2
            exit 1
        }
        sleep 3
        eval "$(xdotool getwindowgeometry --shell "$window")"
        frame=$(((WIDTH - width) / 2))
        scale_num=$width
        grab_x=$((X + frame + 233 * width / 560))
        grab_y=$((Y + HEIGHT - frame - height + 105 * width / 560))
        moving=$(measure drag)
        sleep 1 # the bristles settle
        resting=$(measure rest)
        printf '%-10s %-40s %s  %s\n' "$size" "$(basename "$(dirname "$app")")/$(basename "$app")" "$moving" "$resting"
        kill "$app_pid"
        wait "$app_pid" 2> /dev/null || true
        app_pid=
    done; done
done
