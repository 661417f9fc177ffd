#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and benchmarks need,
# when any is missing. Safe to run again. With "fuzz", also clang and its
# libFuzzer runtime for scripts/fuzz.sh.
set -euo pipefail

# libqt6svg6 brings the SVG icon engine that draws the tools' pictures;
# libsqlite3-dev the header and library that the parcel grid reads a
# folder's rows through and a test sets SQLite's limits with; clang-format-14
# the format check of the test run.
PACKAGES=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev libqt6sql6-sqlite libqt6sql6-odbc libqt6sql6-psql
  unixodbc unixodbc-dev libsqliteodbc odbc-postgresql postgresql
  libqt6svg6 xvfb xauth fonts-dejavu-core poppler-utils sqlite3 libsqlite3-dev clang-format-14)
[ "${1:-}" = "fuzz" ] && PACKAGES+=(clang libclang-rt-14-dev)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A German locale: a test sets a PostgreSQL server of its own to answer in
# German (the login refusals a server tells in its own language).
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "de_DE.UTF-8 could not be made: the German server's test skips"
fi
