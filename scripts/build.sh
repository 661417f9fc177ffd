#!/usr/bin/env bash
# Configures and builds the program, the map listener stand-in and the tests.
# Arguments go to cmake's configure step (-DNAME=VALUE options). BUILD_TYPE
# chooses the build type and with it the build folder (scripts/build-folder.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/build-folder.sh
LAUNCHER=(); command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$BUILD_DIR" -G Ninja "${LAUNCHER[@]}" -DCMAKE_BUILD_TYPE="$BUILD_TYPE" "$@" >/dev/null
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}"
