#!/usr/bin/env bash
# Fuzzes one parser of outside input with clang's libFuzzer:
#   scripts/fuzz.sh TARGET [SECONDS] [libFuzzer options...]
# TARGET is a folder of tests/fuzz/corpus (sql_converter, listener_commands,
# ...). The harnesses are built in build-fuzz with clang, ASan and UBSan;
# the run starts from the stored inputs and keeps what it finds in
# build-fuzz/corpus/TARGET, and a crash or time-out in build-fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/.."
TARGET=${1:?usage: scripts/fuzz.sh TARGET [SECONDS] [libFuzzer options...]}
SECONDS_TO_RUN=${2:-60}
shift $(($# < 2 ? $# : 2))
[ -d "tests/fuzz/corpus/$TARGET" ] || { echo "no such target: $TARGET (see tests/fuzz/corpus)" >&2; exit 2; }

scripts/install-deps.sh fuzz
LAUNCHER=(); command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -G Ninja "${LAUNCHER[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DMARROWBY_BUILD_FUZZERS=ON -DMARROWBY_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "${JOBS:-$(nproc)}" --target "fuzz_$TARGET"

mkdir -p "build-fuzz/corpus/$TARGET" build-fuzz/findings
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
exec "build-fuzz/tests/fuzz/harness/fuzz_$TARGET" "build-fuzz/corpus/$TARGET" "tests/fuzz/corpus/$TARGET" \
  -max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=4096 -max_len=65536 \
  -artifact_prefix=build-fuzz/findings/"$TARGET"- "$@"
