#!/usr/bin/env bash
# Fails when a file under src/ includes a header of a room above its own. Rooms from the bottom:
# platform, data, common, ui, lookup, controls, the program's windows and jobs (one level: accounts,
# printing, mail, maps, articles, startup), app. Rooms of one level use each other only along the
# links listed in `allowed` (one way each); any other reach goes through an interface app installs. Inside accounts each folder is a room of its own (card, list, propagation,
# contacts): the others use the card, the card never uses them. Inside printing each folder is a
# room too: vouchers may use tools and reports, tools may use reports, never the reverse.
set -uo pipefail
cd "$(dirname "$0")/../src" || exit 2
declare -A level=([platform]=0 [data]=1 [common]=2 [ui]=3 [lookup]=4 [controls]=5
                  [accounts]=6 [printing]=6 [mail]=6 [maps]=6 [articles]=6 [startup]=6 [app]=7)
status=0
# The room of a path: its first folder, or its first two under accounts and printing.
# (Into the variable ROOM: no subshell per include.)
room() {
  ROOM=${1%%/*}
  if [[ ( "$ROOM" == accounts || "$ROOM" == printing ) && "$1" == "$ROOM"/*/* ]]; then
    local rest=${1#"$ROOM"/}
    ROOM=$ROOM/${rest%%/*}
  fi
}
declare -A printing_rank=([printing/reports]=0 [printing/tools]=1 [printing/vouchers]=2)
declare -A sideways=()
declare -A allowed=([accounts>startup]=1 [mail>printing]=1 [articles>accounts]=1)
while IFS= read -r line; do
  file=${line%%:*}
  header=$(sed -E 's/.*#include[[:space:]]*"([^"]+)".*/\1/' <<<"${line#*:}")
  room "$file"; from=$ROOM
  room "$header"; to=$ROOM
  [[ "$header" == */* ]] || continue          # a header beside the file
  [[ -n "${level[${to%%/*}]+x}" ]] || continue      # not one of our rooms
  if [[ -z "${level[${from%%/*}]+x}" ]]; then
    echo "room not in the order: $from ($file)"; status=1; continue
  fi
  if (( level[${to%%/*}] > level[${from%%/*}] )); then
    echo "$file includes $header: room '$to' is above '$from'"; status=1
  elif [[ "$from" == accounts/card && "$to" == accounts/* && "$to" != accounts/card ]]; then
    echo "$file includes $header: the card uses no other room of accounts ('$to')"; status=1
  elif [[ "$from" == printing/* && "$to" == printing/* && "$to" != "$from" ]] &&
       (( ${printing_rank[$to]:-9} > ${printing_rank[$from]:-9} )); then
    echo "$file includes $header: '$from' may not use '$to'"; status=1
  elif [[ "$to" != "$from" ]] && (( level[${to%%/*}] == level[${from%%/*}] )); then
    sideways["$from>$to"]=$file
    if [[ "${to%%/*}" != "${from%%/*}" && -z "${allowed[${from%%/*}>${to%%/*}]+x}" ]]; then
      echo "$file includes $header: '${from%%/*}' may not use '${to%%/*}' (not an allowed link of one level)"; status=1
    fi
  fi
done < <(grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#include[[:space:]]*"' . | sed 's#^\./##; s#:[0-9]*:#:#')
for k in "${!sideways[@]}"; do
  from=${k%%>*}; to=${k##*>}
  if [[ -n "${sideways[$to>$from]+x}" && "$from" < "$to" ]]; then
    echo "rooms '$from' and '$to' include each other (${sideways[$k]}, ${sideways[$to>$from]})"; status=1
  fi
done
[[ $status -eq 0 ]] && echo "includes point down: ok"
exit $status
