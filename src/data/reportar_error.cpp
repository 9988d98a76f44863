#include "data/reportar_error.h"

#include "data/contexto.h"
#include "data/registro_errores.h"
#include "platform/blancos.h"

#include <QDateTime>
#include <QFile>

int ReportarError(Contexto& ctx, const ErrorEjecucion& error, int estilo, const QString& rutina)
{
    try {
        // The log stays open while the operator reads the box, so that the line
        // lands in the file that was chosen before the question.
        QFile registro;
        if (ctx.escribeRegistroErrores) { abrirRegistroErrores(registro, rutaRegistroErrores(ctx)); }

        const QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(error.numero()) +
                                QStringLiteral(") ") + sinBlancosExtremos(error.descripcion());
        const QString parteRutina = rutina.isEmpty() ? QString() : QStringLiteral(" - ") + rutina;
        const QString titulo = error.origen() + parteRutina + QStringLiteral(" Aviso al operador!!! - 2 ");

        if (error.numero() == 0) { return 0; }

        int respuesta = 0;
        try {
            respuesta = ctx.operador().mensaje(mensaje, estilo, titulo);
        } catch (...) {
            // No answer could be had: nothing to log either.
            return 0;
        }
        if (registro.isOpen()) {
            escribirLineaRegistro(registro, lineaRegistroErrores(ctx.reloj().ahora(), parteRutina, mensaje, respuesta));
        }
        return respuesta;
    } catch (...) {
        // Reporting an error must not raise another one: no answer.
        return 0;
    }
}
