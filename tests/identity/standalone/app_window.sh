# shellcheck shell=bash disable=SC2154
# What the Standalone app's window tests share, sourced by each: failing with a message, the
# tools a test needs, a scratch home folder of its own, and starting the app until its window
# shows. The sourcing script sets `app` first.
#
# QUENBY_APP_PRELOAD names libraries to keep loaded in the app for its whole run (LD_PRELOAD; the
# sanitizer build sets it, see CMakeLists.txt).

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

[[ -x $app ]] || fail "no Standalone app at $app"
[[ -n ${DISPLAY:-} ]] || fail "no DISPLAY"

needs_tools() { # TOOL...
    local tool
    for tool in "$@"; do
        command -v "$tool" > /dev/null || fail "$tool not found (Debian packages xdotool, imagemagick)"
    done
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenby-standalone.XXXXXX")
app_pid=
cleanup() {
    # A test may have stopped the app: it must run again to end.
    [[ -z $app_pid ]] || { kill -CONT "$app_pid" && kill "$app_pid"; } 2> /dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
export HOME=$scratch

# Starts the app and sets `window` once a window named Quenby shows, then waits SECONDS for its
# first layout and paint.
start_app() { # [SECONDS]
    env ${QUENBY_APP_PRELOAD:+"LD_PRELOAD=$QUENBY_APP_PRELOAD"} "$app" > "$scratch/app.log" 2>&1 &
    app_pid=$!
    window=
    for _ in $(seq 300); do
        window=$(xdotool search --onlyvisible --name '^Quenby$' 2> /dev/null | head -n 1) || true
        [[ -n $window ]] && break
        kill -0 "$app_pid" 2> /dev/null || fail "the app ended before it showed a window: $(cat "$scratch/app.log")"
        sleep 0.1
    done
    [[ -n $window ]] || fail "no window named Quenby within 30 s"
    sleep "${1:-0.5}"
}
