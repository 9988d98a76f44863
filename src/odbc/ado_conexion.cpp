// The connection: opening through SQLDriverConnect, statements and batches, the
// stored-procedure command, default database, time-out, isolation level and the
// error list.
#include "odbc/ado.h"
#include "odbc/ado_recordset.h"
#include "odbc/odbc_diagnosticos.h"
#include "odbc/odbc_sentencia.h"
#include "odbc/odbc_texto.h"
#include "odbc/sql_lineas.h"

#include <QRegularExpression>

#include <limits>
#include <optional>

namespace {

const QString OrigenConexion = QStringLiteral("Conexion");

bool esIdentificadorSimple(const QString& nombre)
{
    static const QRegularExpression re(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_$#@]*(\.[A-Za-z_][A-Za-z0-9_$#@]*)*$)"));
    return re.match(nombre).hasMatch();
}

// The SQLite driver reads its "Timeout" only when it connects, and then waits at
// least that long for a locked database whatever is set later. It is given a
// short one; the real wait is SQLite's own busy time-out, set on the open
// connection (also inside a transaction) and changed the same way. The driver
// waits twice SQLite's busy time-out (measured: 500 ms give about 1 s), so half
// the command time-out is set. A time-out of 0 means no limit, as for the servers.
constexpr int EsperaConexionSqliteMs = 100;

QString cadenaSqliteConTiempo(const QString& cadena)
{
    static const QRegularExpression reTimeout(QStringLiteral(R"((^|;)\s*Timeout\s*=[^;]*)"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reFk(QStringLiteral(R"((^|;)\s*FKSupport\s*=)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString c = cadena;
    c.replace(reTimeout, QString());
    if (!c.endsWith(u';')) { c += u';'; }
    // References between tables are enforced, as on the servers (the driver turns
    // SQLite's foreign keys on with this key, on every connection it opens).
    if (!reFk.match(c).hasMatch()) { c += QStringLiteral("FKSupport=1;"); }
    return c + QStringLiteral("Timeout=") + QString::number(EsperaConexionSqliteMs);
}

QString sentenciaEsperaSqlite(int segundos)
{
    const qint64 ms = segundos <= 0 ? 1000000000LL : qMin<qint64>(1000000000LL, qint64(segundos) * 500);
    return QStringLiteral("PRAGMA busy_timeout = ") + QString::number(ms);
}

[[noreturn]] void lanzarTipoMoneda(const Parametro& p)
{
    throw errorDe(err::TiposNoCoinciden, OrigenConexion,
                  QStringLiteral("el parámetro %1 es de moneda y recibió \"%2\".").arg(p.nombre, p.valor.toString()));
}

// The value of a currency parameter, as the platform converts one: a currency
// value as it is; a whole number as so many units; a double rounded to four
// decimals, halves to even; a text read as an invariant decimal. Anything else,
// or a text that is not a number, is a type mismatch (13); a value beyond the
// currency's range is an overflow (6). Null: nullopt.
std::optional<Moneda> valorMoneda(const Parametro& p)
{
    const QVariant& v = p.valor;
    if (!v.isValid() || v.isNull()) { return std::nullopt; }
    const QMetaType t = v.metaType();
    if (t == QMetaType::fromType<Moneda>()) { return v.value<Moneda>(); }
    switch (t.id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::SChar:
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::UChar:
        case QMetaType::ULong:
        case QMetaType::ULongLong: {
            bool ok = false;
            const qint64 n = v.toLongLong(&ok);
            constexpr qint64 limite = std::numeric_limits<int64_t>::max() / Moneda::Escala;
            if (!ok || n > limite || n < -limite ||
                (t.id() == QMetaType::ULongLong && v.toULongLong() > quint64(limite))) {
                throw errorDe(err::Desbordamiento, OrigenConexion);
            }
            return Moneda::desdeUnidades(n * Moneda::Escala);
        }
        case QMetaType::Double:
        case QMetaType::Float:
            return Moneda::desdeDouble(v.toDouble());
        case QMetaType::QString: {
            const std::optional<Moneda> m = Moneda::desdeTextoInvariante(v.toString());
            if (!m) { lanzarTipoMoneda(p); }
            return m;
        }
        default:
            break;
    }
    if (t == QMetaType::fromType<Campo>()) {
        const Campo c = v.value<Campo>();
        if (c.nulo) { return std::nullopt; }
        return c.aMoneda();
    }
    lanzarTipoMoneda(p);
}

// ADO isolation levels to ODBC ones; 0 when the level is unspecified.
SQLULEN aislamientoOdbc(int nivel)
{
    switch (nivel) {
        case 16:
        case NivelLecturaNoConfirmada:
            return SQL_TXN_READ_UNCOMMITTED;
        case 4096:
            return SQL_TXN_READ_COMMITTED;
        case 65536:
            return SQL_TXN_REPEATABLE_READ;
        case 1048576:
            return SQL_TXN_SERIALIZABLE;
        default:
            return 0;
    }
}

}  // namespace

struct Conexion::Impl {
    std::shared_ptr<odbc::Enlace> enlace;
    ListaErrores errores;
    PlataformaDatos plataforma = PlataformaDatos::SqlServer;
    QString cadena;
    QString baseDatos;
    int tiempoEspera = 30;
    int aislamiento = 4096;  // read committed, the servers' default
    std::function<QString(const QString&)> traductor;

    // A statement that the translator refuses fails like one that the driver
    // refuses: its error is in the list.
    QString traducir(const QString& sql)
    {
        if (!traductor) { return sql; }
        try {
            return traductor(sql);
        } catch (const ErrorEjecucion& e) {
            errores.agregar({0, e.descripcion(), QStringLiteral("42000")});
            throw;
        }
    }

    void conectar()
    {
        auto e = std::make_shared<odbc::Enlace>();
        e->plataforma = plataforma;
        e->unicode = plataforma != PlataformaDatos::Sqlite;
        e->tiempoEspera = tiempoEspera;
        e->errores = &errores;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &e->env))) {
            e->env = SQL_NULL_HENV;
            throw ErrorEjecucion(err::ErrorProveedor, QStringLiteral("No se pudo iniciar el administrador ODBC."),
                                 odbc::OrigenOdbc);
        }
        odbc::exigirAtributo(
            SQLSetEnvAttr(e->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_HANDLE_ENV,
            e->env, *e, false);
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, e->env, &e->dbc))) {
            e->dbc = SQL_NULL_HDBC;
            odbc::lanzarDiagnosticos(*e, SQL_HANDLE_ENV, e->env);
        }
        // A server that does not answer must not hold the start-up for long.
        odbc::exigirAtributo(
            SQLSetConnectAttr(e->dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN{15}), 0),
            SQL_HANDLE_DBC, e->dbc, *e, true);
        const QString texto = plataforma == PlataformaDatos::Sqlite ? cadenaSqliteConTiempo(cadena) : cadena;
        const QByteArray datos = odbc::codificar(texto, e->unicode);
        SQLRETURN r;
        if (e->unicode) {
            r = SQLDriverConnectW(e->dbc, nullptr, reinterpret_cast<SQLWCHAR*>(const_cast<char*>(datos.constData())),
                                  static_cast<SQLSMALLINT>(texto.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        } else {
            r = SQLDriverConnect(e->dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(datos.constData())),
                                 static_cast<SQLSMALLINT>(datos.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        }
        odbc::exigirExito(r, *e, SQL_HANDLE_DBC, e->dbc);
        e->abierta = true;
        if (plataforma == PlataformaDatos::Sqlite) {
            odbc::Sentencia s(*e);
            s.ejecutar(sentenciaEsperaSqlite(tiempoEspera));
        }
        // Until here a failure closes the new connection with e: none is left half open.
        aplicarAislamiento(*e);
        enlace = std::move(e);
    }

    void aplicarAislamiento(odbc::Enlace& e) const
    {
        const SQLULEN nivel = aislamientoOdbc(aislamiento);
        // The SQLite file has no dirty reads to offer: the level is only kept.
        if (plataforma == PlataformaDatos::Sqlite || nivel == 0) { return; }
        odbc::exigirExito(SQLSetConnectAttr(e.dbc, SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(nivel), 0), e,
                          SQL_HANDLE_DBC, e.dbc);
    }
};

Conexion::Conexion() : d(std::make_unique<Impl>()) {}

Conexion::~Conexion() = default;

void Conexion::abrir(const QString& cadenaOdbc, PlataformaDatos plataforma)
{
    if (abierta()) { throw errorDe(err::ObjetoAbierto, OrigenConexion); }
    d->errores.limpiar();
    d->plataforma = plataforma;
    d->cadena = cadenaOdbc;
    d->baseDatos.clear();
    d->conectar();
}

void Conexion::cerrar()
{
    exigirAbierta();
    d->enlace->desconectar();
    d->enlace.reset();
}

bool Conexion::abierta() const { return d->enlace && d->enlace->abierta; }

PlataformaDatos Conexion::plataforma() const { return d->plataforma; }

void Conexion::exigirAbierta() const
{
    if (!abierta()) { throw errorDe(err::ObjetoCerrado, OrigenConexion); }
}

QString Conexion::baseDatosPredeterminada() const
{
    exigirAbierta();
    if (d->plataforma == PlataformaDatos::SqlServer) {
        SQLWCHAR buf[512] = {};
        SQLINTEGER largo = 0;
        if (SQL_SUCCEEDED(SQLGetConnectAttrW(d->enlace->dbc, SQL_ATTR_CURRENT_CATALOG, buf, sizeof buf, &largo))) {
            return odbc::decodificar(buf, qMin<qsizetype>(largo, sizeof buf - 2), true);
        }
    }
    return d->baseDatos;
}

void Conexion::establecerBaseDatosPredeterminada(const QString& base)
{
    exigirAbierta();
    d->errores.limpiar();
    if (d->plataforma == PlataformaDatos::SqlServer) {
        const QByteArray datos = odbc::codificar(base, true);
        const SQLRETURN r =
            SQLSetConnectAttrW(d->enlace->dbc, SQL_ATTR_CURRENT_CATALOG, const_cast<char*>(datos.constData()),
                               static_cast<SQLINTEGER>(datos.size()));
        if (!SQL_SUCCEEDED(r)) {
            // Some drivers only take it as a statement; "]" is doubled inside the brackets.
            QString nombre = base;
            nombre.replace(u']', QStringLiteral("]]"));
            odbc::Sentencia s(*d->enlace);
            s.ejecutar(QStringLiteral("USE [") + nombre + u']');
        }
    }
    // The embedded database is one file: the name is only kept.
    d->baseDatos = base;
}

int Conexion::tiempoEsperaComando() const { return d->tiempoEspera; }

void Conexion::establecerTiempoEsperaComando(int segundos)
{
    if (segundos < 0) {
        throw ErrorEjecucion(err::ArgumentoInvalido, QStringLiteral("El tiempo de espera no puede ser negativo."),
                             OrigenConexion);
    }
    d->tiempoEspera = segundos;
    if (!abierta()) { return; }
    d->enlace->tiempoEspera = segundos;
    if (d->plataforma == PlataformaDatos::Sqlite) {
        // On the open connection: an open transaction and the recordsets opened
        // before stay as they are.
        d->errores.limpiar();
        odbc::Sentencia s(*d->enlace);
        s.ejecutar(sentenciaEsperaSqlite(segundos));
    }
}

int Conexion::nivelAislamiento() const { return d->aislamiento; }

void Conexion::establecerNivelAislamiento(int nivel)
{
    d->aislamiento = nivel;
    if (abierta()) {
        d->errores.limpiar();
        d->aplicarAislamiento(*d->enlace);
    }
}

ListaErrores& Conexion::errores() { return d->errores; }

void Conexion::establecerTraductor(std::function<QString(const QString&)> traductor)
{
    d->traductor = std::move(traductor);
}

long Conexion::ejecutar(const QString& sql)
{
    exigirAbierta();
    d->errores.limpiar();
    if (d->plataforma != PlataformaDatos::Sqlite) {
        odbc::Sentencia s(*d->enlace);
        return s.ejecutar(d->traducir(sql));
    }
    // The SQLite driver takes one statement per call: a batch runs line by line
    // and stops at the first failing statement, whose errors stay in the list; a
    // transaction that the batch opened stays open for the caller's ROLLBACK.
    long total = -1;
    for (const QString& linea : dividirPorLineas(sql)) {
        odbc::Sentencia s(*d->enlace);
        const long filas = s.ejecutar(d->traducir(linea));
        if (filas >= 0) { total = (total < 0 ? 0 : total) + filas; }
    }
    return total;
}

bool Conexion::transaccionAbierta()
{
    exigirAbierta();
    const std::vector<ErrorConexion> antes = [this] {
        std::vector<ErrorConexion> e;
        for (int i = 0; i < d->errores.cantidad(); ++i) { e.push_back(d->errores.item(i)); }
        return e;
    }();
    bool abierta = false;
    try {
        if (d->plataforma == PlataformaDatos::SqlServer) {
            odbc::Sentencia s(*d->enlace);
            const odbc::ResultadoFilas r = s.consultar(QStringLiteral("SELECT @@TRANCOUNT AS n"));
            abierta = !r.filas.empty() && !r.filas.front().empty() && r.filas.front().front().texto.toInt() > 0;
        } else if (d->plataforma == PlataformaDatos::Sqlite) {
            // A deferred BEGIN takes no lock; when it is accepted nothing was open.
            try {
                odbc::Sentencia(*d->enlace).ejecutar(QStringLiteral("BEGIN"));
                odbc::Sentencia(*d->enlace).ejecutar(QStringLiteral("ROLLBACK"));
            } catch (const ErrorEjecucion&) {
                abierta = true;
            }
        }
    } catch (const ErrorEjecucion&) {
        abierta = false;
    }
    d->errores.limpiar();
    for (const ErrorConexion& e : antes) { d->errores.agregar(e); }
    return abierta;
}

std::unique_ptr<Recordset> Conexion::abrirRecordset(const QString& sql, int tipoCursor, int tipoBloqueo,
                                                    long maxRegistros)
{
    const size_t maxFilas = maxRegistros > 0 ? static_cast<size_t>(maxRegistros) : 0;
    exigirAbierta();
    d->errores.limpiar();
    (void)tipoCursor;  // the rows are read into memory: moving is the same for every cursor type
    const bool actualizable = tipoBloqueo > bloqueo::SoloLectura;
    const QString texto = d->traducir(sql);
    const QString tabla = actualizable ? RecordsetOdbc::tablaDeConsulta(sql) : QString();
    if (actualizable && d->plataforma == PlataformaDatos::Sqlite && !tabla.isEmpty()) {
        // Rows of an updating recordset are found again by SQLite's rowid, read as
        // a hidden first column. A view has none: it is then read without it.
        static const QRegularExpression reSelect(QStringLiteral(R"(^\s*select\b)"),
                                                 QRegularExpression::CaseInsensitiveOption);
        const auto m = reSelect.match(texto);
        if (m.hasMatch()) {
            const QString conRowid = texto.left(m.capturedEnd()) + QStringLiteral(" _ROWID_ AS ") +
                                     RecordsetOdbc::ColumnaRowid + u',' + texto.mid(m.capturedEnd());
            try {
                odbc::Sentencia s(*d->enlace);
                return std::make_unique<RecordsetOdbc>(d->enlace, s.consultar(conRowid, {}, maxFilas), true, tabla);
            } catch (const ErrorEjecucion&) {
                d->errores.limpiar();
            }
        }
    }
    odbc::Sentencia s(*d->enlace);
    return std::make_unique<RecordsetOdbc>(d->enlace, s.consultar(texto, {}, maxFilas), actualizable, tabla);
}

int Conexion::ejecutarProcedimiento(const QString& nombre, const std::vector<Parametro>& parametros)
{
    exigirAbierta();
    d->errores.limpiar();
    if (!esIdentificadorSimple(nombre)) {
        throw ErrorEjecucion(err::ArgumentoInvalido, QStringLiteral("Nombre de procedimiento no válido: ") + nombre,
                             OrigenConexion);
    }
    QStringList marcas;
    std::vector<odbc::ValorParametro> valores;
    const bool unicode = d->enlace->unicode;
    for (const Parametro& p : parametros) {
        marcas << QStringLiteral("?");
        if (p.tipo == TipoParametro::Moneda) {
            const std::optional<Moneda> m = valorMoneda(p);
            valores.push_back(m ? odbc::parametroMoneda(*m, unicode, d->plataforma) : odbc::parametroNulo());
            continue;
        }
        QString texto;
        if (p.valor.metaType() == QMetaType::fromType<FechaHora>()) {
            texto = p.valor.value<FechaHora>().aIso8601();
        } else if (p.valor.metaType().id() == QMetaType::QDateTime) {
            texto = FechaHora::desde(p.valor.toDateTime()).aIso8601();
        } else {
            texto = p.valor.toString();
        }
        odbc::ValorParametro v =
            (!p.valor.isValid() || p.valor.isNull()) ? odbc::parametroNulo() : odbc::parametroTexto(texto, unicode);
        // The declared size of a text parameter, as the command gives it.
        v.tamanio = qMax<SQLULEN>(v.tamanio, static_cast<SQLULEN>(qMax(0, p.tamanio)));
        valores.push_back(std::move(v));
    }
    odbc::Sentencia s(*d->enlace);
    if (d->plataforma == PlataformaDatos::SqlServer) {
        // The return status: a procedure may report a failure by it alone.
        valores.insert(valores.begin(), odbc::parametroEstadoDevuelto());
        int estado = 0;
        s.ejecutar(d->traducir(QStringLiteral("{? = CALL ") + nombre + u'(' + marcas.join(u',') + QStringLiteral(")}")),
                   std::move(valores), &estado);
        return estado;
    }
    const QString llamada = QStringLiteral("{CALL ") + nombre + u'(' + marcas.join(u',') + QStringLiteral(")}");
    s.ejecutar(d->traducir(llamada), std::move(valores));
    return 0;
}
