#!/usr/bin/env bash
# Writes sample/data.sql: the rows of the sample project "Sample County".
#
#   sample/generate-data.sh [OUTPUT]
#
# The data is fixed: a seeded generator makes the same file on every run, so
# data.sql is committed beside this script and only changes when this script
# does. Row ids are not written: the database numbers every table from 1 in
# insert order, and the script counts along to write the references.
#
# The parcel numbers (PINs) have five segments without literals, 13 digits:
#   Township (2) Section (2) Block (3) Parcel (3) Unit (3)
# Standard parcels carry unit 000; a condominium's common area carries unit 000
# and its units 001, 002, ...
set -euo pipefail
out=${1:-$(cd "$(dirname "$0")" && pwd)/data.sql}

seed=20240611
# rnd N: a pseudo-random whole number 0..N-1 in $r.
rnd() {
  seed=$(((seed * 1103515245 + 12345) % 2147483648))
  r=$(((seed / 65536) % $1))
}

q() { # q TEXT: an SQL text literal, or NULL for the empty text, in $qv
  if [ -z "$1" ]; then qv=NULL; else qv="'${1//\'/\'\'}'"; fi
}

# ---------------------------------------------------------------- parcels
declare -a P_PIN P_PARENTID P_PARENTPIN P_TYPE P_ESRI P_ACRES P_ACTIVE P_STATUS
declare -a P_SUB P_OLD P_LEGAL P_RESEARCH P_CANTLOCATE P_DELIVERED P_AG P_ACTDATE
declare -a P_MODDATE P_DOC P_REMARKS
declare -A PIN_ID BLOCK_MAX BLOCK_SUB
parcels=0

# new_parcel PIN TYPE ACTIVE STATUS ACRES(thousandths) SUBNAME LEGAL OLD ACTDATE DOC
# Sets $id to the new parcel's id.
new_parcel() {
  parcels=$((parcels + 1))
  id=$parcels
  P_PIN[id]=$1 P_TYPE[id]=$2 P_ACTIVE[id]=$3 P_STATUS[id]=$4 P_ACRES[id]=$5
  P_SUB[id]=$6 P_LEGAL[id]=$7 P_OLD[id]=$8 P_ACTDATE[id]=$9 P_MODDATE[id]=$9
  P_DOC[id]=${10} P_PARENTID[id]="" P_PARENTPIN[id]="" P_REMARKS[id]=""
  P_ESRI[id]=7 P_RESEARCH[id]=N P_CANTLOCATE[id]=N P_DELIVERED[id]=Y P_AG[id]=N
  [ "$2" = 3 ] || P_ESRI[id]=""
  [ -n "$1" ] && PIN_ID[$1]=$id
  return 0
}

acres_text() { printf -v acres '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }

subdivisions=("ASPEN HEIGHTS" "BRENVIK ADDITION" "CEDAR RIDGE" "DUNMORE ESTATES"
  "ELM GROVE" "FAIRVIEW" "GLEN ACRES" "HARBOR POINT" "IRONWOOD" "JUNIPER FLATS"
  "KESTREL PARK" "LAKESIDE" "MARROW CREEK" "NORTHGATE" "OLD MILL" "PINECREST"
  "QUARRY HILL" "RIVERBEND" "STONEBRIDGE" "TAMARACK" "UPLAND MEADOWS" "VALLEY VIEW"
  "WILLOW BEND" "YARROW FIELDS")

# The base register: two townships, three sections each, four blocks each.
sub_index=0
for t in 01 02; do
  if [ $t = 01 ]; then sections="04 11 23"; else sections="07 16 30"; fi
  for s in $sections; do
    for b in 001 002 003 004; do
      sub=${subdivisions[sub_index]}
      sub_index=$((sub_index + 1))
      BLOCK_SUB[$t$s$b]=$sub
      rnd 7; lots=$((8 + r))
      for ((l = 1; l <= lots; l++)); do
        printf -v lot '%03d' $l
        pin=$t$s$b${lot}000
        rnd 100
        if [ $r -lt 78 ]; then status=L; elif [ $r -lt 88 ]; then status=B; else status=""; fi
        rnd 2400; acres=$((150 + r * 3))
        rnd 21; year=$((1994 + r)); rnd 12; printf -v month '%02d' $((1 + r))
        rnd 28; printf -v day '%02d' $((1 + r))
        rnd 900; doc="BK $((200 + r / 3)) PG $((1 + r % 300))"
        new_parcel "$pin" 3 Y "$status" $acres "$sub" \
          "LOT $((10#$lot)) BLOCK $((10#$b)) $sub" "$t-$s-$((10#$b))-$((10#$lot))" \
          "$year-$month-$day 00:00:00" "$doc"
        rnd 10; [ $r -eq 0 ] && P_AG[id]=Y
        rnd 25; [ $r -eq 0 ] && P_RESEARCH[id]=Y && P_REMARKS[id]="BOUNDARY IN QUESTION; SEE SURVEY FILE"
        rnd 40; [ $r -eq 0 ] && P_CANTLOCATE[id]=Y && P_STATUS[id]="" && P_DELIVERED[id]=N
      done
      BLOCK_MAX[$t$s$b]=$lots
    done
  done
done

# Parcels whose numbers do not fit the format: the Unknown folder.
for pin in 0104001 01040010 010400100500 0216003004000X; do
  new_parcel "$pin" 3 Y "" 500 "" "UNNUMBERED TRACT, SEE REMARKS" "" "2003-05-14 00:00:00" ""
  P_REMARKS[id]="PIN DOES NOT FIT THE NUMBERING SCHEME"
  P_RESEARCH[id]=Y
done

# ----------------------------------------------------------------- tasks
# Task types and transaction types in insert order; their ids follow.
TT_ADD=1 TT_DELETE=2 TT_RETIRE=3 TT_UNRETIRE=4 TT_LINK=5 TT_MODIFY=6 TT_BOUNDARY=7 TT_REMAP=8
TK_ADD=1 TK_DELETE=2 TK_RETIRE=3 TK_UNRETIRE=4 TK_ADDCONDO=5 TK_ADDCONDOUNITS=6
TK_SPLIT=7 TK_COMBINE=8 TK_LOTLINE=9 TK_BOUNDARY=10 TK_STATUS=11 TK_CUSTOM=12 TK_REVIEW=13

declare -a K_TYPE K_USER K_TIME K_STATUS
tasks=0
trans_rows=()
attach_rows=()

# task TYPE USER TIME: opens a task; sets $task. The status is worked out at
# the end: open while any of its transactions is open.
task() {
  tasks=$((tasks + 1))
  task=$tasks
  K_TYPE[task]=$1 K_USER[task]=$2 K_TIME[task]=$3 K_STATUS[task]=C
}

# trans PARCELID TYPEID ROLE open|closed
trans() {
  local pid=$1 close
  if [ "$4" = open ]; then close=NULL; K_STATUS[task]=O; else close="'${K_TIME[task]}'"; fi
  q "${P_PIN[pid]}"
  trans_rows+=("($task,$pid,$2,$qv,'$3',${K_USER[task]},$close)")
}

# attach NAME FILE TYPEID: a document attached to the current task.
attach() {
  local name file
  q "$1"; name=$qv; q "$2"; file=$qv
  attach_rows+=("($task, $name, '${K_TIME[task]}', $file, $3, NULL)")
}

# next_lot T S B: the next unused parcel number of a block, in $lot.
next_lot() {
  local key=$1$2$3
  BLOCK_MAX[$key]=$((BLOCK_MAX[$key] + 1))
  printf -v lot '%03d' "${BLOCK_MAX[$key]}"
}

retire() { # retire PARCELID DATE: inactive, kept on the map as history
  P_ACTIVE[$1]=N P_STATUS[$1]=H P_MODDATE[$1]=$2
}

# child_of PARENTID ACRES DATE STATUS NOTE: a new parcel in the parent's block.
child_of() {
  local ppin=${P_PIN[$1]}
  local t=${ppin:0:2} s=${ppin:2:2} b=${ppin:4:3}
  next_lot $t $s $b
  local sub=${BLOCK_SUB[$t$s$b]}
  new_parcel "$t$s$b${lot}000" 3 Y "$4" "$2" "$sub" \
    "LOT $((10#$lot)) BLOCK $((10#$b)) $sub ($5 $ppin)" "$ppin" "$3" "${P_DOC[$1]}"
}

pid() { id=${PIN_ID[$1]}; }

# split PARENTPIN DATE USER N open|closed: a completed or open split into N lots.
split() {
  pid "$1"; local parent=$id n=$4 state=$5 i share status=L
  [ "$state" = open ] && status=""
  task $TK_SPLIT "$3" "$2"
  retire $parent "$2"
  trans $parent $TT_RETIRE P closed
  share=$((P_ACRES[parent] / n))
  for ((i = 0; i < n; i++)); do
    child_of $parent $share "$2" "$status" "SPLIT FROM"
    trans $id $TT_ADD C closed
    trans $id $TT_LINK L "$state"
  done
}

# combine DATE USER PIN...: the parents become one new lot in the first one's block.
combine() {
  local date=$1 user=$2 total=0 first="" p
  shift 2
  task $TK_COMBINE "$user" "$date"
  for p in "$@"; do
    pid "$p"; [ -z "$first" ] && first=$id
    retire $id "$date"
    trans $id $TT_RETIRE P closed
    total=$((total + P_ACRES[id]))
  done
  child_of $first $total "$date" L "COMBINED FROM"
  trans $id $TT_ADD C closed
  trans $id $TT_LINK L closed
}

# Condominiums: a lot turned into a common area with units, and units added
# to it later (still waiting for the map to link the new units).
condo() { # condo PARENTPIN DATE USER UNITS open|closed
  pid "$1"; local parent=$id units=$4 state=$5 u status=L
  [ "$state" = open ] && status=""
  task $TK_ADDCONDO "$3" "$2"
  retire $parent "$2"
  trans $parent $TT_RETIRE P closed
  local ppin=${P_PIN[parent]}
  local t=${ppin:0:2} s=${ppin:2:2} b=${ppin:4:3}
  next_lot $t $s $b
  local sub=${BLOCK_SUB[$t$s$b]} base=$t$s$b$lot
  new_parcel "${base}000" 1 Y "$status" "${P_ACRES[parent]}" "$sub" \
    "COMMON AREA, $sub CONDOMINIUM, LOT $((10#$lot)) BLOCK $((10#$b))" "$ppin" "$2" "${P_DOC[parent]}"
  header=$id
  trans $header $TT_ADD XH closed
  trans $header $TT_LINK L "$state"
  for ((u = 1; u <= units; u++)); do
    condo_unit $header "$2" "$status"
    trans $id $TT_ADD C closed
    trans $id $TT_LINK L "$state"
  done
}
condo_unit() { # condo_unit HEADERID DATE STATUS
  local hpin=${P_PIN[$1]} n
  n=$(( ${CONDO_UNITS[$1]:-0} + 1 )); CONDO_UNITS[$1]=$n
  local unit; printf -v unit '%03d' $n
  new_parcel "${hpin:0:10}$unit" 2 Y "$3" 0 "${P_SUB[$1]}" \
    "UNIT $n, ${P_SUB[$1]} CONDOMINIUM" "" "$2" "${P_DOC[$1]}"
  P_PARENTID[id]=$1 P_PARENTPIN[id]=$hpin
}
declare -A CONDO_UNITS

# The history, oldest first: task and parcel ids grow with time.
# Splits (one of them the first of three generations) and combinations.
split 0104001003000 "2023-02-14 09:12:00" 1 2 closed
attach "Deed BK 402 PG 17" "/srv/records/deeds/402-017.pdf" 1
attach "Survey of Lot 3 Block 1" "/srv/records/surveys/2023-014.pdf" 3
gen1=$id # its second lot
split 0104002005000 "2023-03-02 10:40:00" 2 3 closed
split 0111003002000 "2023-04-19 14:05:00" 1 2 closed
combine "2023-05-10 10:00:00" 2 0111001001000 0111001002000 0111001003000
split 0207001004000 "2023-06-07 08:55:00" 3 2 closed
split 0216004001000 "2023-07-21 11:30:00" 2 3 closed

# A lot turned into a condominium: a common area with units.
condo 0104003004000 "2023-08-15 13:00:00" 2 8 closed
attach "Condominium Plat, Lot 4 Block 3" "/srv/records/plats/HP-2023.tif" 2
harbor=$header

split 0230002006000 "2023-09-12 15:45:00" 1 2 closed
combine "2023-10-03 16:10:00" 3 0207003007000 0207003008000

# Retirements; one of the parcels is brought back later.
for p in 0111004006000 0216002003000 0230004002000; do
  pid $p
  task $TK_RETIRE 2 "2023-11-08 09:30:00"
  retire $id "2023-11-08 09:30:00"
  trans $id $TT_RETIRE P closed
done

# The second generation of the first split.
split "${P_PIN[gen1]}" "2024-01-22 09:00:00" 2 2 closed
gen2=$id

pid 0216002003000
task $TK_UNRETIRE 1 "2024-02-26 10:15:00"
P_ACTIVE[id]=Y P_STATUS[id]=L P_MODDATE[id]="2024-02-26 10:15:00"
trans $id $TT_UNRETIRE P closed

# Two lots of the split of 0104002005000 combined again.
split_children=()
for ((i = 1; i <= parcels; i++)); do
  [ "${P_OLD[i]}" = 0104002005000 ] && split_children+=("${P_PIN[i]}")
done
combine "2024-03-18 11:45:00" 1 "${split_children[0]}" "${split_children[1]}"

# Parcels added in error and deleted the next day (their transactions stay).
task $TK_ADD 3 "2024-04-02 14:00:00"
deleted=()
for l in 901 902; do
  new_parcel "0111004${l}000" 3 Y "" 250 "${BLOCK_SUB[0111004]}" "ENTERED IN ERROR" "" \
    "2024-04-02 14:00:00" ""
  trans $id $TT_ADD C closed
  trans $id $TT_LINK L closed
  deleted+=("0111004${l}000")
done
task $TK_DELETE 3 "2024-04-03 08:20:00"
attach "Site photo, O'Brien lane" "/srv/records/photos/IMG_0412.jpg" 5
for p in "${deleted[@]}"; do pid $p; trans $id $TT_DELETE P closed; done

condo 0216001002000 "2024-05-09 10:30:00" 3 6 closed

# A lot-line adjustment through a pivot parcel: two lots in, a pivot, two out.
task $TK_LOTLINE 1 "2024-06-12 09:40:00"
attach "Lot Line Adjustment Survey" "/srv/records/surveys/2024-088.pdf" 3
attach "Order No. 24-117" "/srv/records/orders/24-117.pdf" 4
pid 0230003001000; a=$id; pid 0230003002000; b2=$id
retire $a "2024-06-12 09:40:00"; trans $a $TT_RETIRE P closed
retire $b2 "2024-06-12 09:40:00"; trans $b2 $TT_RETIRE P closed
next_lot 02 30 003
new_parcel "0230003${lot}000" 3 N "" $((P_ACRES[a] + P_ACRES[b2])) "${BLOCK_SUB[0230003]}" \
  "PIVOT FOR LOT LINE ADJUSTMENT, LOTS 1 AND 2 BLOCK 3" "" "2024-06-12 09:40:00" ""
trans $id $TT_ADD XP closed
pivot=$id
for share in $((P_ACRES[a] * 3 / 4)) $((P_ACRES[pivot] - P_ACRES[a] * 3 / 4)); do
  child_of $a $share "2024-06-12 09:40:00" L "ADJUSTED FROM"
  trans $id $TT_ADD C closed
  trans $id $TT_LINK L closed
done

# The third generation of the first split.
split "${P_PIN[gen2]}" "2024-08-05 13:20:00" 3 3 closed

# A boundary adjustment: one lot gives way, its neighbour survives with more
# land, and a remnant becomes a new lot.
task $TK_BOUNDARY 3 "2024-09-30 11:05:00"
pid 0207004003000; retire $id "2024-09-30 11:05:00"; trans $id $TT_RETIRE P closed
giver=$id
pid 0207004004000; trans $id $TT_BOUNDARY B closed
P_ACRES[id]=$((P_ACRES[id] + P_ACRES[giver] / 2)); P_MODDATE[id]="2024-09-30 11:05:00"
child_of $giver $((P_ACRES[giver] / 2)) "2024-09-30 11:05:00" L "REMNANT OF"
trans $id $TT_ADD C closed
trans $id $TT_LINK L closed

# New parcels without parents: a new block.
task $TK_ADD 1 "2024-11-14 08:30:00"
BLOCK_SUB[0230005]="ZEPHYR ACRES"
for l in 001 002 003; do
  new_parcel "0230005${l}000" 3 Y L $((900 + 10#$l * 75)) "ZEPHYR ACRES" \
    "LOT $((10#$l)) BLOCK 5 ZEPHYR ACRES" "" "2024-11-14 08:30:00" "BK 512 PG 77"
  trans $id $TT_ADD C closed
  trans $id $TT_LINK L closed
done
BLOCK_MAX[0230005]=3

# Open work: tasks waiting for the map. A linked parcel whose retirement the
# map has not done yet (its RETIRE transaction open, the parcel still active),
# new condominium units, a split and new lots still to be linked.
pid 0207002005000
task $TK_RETIRE 3 "2025-10-27 14:02:00"
P_STATUS[id]=L
trans $id $TT_RETIRE P open

task $TK_ADDCONDOUNITS 2 "2025-11-03 15:20:00"
trans $harbor $TT_MODIFY XH closed
for u in 1 2; do
  condo_unit $harbor "2025-11-03 15:20:00" ""
  trans $id $TT_ADD C closed
  trans $id $TT_LINK L open
done

split 0111002004000 "2025-11-20 09:45:00" 3 2 open

task $TK_ADD 2 "2025-12-01 10:10:00"
for l in 004 005; do
  new_parcel "0230005${l}000" 3 Y "" $((1100 + 10#$l * 40)) "ZEPHYR ACRES" \
    "LOT $((10#$l)) BLOCK 5 ZEPHYR ACRES" "" "2025-12-01 10:10:00" "BK 530 PG 12"
  trans $id $TT_ADD C closed
  trans $id $TT_LINK L open
done
BLOCK_MAX[0230005]=5


# ------------------------------------------------------------------ write
{
  echo "-- Rows of the sample project \"Sample County\". Made by generate-data.sh; do not edit."
  echo "--"
  echo "-- One placeholder, replaced by the loader: {{SCHEMA.}} in the PARCELTABLE"
  echo "-- setup value stands for the project's schema and a dot on PostgreSQL, and"
  echo "-- for nothing on SQLite."
  echo

  echo "INSERT INTO \"Users\" (\"UserName\", \"Machine\") VALUES"
  echo "  ('kdawson', 'MARROWBY'),"
  echo "  ('rpatel', 'MARROWBY'),"
  echo "  ('tnguyen', 'MARROWBY');"
  echo

  echo "INSERT INTO \"TransTypes\" (\"Name\", \"Condition\", \"Image\", \"System\") VALUES"
  echo "  ('ADD', 'New parcel', 1, 1),"
  echo "  ('DELETE', 'Parcel removed from the register', 2, 1),"
  echo "  ('RETIRE', 'Parcel retired', 4, 1),"
  echo "  ('UNRETIRE', 'Retired parcel made active again', 5, 1),"
  echo "  ('LINK', 'Parcel linked to the map', 6, 1),"
  echo "  ('MODIFY', 'Attributes changed', 3, 1),"
  echo "  ('BOUNDARY CHANGE', 'Boundary of a surviving parcel changed', 103, 0),"
  echo "  ('REMAP', 'Parcel redrawn on the map', 104, 0);"
  echo

  echo "INSERT INTO \"TaskTypes\" (\"Name\", \"Alias\", \"Disabled\", \"ParentsMin\", \"ParentsMax\","
  echo "  \"PTransID\", \"ChildrenMin\", \"ChildrenMax\", \"CTransID\", \"Pivot\", \"FieldValues\","
  echo "  \"DefaultType\", \"System\", \"RetireParents\", \"CloneParent\") VALUES"
  echo "  ('ADD', 'Add Parcels', 0, 0, 0, $TT_ADD, 1, 99, $TT_ADD, 0, NULL, 1, 1, 0, 0),"
  echo "  ('DELETE', 'Delete Parcels', 0, 1, 99, $TT_DELETE, 0, 0, 0, 0, NULL, 0, 1, 0, 0),"
  echo "  ('RETIRE', 'Retire Parcels', 0, 1, 99, $TT_RETIRE, 0, 0, 0, 0, NULL, 0, 1, 1, 0),"
  echo "  ('UNRETIRE', 'Un-retire Parcels', 0, 1, 99, $TT_UNRETIRE, 0, 0, 0, 0, NULL, 0, 1, 0, 0),"
  echo "  ('ADD CONDO', 'Add Condominium', 0, 0, 1, $TT_RETIRE, 1, 200, $TT_ADD, 0, NULL, 0, 1, 1, 1),"
  echo "  ('ADD CONDO UNITS', 'Add Condominium Units', 0, 1, 1, $TT_MODIFY, 1, 200, $TT_ADD, 0, NULL, 0, 1, 0, 1),"
  echo "  ('SPLIT', 'Split', 0, 1, 1, $TT_RETIRE, 2, 99, $TT_ADD, 0, NULL, 1, 0, 1, 1),"
  echo "  ('COMBINE', 'Combination', 0, 2, 99, $TT_RETIRE, 1, 1, $TT_ADD, 0, NULL, 1, 0, 1, 1),"
  echo "  ('LOT LINE ADJUSTMENT', 'Lot Line Adjustment', 0, 2, 2, $TT_RETIRE, 2, 2, $TT_ADD, 1, NULL, 0, 0, 1, 0),"
  echo "  ('BOUNDARY ADJUSTMENT', 'Boundary Adjustment', 0, 1, 2, $TT_RETIRE, 1, 2, $TT_ADD, 0, NULL, 0, 0, 1, 0),"
  echo "  ('CHANGE STATUS', 'Retire Or Un-retire', 0, 1, 99, -1, 0, 0, 0, 0, NULL, 0, 0, 0, 0),"
  echo "  ('Custom', 'Custom', 0, 0, 99, $TT_MODIFY, 0, 99, $TT_ADD, 0, NULL, 0, 1, 0, 0),"
  echo "  ('REVIEW', 'Field Review', 1, 1, 1, $TT_MODIFY, 0, 0, 0, 0, NULL, 0, 0, 0, 0);"
  echo

  echo "INSERT INTO \"AttachmentTypes\" (\"Name\") VALUES"
  echo "  ('Deed'), ('Plat'), ('Survey'), ('Court Order'), ('Photograph');"
  echo

  # Parcels in id order, fifty rows a statement.
  cols='"PIN", "PARENTID", "PARENTPIN", "PARCELTYPE", "ESRIPARCELTYPE", "TOTACRES", "ACTIVE", "STATUS", "SUBNAME", "OLD", "LEGAL", "RESEARCH", "CANTLOCATE", "DELIVERED", "AG", "ACTDATE", "MODDATE", "DOCUMENT", "REMARKS"'
  for ((i = 1; i <= parcels; i++)); do
    if (((i - 1) % 50 == 0)); then
      echo "INSERT INTO \"PARCELS\" ($cols) VALUES"
    fi
    row="("
    for col in P_PIN P_PARENTID P_PARENTPIN P_TYPE P_ESRI P_ACRES P_ACTIVE P_STATUS P_SUB P_OLD \
      P_LEGAL P_RESEARCH P_CANTLOCATE P_DELIVERED P_AG P_ACTDATE P_MODDATE P_DOC P_REMARKS; do
      declare -n cell="$col"
      case $col in
        P_PARENTID | P_TYPE | P_ESRI) qv=${cell[i]:-NULL} ;;
        P_ACRES) acres_text "${cell[i]}"; qv=$acres ;;
        *) q "${cell[i]}" ;;
      esac
      unset -n cell
      [ "$col" = P_PIN ] && row+="$qv" || row+=", $qv"
    done
    row+=")"
    if ((i % 50 == 0 || i == parcels)); then echo "  $row;"; echo; else echo "  $row,"; fi
  done

  guid_seed=7
  for ((k = 1; k <= tasks; k++)); do
    if (((k - 1) % 50 == 0)); then
      echo "INSERT INTO \"Tasks\" (\"Type\", \"Genesis\", \"GUID\", \"UserOpen\", \"TimeOpen\", \"IsNumber\", \"Status\") VALUES"
    fi
    guid_seed=$(((guid_seed * 6364136223846793005 + 1442695040888963407) & 0x7fffffffffffffff))
    printf -v guid '%016X%016X' $guid_seed $((guid_seed ^ (k * 2654435761)))
    row="(${K_TYPE[k]}, 'Brenvik', '$guid', ${K_USER[k]}, '${K_TIME[k]}', 0, '${K_STATUS[k]}')"
    if ((k % 50 == 0 || k == tasks)); then echo "  $row;"; echo; else echo "  $row,"; fi
  done

  n=${#trans_rows[@]}
  for ((i = 0; i < n; i++)); do
    if ((i % 50 == 0)); then
      echo "INSERT INTO \"Transactions\" (\"TaskID\", \"MasterID\", \"TypeID\", \"PIN\", \"Role\", \"UserCloseID\", \"TimeClose\") VALUES"
    fi
    if (((i + 1) % 50 == 0 || i == n - 1)); then echo "  ${trans_rows[i]};"; echo; else echo "  ${trans_rows[i]},"; fi
  done

  echo "INSERT INTO \"Attachments\" (\"TaskID\", \"Name\", \"DateAttached\", \"Image\", \"TypeID\", \"MasterID\") VALUES"
  n=${#attach_rows[@]}
  for ((i = 0; i < n; i++)); do
    if ((i == n - 1)); then echo "  ${attach_rows[i]};"; else echo "  ${attach_rows[i]},"; fi
  done
  echo

  echo "-- The parcels entered in error, removed by the DELETE task."
  echo "DELETE FROM \"PARCELS\" WHERE \"PIN\" IN ($(printf "'%s'," "${deleted[@]}" | sed 's/,$//'));"
} >"$out"
