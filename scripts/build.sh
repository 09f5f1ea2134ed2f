#!/usr/bin/env bash
# Configures and builds into ./build (or $QUORVEX_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${QUORVEX_BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$BUILD"
