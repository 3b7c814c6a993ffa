#!/usr/bin/env bash
# Loads the built LV2 into Ardour and checks what its generic controls make of the parameters:
# Rate a slider over its range from its default, On a switch whose automation switches where its
# points are drawn; then that Rate and On set there are saved with the project and come back.
#
#   lv2_controls_in_ardour.sh BUNDLE URI RATE_ID ON_ID
set -euo pipefail

bundle=$1 uri=$2 rate_id=$3 on_id=$4
here=$(cd "$(dirname "$0")" && pwd)
rate=7.35

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

for tool in ardour7-lua python3; do
    command -v "$tool" > /dev/null || fail "$tool not found (Debian packages ardour and python3)"
done
[[ -d $bundle ]] || fail "no bundle at $bundle: build the plug-in first"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenby-controls.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
export LV2_PATH=$HOME/.lv2
mkdir -p "$HOME/.lv2"
cp -rp "$bundle" "$HOME/.lv2/"

session=$scratch/session
for step in create reopen; do
    arguments=("$session" "$uri" "$rate_id" "$on_id" "$step")
    [[ $step == create ]] && arguments+=("$rate" 0)
    ardour7-lua "$here/lv2_controls_in_ardour.lua" "${arguments[@]}" > "$scratch/$step.log" 2>&1 ||
        { cat "$scratch/$step.log"; fail "the Ardour session script failed to $step"; }
    grep -q '^done$' "$scratch/$step.log" || { cat "$scratch/$step.log"; fail "the Ardour session script stopped early ($step)"; }
done

# Ardour's interpolation styles: 0 is discrete (steps), 1 linear.
expected=(
    "$rate_id-range 0 10" "$rate_id-default 3" "$rate_id-switch false" "$rate_id-interpolation 1"
    "$on_id-range 0 1" "$on_id-default 1" "$on_id-switch true" "$on_id-interpolation 0"
    "$on_id-automation-at-4 1" "$on_id-automation-at-7.9 1" "$on_id-automation-at-8.1 0"
    "$on_id-automation-at-10 0" "$on_id-automation-at-11.9 0" "$on_id-automation-at-12.1 1"
)
for line in "${expected[@]}"; do
    grep -qx "$line" "$scratch/create.log" || { cat "$scratch/create.log"; fail "Ardour does not show '$line'"; }
done

# The plug-in's state as Ardour saved it (the framework's base64 of its binary XML block), and
# the reopened plug-in's, which Ardour writes anew only when it differs from the one it loaded.
states=("$session"/plugins/*/state*/state.ttl)
((${#states[@]} == 1)) || fail "the reopened plug-in's state differs from the saved one: ${states[*]}"
python3 - "${states[0]}" "$uri" "$rate" "$rate_id" "$on_id" << 'PYTHON' || fail "the saved state does not hold Rate $rate and On off"
import re, sys, xml.etree.ElementTree as tree

text = open(sys.argv[1], encoding="utf-8").read()
uri, rate, rate_id, on_id = sys.argv[2], float(sys.argv[3]), sys.argv[4], sys.argv[5]
encoded = re.search(r'<' + re.escape(uri) + r':StateString> "([^"]*)"', text).group(1)
size, digits = encoded.split(".", 1)
alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
bits = 0
for i, c in enumerate(digits):
    bits |= alphabet.index(c) << (6 * i)
block = bits.to_bytes(int(size), "little")
length = int.from_bytes(block[4:8], "little")
state = tree.fromstring(block[8:8 + length].rstrip(b"\0"))
values = {p.get("id"): float(p.get("value")) for p in state.iter("PARAM")}
print("saved state:", values)
sys.exit(0 if abs(values[rate_id] - rate) < 1e-6 and values[on_id] == 0.0 else 1)
PYTHON
echo "passed: Rate a slider 0..10 from 3, On a switch with stepped automation, Rate $rate and Off saved and reopened"
