#!/usr/bin/env bash
# Makes docs/screenshot.png: the window under Xvfb over a folder of camera-like names, two of them
# selected with real mouse clicks and the renumbering preview showing. Needs a release build.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d /tmp/ostrel-shot.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/photos/2024 旅行" "$work/config"
for n in 0098 0099 0100 0101 0102 0103; do echo jpeg >"$work/photos/2024 旅行/IMG_$n.JPG"; done
echo notes >"$work/photos/2024 旅行/readme.txt"
printf '[videvu]\nDir=%s\n' "$work/photos/2024 旅行" >"$work/config/videvu.ini"

XDG_CONFIG_HOME="$work/config" xvfb-run -a -s "-screen 0 640x520x24" bash -c '
  build/release/src/app/ostrel & app=$!
  for _ in $(seq 50); do xdotool search --name "^Ostrel$" >/dev/null 2>&1 && break; sleep 0.2; done
  sleep 1
  # The window opens at 10,10 without a window manager. File list rows are 16 pixels from the
  # top of the list (192, 32 below the 22-pixel menu bar); the amount field is on the first page.
  xdotool mousemove $((10 + 230)) $((10 + 22 + 32 + 8 + 16 * 1)) click 1
  xdotool keydown ctrl mousemove $((10 + 230)) $((10 + 22 + 32 + 8 + 16 * 3)) click 1 keyup ctrl
  xdotool mousemove $((10 + 8 + 300)) $((10 + 22 + 192 + 30 + 12)) click 1
  xdotool key ctrl+a type "5"
  sleep 0.5
  import -window root -crop 405x470+0+0 docs/screenshot.png
  kill $app'
echo "docs/screenshot.png written"
