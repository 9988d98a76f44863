#!/bin/sh
# The notice of a scheduled run that did not record, worded by how it ended.
# Started by cotizacion-auto-fallo@.service (and cotizacion-auto-correo@.service) with
# the name of the unit that failed (install as /opt/cotizacion/cotizacion-auto-aviso.sh,
# mode 0755). systemd 251 and later hand the failed run's result, exit status and run
# id to the units of OnFailure= in MONITOR_SERVICE_RESULT, MONITOR_EXIT_STATUS and
# MONITOR_INVOCATION_ID; without them (an older systemd) the notice is the general one.
#
#   cotizacion-auto-aviso.sh UNIT           one line on standard output, with the
#                                           priority prefix the journal reads (<4>
#                                           warning, <3> error)
#   cotizacion-auto-aviso.sh --correo UNIT  the same line by mail, through the SMTP
#                                           server CORREO_SERVIDOR (smtp://host:port or
#                                           smtps://...), from CORREO_DE to CORREO_PARA
set -eu
correo=no
if [ "${1:-}" = --correo ]; then
    correo=si
    shift
fi
if [ "$#" -ne 1 ]; then
    echo "Uso: cotizacion-auto-aviso.sh [--correo] UNIDAD" >&2
    exit 2
fi
unidad=$1

# The journal's lines of exactly the run that failed, when systemd says which it was.
diario="journalctl -u $unidad"
if [ -n "${MONITOR_INVOCATION_ID:-}" ]; then
    diario="journalctl _SYSTEMD_INVOCATION_ID=$MONITOR_INVOCATION_ID"
fi

resultado=${MONITOR_SERVICE_RESULT:-}
estado=${MONITOR_EXIT_STATUS:-}
if [ "$resultado" = exit-code ] && [ "$estado" = 6 ]; then
    prioridad=4
    texto="Cotización retenida para revisión ($unidad, estado 6): no se grabó nada. Revise los precios; el aviso del programa en $diario da el comando exacto para grabarlos."
elif [ "$resultado" = exit-code ]; then
    prioridad=3
    texto="Falló la grabación de la cotización ($unidad, estado $estado): la causa está en $diario y en RIZUD.LOG."
elif [ "$resultado" = timeout ]; then
    prioridad=3
    texto="Falló la grabación de la cotización ($unidad): no terminó a tiempo (TimeoutStartSec); ver $diario."
elif [ -n "$resultado" ]; then
    prioridad=3
    texto="Falló la grabación de la cotización ($unidad, $resultado${estado:+ $estado}): ver $diario."
else
    prioridad=3
    texto="La grabación de la cotización no grabó ($unidad): ver $diario; el estado 6 es un precio retenido para revisión, cualquier otro un fallo."
fi

if [ "$correo" = no ]; then
    printf '<%s>%s\n' "$prioridad" "$texto"
    exit 0
fi

if [ -z "${CORREO_SERVIDOR:-}" ] || [ -z "${CORREO_DE:-}" ] || [ -z "${CORREO_PARA:-}" ]; then
    echo "Faltan CORREO_SERVIDOR, CORREO_DE o CORREO_PARA (Environment= de la unidad de correo): no se envió el aviso: $texto" >&2
    exit 1
fi
asunto="Cotización retenida para revisión ($unidad)"
[ "$prioridad" = 4 ] || asunto="Falló la grabación de la cotización ($unidad)"
printf 'Date: %s\r\nFrom: %s\r\nTo: %s\r\nSubject: =?UTF-8?B?%s?=\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n%s\r\n' \
    "$(LC_ALL=C date -R)" "$CORREO_DE" "$CORREO_PARA" "$(printf '%s' "$asunto" | base64 -w0)" "$texto" |
    curl --silent --show-error --ssl --url "$CORREO_SERVIDOR" --mail-from "$CORREO_DE" \
        --mail-rcpt "$CORREO_PARA" --upload-file -
