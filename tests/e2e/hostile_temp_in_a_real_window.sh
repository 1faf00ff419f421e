#!/usr/bin/env bash
# The real program in a real X server, on a folder whose "temp" is a link to the folder itself:
# select every photo, renumber with Alt+M, answer the error box, close; every photo must be as it
# was and nothing may have been written anywhere.
# Usage: hostile_temp_in_a_real_window.sh path/to/ostrel
set -euo pipefail
app=$1
source "$(dirname "$0")/real_window.sh"

PhotoFolder
mkdir "$work/elsewhere"
ln -s . "$folder/temp"
# Every item outside the settings with its kind, size, time and name, and every photo's contents.
snapshot() {
  (cd "$work" && find . \( -path ./config -o -path ./state \) -prune -o -print0 | sort -z |
    xargs -0 ls -ld --time-style=+%s.%N | awk '{print $1, $5, $6, $7, $8, $9}')
  cat "$folder"/*.JPG
}
before=$(snapshot)

RealWindow "$app" '
  xdotool mousemove 250 "$(row 0)" click 1
  xdotool key ctrl+a
  amount
  xdotool key ctrl+a type 1
  xdotool key alt+m
  sleep 1
  xdotool key Return
  sleep 0.3
'

after=$(snapshot)
if [[ "$before" != "$after" ]]; then
  diff <(echo "$before") <(echo "$after") || true
  echo "the folder changed"
  exit 1
fi
grep -q "^Dir=$folder\$" "$work/config/videvu.ini" || { echo "the program did not close normally"; exit 1; }
echo "end to end: a temp that is a link changed nothing"
