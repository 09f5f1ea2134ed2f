#!/usr/bin/env bash
# Installs what Quorvex needs, builds it, makes the demo database if missing, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh -DQUORVEX_TESTS=OFF -DQUORVEX_BENCH=OFF
scripts/make-demo-db.sh
exec ./build/src/quorvex "$@"
