#!/usr/bin/env bash
# Sets up, builds and runs the program on the embedded database (build/cotizaciones.sqlite).
# Arguments are the program's launch line, e.g. "@ParametroAdicional=AUTO;" for an unattended run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec build/CotizacionAuto "$@"
