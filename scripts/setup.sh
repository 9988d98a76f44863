#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the program need.
# Only packages that are missing are installed: once everything is there, a run
# needs neither root nor the network.
set -euo pipefail
PAQUETES=(
  build-essential clang cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-translations-l10n unixodbc-dev odbcinst libsqliteodbc tdsodbc
  libcurl4-openssl-dev libssl-dev ca-certificates curl
  xvfb xauth fonts-dejavu-core fonts-liberation2 python3 openssl sqlite3
)
FALTAN=()
for p in "${PAQUETES[@]}"; do
  estado="$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)"
  if [ "$estado" != "installed" ]; then FALTAN+=("$p"); fi
done
if [ "${#FALTAN[@]}" -eq 0 ]; then exit 0; fi
echo "Installing: ${FALTAN[*]}" >&2
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${FALTAN[@]}" >/dev/null
