#!/usr/bin/env bash
# Builds the project with clang in build-fuzz/ (tests and benchmarks too, so that all of it is
# known to build with clang; they are not run here) and runs each fuzzer from its seed corpus.
#
#   fuzz/run.sh [SECONDS [TARGET...]]   SECONDS per target (60 when not given); every target
#                                       (currency form_text form_binary registry res package)
#                                       when none is named
#
# The inputs a run finds interesting collect in build-fuzz/corpus/TARGET/, beside the seeds of
# fuzz/corpus/TARGET/, which a run reads but never changes. A finding (a crash, a sanitizer's
# report or an oracle's) leaves its input in build-fuzz/findings/TARGET/ and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(currency form_text form_binary registry res package)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUNLYX_FUZZ=ON \
    -DQUNLYX_TESTS=ON -DQUNLYX_BENCHMARKS=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
failed=()
for t in "${targets[@]}"; do
    corpus=build-fuzz/corpus/$t findings=build-fuzz/findings/$t
    mkdir -p "$corpus" "$findings"
    options=(-max_total_time="$seconds" -artifact_prefix="$findings/" -print_final_stats=1)
    [ -f "fuzz/$t.dict" ] && options+=(-dict="fuzz/$t.dict")
    echo "fuzz_$t: $seconds s" >&2
    if ! "build-fuzz/fuzz/fuzz_$t" "${options[@]}" "$corpus" "fuzz/corpus/$t" >"$findings.log" 2>&1; then
        # The finding's own lines first: a sanitizer's stack traces push them out of any tail.
        grep -a -m 5 -E '^FINDING|runtime error|ERROR: |terminate called|what\(\)' "$findings.log" >&2 || true
        tail -n 30 "$findings.log" >&2
        failed+=("$t")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "Findings in ${failed[*]}: the inputs are in build-fuzz/findings/" >&2
    exit 1
fi
