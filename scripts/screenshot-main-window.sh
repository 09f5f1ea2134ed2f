#!/usr/bin/env bash
# Takes docs/main-window.png (or the file named by the first argument): the built program in a
# real X server (Xvfb on :98, or on $QUORVEX_DISPLAY), logged in to the demo database through
# the Access login, with a query's result in the grid. The program is ./build/src/quorvex (or
# under $QUORVEX_BUILD_DIR). Needs xvfb, xdotool and imagemagick; with openbox installed the
# window gets its title bar. The program runs in a temporary current directory with a temporary
# configuration folder, so no settings of yours are read or written.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
program=${QUORVEX_BUILD_DIR:-$repo/build}/src/quorvex
out=$(realpath -m "${1:-$repo/docs/main-window.png}")
export DISPLAY=${QUORVEX_DISPLAY:-:98}
[ -x "$program" ] || { echo "screenshot: build the program first ($program)" >&2; exit 1; }
for tool in Xvfb xdotool xwininfo import; do
  command -v "$tool" >/dev/null || { echo "screenshot: $tool is missing" >&2; exit 1; }
done
if [ -e "/tmp/.X${DISPLAY#:}-lock" ]; then
  echo "screenshot: display $DISPLAY is in use; set QUORVEX_DISPLAY to a free one" >&2; exit 1
fi
"$repo/scripts/make-demo-db.sh"

work=$(mktemp -d /tmp/quorvex-shot.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$DISPLAY" -screen 0 1280x860x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "screenshot: Xvfb did not start" >&2; exit 1; }
if command -v openbox >/dev/null; then
  HOME="$work" openbox --sm-disable >"$work/wm.log" 2>&1 &
  pids+=($!)
  sleep 1
fi

# The settings remember the Access kind and the demo file: both dialogs open filled in, and
# Enter goes on in each.
printf '[DATEBASE]\r\nTYPE=ACCESS\r\n[ACC]\r\nDBNAME=%s\r\n[WIN]\r\nRESULTSHOW=GRID\r\n' \
  "$repo/samples/demo.db" >"$work/ini.ini"
(cd "$work" && exec env LC_CTYPE=C.UTF-8 XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
   "$program" >"$work/quorvex.log" 2>&1) &
pids+=($!)

# Waits for a visible window whose title holds $1, gives it the keyboard, prints its id.
window_of() {
  local window=""
  for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "screenshot: no window \"$1\"" >&2; cat "$work/quorvex.log" >&2; exit 1; }
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"
  sleep 0.5
  echo "$window"
}

window_of "请选择您要连接的数据库" >/dev/null
xdotool key Return
window_of "Access 登录" >/dev/null
xdotool key Return
main=$(window_of "New File - Quorvex")
xdotool windowsize --sync "$main" 1280 820 >/dev/null 2>&1 || true
sleep 1

# A query typed into the editor (it has the focus), selected and run with F5. (Typed in ASCII:
# xdotool drops Chinese characters now and then; the rows and headings bring the Chinese.)
xdotool type --delay 8 'SELECT * FROM employees ORDER BY id'
sleep 0.5
xdotool key ctrl+a
xdotool key F5
sleep 2

# The window with its frame: the frame window is the top-level child of the root holding it.
frame=$(xwininfo -id "$main" -children | awk '/Parent window id/ {print $4}')
root=$(xwininfo -root | awk '/Window id:/ {print $4}')
[ "$frame" = "$root" ] && frame=$main
mkdir -p "$(dirname "$out")"
import -window "$frame" "$out"
echo "screenshot: saved $out"
