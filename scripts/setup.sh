#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the program need.
# Only packages that are missing are installed: once everything is there, a run
# needs neither root nor the network.
set -euo pipefail
PAQUETES=(
  build-essential clang clang-format cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-translations-l10n unixodbc-dev odbcinst libsqliteodbc tdsodbc
  libcurl4-openssl-dev libssl-dev ca-certificates curl
  libxcb-damage0-dev xvfb xauth fonts-dejavu-core fonts-liberation2 python3 openssl sqlite3 locales
  systemd util-linux
)
FALTAN=()
for p in "${PAQUETES[@]}"; do
  estado="$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)"
  if [ "$estado" != "installed" ]; then FALTAN+=("$p"); fi
done
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ "${#FALTAN[@]}" -ne 0 ]; then
  echo "Installing: ${FALTAN[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${FALTAN[@]}" >/dev/null
fi
# The workstation's currency decimals are read from the system's locale: the
# tests check them on Spanish–Argentina, which a fresh machine does not have.
if ! locale -a 2>/dev/null | grep -qix 'es_AR\.utf-\?8'; then
  echo "Generating the locale es_AR.UTF-8" >&2
  $SUDO localedef -i es_AR -c -f UTF-8 es_AR.UTF-8
fi
