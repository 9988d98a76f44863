#include "platform/operador.h"

#include <cstdio>

int respuestaSinOperador(int estiloCaja)
{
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
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(titulo.trimmed()), qUtf8Printable(texto));
    return respuestaSinOperador(estiloCaja);
}

void OperadorSinPantalla::errorNoManejado(const ErrorEjecucion& error)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(lineaErrorNoManejado(error)));
}
