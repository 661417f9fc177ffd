#!/usr/bin/env bash
# Runs the program on the sample project: installs what is missing, builds,
# lays out the sample project in the data folder, starts the map listener
# stand-in beside the program with the project's linked parcels on its map,
# and stops it again when the program ends (closing the window, or Ctrl+C
# here). The listener takes its typed commands from the pipe
# $BUILD_DIR/maplistener.in (echo "link 12" >build/maplistener.in) and
# writes what it hears and answers to $BUILD_DIR/maplistener.log.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/build-folder.sh

scripts/install-deps.sh
scripts/build.sh
sample/layout-project.sh
# The sample's linked view reaches its database through the data folder's odbc.ini.
export ODBCINI=${XDG_DATA_HOME:-$HOME/.local/share}/Brenvik/MRA/odbc.ini

# Port 1008 needs root; others use 11008, told to both programs.
if [ "$(id -u)" -ne 0 ]; then
  export MARROWBY_MAPLINK_PORT=${MARROWBY_MAPLINK_PORT:-11008}
fi

listener=$BUILD_DIR/tools/maplistener/marrowby-maplistener
map=${XDG_DATA_HOME:-$HOME/.local/share}/Brenvik/MRA/SampleCounty.map
commands=$BUILD_DIR/maplistener.in
listener_pid=""
stop_listener() {
  if [ -n "$listener_pid" ]; then
    kill "$listener_pid" 2>/dev/null || true
    wait "$listener_pid" 2>/dev/null || true
  fi
  rm -f "$commands"
}
trap stop_listener EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
if [ -x "$listener" ]; then
  log=$BUILD_DIR/maplistener.log
  # The pipe stays open for writing here, so the listener reads each line
  # written into it and never sees its input end.
  rm -f "$commands"
  mkfifo "$commands"
  exec 3<>"$commands"
  "$listener" --map "$map" <&3 >"$log" 2>&1 &
  listener_pid=$!
  sleep 0.5
  if kill -0 "$listener_pid" 2>/dev/null; then
    echo "Map listener on port ${MARROWBY_MAPLINK_PORT:-1008}, with the linked parcels of $map on its map."
    echo "Its log: $log; type its commands with: echo \"link ID\" >$commands"
    echo "(marrowby-maplistener --help lists them.)"
  else
    echo "run.sh: the map listener did not start:" >&2
    cat "$log" >&2
    listener_pid=""
  fi
else
  echo "run.sh: $listener was not built; running without the map listener" >&2
fi

program=$BUILD_DIR/src/marrowby-admin
status=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  xvfb-run -a "$program" "$@" || status=$?
else
  "$program" "$@" || status=$?
fi
exit $status
