#!/usr/bin/env bash
# Makes the pictures of docs/: the window under Xvfb over a folder of camera-like names, two of them
# selected with real mouse clicks and the renumbering preview showing (docs/screenshot.png, and
# docs/screenshot-en.png in English); and every window in both languages at 100 % and 200 %
# (docs/screens/LANG-SCALE-WINDOW.png), to see that no caption is clipped. Needs a release build
# (or OSTREL=path/to/ostrel).
set -euo pipefail
cd "$(dirname "$0")/.."
app=${OSTREL:-build/release/src/app/ostrel}
[[ -x $app ]] || { echo "make_screenshots: build the program first (cmake --build --preset release)" >&2; exit 1; }
work=$(mktemp -d /tmp/ostrel-shot.XXXXXX)
trap 'rm -rf "$work"' EXIT
folder="$work/photos/2024 travel"
mkdir -p "$folder" "$work/config" docs/screens
for n in 0098 0099 0100 0101 0102 0103; do echo jpeg >"$folder/IMG_$n.JPG"; done
echo notes >"$folder/readme.txt"
printf '[videvu]\nDir=%s\n' "$folder" >"$work/config/videvu.ini"

# shot LANG SCALE WINDOW KEY: the main window with two files selected and the amount 5, then KEY
# (none, or the key that opens another window: the list of new names, the guide, the about box).
shot() {
  local lang=$1 scale=$2 name=$3 key=$4 code=${1%%_*}
  XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" LANG=$lang LC_ALL=$lang \
    QT_SCALE_FACTOR=$scale SCALE=$scale KEY=$key APP=$app OUT="docs/screens/$code-$scale-$name.png" \
    xvfb-run -a -s "-screen 0 $((1100 * scale))x$((640 * scale))x24" bash -c '
    s=$SCALE
    $APP & app=$!
    for _ in $(seq 50); do xdotool search --name "^Ostrel$" >/dev/null 2>&1 && break; sleep 0.2; done
    sleep 1
    # The window opens at 10,10 without a window manager. File list rows are 16 pixels from the
    # top of the list (192, 32 below the menu bar); the amount field is on the first page.
    menu=$(( s == 1 ? 22 : 58 ))  # the menu bar grows with its font, not with the scale alone
    xdotool mousemove $((10 + 230 * s)) $((10 + menu + (32 + 8 + 16 * 1) * s)) click 1
    xdotool keydown ctrl mousemove $((10 + 230 * s)) $((10 + menu + (32 + 8 + 16 * 3) * s)) click 1 keyup ctrl
    xdotool mousemove $((10 + (8 + 300) * s)) $((10 + menu + (192 + 30 + 12) * s)) click 1
    xdotool key ctrl+a type "5"
    if [[ -n $KEY ]]; then xdotool key $KEY; fi
    sleep 1
    if [[ -z $KEY ]]; then
      import -window root -crop $((405 * s))x$((490 * s))+0+0 "$OUT"
    else
      import -window root "$OUT"
    fi
    kill $app'
}
for lang in ja_JP.UTF-8 en_US.UTF-8; do
  for scale in 1 2; do
    shot "$lang" "$scale" main ""
    shot "$lang" "$scale" list ctrl+l
    shot "$lang" "$scale" guide F1
    shot "$lang" "$scale" about "alt+h a"
  done
done
# The screens hold the whole display; the pictures for the README are the main window alone.
convert docs/screens/ja-1-main.png docs/screenshot.png
convert docs/screens/en-1-main.png docs/screenshot-en.png
echo "docs/screenshot.png, docs/screenshot-en.png and docs/screens/ written"
