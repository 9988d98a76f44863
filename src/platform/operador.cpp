/*
 * Decides what a message box answers when nobody can see it, formats the report of an unhandled
 * error, and implements the two operators that never prompt. The display-less operator writes each
 * text to standard error, and the unattended one also forwards the wait window to a display
 * operator when it holds one.
 */
#include "platform/operador.h"

#include "platform/texto_visible.h"

int respuestaSinOperador(int estiloCaja)
{
    // The mask drops the icon bits. For example, IconoPregunta plus SiNo is 32 + 4 = 36, and 36 &
    // 0x0F = 4, which gives No.
    switch (estiloCaja & 0x0F) {
        case estilo::OkCancelar:
        case estilo::SiNoCancelar:
        case estilo::ReintentarCancelar:
            return respuesta::Cancelar;
        case estilo::AbortarReintentarIgnorar:
            return respuesta::Abortar;
        case estilo::SiNo:
            return respuesta::No;
        default:
            return respuesta::Ok;
    }
}

QString textoErrorNoManejado(const ErrorEjecucion& error)
{
    return QStringLiteral("Error en tiempo de ejecución '%1':\n\n%2").arg(error.numero()).arg(error.descripcion());
}

QString lineaErrorNoManejado(const ErrorEjecucion& error)
{
    const QString origen = error.origen().trimmed();
    return (origen.isEmpty() ? QStringLiteral("Error %1: %2") : QStringLiteral("Error %1 en %3: %2"))
        .arg(error.numero())
        .arg(error.descripcion().simplified(), origen);
}

int OperadorSinPantalla::mensaje(const QString& texto, int estiloCaja, const QString& titulo)
{
    escribirEnSalidaError(titulo.trimmed() + QStringLiteral(": ") + texto);
    return respuestaSinOperador(estiloCaja);
}

void OperadorSinPantalla::errorNoManejado(const ErrorEjecucion& error)
{
    escribirEnSalidaError(lineaErrorNoManejado(error));
}

void OperadorDesatendido::mostrarEspera(const QString& leyenda, const QString& titulo, const QString& mensaje)
{
    // Without a display operator, the wait window is simply skipped.
    if (pantalla_) { pantalla_->mostrarEspera(leyenda, titulo, mensaje); }
}

void OperadorDesatendido::cerrarEspera()
{
    if (pantalla_) { pantalla_->cerrarEspera(); }
}
