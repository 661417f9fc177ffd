#!/usr/bin/env bash
# Every distinct statement the tests run through ProjectSql, one a line, in
# the dialect each ran in: run it on two trees and diff the files to see that
# a change leaves the statements the program sends byte for byte the same.
#   scripts/statement-log.sh OUT_FILE [ctest arguments, e.g. -R e2e]
set -euo pipefail
OUT=$(realpath -m "$1"); shift
cd "$(dirname "$0")/.."
LOG=$(mktemp -d /tmp/marrowby-statements-XXXXXX)
trap 'rm -rf "$LOG"' EXIT
status=0
MARROWBY_STATEMENT_LOG=$LOG scripts/test.sh "$@" || status=$?
# What differs from run to run is written alike: the tests' PostgreSQL
# schemas, times of day and temporary folders.
cat "$LOG"/*.log 2>/dev/null |
  sed -E -e 's/"t_[0-9a-f]{20}"/"<schema>"/g' \
    -e "s/'[0-9]{4}-[0-9]{2}-[0-9]{2}[ T][0-9]{2}:[0-9]{2}:[0-9]{2}(\.[0-9]+)?'/'<time>'/g" \
    -e 's#/tmp/[A-Za-z0-9_.-]+#<tmp>#g' |
  LC_ALL=C sort -u > "$OUT"
echo "$(wc -l < "$OUT") distinct statements in $OUT"
exit $status
