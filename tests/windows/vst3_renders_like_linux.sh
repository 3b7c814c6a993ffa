#!/usr/bin/env bash
# The Windows VST3, hosted by the Windows build of quenby-vst3-host under Wine, renders exactly what
# the Linux build renders with quenby-render: same input, same settings, same block grid, compared
# bit for bit. The chorus computes its own sine, so no C runtime's maths can come between them.
#
#   vst3_renders_like_linux.sh WINDOWS_BUILD_DIR QUENBY_RENDER
set -euo pipefail

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

here=$(cd "$(dirname "$0")" && pwd)
render=$2
[[ -x $render ]] || fail "no quenby-render at $render"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenby-windows-render.XXXXXX")
source "$here/wine.sh" "$1"
trap 'wine_stop; rm -rf "$scratch"' EXIT

python3 "$here/wavtools.py" signal "$scratch/dry.wav"

# Each case is given to both programs as it stands: Rate and On from the start, the block size,
# changes at points of the input (a change splits the block it falls in), the host's bypass.
cases=(
    "--rate 7.5"
    "--rate 0 --block 441 --at 0.4:rate=10 --at 1.1:off --at 1.5:on"
    "--rate 10 --off --block 64 --at 0.3:on --at 2.0:rate=2.5"
    "--rate 4.2 --block 1024 --bypass"
    "--rate 6 --block 300 --at 0.5:bypass=on --at 1.2:bypass=off --at 1.2:rate=1"
)

failures=0
for index in "${!cases[@]}"; do
    read -r -a options <<< "${cases[$index]}"
    linux=$scratch/linux-$index.wav windows=$scratch/windows-$index.wav
    "$render" --quiet "${options[@]}" "$scratch/dry.wav" "$linux"
    run_windows "$windows_host" "${options[@]}" "$(winpath "$windows_vst3")" \
        "$(winpath "$scratch/dry.wav")" "$(winpath "$windows")" || fail "the Windows host failed on: ${cases[$index]}"
    python3 "$here/wavtools.py" compare "${cases[$index]}" "$linux" "$windows" || failures=$((failures + 1))
    if [[ ${cases[$index]} != *--bypass* ]]; then
        python3 "$here/wavtools.py" differs "$scratch/dry.wav" "$windows" || failures=$((failures + 1))
    fi
done

((failures == 0)) || fail "$failures of ${#cases[@]} Windows renders differ from Linux"
echo "all ${#cases[@]} Windows renders equal the Linux renders bit for bit"
