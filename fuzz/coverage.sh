#!/usr/bin/env bash
# How much of the engine replaying the checked-in seeds reaches: builds the fuzz target without
# sanitizers and without optimisation (so that a function's edges are its own branches, not
# sanitizer checks nor copies inlined elsewhere), replays fuzz/corpus once with libFuzzer's
# -print_coverage=1, and prints the edges of src/listing/ covered, in all and for every function
# of ten edges or more. Fails below 80 % in all, or below half of such a function.
# Usage: fuzz/coverage.sh [BUILD_DIR] [CORPUS_DIR...]   (default build-fuzz-cov/, fuzz/corpus)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-fuzz-cov}
shift $(($# < 1 ? $# : 1))
corpora=("$@")
[ ${#corpora[@]} -gt 0 ] || corpora=("$here/corpus")
compiler=${TAV_FUZZ_CXX:-clang++-14}
command -v "$compiler" >/dev/null || { echo "coverage: $compiler not found" >&2; exit 1; }
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER="$compiler" -DTAV_FUZZ_SANITIZE=OFF \
  -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j 4 >/dev/null
"$build/listing_fuzzer" -runs=0 -print_coverage=1 "${corpora[@]}" 2>&1 |
  python3 -c '
import re, sys
total = covered = 0
short = []
rows = []
for line in sys.stdin:
    m = re.match(r"(?:UN)?COVERED_FUNC: hits: \d+ edges: (\d+)/(\d+) (.*) (\S+):\d+$", line.strip())
    if not m or "/src/listing/" not in m.group(4):
        continue
    c, t = int(m.group(1)), int(m.group(2))
    total += t
    covered += c
    name = re.sub(r"\(.*", "", m.group(3).replace("(anonymous namespace)::", ""))
    if t >= 10:
        rows.append((c, t, name))
        if 2 * c < t:
            short.append(name)
for c, t, name in sorted(rows, key=lambda r: r[0] / r[1]):
    print(f"{c:5}/{t:<5} {100 * c / t:5.1f} %  {name}")
share = 100 * covered / total if total else 0
print(f"src/listing/: {covered} of {total} edges, {share:.1f} %")
bad = share < 80 or short
if short:
    print("below half:", ", ".join(short))
sys.exit(1 if bad else 0)
'
