#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan and runs every test there (arguments go to ctest, as with
# scripts/test.sh). Any sanitizer report fails the test that caused it.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
export BUILD_DIR=build-asan

scripts/install-deps.sh
LAUNCHER=(); command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# -O1 with line tables only: the sanitizers' reports keep their file and line,
# and the build takes half the time of -O2 with full debug information.
# scripts/test.sh configures again with MARROWBY_TEST_CXX_FLAGS.
export MARROWBY_TEST_CXX_FLAGS="-O1 -g1 -DNDEBUG -pipe"
cmake -S . -B "$BUILD_DIR" -G Ninja "${LAUNCHER[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$MARROWBY_TEST_CXX_FLAGS" \
  -DMARROWBY_BUILD_BENCH=OFF -DMARROWBY_TESTS_BY_SUITE=ON -DCMAKE_CXX_FLAGS="$FLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null

# Leaks of other libraries are suppressed by the libraries' names (each one is
# explained in the README and the suppressions file). The tests keep the
# unixODBC SQLite driver and its setup library loaded to the end: what the
# setup library caches stays reachable, and anything else they leak has a name.
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$ROOT/scripts/sanitize-suppressions.txt:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A sanitized process takes a good part of a second to start, so each test
# suite runs as one process (one ctest test per suite, not per case); the
# tests spend much of their time waiting on their own timers and the server:
# two a core keep the cores busy.
export TEST_JOBS=${TEST_JOBS:-$((2 * $(nproc)))}
exec scripts/test.sh "$@"
