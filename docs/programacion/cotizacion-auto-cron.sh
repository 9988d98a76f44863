#!/bin/sh
# Run by /etc/cron.d/cotizacion-auto (install as /opt/cotizacion/cotizacion-auto-cron.sh,
# mode 0755). Exports every variable of /etc/cotizacion-auto.env (the launch line
# COTIZACION_LINEALANZAMIENTO and any setting) and runs the program without
# arguments and without a display. Every line it and the program write goes to
# /var/log/cotizacion-auto/salida.log with its date and time. A run that did not
# record (a price held for review, or a failure) also leaves one line in the system
# log and one on standard error, which cron mails when the cron file sets MAILTO.
# Ends with the program's exit status.
set -eu
entorno=/etc/cotizacion-auto.env
registros=/var/log/cotizacion-auto
salida="$registros/salida.log"
mkdir -p "$registros"

# Appends each line read to the output log, after the date and time it was written.
con_fecha() {
    while IFS= read -r linea || [ -n "$linea" ]; do
        printf '%s %s\n' "$(date '+%Y-%m-%d %H:%M:%S')" "$linea"
    done >>"$salida"
}

anotar() { printf '%s\n' "$1" | con_fecha; }

# avisar PRIORITY TEXT: the output log, the system log and standard error. logger
# reports no error when nothing listens on /dev/log, so its absence is checked here.
avisar() {
    anotar "$2"
    if [ -S /dev/log ]; then
        logger -p "user.$1" -t cotizacion-auto "$2" ||
            anotar "Aviso: logger no pudo escribir este aviso en el registro del sistema."
    else
        anotar "Aviso: no hay /dev/log, ningún registro del sistema recibe este aviso: queda solo en $salida."
    fi
    printf '%s\n' "$2" >&2
}

if [ ! -r "$entorno" ]; then
    avisar err "Falló la grabación de la cotización: no se puede leer $entorno (la línea de lanzamiento y los ajustes); revise que exista y que el grupo cotizacion pueda leerlo."
    exit 5
fi
set -a
. "$entorno"
set +a
# The program names this file in the command it prints for a held price.
export COTIZACION_ARCHIVOENTORNO="$entorno"
unset DISPLAY WAYLAND_DISPLAY
# The error log RIZUD.LOG goes to the folder of TMP when TEMP is set.
export TEMP="$registros" TMP="$registros"
cd /opt/cotizacion

# sh keeps only the status of a pipe's last command: the program's own status comes
# out of the pipe on descriptor 3.
estado=$({ {
    codigo=0
    ./cotizacion-auto 2>&1 || codigo=$?
    echo "$codigo" >&3
} | con_fecha; } 3>&1)

case "$estado" in
0) ;;
6)
    avisar warning "Cotización retenida para revisión (estado 6): no se grabó nada. Revise los precios; el aviso del programa en $salida da el comando exacto para grabarlos."
    ;;
*)
    avisar err "Falló la grabación de la cotización (estado $estado): la causa está en $salida y en $registros/RIZUD.LOG."
    ;;
esac
exit "$estado"
