#!/usr/bin/env bash
# The test suites again under the sanitizers, each in a build of its own (CMakePresets.json):
#   build-asan: every in-process suite under AddressSanitizer with UndefinedBehaviorSanitizer (clang),
#               leaks reported; any report fails its test; and the Standalone app in a real window.
#               The same build carries the fuzz targets that scripts/fuzz.sh runs.
#   build-tsan: the tests labelled threaded (the art store cache, the button group's ids and
#               host changes, the processor driven from audio, automation, state and message
#               threads at once with its editor open) under ThreadSanitizer.
# Only the Standalone format is built (the plug-in binaries and their hosts are not tested here),
# at -O1 with line tables so reports point at source lines, and only the programs the suites run.
#
#   scripts/sanitizer-tests.sh [address] [thread]     both when none is named
set -euo pipefail
cd "$(dirname "$0")/.."

kinds=("$@")
if ((${#kinds[@]} == 0)); then
    kinds=(address thread)
fi

suppressions="$PWD/scripts/sanitizers"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$suppressions/ubsan.supp"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp:print_suppressions=0"

# Six compile jobs at most, as everywhere here; fewer on a smaller machine.
jobs=$(($(nproc) < 6 ? $(nproc) : 6))

# The test programs of a configured build, and the programs they run.
test_targets() {
    ninja -C "$1" -t targets all | sed -n 's/^\(quenby_[a-z_]*_tests\|quenby-render\): phony$/\1/p'
}

for kind in "${kinds[@]}"; do
    case "$kind" in
        address)
            # The test programs list their tests by running at build time, so the options above
            # already hold there.
            cmake --preset asan > /dev/null
            mapfile -t targets < <(test_targets build-asan)
            # The Standalone app too: a suite drives it in a real window.
            targets+=(Quenby_Standalone)
            cmake --build build-asan -j "$jobs" --target "${targets[@]}"
            ctest --test-dir build-asan --output-on-failure -j "$(nproc)" -LE "host|stress|windows|layout|format|web"
            ;;
        thread)
            cmake --preset tsan > /dev/null
            # The cases labelled threaded (tests/CMakeLists.txt), from the programs that hold them.
            threaded=(quenby_kit_tests quenby_kit_controls_tests quenby_processor_guarantees_tests)
            cmake --build build-tsan -j "$jobs" --target "${threaded[@]}"
            ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" -L threaded
            ;;
        *)
            echo "unknown sanitizer '$kind': address or thread" >&2
            exit 2
            ;;
    esac
done
