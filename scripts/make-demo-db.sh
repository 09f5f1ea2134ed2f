#!/usr/bin/env bash
# Makes the demo database, a SQLite file, from samples/demo.sql when it is missing:
# samples/demo.db, or the file named by the first argument. Open it with the Access login.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$repo/samples/demo.db}")
[ -e "$out" ] && exit 0
command -v sqlite3 >/dev/null || { echo "make-demo-db: sqlite3 is missing (apt-get install sqlite3)" >&2; exit 1; }

# Built beside the target and renamed at the end, so a failure never leaves half a database.
tmp="$out.part.$$"
trap 'rm -f "$tmp"' EXIT
sqlite3 -bail "$tmp" < "$repo/samples/demo.sql"
mv "$tmp" "$out"
echo "make-demo-db: made $out"
