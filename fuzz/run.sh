#!/usr/bin/env bash
# Builds the fuzz target with clang and runs it on the seed corpus.
# Usage: fuzz/run.sh [SECONDS] [BUILD_DIR] [extra libFuzzer flags...]
#   SECONDS    how long to fuzz (default 60); 0 only replays the seed corpus
#   BUILD_DIR  default build-fuzz/ at the top of the project
# New inputs go to BUILD_DIR/corpus, never into the checked-in fuzz/corpus. fuzz/coverage.sh
# measures what the checked-in seeds reach (fuzz/README.md).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-60}
build=${2:-$here/../build-fuzz}
shift $(($# < 2 ? $# : 2))
compiler=${TAV_FUZZ_CXX:-clang++-14}
if ! command -v "$compiler" >/dev/null; then
  echo "fuzz: $compiler not found" >&2
  exit 1
fi
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER="$compiler" >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
mkdir -p "$build/corpus"
fuzzer=$build/listing_fuzzer
# Replay every seed first: a finding in a checked-in input fails at once, with its name.
"$fuzzer" -runs=0 "$here/corpus" 2>&1 | tail -n 3
if [ "$seconds" -gt 0 ]; then
  "$fuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/" "$@" "$build/corpus" "$here/corpus"
fi
