#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz, runs each target once over its stored corpus and the test fixtures (the regression
# run), then fuzzes each for SECONDS (default 60). Any crash, leak or undefined behaviour fails.
#   scripts/fuzz.sh [SECONDS] [TARGET...]      e.g. scripts/fuzz.sh 300 projectfile
# Findings are written to build-fuzz/findings/; new inputs to build-fuzz/work/<target> (add the
# interesting ones to fuzz/corpus/<target> with -merge=1).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
    for source in fuzz/fuzz_*.cpp; do
        name=${source#fuzz/fuzz_}
        targets+=("${name%.cpp}")
    done
fi
build=${FUZZ_BUILD_DIR:-build-fuzz}

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVORLIX_FUZZ=ON >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

# The project target saves a file per input: keep its folder in memory where there is one.
[[ -d /dev/shm && -w /dev/shm ]] && export TMPDIR=/dev/shm
# No allocation stacks: recording them takes half the time of a run.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0:malloc_context_size=0
export LSAN_OPTIONS=suppressions=$PWD/.ci/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/findings"
for target in "${targets[@]}"; do
    program=$build/fuzz/fuzz_$target
    corpus=fuzz/corpus/$target
    work=$build/work/$target
    # Files share the profile dictionary; the module's replies have their own.
    case $target in
    projectfile | profile) dict=fuzz/dict/profile.dict ;;
    *) dict=fuzz/dict/module.dict ;;
    esac
    mkdir -p "$corpus" "$work"
    echo "== $target: stored corpus and fixtures"
    "$program" -runs=0 "$corpus" tests/fixtures
    echo "== $target: fuzzing for $seconds s"
    "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -dict="$dict" -artifact_prefix="$build/findings/$target-" \
        -print_final_stats=1 "$work" "$corpus" tests/fixtures
done
