#!/usr/bin/env bash
# Builds the fuzz target with clang and runs it on the seed corpus.
# Usage: fuzz/run.sh [SECONDS] [BUILD_DIR] [extra libFuzzer flags...]
#   SECONDS    how long to fuzz (default 60); 0 only replays the seed corpus
#   BUILD_DIR  default build-fuzz/ at the top of the project
# New inputs go to BUILD_DIR/corpus, never into the checked-in fuzz/corpus. fuzz/coverage.sh
# measures what the checked-in seeds reach (fuzz/README.md).
# It prints one verdict line for the replay and one for the fuzzing; the fuzzer's own output
# is kept in BUILD_DIR/replay.log and BUILD_DIR/fuzz.log and shown only when it finds
# something, with the input in base64. Exit status: 0 nothing found, 1 a seed fails,
# 2 the fuzzing found an input, 3 the target could not be built.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-60}
build=${2:-$here/../build-fuzz}
shift $(($# < 2 ? $# : 2))
compiler=${TAV_FUZZ_CXX:-clang++-14}
if ! command -v "$compiler" >/dev/null; then
  echo "fuzz: $compiler not found" >&2
  exit 3
fi
mkdir -p "$build"
if ! { cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER="$compiler" &&
  cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)"; } >"$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log"
  echo "fuzz: the target did not build (the whole log: $build/build.log)"
  exit 3
fi
mkdir -p "$build/corpus"
fuzzer=$build/listing_fuzzer

# The input that stopped a run, for the report: the artifact's bytes in base64.
show_finding() {
  local log=$1
  grep -v -E '^(#[0-9]+|INFO:|MS:|\s*$)' "$log" | tail -n 60
  local artifact
  artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
  if [ -n "$artifact" ] && [ -f "$artifact" ]; then
    echo "input ($artifact), base64: $(base64 -w0 "$artifact")"
    echo "reproduce: $fuzzer $artifact"
  fi
}

# Replay every seed first: a finding in a checked-in input fails at once, with its name.
seeds=$(find "$here/corpus" -type f | wc -l)
if ! "$fuzzer" -runs=0 "$here/corpus" >"$build/replay.log" 2>&1; then
  show_finding "$build/replay.log"
  echo "fuzz: a seed of fuzz/corpus fails (the whole log: $build/replay.log)"
  exit 1
fi
echo "fuzz: $seeds seeds replayed, every invariant held"
[ "$seconds" -gt 0 ] || exit 0
if ! "$fuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=20 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$build/" "$@" "$build/corpus" "$here/corpus" \
  >"$build/fuzz.log" 2>&1; then
  show_finding "$build/fuzz.log"
  echo "fuzz: $seconds s of fuzzing found an input that fails (the whole log: $build/fuzz.log)"
  exit 2
fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz.log" | tail -n 1)
echo "fuzz: $seconds s of fuzzing (${runs:-?} runs) found nothing"
