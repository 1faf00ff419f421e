#!/usr/bin/env bash
# The real program in a real X server: select two photos with the mouse, type an amount, convert
# with Alt+M, close with Alt+F X, then check the copies in temp/ and the settings written; and that
# the window carries the program's icon and the window class its desktop entry names.
# Usage: renumber_in_a_real_window.sh path/to/ostrel
set -euo pipefail
app=$1
source "$(dirname "$0")/real_window.sh"

PhotoFolder
RealWindow "$app" '
  if command -v xprop >/dev/null; then
    # Of the windows of that name (a slow start may show an unmapped one first), the one with a
    # class; a while is given for it to be set.
    for _ in $(seq 50); do
      for window in $(xdotool search --name "^Ostrel$" 2>/dev/null); do
        xprop -id "$window" -notype WM_CLASS _NET_WM_ICON | cut -c1-80 >"$XDG_STATE_HOME/xprop"
        grep -q "^WM_CLASS = " "$XDG_STATE_HOME/xprop" && break 2
      done
      sleep 0.1
    done
  fi
  xdotool mousemove 250 "$(row 1)" click 1
  xdotool keydown ctrl mousemove 250 "$(row 3)" click 1 keyup ctrl
  amount
  xdotool key ctrl+a type 5
  xdotool key alt+m
  sleep 1
'

copies=$(ls "$folder/temp" 2>/dev/null | tr '\n' ' ')
if [[ "$copies" != "IMG_0104.JPG IMG_0106.JPG " ]]; then
  echo "expected the copies IMG_0104.JPG and IMG_0106.JPG in temp/, found: '$copies'"
  exit 1
fi
[[ "$(cat "$folder/temp/IMG_0106.JPG")" == "photo 0101" ]] || { echo "wrong contents"; exit 1; }
grep -q "^Dir=$folder\$" "$work/config/videvu.ini" || { echo "settings not written at close"; exit 1; }
if [[ ! -e "$work/state/xprop" ]]; then
  echo "end to end: copies and settings as expected (xprop is not installed: window class unchecked)"
  exit 0
fi
entry="$(dirname "$0")/../../data/io.github.ostrel.Ostrel.desktop"
class=$(sed -n 's/^StartupWMClass=//p' "$entry")
grep -q "^WM_CLASS = \"[^\"]*\", \"$class\"\$" "$work/state/xprop" ||
  { echo "the window's class is not '$class':"; cat "$work/state/xprop"; exit 1; }
grep -q "^_NET_WM_ICON = " "$work/state/xprop" ||
  { echo "the window has no icon:"; cat "$work/state/xprop"; exit 1; }
echo "end to end: copies and settings as expected, window class $class with its icon"
