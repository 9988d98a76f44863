#!/bin/sh
# Run by /etc/cron.d/cotizacion-auto (install as /opt/cotizacion/cotizacion-auto-cron.sh,
# mode 0755). Exports every variable of /etc/cotizacion-auto.env (the launch line
# COTIZACION_LINEALANZAMIENTO and any setting) and runs the program without
# arguments and without a display; its output goes to /var/log/cotizacion-auto.
set -eu
registros=/var/log/cotizacion-auto
mkdir -p "$registros"
exec >>"$registros/salida.log" 2>&1
set -a
. /etc/cotizacion-auto.env
set +a
unset DISPLAY WAYLAND_DISPLAY
# The error log RIZUD.LOG goes to the folder of TMP when TEMP is set.
export TEMP="$registros" TMP="$registros"
cd /opt/cotizacion
./cotizacion-auto || {
    estado=$?
    logger -p user.err -t cotizacion-auto "Falló la grabación de la cotización (estado $estado): ver $registros"
    exit "$estado"
}
