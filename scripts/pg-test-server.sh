#!/usr/bin/env bash
# Starts or stops a throwaway PostgreSQL server for the tests.
#   pg-test-server.sh start DIR   prints the connection options on stdout
#   pg-test-server.sh stop DIR
# initdb refuses root, so the server runs as the postgres user in a folder it owns.
set -euo pipefail
cmd=$1
dir=$2
bindir=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)

as_postgres() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$cmd" in
start)
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir"
  as_postgres "$bindir/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 >"$dir/initdb.log" 2>&1
  # A port found free may be taken before the server binds it (other servers
  # start beside this one on a busy machine), and a loaded machine may start
  # the server slowly: a start that fails is tried again on another port.
  port=""
  for _ in $(seq 1 5); do
    candidate=""
    for _ in $(seq 1 50); do
      try=$((20000 + RANDOM % 30000))
      if ! (exec 3<>"/dev/tcp/127.0.0.1/$try") 2>/dev/null; then candidate=$try; break; fi
    done
    [ -n "$candidate" ] || continue
    if as_postgres "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 180 \
      -o "-k $dir -c listen_addresses=127.0.0.1 -p $candidate -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
      start >/dev/null; then
      port=$candidate
      break
    fi
    as_postgres "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  done
  [ -n "$port" ] || { echo "the test server did not start (see $dir/server.log)" >&2; exit 1; }
  echo "host=127.0.0.1;port=$port;user=postgres;dbname=postgres"
  ;;
stop)
  if [ -d "$dir/data" ]; then
    as_postgres "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
esac
