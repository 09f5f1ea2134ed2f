#!/usr/bin/env bash
# Takes docs/main-window.png: the real program on a virtual X screen (Xvfb), logged in to the
# demo database through the Access login, with a query's result in the grid.
#
#   scripts/screenshot-main-window.sh [build-dir]      (default: build)
#
# Needs xvfb, xdotool and imagemagick; builds nothing (run scripts/build.sh first).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$repo/build}")
exe="$build/src/quorvex"
[ -x "$exe" ] || { echo "screenshot: $exe is missing; build first" >&2; exit 1; }
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshot: $tool is missing" >&2; exit 1; }
done
"$repo/scripts/make-demo-db.sh"
out="$repo/docs/main-window.png"
mkdir -p "$(dirname "$out")"

# A working directory of its own: its "ini.ini" remembers the Access kind and the demo file,
# so both dialogs open filled in and Enter logs in.
work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
printf '[DATEBASE]\r\nTYPE=ACCESS\r\n[ACC]\r\nDBNAME=%s\r\n[WIN]\r\nRESULTSHOW=GRID\r\n' \
  "$repo/samples/demo.db" > "$work/ini.ini"

Xvfb "$display" -screen 0 1280x860x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# Waits for a window whose title matches, and gives it the keyboard.
focus() {
  local id
  id=$(xdotool search --sync --onlyvisible --name "$1" | tail -1)
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  sleep 0.5
  echo "$id"
}

(cd "$work" && exec env LC_CTYPE=C.UTF-8 LANG=C.UTF-8 "$exe") &
app=$!

focus '请选择' >/dev/null            # the database-kind dialog: Access is chosen
xdotool key Return
focus 'Access' >/dev/null            # the Access login: the demo file is filled in
xdotool key Return
main=$(focus 'Quorvex')
xdotool windowsize --sync "$main" 1280 860 2>/dev/null || true
sleep 1

# The query, typed into the editor (which has the focus), selected and run with F5.
xdotool type --delay 5 'SELECT e.id, e.姓名, e.name_en, d.名称 AS 部门, e.hire_date, e.salary, e.bonus, e.email FROM employees e JOIN 部门 d ON d.部门编号 = e.部门编号 ORDER BY e.id'
xdotool key ctrl+a F5
sleep 2

import -window "$main" "$out"
echo "screenshot: wrote $out"
