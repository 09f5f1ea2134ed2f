#!/usr/bin/env bash
# Shows the database-kind dialog of the built program in a real X server (Xvfb on :99, or on
# $QUORVEX_DISPLAY) and saves a screenshot of it: docs/kind-dialog.png, or the file named by the
# first argument. The program is ./build/src/quorvex (or under $QUORVEX_BUILD_DIR).
# Needs xvfb, xdotool, x11-utils and imagemagick; with openbox installed the window gets its
# title bar. The program runs in a temporary current directory with a temporary configuration
# folder, so no settings of yours are read or written.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
program=${QUORVEX_BUILD_DIR:-$repo/build}/src/quorvex
out=$(realpath -m "${1:-$repo/docs/kind-dialog.png}")
export DISPLAY=${QUORVEX_DISPLAY:-:99}
. "$repo/scripts/lib/screen.sh"

screen_start 800x600
# A settings file that preselects Access, as after a first visit to the demo database.
printf '[DATEBASE]\r\nTYPE=ACCESS\r\n' >"$work/ini.ini"
screen_run_program
window=$(screen_wait_window "请选择您要连接的数据库")
sleep 1   # let it paint
screen_shot "$window" "$out"
