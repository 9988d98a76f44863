#include "data/registro_errores.h"

#include "data/reportar_error.h"
#include "data/sesion.h"
#include "platform/operador.h"
#include "platform/windows1252.h"

namespace {
QString unaLinea(QString texto)
{
    texto.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    texto.replace(u'\r', u' ');
    texto.replace(u'\n', u' ');
    return texto;
}

QString sinBlancosExtremos(const QString& texto)
{
    qsizetype inicio = 0, fin = texto.size();
    while (inicio < fin && texto[inicio] == u' ') { ++inicio; }
    while (fin > inicio && texto[fin - 1] == u' ') { --fin; }
    return texto.mid(inicio, fin - inicio);
}
}  // namespace

QString palabraRespuesta(int codigo)
{
    switch (codigo) {
    case respuesta::Cancelar: return QStringLiteral("Cancelar");
    case respuesta::Abortar: return QStringLiteral("Abortar");
    case respuesta::Reintentar: return QStringLiteral("Reintentar");
    case respuesta::Ignorar: return QStringLiteral("Ignorar");
    case respuesta::Si: return QStringLiteral("Sí");
    case respuesta::No: return QStringLiteral("No");
    default: return QString();
    }
}

QString lineaRegistroErrores(const QDateTime& momento, const QString& parteRutina, const QString& mensaje,
                             int respuesta)
{
    return momento.toString(QStringLiteral("MM-dd-yyyy HH:mm:ss")) + QStringLiteral(" Rutina: ")
           + sinBlancosExtremos(parteRutina) + QStringLiteral(" Mensaje ") + sinBlancosExtremos(unaLinea(mensaje))
           + QStringLiteral(" Respondió : ") + palabraRespuesta(respuesta);
}

bool abrirRegistroErrores(QFile& archivo, const QString& ruta)
{
    if (ruta.isEmpty()) { return false; }
    archivo.setFileName(ruta);
    return archivo.open(QIODevice::WriteOnly | QIODevice::Append);
}

bool escribirLineaRegistro(QFile& archivo, const QString& linea)
{
    const QByteArray bytes = aWindows1252(linea) + "\r\n";
    return archivo.isOpen() && archivo.write(bytes) == bytes.size() && archivo.flush();
}

void anotarEnRegistro(Contexto& ctx, const QString& rutina, const QString& mensaje, int respuesta)
{
    try {
        QFile archivo;
        if (!abrirRegistroErrores(archivo, rutaRegistroErrores(ctx))) { return; }
        const QString parteRutina = rutina.isEmpty() ? QString() : QStringLiteral(" - ") + rutina;
        escribirLineaRegistro(archivo, lineaRegistroErrores(ctx.reloj().ahora(), parteRutina, mensaje,
                                                            respuesta));
    } catch (...) {
        // The log is a last resort: nothing may fail because of it.
    }
}
