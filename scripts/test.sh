#!/usr/bin/env bash
# Sets up and runs every test: installs what is missing, builds, starts a
# throwaway PostgreSQL server, runs ctest headless, and stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
. scripts/build-folder.sh

scripts/install-deps.sh
# Warnings fail the build here; each GoogleTest suite runs as one process
# (MARROWBY_TESTS_BY_SUITE=OFF runs one process a case). The objects keep line
# tables only (-g1): a backtrace still names file and line, and the build takes
# a quarter of the disk full debug information does (0.55 GB against 2.3 GB).
# -pipe keeps the compiler's temporary files out of /tmp. MARROWBY_TEST_CXX_FLAGS
# replaces these (scripts/sanitize.sh sets its own).
scripts/build.sh -DMARROWBY_WARNINGS_AS_ERRORS=ON -DMARROWBY_TESTS_BY_SUITE="${MARROWBY_TESTS_BY_SUITE:-ON}" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=${MARROWBY_TEST_CXX_FLAGS:--O2 -g1 -DNDEBUG -pipe}"

RUNTIME=$(mktemp -d /tmp/marrowby-run-XXXXXX)
PG_DIR=$(mktemp -d /tmp/marrowby-pg-XXXXXX)
trap '"$ROOT/scripts/pg-test-server.sh" stop "$PG_DIR"; rm -rf "$RUNTIME"' EXIT
MARROWBY_TEST_PG=$(scripts/pg-test-server.sh start "$PG_DIR")
export MARROWBY_TEST_PG

export QT_QPA_PLATFORM=offscreen
export USERNAME=${USERNAME:-tester}
chmod 700 "$RUNTIME"
export XDG_RUNTIME_DIR=$RUNTIME XDG_DATA_HOME=$RUNTIME/data XDG_CONFIG_HOME=$RUNTIME/config
export MARROWBY_TEST_OUTPUT=${MARROWBY_TEST_OUTPUT:-$ROOT/build/test-output}
mkdir -p "$MARROWBY_TEST_OUTPUT"

cd "$BUILD_DIR"
ctest --output-on-failure -j "${TEST_JOBS:-${JOBS:-$(nproc)}}" "$@"
