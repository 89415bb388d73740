#!/usr/bin/env bash
# Benchmark of tav_lst against cat -n, pr -n and cat: builds Release, generates the inputs
# once, and prints the medians side by side.
#   bench/run.sh [RUNS]          (default 11 runs per command)
# Environment: TAV_BENCH_BUILD (build dir, default build-bench), TAV_BENCH_OUT (inputs,
# default bench/out).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAV_BENCH_BUILD:-$root/build-bench}
out=${TAV_BENCH_OUT:-$root/bench/out}
runs=${1:-11}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAV_STATIC_CXX_RUNTIME=ON >/dev/null
cmake --build "$build" --target tav_lst >/dev/null
python3 "$root/bench/generate_input.py" "$out"
echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'), $(nproc) CPUs"
python3 "$root/bench/measure.py" "$build/tav_lst" "$out" "$runs"
