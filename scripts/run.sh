#!/usr/bin/env bash
# Sets up, builds the two programs (not the tests) and runs them on the embedded database
# (build/cotizaciones.sqlite). Without arguments: the window when a display answers, else the
# unattended recording. Arguments are CotizacionAuto's launch line, passed on unchanged, e.g.
# "@ParametroAdicional=AUTO;" for an unattended run.
#
# Once the setup has run for this scripts/setup.sh and the build is up to date, it starts the
# program at once and prints nothing of its own (but the line saying there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."

# The setup looks up every package; its stamp records the setup.sh it ran for, so a changed
# setup.sh (or a removed build/) runs it again.
SELLO=build/.setup-hecho
huella="$(sha256sum scripts/setup.sh)"
if [ "$(cat "$SELLO" 2>/dev/null || true)" != "$huella" ]; then
  bash scripts/setup.sh
  mkdir -p build
  printf '%s\n' "$huella" >"$SELLO"
fi

# Ninja regenerates a configured build itself when a CMakeLists.txt changes.
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if [ -x build/CotizacionAuto ] && [ -x build/cotizacion-auto ]; then
  # Built before: only what changed is built again, and a build with nothing to do says nothing.
  (cd build && ninja -j"$(nproc)" CotizacionAuto cotizacion-auto) |
    { grep -v -e '^\[[0-9]*/[0-9]*\] Re-checking globbed directories\.\.\.$' -e '^ninja: no work to do\.$' || true; }
else
  cmake --build build -j"$(nproc)" --target CotizacionAuto cotizacion-auto
fi

if [ "$#" -eq 0 ]; then
  # The program's own check: a variable naming a display that is gone counts as none.
  hay=0
  build/cotizacion-auto --hay-pantalla || hay=$?
  if [ "$hay" -eq 2 ]; then
    echo "No responde ninguna pantalla: se graba la cotización de hoy sin la ventana" \
      "(build/cotizacion-auto \"@ParametroAdicional=AUTO;\")." >&2
    exec build/cotizacion-auto "@ParametroAdicional=AUTO;"
  fi
fi
exec build/CotizacionAuto "$@"
