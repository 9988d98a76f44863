/*
 * Reads the diagnostic records of ODBC handles and turns failed calls into ErrorEjecucion.
 * diagnosticos reads records one by one in wide or narrow form. lanzarRegistros first hands the
 * records to the Enlace's error list and then throws with the first description. exigirExito and
 * exigirAtributo are the checks called after driver calls. falloDeAtributo decides when a rejected
 * setting counts as a failure.
 */
#include "odbc/odbc_diagnosticos.h"

#include "odbc/odbc_texto.h"

namespace odbc {

ErrorConexion comoErrorSqlServer(ErrorConexion e)
{
    // SQLite names the constraint in its message ("UNIQUE constraint failed: t.c",
    // "FOREIGN KEY constraint failed"); its own code (19) is the same for all.
    if (e.descripcion.contains(QStringLiteral("UNIQUE constraint failed"), Qt::CaseInsensitive) ||
        e.descripcion.contains(QStringLiteral("PRIMARY KEY must be unique"), Qt::CaseInsensitive) ||
        e.descripcion.contains(QStringLiteral("is not unique"), Qt::CaseInsensitive)) {
        e.numeroNativo = NativoClaveDuplicada;
    } else if (e.descripcion.contains(QStringLiteral("FOREIGN KEY constraint failed"), Qt::CaseInsensitive)) {
        e.numeroNativo = NativoReferencia;
    }
    return e;
}

std::vector<ErrorConexion> diagnosticos(SQLSMALLINT tipoHandle, SQLHANDLE handle, bool unicode)
{
    std::vector<ErrorConexion> lista;
    if (handle == SQL_NULL_HANDLE) { return lista; }
    // SQL_NO_DATA after the last record; anything else unreadable ends the list too.
    for (SQLSMALLINT i = 1;; ++i) {
        SQLINTEGER nativo = 0;
        SQLSMALLINT largo = 0;
        SQLRETURN r;
        ErrorConexion e;
        if (unicode) {
            SQLWCHAR estado[6] = {};
            SQLWCHAR mensaje[4096] = {};
            r = SQLGetDiagRecW(tipoHandle, handle, i, estado, &nativo, mensaje, 4096, &largo);
            if (!SQL_SUCCEEDED(r)) { break; }
            // Ten bytes cover the five UTF-16 units of a SQLSTATE.
            e.estadoSql = decodificar(estado, 10, true);
            // largo is the full message length in characters, even when the message was truncated.
            // Capping it at 4095 and doubling it for UTF-16 bytes keeps the read inside the
            // buffer.
            e.descripcion = decodificar(mensaje, qMin<qsizetype>(largo, 4095) * 2, true);
        } else {
            SQLCHAR estado[6] = {};
            SQLCHAR mensaje[4096] = {};
            r = SQLGetDiagRec(tipoHandle, handle, i, estado, &nativo, mensaje, 4096, &largo);
            if (!SQL_SUCCEEDED(r)) { break; }
            // A narrow SQLSTATE is five ASCII characters.
            e.estadoSql = QString::fromLatin1(reinterpret_cast<const char*>(estado), 5);
            e.descripcion = decodificar(mensaje, qMin<qsizetype>(largo, 4095), false);
        }
        e.numeroNativo = nativo;
        lista.push_back(std::move(e));
    }
    return lista;
}

void lanzarRegistros(const Enlace& enlace, const std::vector<ErrorConexion>& registros)
{
    enlace.anotarErrores(registros);
    // The records are added to the list before the throw, so the list holds them even though the
    // caller only sees the first one.
    if (registros.empty()) { throw errorDe(err::ErrorProveedor, OrigenOdbc); }
    throw ErrorEjecucion(err::ErrorProveedor, registros.front().descripcion, OrigenOdbc);
}

void lanzarDiagnosticos(const Enlace& enlace, SQLSMALLINT tipoHandle, SQLHANDLE handle)
{
    lanzarRegistros(enlace, diagnosticos(tipoHandle, handle, enlace.unicode));
}

void exigirExito(SQLRETURN r, const Enlace& enlace, SQLSMALLINT tipoHandle, SQLHANDLE handle)
{
    if (!SQL_SUCCEEDED(r)) { lanzarDiagnosticos(enlace, tipoHandle, handle); }
}

std::vector<ErrorConexion> falloDeAtributo(SQLRETURN r, SQLSMALLINT tipoHandle, SQLHANDLE handle, bool unicode,
                                           bool opcional)
{
    if (SQL_SUCCEEDED(r)) { return {}; }
    auto registros = diagnosticos(tipoHandle, handle, unicode);
    // Only the first record's SQLSTATE decides whether a failure is an optional setting the driver
    // does not offer.
    if (opcional && !registros.empty() && registros.front().estadoSql == QStringLiteral("HYC00")) { return {}; }
    if (registros.empty()) {
        // A failure without records gets a general HY000 record, so an empty result always means
        // success.
        registros.push_back(
            {0, QStringLiteral("El controlador ODBC rechazó un atributo sin dar motivo."), QStringLiteral("HY000")});
    }
    return registros;
}

void exigirAtributo(SQLRETURN r, SQLSMALLINT tipoHandle, SQLHANDLE handle, const Enlace& enlace, bool opcional)
{
    const auto registros = falloDeAtributo(r, tipoHandle, handle, enlace.unicode, opcional);
    if (!registros.empty()) { lanzarRegistros(enlace, registros); }
}

}  // namespace odbc
