# Sourced by the screenshot scripts: a real X server for the built program.
#   screen_start WIDTHxHEIGHT   starts Xvfb on $DISPLAY (and openbox when installed, for title
#                               bars) and makes $work, a temporary folder removed at exit.
#   screen_run_program          starts the program in $work with a temporary configuration.
#   screen_wait_window TITLE    waits for a window of that title, gives it the keyboard and
#                               prints its id.
#   screen_shot WINDOW FILE     saves the window with its frame.
for tool in Xvfb xdotool xdpyinfo xwininfo import; do
  command -v "$tool" >/dev/null || { echo "screenshot: $tool is missing" >&2; exit 1; }
done
[ -x "$program" ] || { echo "screenshot: build the program first ($program)" >&2; exit 1; }
if [ -e "/tmp/.X${DISPLAY#:}-lock" ]; then
  echo "screenshot: display $DISPLAY is in use; set QUORVEX_DISPLAY to a free one" >&2; exit 1
fi

work=$(mktemp -d /tmp/quorvex-shot.XXXXXX)
pids=()
screen_cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap screen_cleanup EXIT

screen_start() {
  Xvfb "$DISPLAY" -screen 0 "$1x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || { echo "screenshot: Xvfb did not start" >&2; exit 1; }
  if command -v openbox >/dev/null; then
    HOME="$work" openbox --sm-disable >"$work/wm.log" 2>&1 &
    pids+=($!)
    sleep 1
  fi
}

screen_run_program() {
  (cd "$work" && exec env LC_CTYPE=C.UTF-8 XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
     "$program" >"$work/quorvex.log" 2>&1) &
  pids+=($!)
}

screen_wait_window() {
  local window=""
  for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "screenshot: no window \"$1\" appeared" >&2; cat "$work/quorvex.log" >&2; exit 1; }
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"
  sleep 0.5
  echo "$window"
}

screen_shot() {
  # The frame window is the top-level child of the root that holds the window.
  local frame root
  frame=$(xwininfo -id "$1" -children | awk '/Parent window id/ {print $4}')
  root=$(xwininfo -root | awk '/Window id:/ {print $4}')
  [ "$frame" = "$root" ] && frame=$1
  mkdir -p "$(dirname "$2")"
  import -window "$frame" "$2"
  echo "screenshot: saved $2"
}
