#!/usr/bin/env bash
# The real program in a real X server: select two photos with the mouse, type an amount, convert
# with Alt+M, close with Alt+F X, then check the copies in temp/ and the settings written.
# Usage: renumber_in_a_real_window.sh path/to/ostrel
set -euo pipefail
app=$1
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "[  SKIPPED ] $tool is not installed"; exit 0; }
done

work=$(mktemp -d /tmp/ostrel-e2e.XXXXXX)
trap 'rm -rf "$work"' EXIT
folder="$work/photos"
mkdir -p "$folder" "$work/config"
for n in 0098 0099 0100 0101; do echo "photo $n" >"$folder/IMG_$n.JPG"; done
printf '[videvu]\nDir=%s\n' "$folder" >"$work/config/videvu.ini"

# A real X window, whatever platform the other tests are told to use.
export QT_QPA_PLATFORM=xcb
# Under the sanitizers: the X keyboard library hands strndup an unterminated buffer, and the
# display libraries keep what they allocate; neither is ours to mend.
export XDG_CONFIG_HOME="$work/config"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0:intercept_strndup=0:strict_string_checks=0"
xvfb-run -a -s "-screen 0 640x520x24" bash -c '
  set -e
  "$0" & app=$!
  for _ in $(seq 100); do id=$(xdotool search --name "^Ostrel$" 2>/dev/null | head -1) && [ -n "$id" ] && break; sleep 0.1; done
  sleep 1
  # Without a window manager the window opens at 10,10; below its 22-pixel menu bar the file
  # list starts at 32, with rows of 16 pixels, and the amount field at 264, 192 + tab bar + 12.
  menu=22
  row() { echo $((10 + menu + 32 + 2 + 16 * $1 + 8)); }
  xdotool mousemove 250 "$(row 1)" click 1
  xdotool keydown ctrl mousemove 250 "$(row 3)" click 1 keyup ctrl
  xdotool mousemove $((10 + 8 + 264 + 20)) $((10 + menu + 192 + 22 + 12 + 10)) click 1
  xdotool key ctrl+a type 5
  xdotool key alt+m
  sleep 1
  xdotool key alt+f
  sleep 0.3
  xdotool key x
  for _ in $(seq 50); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
  kill $app 2>/dev/null || true
' "$app"

copies=$(ls "$folder/temp" 2>/dev/null | tr '\n' ' ')
if [[ "$copies" != "IMG_0104.JPG IMG_0106.JPG " ]]; then
  echo "expected the copies IMG_0104.JPG and IMG_0106.JPG in temp/, found: '$copies'"
  exit 1
fi
[[ "$(cat "$folder/temp/IMG_0106.JPG")" == "photo 0101" ]] || { echo "wrong contents"; exit 1; }
grep -q "^Dir=$folder\$" "$work/config/videvu.ini" || { echo "settings not written at close"; exit 1; }
echo "end to end: copies and settings as expected"
