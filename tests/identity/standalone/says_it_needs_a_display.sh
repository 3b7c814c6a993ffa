#!/usr/bin/env bash
# The Standalone app started where there is no display to open its window on: it says so on one
# line on stderr, prints nothing else, exits with status 1 (not a crash) and leaves the settings of
# an earlier session exactly as they were.
#
#   says_it_needs_a_display.sh STANDALONE
set -euo pipefail

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

app=$1
[[ -x $app ]] || fail "no Standalone app at $app"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenby-no-display.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# A display number nobody serves: no socket and no lock file of a server.
free_display=
for number in $(seq $((3000 + RANDOM % 3000)) 9999); do
    if [[ ! -e /tmp/.X11-unix/X$number && ! -e /tmp/.X$number-lock ]]; then
        free_display=:$number
        break
    fi
done
[[ -n $free_display ]] || fail "no free display number"

# case name | how DISPLAY is set | what the line must name
cases=(
    "unset|unset|DISPLAY is not set"
    "empty|empty|DISPLAY is not set"
    "no server there|$free_display|cannot open the display \"$free_display\""
)

for case in "${cases[@]}"; do
    IFS='|' read -r name display expected <<< "$case"
    home=$scratch/$name
    mkdir -p "$home/.config"
    settings=$home/.config/Quenby.settings
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="editorWidth" val="700"/>\n</PROPERTIES>\n' > "$settings"
    cp "$settings" "$scratch/settings.before"

    environment=(env -u DISPLAY "HOME=$home")
    case $display in
        unset) ;;
        empty) environment+=("DISPLAY=") ;;
        *) environment+=("DISPLAY=$display") ;;
    esac

    status=0
    timeout 30 "${environment[@]}" "$app" > "$scratch/out" 2> "$scratch/err" || status=$?
    ((status != 124)) || fail "$name: the app was still running after 30 s"
    ((status == 1)) || fail "$name: exit status $status, not 1: $(cat "$scratch/err")"
    [[ ! -s $scratch/out ]] || fail "$name: it wrote to stdout: $(cat "$scratch/out")"
    lines=$(wc -l < "$scratch/err")
    ((lines == 1)) || fail "$name: $lines lines on stderr, not one: $(cat "$scratch/err")"
    grep -qF -- "$expected" "$scratch/err" || fail "$name: the line does not say '$expected': $(cat "$scratch/err")"
    grep -q 'needs a desktop session' "$scratch/err" || fail "$name: the line does not say what it needs: $(cat "$scratch/err")"
    cmp -s "$settings" "$scratch/settings.before" || fail "$name: the settings file changed: $(cat "$settings")"
    # (The framework asks gsettings about the desktop's theme, which keeps its own cache.)
    extra=$(cd "$home/.config" && find . -mindepth 1 ! -path ./Quenby.settings)
    [[ -z $extra ]] || fail "$name: it left settings behind: $extra"
    echo "$name: $(cat "$scratch/err")"
done
