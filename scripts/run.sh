#!/usr/bin/env bash
# Installs what Quorvex needs, builds it, makes the demo database if missing, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh -DQUORVEX_TESTS=OFF -DQUORVEX_BENCH=OFF
[ -x scripts/make-demo-db.sh ] && scripts/make-demo-db.sh
exec env LC_CTYPE=C.UTF-8 ./build/src/quorvex "$@"
