#!/usr/bin/env bash
# Everything from a fresh machine to a playing pedal: installs what the build needs, builds Quenby
# (the release preset), installs the VST3 into ~/.vst3 and the LV2 into ~/.lv2, then opens the
# Standalone app, or, with no display, renders the bundled demo clip through the chorus into
# demo-wet.wav.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-dependencies.sh

export CCACHE_BASEDIR="$PWD" CCACHE_SLOPPINESS=time_macros,pch_defines,include_file_mtime,include_file_ctime
cmake --preset release
cmake --build --preset release --target Quenby_VST3 Quenby_LV2 Quenby_Standalone quenby-render

build=build-release
artefacts="$build/identity/Quenby_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Quenby.vst3" "$HOME/.lv2/Quenby.lv2"
cp -rp "$artefacts/VST3/Quenby.vst3" "$HOME/.vst3/"
cp -rp "$artefacts/LV2/Quenby.lv2" "$HOME/.lv2/"
echo "Installed $HOME/.vst3/Quenby.vst3 and $HOME/.lv2/Quenby.lv2"

if [[ -n "${DISPLAY:-}" ]]; then
    echo "Opening the Quenby Standalone app"
    exec "$artefacts/Standalone/Quenby"
fi

"$build/tools/render/quenby-render" tools/render/demo/demo-dry.wav demo-wet.wav
echo "No display: rendered tools/render/demo/demo-dry.wav through Quenby into demo-wet.wav"
