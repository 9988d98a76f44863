#include "data/reportar_error.h"

#include "data/contexto.h"
#include "data/registro_errores.h"
#include "platform/blancos.h"

#include <QDateTime>
#include <QFile>

namespace {
// Environment variables are read by their upper-case names, as Windows does for
// any spelling; the lower-case spelling is the fallback on systems that tell case apart.
QString variableEntorno(const char* mayusculas, const char* minusculas)
{
    if (qEnvironmentVariableIsSet(mayusculas)) { return qEnvironmentVariable(mayusculas); }
    return qEnvironmentVariable(minusculas);
}

bool terminaEnSeparador(const QString& carpeta) { return carpeta.endsWith(u'\\') || carpeta.endsWith(u'/'); }
}  // namespace

// When TEMP is set the folder is TMP (the suite has always looked at one and taken
// the other); otherwise, or when TMP is blank, the workstation's writable folder.
QString rutaRegistroErrores(Contexto& ctx)
{
    QString carpeta;
    try {
        if (!variableEntorno("TEMP", "temp").isEmpty()) { carpeta = variableEntorno("TMP", "tmp"); }
        carpeta = sinBlancosExtremos(carpeta);
        if (carpeta.isEmpty()) { carpeta = ctx.equipo().CarpetaSistema(); }
        carpeta = ctx.utilidades().AgregarBarra(carpeta);
        // Every path built here uses "/": a "\\" would become part of the name.
        if (!terminaEnSeparador(carpeta)) { carpeta += u'/'; }
    } catch (...) {
        // No folder could be found: the report goes without its log line.
        return QString();
    }
    return carpeta + NombreRegistroErrores;
}

int ReportarError(Contexto& ctx, const ErrorEjecucion& error, int estilo, const QString& rutina)
{
    try {
        // The log stays open while the operator reads the box, so that the line
        // lands in the file that was chosen before the question.
        QFile registro;
        abrirRegistroErrores(registro, rutaRegistroErrores(ctx));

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
