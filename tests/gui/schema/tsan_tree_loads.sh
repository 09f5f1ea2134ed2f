#!/usr/bin/env bash
# Builds the table-tree widget tests with ThreadSanitizer in a build folder of their own and runs
# them: overlapping loads, F8 pressed ten times, a query on the interface thread during a load,
# a page destroyed mid-load. Any ThreadSanitizer report fails (exit code 66).
#
#   QUORVEX_MDB_SAMPLE=.../node-adodb.mdb tests/gui/schema/tsan_tree_loads.sh [source dir] [build dir]
set -euo pipefail
: "${QUORVEX_MDB_SAMPLE:?must name node-adodb.mdb (scripts/test.sh sets it)}"
src=${1:-$(cd "$(dirname "$0")/../../.." && pwd)}
build=${2:-$src/build-tsan}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$src" -B "$build" -G Ninja "${launcher[@]}" -DQUORVEX_TSAN=ON -DQUORVEX_BENCH=OFF \
  -DQUORVEX_TSAN_TREE_TEST=OFF >/dev/null
cmake --build "$build" --target schema_tree_load_test schema_frame_test -j2
# The fixtures run the sqlite3 command (a fork while Qt's threads exist; the child only execs).
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 TSAN_OPTIONS="die_after_fork=0 exitcode=66"
"$build/tests/gui/schema/schema_tree_load_test"
"$build/tests/gui/schema/schema_frame_test"
