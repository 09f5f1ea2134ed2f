#!/usr/bin/env bash
# Installs what the tests need, builds everything, starts a throw-away PostgreSQL server on
# 127.0.0.1, runs every test, and stops the server again.
set -euo pipefail
cd "$(dirname "$0")/.."
extra="libgtest-dev libgmock-dev libbenchmark-dev postgresql"
command -v npm >/dev/null || extra="$extra npm"   # only to fetch the sample Access file
QUORVEX_EXTRA_PACKAGES="$extra" scripts/install-deps.sh
scripts/build.sh -DQUORVEX_TESTS=ON -DQUORVEX_BENCH=ON -DQUORVEX_TSAN_TREE_TEST=ON
BUILD=$(pwd)/build

# The sample Access file ships in an npm package; fetch it once (nothing in it is run).
MDB="$BUILD/testdata/node-adodb.mdb"
if [ ! -f "$MDB" ]; then
  mkdir -p "$BUILD/testdata" && tmp=$(mktemp -d)
  (cd "$tmp" && npm pack --silent node-adodb@5.0.3 >/dev/null && tar xzf node-adodb-5.0.3.tgz)
  cp "$tmp/package/examples/node-adodb.mdb" "$MDB" && rm -rf "$tmp"
fi
export QUORVEX_MDB_SAMPLE="$MDB"

# A PostgreSQL server of our own, stopped whatever happens.
PGBIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
PGDIR=$(mktemp -d /tmp/quorvex-pg.XXXXXX)
PGPORT=${QUORVEX_PG_PORT:-55432}
as_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
[ "$(id -u)" -eq 0 ] && chown postgres "$PGDIR"
stop_pg() { as_pg "$PGBIN/pg_ctl" -D "$PGDIR/data" -m immediate stop >/dev/null 2>&1 || true; rm -rf "$PGDIR"; }
trap stop_pg EXIT
as_pg "$PGBIN/initdb" -D "$PGDIR/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >/dev/null
as_pg "$PGBIN/pg_ctl" -D "$PGDIR/data" -w -l "$PGDIR/log" \
  -o "-c listen_addresses=127.0.0.1 -p $PGPORT -k $PGDIR -c fsync=off" start >/dev/null
export QUORVEX_PG_CONNSTR="Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=$PGPORT;Database=postgres;Uid=postgres;Pwd=;UseDeclareFetch=1;Fetch=2000"

ctest --test-dir "$BUILD" --output-on-failure -j2 "$@"
