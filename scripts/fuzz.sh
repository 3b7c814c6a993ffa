#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz in the clang sanitizer build (the asan preset, which
# scripts/sanitizer-tests.sh also uses) and runs each from its committed seed corpus for a bounded
# time.
#
#   scripts/fuzz.sh                 every target for FUZZ_SECONDS (default 45) seconds
#   FUZZ_SECONDS=1800 scripts/fuzz.sh state
#
# New inputs the fuzzer finds go to build-asan/corpus/<target>, never into the committed seeds;
# an input that breaks a target is kept as build-asan/findings/<target>-crash-... and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-45}"
build=build-asan
targets=("$@")
if ((${#targets[@]} == 0)); then
    targets=(state manifest resource_name render_input face_manifest)
fi

cmake --preset asan >/dev/null
cmake --build "$build" -j "$(($(nproc) < 6 ? $(nproc) : 6))" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/scripts/sanitizers/ubsan.supp"
mkdir -p "$build/findings"
failed=()

for target in "${targets[@]}"; do
    work="$build/corpus/$target"
    mkdir -p "$work"
    echo "== fuzz_$target: ${seconds}s from tests/fuzz/corpus/$target"
    if ! "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
        -max_len=4096 -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
        "$work" "tests/fuzz/corpus/$target" 2>"$build/findings/$target.log"; then
        failed+=("$target")
        tail -n 40 "$build/findings/$target.log"
    fi
    grep -E "^stat::number_of_executed_units|^stat::new_units_added|^#[0-9]+ *DONE" "$build/findings/$target.log" || true
done

# The render target's scratch folders, named after its process ids.
rm -rf /dev/shm/quenby-render-fuzz-* /tmp/quenby-render-fuzz-*

if ((${#failed[@]} > 0)); then
    echo "fuzzing found inputs that break: ${failed[*]} (see $build/findings)"
    exit 1
fi
echo "fuzzing: ${#targets[@]} targets ran ${seconds}s each with no finding"
