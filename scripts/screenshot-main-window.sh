#!/usr/bin/env bash
# Takes docs/main-window.png (or the file named by the first argument): the built program in a
# real X server (Xvfb on :98, or on $QUORVEX_DISPLAY), logged in to the demo database through
# the Access login, with a query's result in the grid. The program is ./build/src/quorvex (or
# under $QUORVEX_BUILD_DIR). Needs xvfb, xdotool, x11-utils and imagemagick; with openbox
# installed the window gets its title bar. The program runs in a temporary current directory
# with a temporary configuration folder, so no settings of yours are read or written.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
program=${QUORVEX_BUILD_DIR:-$repo/build}/src/quorvex
out=$(realpath -m "${1:-$repo/docs/main-window.png}")
export DISPLAY=${QUORVEX_DISPLAY:-:98}
. "$repo/scripts/lib/screen.sh"
"$repo/scripts/make-demo-db.sh"

screen_start 1280x860
# The settings remember the Access kind and the demo file: both dialogs open filled in, and
# Enter goes on in each.
printf '[DATEBASE]\r\nTYPE=ACCESS\r\n[ACC]\r\nDBNAME=%s\r\n[WIN]\r\nRESULTSHOW=GRID\r\n' \
  "$repo/samples/demo.db" >"$work/ini.ini"
screen_run_program

screen_wait_window "请选择您要连接的数据库" >/dev/null
xdotool key Return
screen_wait_window "Access 登录" >/dev/null
xdotool key Return
main=$(screen_wait_window "New File - Quorvex")
xdotool windowsize --sync "$main" 1280 820 >/dev/null 2>&1 || true
sleep 1

# A query typed into the editor (it has the focus), selected and run with F5. (Typed in ASCII:
# xdotool drops Chinese characters now and then; the rows and headings bring the Chinese.)
xdotool type --delay 8 'SELECT * FROM employees ORDER BY id'
sleep 0.5
xdotool key ctrl+a
xdotool key F5
sleep 2
screen_shot "$main" "$out"
