#!/usr/bin/env bash
# Shows the database-kind dialog of the built program in a real X server (Xvfb on :99, or on
# $QUORVEX_DISPLAY) and saves a screenshot of it: docs/kind-dialog.png, or the file named by the
# first argument. The program is ./build/src/quorvex (or under $QUORVEX_BUILD_DIR).
# Needs xvfb, xdotool and imagemagick; with openbox installed the window gets its title bar.
# The program runs in a temporary current directory with a temporary configuration folder, so
# no settings of yours are read or written.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
program=${QUORVEX_BUILD_DIR:-$repo/build}/src/quorvex
out=$(realpath -m "${1:-$repo/docs/kind-dialog.png}")
export DISPLAY=${QUORVEX_DISPLAY:-:99}
[ -x "$program" ] || { echo "screenshot: build the program first ($program)" >&2; exit 1; }
if [ -e "/tmp/.X${DISPLAY#:}-lock" ]; then
  echo "screenshot: display $DISPLAY is in use; set QUORVEX_DISPLAY to a free one" >&2; exit 1
fi

work=$(mktemp -d /tmp/quorvex-shot.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$DISPLAY" -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "screenshot: Xvfb did not start" >&2; exit 1; }

if command -v openbox >/dev/null; then
  HOME="$work" openbox --sm-disable >"$work/wm.log" 2>&1 &
  pids+=($!)
  sleep 1
fi

# A settings file that preselects Access, as after a first visit to the demo database.
printf '[DATEBASE]\r\nTYPE=ACCESS\r\n' >"$work/ini.ini"
(cd "$work" && exec env LC_CTYPE=C.UTF-8 XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
   "$program" >"$work/quorvex.log" 2>&1) &
pids+=($!)

title="请选择您要连接的数据库"
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "screenshot: the dialog did not appear" >&2; cat "$work/quorvex.log" >&2; exit 1; }
sleep 1   # let it paint

# The dialog with its frame: the frame window is the top-level child of the root holding it.
frame=$(xwininfo -id "$window" -children | awk '/Parent window id/ {print $4}')
root=$(xwininfo -root | awk '/Window id:/ {print $4}')
[ "$frame" = "$root" ] && frame=$window
mkdir -p "$(dirname "$out")"
import -window "$frame" "$out"
echo "screenshot: saved $out"
