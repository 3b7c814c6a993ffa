#!/usr/bin/env bash
# Loads the built plug-in into Ardour, bounces a generated signal through it and checks that the
# host's audio equals quenby-render's rendering of the same dry signal, bit for bit.
#
#   bounce_in_ardour.sh vst3|lv2 BUNDLE QUENBY_RENDER PLUGIN_ID PLUGIN_NAME COMPANY
#
# PLUGIN_ID is the name Ardour knows a VST3 by, or the LV2 URI. Everything happens in a scratch
# HOME under a temporary folder, which is removed at the end unless QUENBY_KEEP_SCRATCH is set.
set -euo pipefail

format=$1 bundle=$2 render=$3 plugin_id=$4 plugin_name=$5 company=$6
here=$(cd "$(dirname "$0")" && pwd)
rate=48000
samples=144000 # three seconds

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

for tool in ardour7-lua python3; do
    command -v "$tool" > /dev/null || fail "$tool not found (Debian packages ardour and python3)"
done
scanner=/usr/lib/ardour7/ardour-vst3-scanner
[[ -x $scanner ]] || fail "$scanner not found (Debian package ardour)"
[[ -d $bundle ]] || fail "no bundle at $bundle: build the plug-in first"
[[ -x $render ]] || fail "no quenby-render at $render: build it first"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenby-host.XXXXXX")
if [[ -n ${QUENBY_KEEP_SCRATCH:-} ]]; then
    echo "scratch folder: $scratch"
else
    trap 'rm -rf "$scratch"' EXIT
fi
export HOME=$scratch/home
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
export LV2_PATH=$HOME/.lv2
unset VST3_PATH
mkdir -p "$HOME/.vst3" "$HOME/.lv2" "$XDG_CONFIG_HOME/ardour7/scripts"
cp "$here/block_probe.lua" "$XDG_CONFIG_HOME/ardour7/scripts/"

case $format in
vst3)
    cp -rp "$bundle" "$HOME/.vst3/"
    installed=$HOME/.vst3/$(basename "$bundle")
    # Ardour uses its scan cache only when the cache is newer than the module by whole seconds;
    # a module as new as its cache counts as changed and is not loaded.
    find "$installed" -exec touch -h -d '10 seconds ago' {} +
    LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" -f "$installed" > "$scratch/scan.log" 2>&1 ||
        { cat "$scratch/scan.log"; fail "the VST3 scanner rejected the bundle"; }
    cache=$(grep -l "<VST3Info" "$XDG_CACHE_HOME"/ardour7/vst/*.v3i) || fail "the scanner wrote no cache"
    for expected in "name=\"$plugin_name\"" "vendor=\"$company\"" 'n_inputs="2"' 'n_outputs="2"'; do
        grep -q "$expected" "$cache" || { cat "$cache"; fail "the scanner did not find $expected"; }
    done
    # Rate 7.5 (0.75 of its range) throughout, so that a Rate that never arrived would show.
    #   wet:     on.
    #   wetoff:  prepared switched off, so it must pass its input through untouched.
    #   wetbyp:  bypassed from the start through the VST3 bypass parameter, as a host bypasses:
    #            a 10 ms fade to the dry signal.
    #   wetauto: switched off and on again by automation. In Ardour a VST3's automation takes
    #            effect from the start of the host block that holds the change (the plug-in reads
    #            its parameters once per block); @N in a render option stands for that block's
    #            start in seconds.
    tracks=("wet=Rate:0.75,On:1" "wetoff=Rate:0.75,On:0" "wetbyp=Rate:0.75,Bypass:1"
        "wetauto=Rate:0.75,On@0:1,On@29280:0,On@73776:1")
    checks=("" "--expect-unchanged" "" "")
    renders=("--rate 7.5" "--rate 7.5 --off" "--rate 7.5 --bypass"
        "--rate 7.5 --at @29280:off --at @73776:on")
    ;;
lv2)
    cp -rp "$bundle" "$HOME/.lv2/"
    # Ardour cannot set a JUCE LV2's parameters from Lua (they are patch properties, not ports),
    # so the plug-in runs at its defaults, Rate 3 and On.
    tracks=(wet=-)
    # Ardour runs an LV2 in real time from its insertion on and does not prepare it again for a
    # bounce: find the silence it had already processed, in the Dummy backend's 1024-sample blocks.
    checks=("--search-silence 1024")
    renders=("")
    ;;
*)
    fail "unknown format $format"
    ;;
esac

mkdir "$scratch/sessions"
session=$scratch/sessions/hosttest
ardour7-lua "$here/bounce_through_quenby.lua" "$session" "$format" "$plugin_id" "$rate" "$samples" "${tracks[@]}" \
    > "$scratch/ardour.log" 2>&1 || { cat "$scratch/ardour.log"; fail "the Ardour session script failed"; }
grep -q '^done$' "$scratch/ardour.log" || { cat "$scratch/ardour.log"; fail "the Ardour session script stopped early"; }
audio=$session/interchange/hosttest/audiofiles
engine_block=$(sed -n 's/^engine-block-size //p' "$scratch/ardour.log")

for i in "${!tracks[@]}"; do
    name=${tracks[$i]%%=*}
    # The track's largest block is the bounce's as long as that is larger than the engine's.
    block=$(sed -n "s/^$name-largest-block //p" "$scratch/ardour.log")
    if ! [[ $block =~ ^[0-9]+$ ]] || ((block <= engine_block)); then
        cat "$scratch/ardour.log"
        fail "$name: no bounce block size told apart from the engine's $engine_block"
    fi
    before=$(sed -n "s/^$name-samples-before //p" "$scratch/ardour.log")
    echo "$format, track $name (${tracks[$i]#*=}): ran $before samples in real time, then bounced in blocks of $block"
    options=()
    for word in ${renders[$i]}; do
        if [[ $word =~ ^@([0-9]+)(:.*)$ ]]; then
            word=$(awk -v at="${BASH_REMATCH[1]}" -v block="$block" -v rate="$rate" \
                'BEGIN { printf "%.9f", int(at / block) * block / rate }')${BASH_REMATCH[2]}
        fi
        options+=("$word")
    done
    mkdir "$scratch/$name"
    # shellcheck disable=SC2086 # the checks are lists of words
    python3 "$here/compare_with_render.py" --render "$render" --work "$scratch/$name" ${checks[$i]} \
        --dry "$audio/dry%L.wav" "$audio/dry%R.wav" --wet "$audio/$name%L.wav" "$audio/$name%R.wav" \
        -- --block "$block" "${options[@]}" || fail "$format, track $name: the host's audio differs"
done
echo "passed"
