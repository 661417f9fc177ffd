#!/usr/bin/env bash
# Lays out the sample project "Sample County" in the data folder
# ($XDG_DATA_HOME, else ~/.local/share, then /Brenvik/MRA): builds the SQLite
# database SampleCounty.sqlite from sample/*.sql and puts the project's line
# into the project list file Setup.cfg, keeping the file's other projects and
# history. Each run also writes SampleCounty.map beside the database: the map
# listener stand-in's map of the project as it stands (a "link ID" line for
# every linked parcel, a "historical ID" line for every historical one), which
# scripts/run.sh hands to marrowby-maplistener --map.
#
# The project's linked view reads a second database, Appraisal.sqlite, built
# from sample/linked.sql and reached through the ODBC data source
# "MarrowbyAppraisal" of the data folder's odbc.ini (run.sh points ODBCINI at
# it; the SQLite3 driver of unixODBC serves it). Each run rewrites that one
# section and keeps every other data source of the file.
#
# An existing database is kept as long as the sample SQL it was built from is
# unchanged; a changed sample, or FORCE=1, builds it anew. A database built
# anew replaces the old file alone: any journal a killed program left beside
# the old one ("-journal", "-wal", "-shm") is removed first, so SQLite never
# rolls it into the new file.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
folder=${XDG_DATA_HOME:-$HOME/.local/share}/Brenvik/MRA
db=$folder/SampleCounty.sqlite
stamp=$db.source
map=$folder/SampleCounty.map
list=$folder/Setup.cfg
name="Sample County"

# Removes what SQLite may have left beside the database file $1.
remove_leftovers() {
  rm -f "$1-journal" "$1-wal" "$1-shm"
}

command -v sqlite3 >/dev/null || { echo "layout-project.sh: sqlite3 is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
mkdir -p "$folder"

sources=("$here/schema.sql" "$here/setup.sql" "$here/data.sql" "$here/todo.sql" "$here/linked-setup.sql")
checksum=$(cat "${sources[@]}" | sha256sum | cut -d' ' -f1)
if [ "${FORCE:-0}" = 1 ] || [ ! -f "$db" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$checksum" ]; then
  tmp=$(mktemp "$folder/.SampleCounty.XXXXXX")
  trap 'rm -f "$tmp"' EXIT
  {
    echo "BEGIN;"
    cat "${sources[@]}" | sed -e 's/{{ID}}/INTEGER PRIMARY KEY AUTOINCREMENT/g' -e 's/{{SCHEMA\.}}//g' -e 's/{{LIKEOPS}}/COLLATE NOCASE/g' -e 's/{{PINOPS}}//g'
    echo "COMMIT;"
  } | sqlite3 -bail "$tmp"
  remove_leftovers "$db"
  mv -f "$tmp" "$db"
  trap - EXIT
  echo "$checksum" >"$stamp"
  echo "Built $db"
fi

# The listener's map: what the database says is on the map now.
{
  echo "# The map of $name, from $db"
  sqlite3 -bail "$db" "SELECT 'link ' || \"ID\" FROM \"PARCELS\" WHERE \"STATUS\" IN ('L', 'B') ORDER BY \"ID\";
                       SELECT 'historical ' || \"ID\" FROM \"PARCELS\" WHERE \"STATUS\" = 'H' ORDER BY \"ID\";"
} >"$map.tmp"
mv -f "$map.tmp" "$map"
# The linked database and its data source.
linked=$folder/Appraisal.sqlite
linked_stamp=$linked.source
linked_sum=$(sha256sum <"$here/linked.sql" | cut -d' ' -f1)
if [ "${FORCE:-0}" = 1 ] || [ ! -f "$linked" ] || [ "$(cat "$linked_stamp" 2>/dev/null)" != "$linked_sum" ]; then
  tmp=$(mktemp "$folder/.Appraisal.XXXXXX")
  trap 'rm -f "$tmp"' EXIT
  {
    echo "BEGIN;"
    sed -e 's/{{BLOB}}/BLOB/g' -e "s/{{BLOB:\([0-9A-F]*\)}}/X'\1'/g" "$here/linked.sql"
    echo "COMMIT;"
  } | sqlite3 -bail "$tmp"
  remove_leftovers "$linked"
  mv -f "$tmp" "$linked"
  trap - EXIT
  echo "$linked_sum" >"$linked_stamp"
  echo "Built $linked"
fi
# Only the sample's own section of odbc.ini is rewritten: the data sources a
# user added there (a swap connection, say) stay as they are.
odbc=$folder/odbc.ini
tmp=$(mktemp "$folder/.odbc.ini.XXXXXX")
{
  if [ -f "$odbc" ]; then
    awk '/^[[:space:]]*\[/ { mine = (tolower($0) ~ /^[[:space:]]*\[marrowbyappraisal\][[:space:]]*$/) } !mine' "$odbc"
  fi
  printf '[MarrowbyAppraisal]\nDescription=Sample County appraisal cards\nDriver=SQLite3\nDatabase=%s\n' "$linked"
} >"$tmp"
mv -f "$tmp" "$odbc"
echo "ODBC data sources: $odbc"

# The project list: this project's line first, then the other project lines,
# then the history lines (a history line only reaches a project listed before it).
line="project|$name||sqlite:$db|||"
tmp=$(mktemp "$folder/.Setup.cfg.XXXXXX")
{
  echo "$line"
  if [ -f "$list" ]; then
    awk -F'|' -v name="$name" 'tolower($0) ~ /project/ && $2 != name' "$list"
    awk 'tolower($0) !~ /project/ && tolower($0) ~ /history/' "$list"
  fi
} >"$tmp"
mv -f "$tmp" "$list"
echo "Project list: $list"
