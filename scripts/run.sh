#!/usr/bin/env bash
# Sets up, builds the two programs (not the tests) and runs CotizacionAuto on the embedded database
# (build/cotizaciones.sqlite). Arguments are the program's launch line, e.g.
# "@ParametroAdicional=AUTO;" for an unattended run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target CotizacionAuto cotizacion-auto
exec build/CotizacionAuto "$@"
