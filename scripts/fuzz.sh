#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz, runs each target once over its stored corpus and the test fixtures (the regression
# run), then fuzzes each for SECONDS (default 60). Any crash, leak or undefined behaviour fails.
#   scripts/fuzz.sh [SECONDS] [TARGET...]      e.g. scripts/fuzz.sh 300 projectfile
# Findings are written to build-fuzz/findings/. The inputs a run finds that reach code the stored
# corpus does not are merged into fuzz/corpus/<target> (FUZZ_KEEP_CORPUS=0 leaves it alone), so the
# next run starts where this one ended; an input above 64 KiB is not kept, and a corpus above
# 2 MiB is reduced to the smallest set that covers as much. The closing table gives each target's
# executions per second.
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
keep_corpus=${FUZZ_KEEP_CORPUS:-1}
max_input_bytes=65536
max_corpus_kib=2048

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVORLIX_FUZZ=ON >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

# The project target saves a file per input: keep its folder in memory where there is one.
[[ -d /dev/shm && -w /dev/shm ]] && export TMPDIR=/dev/shm
# Recording the allocation stack of every malloc costs half the fuzzing time; a finding is
# replayed with stacks: ASAN_OPTIONS=malloc_context_size=30 build-fuzz/fuzz/fuzz_T FINDING
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0:malloc_context_size=0
export LSAN_OPTIONS=suppressions=$PWD/.ci/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/findings" "$build/logs"
rates=()
for target in "${targets[@]}"; do
    program=$build/fuzz/fuzz_$target
    corpus=fuzz/corpus/$target
    work=$build/work/$target
    log=$build/logs/$target.log
    # Files share the profile dictionary, the record has its own, and so do the module's replies.
    case $target in
    projectfile | profile) dict=fuzz/dict/profile.dict ;;
    record) dict=fuzz/dict/record.dict ;;
    *) dict=fuzz/dict/module.dict ;;
    esac
    mkdir -p "$corpus" "$work"
    echo "== $target: stored corpus and fixtures"
    "$program" -runs=0 "$corpus" tests/fixtures
    echo "== $target: fuzzing for $seconds s"
    "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -dict="$dict" -artifact_prefix="$build/findings/$target-" \
        -print_final_stats=1 "$work" "$corpus" tests/fixtures 2>&1 | tee "$log"
    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    per_second=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)

    kept=0
    if [[ $keep_corpus != 0 ]]; then
        find "$work" -type f -size +"$max_input_bytes"c -delete
        before=$(find "$corpus" -type f | wc -l)
        "$program" -merge=1 -timeout=10 -rss_limit_mb=2048 "$corpus" "$work" >/dev/null 2>&1
        kept=$(($(find "$corpus" -type f | wc -l) - before))
        if (($(du -sk "$corpus" | cut -f1) > max_corpus_kib)); then
            echo "== $target: corpus above $max_corpus_kib KiB, reduced to a covering set"
            reduced=$build/reduced/$target
            rm -rf "$reduced" && mkdir -p "$reduced"
            "$program" -merge=1 -timeout=10 -rss_limit_mb=2048 "$reduced" "$corpus" \
                >/dev/null 2>&1
            rm -rf "$corpus" && mv "$reduced" "$corpus"
        fi
    fi
    rates+=("$(printf '%-16s %12s %10s %6s' "$target" "${executed:-?}" "${per_second:-?}" "$kept")")
done

echo
printf '%-16s %12s %10s %6s\n' target executions 'exec/s' kept
printf '%s\n' "${rates[@]}"
