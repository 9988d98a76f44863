#include "odbc/odbc_sentencia.h"

#include "odbc/odbc_diagnosticos.h"
#include "odbc/odbc_drenaje.h"
#include "odbc/odbc_texto.h"

#include <cstring>

namespace odbc {

Sentencia::Sentencia(Enlace& enlace) : enlace_(enlace)
{
    if (SQLAllocHandle(SQL_HANDLE_STMT, enlace_.dbc, &stmt_) != SQL_SUCCESS) {
        stmt_ = SQL_NULL_HSTMT;
        lanzarDiagnosticos(enlace_, SQL_HANDLE_DBC, enlace_.dbc);
    }
    // Drivers that cannot honour it (SQLite) accept and ignore it; the SQLite
    // busy time-out is set when the connection opens.
    const auto segundos = static_cast<SQLULEN>(qMax(0, enlace_.tiempoEspera));
    const auto fallo =
        falloDeAtributo(SQLSetStmtAttr(stmt_, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(segundos), 0),
                        SQL_HANDLE_STMT, stmt_, enlace_.unicode, true);
    if (!fallo.empty()) {
        // The destructor does not run for a constructor that raises.
        SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
        stmt_ = SQL_NULL_HSTMT;
        lanzarRegistros(enlace_, fallo);
    }
}

Sentencia::~Sentencia()
{
    if (stmt_ != SQL_NULL_HSTMT) { SQLFreeHandle(SQL_HANDLE_STMT, stmt_); }
}

SQLRETURN Sentencia::ejecutarDirecto(const QString& sql, std::vector<ValorParametro>& parametros)
{
    for (size_t i = 0; i < parametros.size(); ++i) {
        ValorParametro& p = parametros[i];
        const SQLRETURN r = SQLBindParameter(
            stmt_, static_cast<SQLUSMALLINT>(i + 1), p.salida ? SQL_PARAM_OUTPUT : SQL_PARAM_INPUT, p.tipoC, p.tipoSql,
            p.tamanio, p.decimales, p.datos.data(), static_cast<SQLLEN>(p.datos.size()), &p.indicador);
        if (!SQL_SUCCEEDED(r)) { return r; }
    }
    const QByteArray texto = codificar(sql, enlace_.unicode);
    if (enlace_.unicode) {
        return SQLExecDirectW(stmt_, const_cast<SQLWCHAR*>(ancho(texto)), static_cast<SQLINTEGER>(sql.size()));
    }
    return SQLExecDirect(stmt_, const_cast<SQLCHAR*>(estrecho(texto)), static_cast<SQLINTEGER>(texto.size()));
}

void Sentencia::anotar(SQLRETURN r, std::vector<ErrorConexion>& acumulados, bool& fallo)
{
    if (r == SQL_ERROR) {
        // Every record, informational ones included: SQL Server follows an error
        // with 3621 "The statement has been terminated.".
        auto registros = diagnosticos(SQL_HANDLE_STMT, stmt_, enlace_.unicode);
        acumulados.insert(acumulados.end(), registros.begin(), registros.end());
        fallo = true;
    } else if (r == SQL_SUCCESS_WITH_INFO) {
        // Warnings (class 01) are not errors; anything else reported this way is,
        // and so is everything once the connection is lost: FreeTDS reports a
        // connection closed in the middle of an answer as information ("Unexpected
        // EOF from the server", 01000).
        const bool perdida = enlace_.perdida();
        for (auto& e : diagnosticos(SQL_HANDLE_STMT, stmt_, enlace_.unicode)) {
            if (perdida || !e.estadoSql.startsWith(QStringLiteral("01"))) {
                acumulados.push_back(std::move(e));
                fallo = true;
            }
        }
    } else if (r == SQL_INVALID_HANDLE) {
        acumulados.push_back(
            {0, QStringLiteral("El identificador de la sentencia no es válido."), QStringLiteral("HY000")});
        fallo = true;
    }
}

void Sentencia::lanzarFallo(SQLRETURN r)
{
    std::vector<ErrorConexion> acumulados;
    bool fallo = false;
    anotar(r, acumulados, fallo);
    lanzarRegistros(enlace_, acumulados);
}

long Sentencia::ejecutar(const QString& sql, std::vector<ValorParametro> parametros, int* estadoDevuelto)
{
    std::vector<ErrorConexion> acumulados;
    bool fallo = false;
    long filas = -1;
    auto contar = [&] {
        SQLLEN n = -1;
        if (SQL_SUCCEEDED(SQLRowCount(stmt_, &n)) && n >= 0) { filas = (filas < 0 ? 0 : filas) + static_cast<long>(n); }
    };
    const SQLRETURN r = ejecutarDirecto(sql, parametros);
    if (r == SQL_NO_DATA) {
        filas = 0;
    } else {
        anotar(r, acumulados, fallo);
        if (SQL_SUCCEEDED(r)) { contar(); }
    }
    // Drain every result of a batch, collecting the diagnostics of each one.
    drenarResultados(
        r, enlace_.plataforma,
        [this] {
            // A lost connection has nothing more to give (FreeTDS would answer
            // "Unknown error" to every further call).
            if (enlace_.perdida()) { return ResultadoSiguiente{SQL_NO_DATA, {}}; }
            ResultadoSiguiente m{SQLMoreResults(stmt_), {}};
            if (m.codigo == SQL_ERROR || m.codigo == SQL_SUCCESS_WITH_INFO) {
                m.registros = diagnosticos(SQL_HANDLE_STMT, stmt_, enlace_.unicode);
            }
            if (m.codigo == SQL_SUCCESS_WITH_INFO && enlace_.perdida()) { m.codigo = SQL_ERROR; }
            return m;
        },
        acumulados, fallo, contar);
    if (fallo) { lanzarRegistros(enlace_, acumulados); }
    if (estadoDevuelto != nullptr) {
        const ValorParametro& p = parametros.front();
        SQLINTEGER estado = 0;
        if (p.indicador != SQL_NULL_DATA && p.datos.size() == sizeof estado) {
            std::memcpy(&estado, p.datos.constData(), sizeof estado);
        }
        *estadoDevuelto = static_cast<int>(estado);
    }
    return filas;
}

ResultadoFilas Sentencia::consultar(const QString& sql, std::vector<ValorParametro> parametros, size_t maxFilas)
{
    // The embedded database's driver reads a query's whole result as it runs it,
    // so stopping the fetch early saves nothing there; the statement's row limit
    // keeps it from reading rows that will never be fetched. Other drivers hand
    // rows over as they are fetched (and FreeTDS changes what it sends the server
    // for the limit), so the fetch loop below stops them.
    if (maxFilas > 0 && enlace_.plataforma == PlataformaDatos::Sqlite) {
        exigirAtributo(SQLSetStmtAttr(stmt_, SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(SQLULEN{maxFilas}), 0),
                       SQL_HANDLE_STMT, stmt_, enlace_, true);
    }
    std::vector<ErrorConexion> acumulados;
    bool fallo = false;
    SQLRETURN r = ejecutarDirecto(sql, parametros);
    if (r != SQL_NO_DATA) { anotar(r, acumulados, fallo); }
    SQLSMALLINT columnas = 0;
    // The first result that has columns (a batch may start with counts only).
    while (!fallo && r != SQL_NO_DATA) {
        exigirExito(SQLNumResultCols(stmt_, &columnas), enlace_, SQL_HANDLE_STMT, stmt_);
        if (columnas > 0) { break; }
        r = SQLMoreResults(stmt_);
        if (r != SQL_NO_DATA) { anotar(r, acumulados, fallo); }
    }
    if (fallo) { lanzarRegistros(enlace_, acumulados); }
    if (columnas <= 0) { return {}; }
    return leerFilas(maxFilas);
}

ResultadoFilas Sentencia::leerFilas(size_t maxFilas)
{
    ResultadoFilas res;
    SQLSMALLINT columnas = 0;
    exigirExito(SQLNumResultCols(stmt_, &columnas), enlace_, SQL_HANDLE_STMT, stmt_);
    for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columnas); ++c) {
        SQLSMALLINT largo = 0, tipo = 0, decimales = 0, nulos = 0;
        SQLULEN tamanio = 0;
        QString nombre;
        if (enlace_.unicode) {
            SQLWCHAR buf[512] = {};
            exigirExito(SQLDescribeColW(stmt_, c, buf, 512, &largo, &tipo, &tamanio, &decimales, &nulos), enlace_,
                        SQL_HANDLE_STMT, stmt_);
            nombre = decodificar(buf, qMin<qsizetype>(largo, 511) * 2, true);
        } else {
            SQLCHAR buf[1024] = {};
            exigirExito(SQLDescribeCol(stmt_, c, buf, 1024, &largo, &tipo, &tamanio, &decimales, &nulos), enlace_,
                        SQL_HANDLE_STMT, stmt_);
            nombre = decodificar(buf, qMin<qsizetype>(largo, 1023), false);
        }
        res.nombres.push_back(nombre);
        res.tipos.push_back(tipo);
    }
    // The rows not read are left to the driver, which drops them when the statement is freed.
    while (maxFilas == 0 || res.filas.size() < maxFilas) {
        const SQLRETURN r = SQLFetch(stmt_);
        if (r == SQL_NO_DATA && !enlace_.perdida()) { break; }
        if (r == SQL_NO_DATA) {
            // The rows were cut short: never a shorter result as if it were whole.
            const std::vector<ErrorConexion> perdida{
                {0, QStringLiteral("Se perdió la conexión con el servidor en medio de la respuesta."),
                 QStringLiteral("08S01")}};
            lanzarRegistros(enlace_, perdida);
        }
        if (!SQL_SUCCEEDED(r) || (r == SQL_SUCCESS_WITH_INFO && enlace_.perdida())) { lanzarFallo(r); }
        std::vector<Campo> fila;
        fila.reserve(res.nombres.size());
        for (size_t c = 0; c < res.nombres.size(); ++c) {
            Campo campo;
            campo.nombre = res.nombres[c];
            campo.tipoSql = res.tipos[c];
            campo.texto = leerTexto(static_cast<SQLUSMALLINT>(c + 1), campo.nulo);
            fila.push_back(std::move(campo));
        }
        res.filas.push_back(std::move(fila));
    }
    return res;
}

QString Sentencia::leerTexto(SQLUSMALLINT columna, bool& nulo)
{
    // Read in pieces: long texts come back truncated with 01004 until the last.
    const SQLSMALLINT tipoC = enlace_.unicode ? SQL_C_WCHAR : SQL_C_CHAR;
    const qsizetype terminador = enlace_.unicode ? 2 : 1;
    char buffer[4096];
    QByteArray acumulado;
    nulo = false;
    for (;;) {
        SQLLEN indicador = 0;
        const SQLRETURN r = SQLGetData(stmt_, columna, tipoC, buffer, sizeof buffer, &indicador);
        if (r == SQL_NO_DATA) { break; }
        if (!SQL_SUCCEEDED(r)) { lanzarFallo(r); }
        if (indicador == SQL_NULL_DATA) {
            nulo = true;
            return QString();
        }
        const qsizetype capacidad = static_cast<qsizetype>(sizeof buffer) - terminador;
        const bool truncado = indicador == SQL_NO_TOTAL || indicador > capacidad;
        const qsizetype bytes =
            truncado ? capacidad - (enlace_.unicode ? capacidad % 2 : 0) : static_cast<qsizetype>(indicador);
        acumulado.append(buffer, bytes);
        if (r == SQL_SUCCESS) { break; }
    }
    return decodificar(acumulado.constData(), acumulado.size(), enlace_.unicode);
}

}  // namespace odbc
