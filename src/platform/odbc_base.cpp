/*
 * Runs SQL through an ODBC driver. An Enlace owns the environment and connection handles, and each
 * Sentencia allocates a statement handle on it and holds a reference to it, so a Sentencia must
 * not outlive its Enlace. Values are turned into ValorParametro buffers from QVariants, bound and
 * executed; ejecutar then drains every result of a batch, while consultar reads the first result
 * set as text. Diagnostic records from failing calls are gathered, added to the Enlace's error
 * list with SQLite constraint failures renumbered, and raised as one ErrorEjecucion with number
 * ErrorProveedor. Every text crossing the driver boundary is UTF-16 or UTF-8, chosen by
 * Enlace::unicode.
 */
#include "platform/odbc_base.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <algorithm>

// codificar and decodificar reinterpret QString's UTF-16 storage as SQLWCHAR buffers, so a wider
// SQLWCHAR would misread every wide text; the build stops here instead.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager must use UTF-16 wide characters");

namespace odbc {

namespace {

// Both views point into the QByteArray returned by codificar, so that array must stay alive until
// the driver call returns.
const SQLWCHAR* ancho(const QByteArray& b) { return reinterpret_cast<const SQLWCHAR*>(b.constData()); }
const SQLCHAR* estrecho(const QByteArray& b) { return reinterpret_cast<const SQLCHAR*>(b.constData()); }

// The text of a date-time as the server reads it without regard to its language.
QString textoFechaParaServidor(const QDateTime& fh, PlataformaDatos plataforma)
{
    // SQLite gets a space between date and time; other servers get the ISO form with 'T', which
    // they read the same whatever their language setting.
    return plataforma == PlataformaDatos::Sqlite ? fh.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                                 : fh.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// Character types count as integers here, so they bind as numbers rather than as one-letter texts.
bool esEntero(const QMetaType& t)
{
    switch (t.id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return true;
        default:
            return false;
    }
}

bool esReal(const QMetaType& t) { return t.id() == QMetaType::Double || t.id() == QMetaType::Float; }

}  // namespace

Enlace::~Enlace() { desconectar(); }

void Enlace::desconectar()
{
    // Disconnects only while open, then frees the connection before its environment. Resetting
    // both handles to null makes a second call, such as the destructor after an explicit
    // desconectar, do nothing.
    if (abierta) { SQLDisconnect(dbc); }
    abierta = false;
    if (dbc != SQL_NULL_HDBC) { SQLFreeHandle(SQL_HANDLE_DBC, dbc); }
    if (env != SQL_NULL_HENV) { SQLFreeHandle(SQL_HANDLE_ENV, env); }
    dbc = SQL_NULL_HDBC;
    env = SQL_NULL_HENV;
}

bool Enlace::perdida() const
{
    // A closed link, a missing handle or SQLite is never reported lost. If the driver cannot
    // answer the attribute query, the connection is treated as alive.
    if (!abierta || dbc == SQL_NULL_HDBC || plataforma == PlataformaDatos::Sqlite) { return false; }
    SQLUINTEGER muerta = SQL_CD_FALSE;
    return SQL_SUCCEEDED(SQLGetConnectAttr(dbc, SQL_ATTR_CONNECTION_DEAD, &muerta, 0, nullptr)) &&
           muerta == SQL_CD_TRUE;
}

void Enlace::anotarErrores(const std::vector<ErrorConexion>& registros)
{
    // Without a list the records are dropped; callers still raise the error afterwards.
    if (!errores) { return; }
    for (const auto& e : registros) {
        errores->agregar(plataforma == PlataformaDatos::Sqlite ? comoErrorSqlServer(e) : e);
    }
}

// "UNIQUE constraint failed: t.c" gets NativoClaveDuplicada, and "FOREIGN KEY constraint failed"
// gets NativoReferencia. Any other message keeps the driver's number, and the state and
// description are never changed.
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

// The UTF-16 form is two bytes per code unit, so "año" gives 6 bytes; the narrow form is UTF-8,
// where "año" gives 4.
QByteArray codificar(const QString& texto, bool unicode)
{
    // Lengths are always passed explicitly: no terminator is needed.
    return unicode ? QByteArray(reinterpret_cast<const char*>(texto.utf16()), texto.size() * 2) : texto.toUtf8();
}

QString decodificar(const void* datos, qsizetype bytes, bool unicode)
{
    // Halving the byte count drops an odd trailing byte instead of reading half a code unit.
    if (unicode) { return QString::fromUtf16(static_cast<const char16_t*>(datos), bytes / 2); }
    return QString::fromUtf8(static_cast<const char*>(datos), bytes);
}

// Records are numbered from 1. The loop ends at the first call that does not succeed, normally
// SQL_NO_DATA after the last record, and a null handle gives an empty list.
std::vector<ErrorConexion> diagnosticos(SQLSMALLINT tipoHandle, SQLHANDLE handle, bool unicode)
{
    std::vector<ErrorConexion> lista;
    if (handle == SQL_NULL_HANDLE) { return lista; }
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
            // Five state characters take 10 bytes; the sixth slot only holds the terminator.
            e.estadoSql = decodificar(estado, 10, true);
            // largo counts the characters of the whole message, which may be longer than the
            // buffer. Clamping at 4095 keeps the read inside the buffer, so a long message arrives
            // cut short.
            e.descripcion = decodificar(mensaje, qMin<qsizetype>(largo, 4095) * 2, true);
        } else {
            SQLCHAR estado[6] = {};
            SQLCHAR mensaje[4096] = {};
            r = SQLGetDiagRec(tipoHandle, handle, i, estado, &nativo, mensaje, 4096, &largo);
            if (!SQL_SUCCEEDED(r)) { break; }
            e.estadoSql = QString::fromLatin1(reinterpret_cast<const char*>(estado), 5);
            e.descripcion = decodificar(mensaje, qMin<qsizetype>(largo, 4095), false);
        }
        e.numeroNativo = nativo;
        lista.push_back(std::move(e));
    }
    return lista;
}

void lanzarErrorProveedor(const std::vector<ErrorConexion>& registros)
{
    // An empty list still raises, with the same generic text as err::ErrorProveedor.
    const QString descripcion = registros.empty()
                                    ? QStringLiteral("El proveedor de datos informó un error sin descripción.")
                                    : registros.front().descripcion;
    throw ErrorEjecucion(err::ErrorProveedor, descripcion, OrigenOdbc);
}

ValorParametro parametroNulo() { return ValorParametro{}; }

ValorParametro parametroTexto(const QString& texto, bool unicode)
{
    ValorParametro p;
    p.datos = codificar(texto, unicode);
    // The indicator is the exact byte length, so the driver never looks for a terminator.
    p.indicador = p.datos.size();
    if (unicode) {
        p.tipoC = SQL_C_WCHAR;
        // The wide column size counts characters and is at least 1, so an empty text still
        // declares a positive size. Above 4000 characters it binds as a long type: a
        // 5000-character text becomes SQL_WLONGVARCHAR.
        p.tamanio = static_cast<SQLULEN>(qMax<qsizetype>(1, texto.size()));
        p.tipoSql = p.tamanio > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
    } else {
        p.tipoC = SQL_C_CHAR;
        // The narrow size counts UTF-8 bytes, with the long type above 8000 bytes.
        p.tamanio = static_cast<SQLULEN>(qMax<qsizetype>(1, p.datos.size()));
        p.tipoSql = p.tamanio > 8000 ? SQL_LONGVARCHAR : SQL_VARCHAR;
    }
    return p;
}

ValorParametro parametroEntero(qint64 valor)
{
    ValorParametro p;
    p.tipoC = SQL_C_SBIGINT;
    p.tipoSql = SQL_BIGINT;
    // 19 digits is the precision of a signed 64-bit integer; the 8 raw bytes of the value are the
    // buffer.
    p.tamanio = 19;
    p.datos = QByteArray(reinterpret_cast<const char*>(&valor), sizeof valor);
    p.indicador = sizeof valor;
    return p;
}

ValorParametro parametroReal(double valor)
{
    ValorParametro p;
    p.tipoC = SQL_C_DOUBLE;
    p.tipoSql = SQL_DOUBLE;
    // 15 significant digits is what a double reliably holds.
    p.tamanio = 15;
    p.datos = QByteArray(reinterpret_cast<const char*>(&valor), sizeof valor);
    p.indicador = sizeof valor;
    return p;
}

ValorParametro parametroMoneda(Moneda valor, bool unicode, PlataformaDatos plataforma)
{
    // On SQLite the amount travels as text, keeping every decimal of Moneda::aTexto.
    if (plataforma == PlataformaDatos::Sqlite) { return parametroTexto(valor.aTexto(), unicode); }
    ValorParametro p;
    p.tipoC = SQL_C_CHAR;  // digits, '-' and '.': the same bytes in every encoding
    p.tipoSql = SQL_DECIMAL;
    p.tamanio = 19;
    // Precision 19, scale 4: an amount such as -12.5 goes as its text and the server stores
    // -12.5000.
    p.decimales = 4;
    p.datos = valor.aTexto().toLatin1();
    p.indicador = p.datos.size();
    return p;
}

ValorParametro parametroDesdeVariant(const QVariant& valor, bool unicode, PlataformaDatos plataforma)
{
    // The null check comes first, so a typed null such as an empty QVariant(int) binds NULL rather
    // than 0.
    if (!valor.isValid() || valor.isNull()) { return parametroNulo(); }
    const QMetaType t = valor.metaType();
    // Booleans bind as BIGINT 1 or 0, never as "true" or "false".
    if (t.id() == QMetaType::Bool) { return parametroEntero(valor.toBool() ? 1 : 0); }
    if (esEntero(t)) { return parametroEntero(valor.toLongLong()); }
    if (esReal(t)) { return parametroReal(valor.toDouble()); }
    if (t.id() == QMetaType::QDateTime) {
        return parametroTexto(textoFechaParaServidor(valor.toDateTime(), plataforma), unicode);
    }
    if (t.id() == QMetaType::QDate) { return parametroTexto(valor.toDate().toString(Qt::ISODate), unicode); }
    if (t == QMetaType::fromType<FechaHora>()) {
        return parametroTexto(textoFechaParaServidor(valor.value<FechaHora>().aQDateTime(), plataforma), unicode);
    }
    if (t == QMetaType::fromType<Moneda>()) { return parametroMoneda(valor.value<Moneda>(), unicode, plataforma); }
    // A Campo copied from a recordset keeps its null flag, so a null field is written back as NULL
    // rather than as empty text.
    if (t == QMetaType::fromType<Campo>()) {
        const Campo c = valor.value<Campo>();
        return c.nulo ? parametroNulo() : parametroTexto(c.texto, unicode);
    }
    // Any other type binds as the text QVariant::toString gives.
    return parametroTexto(valor.toString(), unicode);
}

QString textoInvariante(const QVariant& valor, PlataformaDatos /*plataforma*/, bool& nulo)
{
    // nulo is set on every path; only the Campo branch changes it later, taking the field's own
    // flag.
    nulo = !valor.isValid() || valor.isNull();
    if (nulo) { return QString(); }
    const QMetaType t = valor.metaType();
    if (t.id() == QMetaType::Bool) { return valor.toBool() ? QStringLiteral("1") : QStringLiteral("0"); }
    if (esEntero(t)) { return QString::number(valor.toLongLong()); }
    // Shortest round-trip form: 0.1 gives "0.1", not "0.10000000000000001".
    if (esReal(t)) { return QString::number(valor.toDouble(), 'g', QLocale::FloatingPointShortest); }
    // This display text always uses a space between date and time, whatever the platform, unlike
    // the form sent to the server.
    if (t.id() == QMetaType::QDateTime) { return valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
    if (t.id() == QMetaType::QDate) { return valor.toDate().toString(Qt::ISODate); }
    if (t == QMetaType::fromType<FechaHora>()) {
        return valor.value<FechaHora>().aQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    if (t == QMetaType::fromType<Moneda>()) { return valor.value<Moneda>().aTexto(); }
    if (t == QMetaType::fromType<Campo>()) {
        const Campo c = valor.value<Campo>();
        nulo = c.nulo;
        return c.aTexto();
    }
    return valor.toString();
}

// ---------------------------------------------------------------------------

void exigirAtributo(SQLRETURN r, SQLSMALLINT tipoHandle, SQLHANDLE handle, const Enlace& enlace, bool opcional)
{
    // Only a failed call is examined. The optional case looks at the first record's state alone.
    if (SQL_SUCCEEDED(r)) { return; }
    auto registros = diagnosticos(tipoHandle, handle, enlace.unicode);
    if (opcional && !registros.empty() && registros.front().estadoSql == QStringLiteral("HYC00")) { return; }
    // A synthetic record ensures the raised error and the list always have a description.
    if (registros.empty()) {
        registros.push_back(
            {0, QStringLiteral("El controlador ODBC rechazó un atributo sin dar motivo."), QStringLiteral("HY000")});
    }
    if (enlace.errores) {
        for (const auto& e : registros) { enlace.errores->agregar(e); }
    }
    lanzarErrorProveedor(registros);
}

Sentencia::Sentencia(Enlace& enlace) : enlace_(enlace)
{
    // The statement handle does not exist yet, so the reasons are read from the connection handle.
    if (SQLAllocHandle(SQL_HANDLE_STMT, enlace_.dbc, &stmt_) != SQL_SUCCESS) {
        stmt_ = SQL_NULL_HSTMT;
        const auto registros = diagnosticos(SQL_HANDLE_DBC, enlace_.dbc, enlace_.unicode);
        enlace_.anotarErrores(registros);
        lanzarErrorProveedor(registros);
    }
    // Drivers that cannot honour it (SQLite) accept and ignore it; the SQLite
    // busy time-out is set when the connection opens.
    const auto segundos = static_cast<SQLULEN>(qMax(0, enlace_.tiempoEspera));
    // Marked optional, so a driver answering HYC00 simply runs without a time-out.
    try {
        exigirAtributo(SQLSetStmtAttr(stmt_, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(segundos), 0),
                       SQL_HANDLE_STMT, stmt_, enlace_, true);
    } catch (...) {
        // The destructor does not run for a constructor that raises.
        SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
        stmt_ = SQL_NULL_HSTMT;
        throw;
    }
}

Sentencia::~Sentencia()
{
    if (stmt_ != SQL_NULL_HSTMT) { SQLFreeHandle(SQL_HANDLE_STMT, stmt_); }
}

SQLRETURN Sentencia::ejecutarDirecto(const QString& sql, std::vector<ValorParametro>& parametros)
{
    // Parameters are numbered from 1 and bound by address into p.datos and p.indicador. The vector
    // must not be resized while bound and must stay alive through execution; ejecutar and
    // consultar own it for the whole call.
    for (size_t i = 0; i < parametros.size(); ++i) {
        ValorParametro& p = parametros[i];
        const SQLRETURN r =
            SQLBindParameter(stmt_, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, p.tipoC, p.tipoSql, p.tamanio,
                             p.decimales, p.datos.data(), static_cast<SQLLEN>(p.datos.size()), &p.indicador);
        // The first bind error is returned as it is; the caller reads its diagnostics from the
        // statement through anotar.
        if (r == SQL_ERROR) { return r; }
    }
    const QByteArray texto = codificar(sql, enlace_.unicode);
    if (enlace_.unicode) {
        // The wide call takes its length in characters, the narrow one in bytes.
        return SQLExecDirectW(stmt_, const_cast<SQLWCHAR*>(ancho(texto)), static_cast<SQLINTEGER>(sql.size()));
    }
    return SQLExecDirect(stmt_, const_cast<SQLCHAR*>(estrecho(texto)), static_cast<SQLINTEGER>(texto.size()));
}

void Sentencia::anotar(SQLRETURN r, std::vector<ErrorConexion>& acumulados, bool& fallo)
{
    // SQL_SUCCESS, SQL_NO_DATA and any other code add nothing and leave fallo as it was.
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
            // For example, a 01000 warning is dropped, while a 42000 record or any record after a
            // lost connection is kept.
            if (perdida || !e.estadoSql.startsWith(QStringLiteral("01"))) {
                acumulados.push_back(std::move(e));
                fallo = true;
            }
        }
    } else if (r == SQL_INVALID_HANDLE) {
        acumulados.push_back({0, QStringLiteral("Invalid handle."), QStringLiteral("HY000")});
        fallo = true;
    }
}

namespace {
bool mismosRegistros(const std::vector<ErrorConexion>& a, const std::vector<ErrorConexion>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.numeroNativo == y.numeroNativo && x.estadoSql == y.estadoSql && x.descripcion == y.descripcion;
           });
}
}  // namespace

void drenarResultados(SQLRETURN primero, PlataformaDatos plataforma,
                      const std::function<ResultadoSiguiente()>& siguiente, std::vector<ErrorConexion>& acumulados,
                      bool& fallo, const std::function<void()>& alLeerResultado)
{
    // A first result without rows (an UPDATE or DELETE that touched none) is
    // drained too, or the later statements' errors would go unread and freeing
    // the handle would cancel them. After a failing first statement only SQL
    // Server has more results to give.
    if (!SQL_SUCCEEDED(primero) && primero != SQL_NO_DATA && plataforma != PlataformaDatos::SqlServer) { return; }
    // The previous error's records. They are cleared on any non-error result, so only an error
    // repeated back to back ends the loop.
    std::vector<ErrorConexion> ultimoError;
    // The cap bounds a driver that never answers SQL_NO_DATA.
    for (int vuelta = 0; vuelta < 100000; ++vuelta) {
        ResultadoSiguiente r = siguiente();
        if (r.codigo == SQL_NO_DATA || r.codigo == SQL_INVALID_HANDLE) { break; }
        if (r.codigo == SQL_ERROR) {
            // A sequence error means there was nothing more to drain; the same
            // error again means the driver cannot move past it.
            if (r.registros.empty() || r.registros.front().estadoSql == QStringLiteral("HY010") ||
                mismosRegistros(r.registros, ultimoError)) {
                break;
            }
            acumulados.insert(acumulados.end(), r.registros.begin(), r.registros.end());
            fallo = true;
            ultimoError = std::move(r.registros);
            // A failed result skips alLeerResultado, so no row count is added for it.
            continue;
        }
        ultimoError.clear();
        for (auto& e : r.registros) {
            // Warnings (class 01) are not errors; anything else reported this way is.
            if (!e.estadoSql.startsWith(QStringLiteral("01"))) {
                acumulados.push_back(std::move(e));
                fallo = true;
            }
        }
        // In ejecutar this is contar, which adds each later result's row count.
        if (alLeerResultado) { alLeerResultado(); }
    }
}

long Sentencia::ejecutar(const QString& sql, std::vector<ValorParametro> parametros)
{
    std::vector<ErrorConexion> acumulados;
    bool fallo = false;
    // -1 means no count is known. The first known count replaces it and later ones add: counts 3,
    // unknown, 2 give 5.
    long filas = -1;
    auto contar = [&] {
        SQLLEN n = -1;
        if (SQL_SUCCEEDED(SQLRowCount(stmt_, &n)) && n >= 0) { filas = (filas < 0 ? 0 : filas) + static_cast<long>(n); }
    };
    const SQLRETURN r = ejecutarDirecto(sql, parametros);
    // SQL_NO_DATA is success with zero rows and has no records to read.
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
            // Records are read only for an error or a success with information; plain success
            // carries none.
            ResultadoSiguiente m{SQLMoreResults(stmt_), {}};
            if (m.codigo == SQL_ERROR || m.codigo == SQL_SUCCESS_WITH_INFO) {
                m.registros = diagnosticos(SQL_HANDLE_STMT, stmt_, enlace_.unicode);
            }
            // Turning information on a lost connection into an error keeps all its records, class
            // 01 included.
            if (m.codigo == SQL_SUCCESS_WITH_INFO && enlace_.perdida()) { m.codigo = SQL_ERROR; }
            return m;
        },
        acumulados, fallo, contar);
    // The raise comes only after the whole batch is drained, so every statement's errors reach the
    // list.
    if (fallo) {
        enlace_.anotarErrores(acumulados);
        lanzarErrorProveedor(acumulados);
    }
    return filas;
}

ResultadoFilas Sentencia::consultar(const QString& sql, std::vector<ValorParametro> parametros)
{
    std::vector<ErrorConexion> acumulados;
    bool fallo = false;
    SQLRETURN r = ejecutarDirecto(sql, parametros);
    // As in ejecutar, SQL_NO_DATA is not a failure; the loop below then skips straight to the
    // empty result.
    if (r != SQL_NO_DATA) { anotar(r, acumulados, fallo); }
    SQLSMALLINT columnas = 0;
    // The first result that has columns (a batch may start with counts only).
    while (!fallo && r != SQL_NO_DATA) {
        SQLNumResultCols(stmt_, &columnas);
        if (columnas > 0) { break; }
        r = SQLMoreResults(stmt_);
        if (r != SQL_NO_DATA) { anotar(r, acumulados, fallo); }
    }
    if (fallo) {
        enlace_.anotarErrores(acumulados);
        lanzarErrorProveedor(acumulados);
    }
    // A batch with no result that has columns returns empty rows rather than raising.
    if (columnas <= 0) { return {}; }
    return leerFilas();
}

ResultadoFilas Sentencia::leerFilas()
{
    ResultadoFilas res;
    SQLSMALLINT columnas = 0;
    // Column names are read once per result. Each length is clamped to the buffer so a longer name
    // is cut rather than read past the end.
    SQLNumResultCols(stmt_, &columnas);
    for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columnas); ++c) {
        SQLSMALLINT largo = 0, tipo = 0, decimales = 0, nulos = 0;
        SQLULEN tamanio = 0;
        QString nombre;
        if (enlace_.unicode) {
            SQLWCHAR buf[512] = {};
            SQLDescribeColW(stmt_, c, buf, 512, &largo, &tipo, &tamanio, &decimales, &nulos);
            nombre = decodificar(buf, qMin<qsizetype>(largo, 511) * 2, true);
        } else {
            SQLCHAR buf[1024] = {};
            SQLDescribeCol(stmt_, c, buf, 1024, &largo, &tipo, &tamanio, &decimales, &nulos);
            nombre = decodificar(buf, qMin<qsizetype>(largo, 1023), false);
        }
        res.nombres.push_back(nombre);
        res.tipos.push_back(tipo);
    }
    for (;;) {
        const SQLRETURN r = SQLFetch(stmt_);
        // SQL_NO_DATA on a live connection is the normal end of the rows.
        if (r == SQL_NO_DATA && !enlace_.perdida()) { break; }
        if (r == SQL_NO_DATA) {
            // The rows were cut short: never a shorter result as if it were whole.
            const std::vector<ErrorConexion> perdida{
                {0, QStringLiteral("Se perdió la conexión con el servidor en medio de la respuesta."),
                 QStringLiteral("08S01")}};
            enlace_.anotarErrores(perdida);
            lanzarErrorProveedor(perdida);
        }
        // Information such as a truncation warning is ignored while the connection lives; once it
        // is lost it counts as a failure.
        if (!SQL_SUCCEEDED(r) || (r == SQL_SUCCESS_WITH_INFO && enlace_.perdida())) {
            std::vector<ErrorConexion> acumulados;
            bool fallo = false;
            anotar(r, acumulados, fallo);
            enlace_.anotarErrores(acumulados);
            lanzarErrorProveedor(acumulados);
        }
        std::vector<Campo> fila;
        fila.reserve(res.nombres.size());
        for (size_t c = 0; c < res.nombres.size(); ++c) {
            Campo campo;
            campo.nombre = res.nombres[c];
            campo.tipoSql = res.tipos[c];
            // Columns are read in ascending order, one SQLGetData sequence per column, the order
            // drivers require.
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
    // The driver keeps room for a terminator in every piece it fills: two bytes for wide text, one
    // for narrow.
    const qsizetype terminador = enlace_.unicode ? 2 : 1;
    char buffer[4096];
    QByteArray acumulado;
    nulo = false;
    for (;;) {
        SQLLEN indicador = 0;
        const SQLRETURN r = SQLGetData(stmt_, columna, tipoC, buffer, sizeof buffer, &indicador);
        // SQL_NO_DATA arrives once all of the value has been read.
        if (r == SQL_NO_DATA) { break; }
        if (!SQL_SUCCEEDED(r)) {
            std::vector<ErrorConexion> acumulados;
            bool fallo = false;
            anotar(r, acumulados, fallo);
            enlace_.anotarErrores(acumulados);
            lanzarErrorProveedor(acumulados);
        }
        if (indicador == SQL_NULL_DATA) {
            nulo = true;
            return QString();
        }
        // A full piece holds 4095 bytes narrow or 4094 wide; the even wide size never splits a
        // UTF-16 code unit.
        const qsizetype capacidad = static_cast<qsizetype>(sizeof buffer) - terminador;
        // An unknown total (SQL_NO_TOTAL) or a length beyond capacity means this piece is full and
        // more follow.
        const bool truncado = indicador == SQL_NO_TOTAL || indicador > capacidad;
        const qsizetype bytes =
            truncado ? capacidad - (enlace_.unicode ? capacidad % 2 : 0) : static_cast<qsizetype>(indicador);
        acumulado.append(buffer, bytes);
        // SQL_SUCCESS marks the last piece; success with information (01004) means more remain.
        if (r == SQL_SUCCESS) { break; }
    }
    // Decoding once at the end keeps a UTF-8 sequence split across two pieces whole.
    return decodificar(acumulado.constData(), acumulado.size(), enlace_.unicode);
}

std::vector<QString> Sentencia::clavePrimaria(const QString& esquema, const QString& tabla)
{
    std::vector<QString> columnas;
    SQLRETURN r;
    const QByteArray e = codificar(esquema, enlace_.unicode);
    const QByteArray t = codificar(tabla, enlace_.unicode);
    if (enlace_.unicode) {
        // An empty schema passes no name at all; the catalogue is always left out.
        r = SQLPrimaryKeysW(stmt_, nullptr, 0, esquema.isEmpty() ? nullptr : const_cast<SQLWCHAR*>(ancho(e)),
                            esquema.isEmpty() ? 0 : static_cast<SQLSMALLINT>(esquema.size()),
                            const_cast<SQLWCHAR*>(ancho(t)), static_cast<SQLSMALLINT>(tabla.size()));
    } else {
        r = SQLPrimaryKeys(stmt_, nullptr, 0, esquema.isEmpty() ? nullptr : const_cast<SQLCHAR*>(estrecho(e)),
                           esquema.isEmpty() ? 0 : static_cast<SQLSMALLINT>(e.size()),
                           const_cast<SQLCHAR*>(estrecho(t)), static_cast<SQLSMALLINT>(t.size()));
    }
    // A failed catalogue call gives an empty list, without raising or recording its diagnostics.
    if (!SQL_SUCCEEDED(r)) { return columnas; }
    const ResultadoFilas res = leerFilas();
    // Columns 4 (COLUMN_NAME) and 5 (KEY_SEQ) of the catalogue result.
    std::vector<std::pair<int, QString>> orden;
    for (const auto& fila : res.filas) {
        // Rows with fewer than five columns are skipped; the text of KEY_SEQ is read as an
        // integer.
        if (fila.size() >= 5) { orden.emplace_back(fila[4].texto.toInt(), fila[3].texto); }
    }
    // Pairs sort by key position first: (2,"b"), (1,"a") give "a", "b".
    std::sort(orden.begin(), orden.end());
    for (auto& [n, nombre] : orden) { columnas.push_back(nombre); }
    return columnas;
}

}  // namespace odbc
