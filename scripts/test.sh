#!/usr/bin/env bash
# The whole test suite from a fresh clone: installs what the tests need, builds, runs CTest.
# Usage: scripts/test.sh   (build directories: build/, build-asan/ with sanitizers,
# build-clang/ for clang's warnings, build-fuzz/)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-test-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

# The build users get (static C++ runtime, g++), with the tests always on: build/ may hold a
# cache from the quick start, which configures it without them.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAV_BUILD_TESTS=ON -DTAV_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"

# The program and the tests build without a warning under clang too.
cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAV_BUILD_TESTS=ON -DTAV_WERROR=ON \
  -DCMAKE_CXX_COMPILER=clang++-14
cmake --build build-clang -j "$jobs"

# The same suite in an AddressSanitizer + UndefinedBehaviorSanitizer build. The e2e tests run
# the program under faketime's preload, so ASan must not insist on being loaded first;
# libtinfo keeps the terminal descriptions it loads for the life of the process, and
# fontconfig (under the PDF module) its configuration; cairo 1.16 loses a block when it
# subsets a CFF font (the CJK one) as it finishes a PDF (its stack, unwound fast, ends in
# libcairo). glibc keeps the path list of a locale loaded from LOCPATH (__argz_add_sep).
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAV_BUILD_TESTS=ON -DTAV_SANITIZE=ON
cmake --build build-asan -j "$jobs"
printf 'leak:libtinfo.so\nleak:libfontconfig.so\nleak:libcairo.so\nleak:__argz_add_sep\n' >build-asan/lsan.supp
ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1:abort_on_error=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$PWD/build-asan/lsan.supp" \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$jobs"

# A minute of fuzzing the option parser and the listing engine (clang, libFuzzer).
fuzz/run.sh 60 build-fuzz
