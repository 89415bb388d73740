#!/usr/bin/env bash
# The whole test suite from a fresh clone, as CI runs it: installs what the tests need,
# builds the program and its tests three ways and runs them, replays the fuzzer's seeds and
# fuzzes for a minute. The last line adds up everything it ran:
#   N passed, N failed, N skipped
# and the exit status is non-zero when anything failed or did not build.
# It takes about 5 minutes on 15 cores (more on fewer) and leaves some 600 MB of build
# trees: build/ (g++), build-clang/ (clang's warnings), build-asan/ (ASan and UBSan),
# build-fuzz/ (libFuzzer).
# Each step's full output is kept in build-logs/; only failures are shown.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
logs=$PWD/build-logs
rm -rf "$logs"
mkdir -p "$logs"
passed=0 failed=0 skipped=0

# Runs a step with its output in build-logs/NAME.log; on failure shows the log's end.
step() {
  local name=$1
  shift
  echo "-- $name"
  if "$@" >"$logs/$name.log" 2>&1; then return 0; fi
  tail -n 60 "$logs/$name.log"
  echo "-- $name failed (the whole log: build-logs/$name.log)"
  return 1
}

# Builds one tree (configure, then build); a tree that does not build counts one failure.
build_tree() {
  local name=$1 dir=$2
  shift 2
  if step "build-$name" cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAV_BUILD_TESTS=ON -DTAV_WERROR=ON "$@" &&
    step "compile-$name" cmake --build "$dir" -j "$jobs"; then
    return 0
  fi
  failed=$((failed + 1))
  return 1
}

# Runs CTest in a tree and adds its counts from the JUnit report.
run_ctest() {
  local name=$1 dir=$2
  shift 2
  local report=$logs/ctest-$name.xml
  echo "-- ctest-$name"
  env "$@" ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" \
    --output-junit "$report" >"$logs/ctest-$name.log" 2>&1
  local status=$?
  local counts
  counts=$(python3 - "$report" <<'PY'
import sys, xml.etree.ElementTree as ET
try:
    suite = ET.parse(sys.argv[1]).getroot()
except Exception:
    print("0 1 0")
    sys.exit()
tests, failures = int(suite.get("tests", 0)), int(suite.get("failures", 0))
skipped = int(suite.get("skipped", 0)) + int(suite.get("disabled", 0))
print(tests - failures - skipped, failures, skipped)
PY
  )
  read -r p f s <<<"$counts"
  if [ "$status" -ne 0 ] && [ "$f" -eq 0 ]; then f=1; fi  # CTest itself failed
  passed=$((passed + p)) failed=$((failed + f)) skipped=$((skipped + s))
  grep -E 'tests passed|\*\*\*Failed|\*\*\*Timeout|Not Run|Exception' "$logs/ctest-$name.log" |
    grep -v 'Skipped'
  if [ "$f" -gt 0 ]; then
    grep -E '^ *[0-9]+ - ' "$logs/ctest-$name.log" | grep -v '(Skipped)'
    echo "-- ctest-$name: failures above (the whole log: build-logs/ctest-$name.log)"
  fi
}

if ! step install-test-deps scripts/install-test-deps.sh; then
  echo "0 passed, 1 failed, 0 skipped"
  exit 1
fi

# The build users get (static C++ runtime, g++), with the tests always on: build/ may hold a
# cache from the quick start, which configures it without them.
if build_tree gcc build; then run_ctest gcc build; fi

# The program and the tests build without a warning under clang too.
build_tree clang build-clang -DCMAKE_CXX_COMPILER=clang++-14

# The same suite in an AddressSanitizer + UndefinedBehaviorSanitizer build. The e2e tests run
# the program under faketime's preload, so ASan must not insist on being loaded first;
# libtinfo keeps the terminal descriptions it loads for the life of the process, and
# fontconfig (under the PDF module) its configuration; cairo 1.16 loses a block when it
# subsets a CFF font (the CJK one) as it finishes a PDF (its stack, unwound fast, ends in
# libcairo). glibc keeps the path list of a locale loaded from LOCPATH (__argz_add_sep).
# The suppressions are not listed at each exit: tests compare the program's standard error.
if build_tree asan build-asan -DTAV_SANITIZE=ON; then
  printf 'leak:libtinfo.so\nleak:libfontconfig.so\nleak:libcairo.so\nleak:__argz_add_sep\n' \
    >build-asan/lsan.supp
  run_ctest asan build-asan \
    ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1:abort_on_error=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS="suppressions=$PWD/build-asan/lsan.supp:print_suppressions=0"
fi

# The fuzzer's seeds replayed (each one counts), then a minute of fuzzing the option parser
# and the listing engine (clang, libFuzzer; one more).
echo "-- fuzz"
fuzz/run.sh 60 build-fuzz
case $? in
  0) passed=$((passed + $(find fuzz/corpus -type f | wc -l) + 1)) ;;
  2) passed=$((passed + $(find fuzz/corpus -type f | wc -l))) failed=$((failed + 1)) ;;
  *) failed=$((failed + 1)) ;;
esac

echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
