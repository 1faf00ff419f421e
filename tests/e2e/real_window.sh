# Sourced by the end-to-end scripts: a real X server and the real program, driven by xdotool.
# PhotoFolder makes $work (removed at exit) with four photos in $folder, the settings opening the
# window on it, and the settings and the journal kept inside $work, never the user's own.
# RealWindow APP SCRIPT runs SCRIPT (bash, with $app the program's pid and row N giving the screen
# y of the file list's row N) once the window is up, then waits for the program to end.

for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "[  SKIPPED ] $tool is not installed"; exit 0; }
done

# A real X window, whatever platform the other tests are told to use. Under the sanitizers: the
# X keyboard library hands strndup an unterminated buffer, and the display libraries keep what
# they allocate; neither is ours to mend.
export QT_QPA_PLATFORM=xcb
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0:intercept_strndup=0:strict_string_checks=0"

RealWindow() {
  xvfb-run -a -s "-screen 0 640x520x24" bash -c '
    set -e
    "$0" & app=$!
    for _ in $(seq 200); do id=$(xdotool search --name "^Ostrel$" 2>/dev/null | head -1) && [ -n "$id" ] && break; sleep 0.1; done
    sleep 2
    # Without a window manager the window opens at 10,10; below its 22-pixel menu bar the file
    # list starts at 32, with rows of 16 pixels, and the amount field at 264, 192 + tab bar + 12.
    menu=22
    row() { echo $((10 + menu + 32 + 2 + 16 * $1 + 8)); }
    amount() { xdotool mousemove $((10 + 8 + 264 + 20)) $((10 + menu + 192 + 22 + 12 + 10)) click 1; }
    eval "$1"
    xdotool key alt+f
    sleep 0.3
    xdotool key x
    for _ in $(seq 50); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
    kill $app 2>/dev/null || true
  ' "$1" "$2"
}

PhotoFolder() {
  work=$(mktemp -d /tmp/ostrel-e2e.XXXXXX)
  trap 'rm -rf "$work"' EXIT
  folder="$work/photos"
  mkdir -p "$folder" "$work/config" "$work/state"
  for n in 0098 0099 0100 0101; do echo "photo $n" >"$folder/IMG_$n.JPG"; done
  printf '[videvu]\nDir=%s\n' "$folder" >"$work/config/videvu.ini"
  export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
}
