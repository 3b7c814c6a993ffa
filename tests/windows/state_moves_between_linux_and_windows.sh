#!/usr/bin/env bash
# A project moved between machines keeps its settings: a state saved by the Linux VST3 restores in
# the Windows VST3 to the same parameters, and the other way round. Both directions go through
# the same host source (quenby-vst3-host, built for each system); after the restore each plug-in
# renders, and the sound must be what quenby-render makes at the saved settings.
#
#   state_moves_between_linux_and_windows.sh WINDOWS_BUILD_DIR LINUX_HOST LINUX_VST3 QUENBY_RENDER
set -euo pipefail

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

here=$(cd "$(dirname "$0")" && pwd)
linux_host=$2 linux_vst3=$3 render=$4
[[ -x $linux_host ]] || fail "no Linux quenby-vst3-host at $linux_host"
[[ -d $linux_vst3 ]] || fail "no Linux VST3 bundle at $linux_vst3"
[[ -x $render ]] || fail "no quenby-render at $render"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quenby-windows-state.XXXXXX")
source "$here/wine.sh" "$1"
trap 'wine_stop; rm -rf "$scratch"' EXIT
cd "$scratch"
python3 "$here/wavtools.py" signal dry.wav

windows_host() {
    local arguments=() argument
    for argument in "$@"; do
        [[ $argument == /* ]] && argument=$(winpath "$argument")
        arguments+=("$argument")
    done
    run_windows "$windows_host" "${arguments[@]}" || fail "the Windows host failed: $*"
}

same_parameters() { # WHAT SET RESTORED: both reports list every parameter, value and text
    if ! cmp -s "$2" "$3"; then
        echo "set in one system:" && cat "$2"
        echo "restored in the other:" && cat "$3"
        fail "$1: the restored parameters differ from the saved ones"
    fi
    echo "$1: restored $(tr '\t\n' ' ;' < "$3")"
}

failures=0

# Linux saves Rate 7.25 switched off; Windows restores it, then is switched on half a second in.
"$linux_host" --rate 7.25 --off --report "$scratch/linux-saved.txt" --save-state "$scratch/linux.state" \
    "$linux_vst3" || fail "the Linux host failed to save a state"
windows_host --load-state "$scratch/linux.state" --report "$scratch/windows-restored.txt" --at 0.5:on \
    "$windows_vst3" "$scratch/dry.wav" "$scratch/windows.wav"
same_parameters "Linux to Windows" linux-saved.txt windows-restored.txt
"$render" --quiet --rate 7.25 --off --at 0.5:on dry.wav linux.wav
python3 "$here/wavtools.py" compare "Windows after the Linux state" linux.wav windows.wav || failures=$((failures + 1))

# Windows saves Rate 1.5 switched on; Linux restores it, then is switched off a second in.
windows_host --rate 1.5 --on --report "$scratch/windows-saved.txt" --save-state "$scratch/windows.state" \
    "$windows_vst3"
"$linux_host" --load-state windows.state --report linux-restored.txt --at 1.0:off \
    "$linux_vst3" dry.wav linux-host.wav || fail "the Linux host failed to restore the Windows state"
same_parameters "Windows to Linux" windows-saved.txt linux-restored.txt
"$render" --quiet --rate 1.5 --at 1.0:off dry.wav reference.wav
python3 "$here/wavtools.py" compare "Linux after the Windows state" reference.wav linux-host.wav ||
    failures=$((failures + 1))

((failures == 0)) || fail "$failures renders after a restore differ from the saved settings' sound"
