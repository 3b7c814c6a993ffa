#!/usr/bin/env bash
# The long runs, outside CI (which runs the same tests short): in the stress host, which loads the
# built VST3 and LV2,
#   - the VST3's pedal editor opened and closed 1000 times while audio and automation run, the
#     process's resident size, heap and live heap blocks the same after the last cycle as after
#     the tenth;
#   - an hour of audio in one instance of each format at random block sizes, with sample-rate
#     changes, automation, host bypass and the state saved and restored every second, every
#     sample checked against the reference chorus.
#
#   scripts/long-runs.sh                 both, at full length
#   EDITOR_CYCLES=200 AUDIO_SECONDS=600 scripts/long-runs.sh
#
# The figures go to the terminal and to build-tests/long-runs.log.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-dependencies.sh --tests
export CCACHE_BASEDIR="$PWD" CCACHE_SLOPPINESS=time_macros,pch_defines,include_file_mtime,include_file_ctime

build=build-tests
cmake --preset tests >/dev/null
cmake --build --preset tests --target quenby_stress_host

host=$(find "$build/tests/identity/stress" -type f -name quenby_stress_host -perm -u+x | head -n 1)
export QUENBY_STRESS_EDITOR_CYCLES="${EDITOR_CYCLES:-1000}" QUENBY_STRESS_AUDIO_SECONDS="${AUDIO_SECONDS:-3600}"
echo "== $QUENBY_STRESS_EDITOR_CYCLES editor cycles, $QUENBY_STRESS_AUDIO_SECONDS s of audio per format"
"$host" --gtest_filter='*NothingIsLeftBehind*:*LongPlay*' 2>&1 | tee "$build/long-runs.log"
