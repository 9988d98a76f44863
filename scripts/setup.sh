#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the program need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build pkg-config \
  libgtest-dev libgmock-dev libbenchmark-dev \
  qt6-base-dev unixodbc-dev odbcinst libsqliteodbc tdsodbc \
  libcurl4-openssl-dev libssl-dev ca-certificates \
  xvfb xauth fonts-dejavu-core python3 openssl sqlite3 >/dev/null
