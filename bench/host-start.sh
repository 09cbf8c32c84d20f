#!/usr/bin/env bash
# The host's start to exit against a hello-world linked to the same shared libraries, from
# outside: RUNS interleaved runs of each, timed by the shell, their peak memory read by
# /usr/bin/time (Debian's "time"); then the median wall time and peak memory of each and their ratios.
#
#   bench/host-start.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-20}
[ -x /usr/bin/time ] || { echo "host-start.sh: /usr/bin/time is missing (apt-get install time)" >&2; exit 2; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A registry of the run's own: the user's design settings change nothing.
export VCL40_REGISTRY=$scratch/HKEY_CURRENT_USER.reg

measure() {  # NAME COMMAND...: one run, "seconds KiB" appended to NAME's file
    local name=$1; shift
    local start end
    # time's own clock counts hundredths of a second, too coarse for a start of milliseconds.
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$scratch/peak" "$@" >/dev/null
    end=$(date +%s%N)
    echo "$(( (end - start) / 1000 ))e-6 $(cat "$scratch/peak")" >>"$scratch/$name"
}
for _ in 1 2; do measure warm "$build/bin/qunlyx-ide" palette; measure warm "$build/bin/qunlyx-bench-hello"; done
for _ in $(seq "$runs"); do
    measure host "$build/bin/qunlyx-ide" palette
    measure hello "$build/bin/qunlyx-bench-hello"
done

median() {  # FILE COLUMN
    cut -d' ' -f"$2" "$1" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
for column in 1 2; do
    what=$([ "$column" = 1 ] && echo "time (s)" || echo "peak memory (KiB)")
    host=$(median "$scratch/host" "$column")
    hello=$(median "$scratch/hello" "$column")
    awk -v w="$what" -v a="$host" -v b="$hello" 'BEGIN { printf "%-18s host %s  hello %s  ratio %.3f (goal 1.25)\n", w, a, b, a / b }'
done
