#!/usr/bin/env bash
# The real program in a real X server, on a folder whose "temp" is a link to the folder itself:
# select every photo, renumber with Alt+M, answer the error box, close; every photo must be as it
# was and nothing may have been written anywhere.
# Usage: hostile_temp_in_a_real_window.sh path/to/ostrel
set -euo pipefail
app=$1
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "[  SKIPPED ] $tool is not installed"; exit 0; }
done

work=$(mktemp -d /tmp/ostrel-e2e.XXXXXX)
trap 'rm -rf "$work"' EXIT
folder="$work/photos"
mkdir -p "$folder" "$work/config" "$work/elsewhere"
for n in 0098 0099 0100 0101; do echo "photo $n" >"$folder/IMG_$n.JPG"; done
ln -s . "$folder/temp"
printf '[videvu]\nDir=%s\n' "$folder" >"$work/config/videvu.ini"
before=$(cd "$work" && find . -path ./config -prune -o -print0 | sort -z | xargs -0 ls -ld --time-style=+%s.%N | awk '{print $1, $5, $6, $7, $8, $9}'; cat "$folder"/*.JPG)

export QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME="$work/config"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0:intercept_strndup=0:strict_string_checks=0"
xvfb-run -a -s "-screen 0 640x520x24" bash -c '
  set -e
  "$0" & app=$!
  for _ in $(seq 100); do id=$(xdotool search --name "^Ostrel$" 2>/dev/null | head -1) && [ -n "$id" ] && break; sleep 0.1; done
  sleep 1
  menu=22
  row() { echo $((10 + menu + 32 + 2 + 16 * $1 + 8)); }
  xdotool mousemove 250 "$(row 0)" click 1
  xdotool key ctrl+a
  xdotool mousemove $((10 + 8 + 264 + 20)) $((10 + menu + 192 + 22 + 12 + 10)) click 1
  xdotool key ctrl+a type 1
  xdotool key alt+m
  sleep 1
  xdotool key Return
  sleep 0.3
  xdotool key alt+f
  sleep 0.3
  xdotool key x
  for _ in $(seq 50); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
  kill $app 2>/dev/null || true
' "$app"

after=$(cd "$work" && find . -path ./config -prune -o -print0 | sort -z | xargs -0 ls -ld --time-style=+%s.%N | awk '{print $1, $5, $6, $7, $8, $9}'; cat "$folder"/*.JPG)
if [[ "$before" != "$after" ]]; then
  diff <(echo "$before") <(echo "$after") || true
  echo "the folder changed"
  exit 1
fi
grep -q "^Dir=$folder\$" "$work/config/videvu.ini" || { echo "the program did not close normally"; exit 1; }
echo "end to end: a temp that is a link changed nothing"
