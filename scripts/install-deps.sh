#!/usr/bin/env bash
# Installs the Debian 12 packages Quorvex builds, runs and tests with.
set -euo pipefail
SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  g++ cmake ninja-build pkg-config \
  qt6-base-dev libqscintilla2-qt6-dev libgl-dev \
  unixodbc unixodbc-dev tdsodbc odbc-mdbtools libsqliteodbc odbc-postgresql \
  libsodium-dev sqlite3 fonts-noto-cjk \
  ${QUORVEX_EXTRA_PACKAGES:-} >/dev/null
