// The connection over the real SQLite ODBC driver: opening, errors, batches,
// the translator hook, parameters of a procedure call and the time-out.
#include "ado_prueba.h"

#include <QRegularExpression>

namespace {

using ConexionTest = ConexionSqlitePrueba;

// A driver that cannot be loaded raises ErrorProveedor, leaves the connection closed and keeps the
// driver manager's messages in errores().
TEST(Conexion, UnDriverInexistenteDejaLaConexionCerradaConSuDiagnostico)
{
    Conexion c;
    EXPECT_EQ(
        numeroDeError([&] { c.abrir(QStringLiteral("Driver={No Existe};Server=x"), PlataformaDatos::SqlServer); }),
        err::ErrorProveedor);
    EXPECT_FALSE(c.abierta());
    ASSERT_GE(c.errores().cantidad(), 1);
    // unixODBC names the driver it could not load.
    EXPECT_TRUE(c.errores().item(0).descripcion.contains(QStringLiteral("No Existe")))
        << c.errores().item(0).descripcion.toStdString();
    // errores() counts items from 0, so item(cantidad()) is one past the end and raises
    // ArgumentoInvalido.
    EXPECT_EQ(numeroDeError([&] { c.errores().item(c.errores().cantidad()); }), err::ArgumentoInvalido);
    c.errores().limpiar();
    EXPECT_EQ(c.errores().cantidad(), 0);
}

// Every operation that needs a session, cerrar included, raises ObjetoCerrado on a connection that
// was never opened. Each runs separately with its name in the failure message, so one failure does
// not hide the rest.
TEST(Conexion, CerradaTodaOperacionDaElError3704)
{
    Conexion c;
    const std::vector<std::pair<const char*, std::function<void()>>> operaciones = {
        {"ejecutar", [&] { c.ejecutar(QStringLiteral("SELECT 1")); }},
        {"abrirRecordset", [&] { c.abrirRecordset(QStringLiteral("SELECT 1"), 0, 1); }},
        {"procedimiento", [&] { c.ejecutarProcedimiento(QStringLiteral("sp"), {}); }},
        {"cerrar", [&] { c.cerrar(); }},
        {"leer base", [&] { (void)c.baseDatosPredeterminada(); }},
        {"cambiar base", [&] { c.establecerBaseDatosPredeterminada(QStringLiteral("x")); }},
    };
    for (const auto& [nombre, operacion] : operaciones) {
        EXPECT_EQ(numeroDeError(operacion), err::ObjetoCerrado) << nombre;
    }
    // Settings taken before opening are kept.
    c.establecerTiempoEsperaComando(45);
    c.establecerNivelAislamiento(NivelLecturaNoConfirmada);
    EXPECT_EQ(c.tiempoEsperaComando(), 45);
    EXPECT_EQ(c.nivelAislamiento(), NivelLecturaNoConfirmada);
    // A negative time-out is refused with ArgumentoInvalido.
    EXPECT_EQ(numeroDeError([&] { c.establecerTiempoEsperaComando(-1); }), err::ArgumentoInvalido);
}

TEST_F(ConexionTest, AbrirDosVecesYCerrar)
{
    // The fixture hands over an open connection, so a second abrir raises ErrorObjetoAbierto.
    // Calling cerrar and then abrir on the same object must work again.
    EXPECT_EQ(numeroDeError([&] { conexion.abrir(cadena(), PlataformaDatos::Sqlite); }), ErrorObjetoAbierto);
    EXPECT_EQ(conexion.plataforma(), PlataformaDatos::Sqlite);
    conexion.establecerBaseDatosPredeterminada(QStringLiteral("cotizaciones"));
    EXPECT_EQ(conexion.baseDatosPredeterminada(), QStringLiteral("cotizaciones"));
    conexion.establecerNivelAislamiento(NivelLecturaNoConfirmada);
    EXPECT_EQ(conexion.nivelAislamiento(), NivelLecturaNoConfirmada);
    conexion.cerrar();
    EXPECT_FALSE(conexion.abierta());
    conexion.abrir(cadena(), PlataformaDatos::Sqlite);
    EXPECT_TRUE(conexion.abierta());
}

TEST_F(ConexionTest, UnaSentenciaFallidaDejaSusRegistrosYLaSiguienteLosLimpia)
{
    // The error carries ErrorProveedor, the driver's text and a non-empty origin.
    try {
        conexion.ejecutar(QStringLiteral("INSERT INTO no_existe VALUES (1)"));
        FAIL() << "no error";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.numero(), err::ErrorProveedor);
        EXPECT_TRUE(e.descripcion().contains(QStringLiteral("no such table"))) << e.what();
        EXPECT_FALSE(e.origen().isEmpty());
    }
    // A failed statement leaves exactly one driver record, with a non-zero native number.
    ASSERT_EQ(conexion.errores().cantidad(), 1);
    EXPECT_NE(conexion.errores().item(0).numeroNativo, 0);
    EXPECT_EQ(conexion.errores().item(0).descripcion.contains(QStringLiteral("no such table")), true);

    // A successful statement empties errores() first, and CREATE TABLE affects no rows, so it
    // returns 0. A failed recordset open fills errores() the same way.
    EXPECT_EQ(conexion.ejecutar(QStringLiteral("CREATE TABLE t (a TEXT)")), 0);
    EXPECT_EQ(conexion.errores().cantidad(), 0);
    EXPECT_EQ(numeroDeError([&] { conexion.abrirRecordset(QStringLiteral("SELECT nada FROM t"), 0, 1); }),
              err::ErrorProveedor);
    EXPECT_EQ(conexion.errores().cantidad(), 1);
}

TEST_F(ConexionTest, UnLoteCorreLineaPorLineaYSeDetieneEnLaPrimeraQueFalla)
{
    // The primary key makes the second insert of 'uno' fail.
    conexion.ejecutar(QStringLiteral("CREATE TABLE t (a TEXT PRIMARY KEY)"));
    EXPECT_EQ(numeroDeError([&] {
                  // The batch runs line by line in order: BEGIN, one insert, then the failing one.
                  // The insert of 'tres' never runs.
                  conexion.ejecutar(
                      QStringLiteral("BEGIN\r\r\rINSERT INTO t VALUES ('uno')\r\n"
                                     "INSERT INTO t VALUES ('uno')\nINSERT INTO t VALUES ('tres')\r"));
              }),
              err::ErrorProveedor);
    ASSERT_EQ(conexion.errores().cantidad(), 1);
    EXPECT_TRUE(conexion.errores().item(0).descripcion.contains(QStringLiteral("UNIQUE")));
    EXPECT_EQ(contar(QStringLiteral("SELECT * FROM t")), 1) << "the transaction is still open, with the first row";
    // ROLLBACK undoes the transaction BEGIN opened, which shows that the failed batch left it
    // open.
    conexion.ejecutar(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(contar(QStringLiteral("SELECT * FROM t")), 0);

    // A line break inside a literal belongs to the statement.
    EXPECT_EQ(
        conexion.ejecutar(QStringLiteral("INSERT INTO t VALUES ('dos\rlineas')\rINSERT INTO t VALUES ('[x\ny]')")), 2);
    // The batch above returned 2, one row per insert line. In SQLite's default binary order '['
    // comes before 'd', so the bracketed text is the first row.
    auto rs = conexion.abrirRecordset(QStringLiteral("SELECT a FROM t ORDER BY a"), 0, 1);
    EXPECT_EQ(rs->campo(QStringLiteral("a")).texto, QStringLiteral("[x\ny]"));
    rs->moverSiguiente();
    EXPECT_EQ(rs->campo(QStringLiteral("a")).texto, QStringLiteral("dos\rlineas"));
}

TEST_F(ConexionTest, ElTraductorRecibeCadaSentenciaAntesQueElDriver)
{
    // The translator sees every statement before the driver does, contar's query included: two
    // batch lines plus one SELECT make three.
    std::vector<QString> recibidas;
    conexion.establecerTraductor([&](const QString& sql) {
        recibidas.push_back(sql);
        QString s = sql;
        // Returns a rewritten copy. recibidas[1] still shows the untranslated name, so the
        // translator receives the original text.
        return s.replace(QStringLiteral("TABLA_SQLSERVER"), QStringLiteral("t"));
    });
    conexion.ejecutar(
        QStringLiteral("CREATE TABLE TABLA_SQLSERVER (a TEXT)\rINSERT INTO TABLA_SQLSERVER VALUES ('x')"));
    EXPECT_EQ(contar(QStringLiteral("SELECT * FROM TABLA_SQLSERVER")), 1);
    ASSERT_EQ(recibidas.size(), 3u);
    EXPECT_EQ(recibidas[1], QStringLiteral("INSERT INTO TABLA_SQLSERVER VALUES ('x')"));
    // With the translator removed, the name reaches SQLite unchanged, and no table has that name.
    conexion.establecerTraductor(nullptr);
    EXPECT_EQ(numeroDeError([&] { contar(QStringLiteral("SELECT * FROM TABLA_SQLSERVER")); }), err::ErrorProveedor);
}

TEST_F(ConexionTest, LosTextosConservanTodosSusCaracteresEnUtf8)
{
    // Accents, the euro sign and an emoji outside the 16-bit range cover every UTF-8 length from
    // two to four bytes.
    const QString texto = QStringLiteral("Cotización ñandú € 😀");
    conexion.ejecutar(QStringLiteral("CREATE TABLE t (a TEXT)"));
    conexion.ejecutar(QStringLiteral("INSERT INTO t VALUES ('") + texto + QStringLiteral("')"));
    auto rs = conexion.abrirRecordset(QStringLiteral("SELECT a, hex(a) AS h FROM t WHERE a = '") + texto + u'\'', 0, 1);
    ASSERT_FALSE(rs->bof());
    EXPECT_EQ(rs->campo(QStringLiteral("a")).texto, texto);
    // hex(a) shows the stored bytes, so they must equal Qt's UTF-8 encoding of the text, in
    // upper-case hex as SQLite writes it.
    EXPECT_EQ(rs->campo(QStringLiteral("h")).texto, QString::fromLatin1(texto.toUtf8().toHex().toUpper()));
}

// SQLite has no stored procedures, so the call goes to a view whose INSTEAD OF INSERT trigger
// copies the four values into destino.
TEST_F(ConexionTest, ElProcedimientoPasaSusParametrosEnOrdenConLosImportesExactos)
{
    conexion.ejecutar(QStringLiteral("CREATE TABLE destino (f TEXT, nota TEXT, importe TEXT, nulo TEXT)"));
    conexion.ejecutar(
        QStringLiteral("CREATE VIEW proc AS SELECT NULL AS f, NULL AS nota, NULL AS importe, NULL AS nulo WHERE 0"));
    conexion.ejecutar(
        QStringLiteral("CREATE TRIGGER proc_ins INSTEAD OF INSERT ON proc BEGIN INSERT INTO destino "
                       "VALUES (NEW.f, NEW.nota, NEW.importe, NEW.nulo); END"));
    // ejecutarProcedimiento builds {CALL proc(?,?,?,?)}, one marker per parameter. Only that exact
    // text is turned into an insert into the view.
    conexion.establecerTraductor([](const QString& sql) {
        return sql == QStringLiteral("{CALL proc(?,?,?,?)}") ? QStringLiteral("INSERT INTO proc VALUES (?,?,?,?)")
                                                             : sql;
    });
    const FechaHora fecha = FechaHora::desde(QDateTime(QDate(2026, 12, 8), QTime(14, 5, 33)));
    // Parameters bind in list order: a FechaHora, text with a quote and ñ, the largest Moneda, and
    // an empty QVariant.
    conexion.ejecutarProcedimiento(
        QStringLiteral("proc"),
        {{QStringLiteral("@f"), TipoParametro::TextoVariable, 250, QVariant::fromValue(fecha)},
         {QStringLiteral("@nota"), TipoParametro::TextoVariable, 250, QStringLiteral("O'Brien ñ")},
         {QStringLiteral("@importe"), TipoParametro::Moneda, 250,
          QVariant::fromValue(Moneda::desdeUnidades(9223372036854775807LL))},
         {QStringLiteral("@nulo"), TipoParametro::TextoVariable, 250, QVariant()}});
    auto rs = conexion.abrirRecordset(QStringLiteral("SELECT * FROM destino"), 0, 1);
    ASSERT_FALSE(rs->bof());
    // The date arrives as ISO text with 'T', and the largest amount as its exact decimal text.
    EXPECT_EQ(rs->campo(QStringLiteral("f")).texto, QStringLiteral("2026-12-08T14:05:33"));
    EXPECT_EQ(rs->campo(QStringLiteral("nota")).texto, QStringLiteral("O'Brien ñ"));
    EXPECT_EQ(rs->campo(QStringLiteral("importe")).texto, QStringLiteral("922337203685477.5807"));
    EXPECT_TRUE(rs->campo(QStringLiteral("nulo")).nulo);
    // A name holding ';' and blanks is refused with ArgumentoInvalido.
    EXPECT_EQ(numeroDeError([&] { conexion.ejecutarProcedimiento(QStringLiteral("x; DROP TABLE destino"), {}); }),
              err::ArgumentoInvalido);
}

TEST_F(ConexionTest, ElTiempoDeEsperaVenceAnteUnaBaseBloqueada)
{
    conexion.ejecutar(QStringLiteral("CREATE TABLE t (a TEXT)"));
    Conexion otra;
    otra.establecerTiempoEsperaComando(1);
    otra.abrir(cadena(), PlataformaDatos::Sqlite);
    // BEGIN IMMEDIATE takes the write lock at once, and the insert keeps it held. The other
    // connection, given a one-second time-out before abrir, must wait and then fail with a
    // "locked" message.
    conexion.ejecutar(QStringLiteral("BEGIN IMMEDIATE"));
    conexion.ejecutar(QStringLiteral("INSERT INTO t VALUES ('bloquea')"));
    EXPECT_EQ(numeroDeError([&] { otra.ejecutar(QStringLiteral("INSERT INTO t VALUES ('espera')")); }),
              err::ErrorProveedor);
    ASSERT_EQ(otra.errores().cantidad(), 1);
    EXPECT_TRUE(otra.errores().item(0).descripcion.contains(QStringLiteral("locked")));
    conexion.ejecutar(QStringLiteral("COMMIT"));
    // After COMMIT the lock is gone, and the same connection, still open, inserts its row.
    EXPECT_EQ(otra.ejecutar(QStringLiteral("INSERT INTO t VALUES ('pasa')")), 1);
}

// The single Moneda parameter lands in a TEXT column, so the stored text shows the exact value
// sent.
TEST_F(ConexionTest, UnParametroDeMonedaSeConvierteExactoOSeRechaza)
{
    conexion.ejecutar(QStringLiteral("CREATE TABLE destino (importe TEXT)"));
    conexion.establecerTraductor([](const QString& sql) {
        return sql == QStringLiteral("{CALL proc(?)}") ? QStringLiteral("INSERT INTO destino VALUES (?)") : sql;
    });
    struct Caso {
        const char* nombre;
        QVariant valor;
        const char* guardado;  // nullptr: NULL stored
        int error;             // 0: stored
    };
    // Values come out at four decimals: the text " 1234.56789 " is trimmed and gives 1234.5679,
    // while the double 1234.56785 gives 1234.5678. 922337203685478 is one more than the whole part
    // of the largest amount, 922337203685477.5807, so it overflows.
    const Caso casos[] = {
        {"moneda", QVariant::fromValue(Moneda::desdeUnidades(10605000)), "1060.5", 0},
        {"double", QVariant(1060.5), "1060.5", 0},
        {"double con cinco decimales", QVariant(1234.56785), "1234.5678", 0},
        {"texto", QVariant(QStringLiteral("1060.5")), "1060.5", 0},
        {"texto con blancos", QVariant(QStringLiteral(" 1234.56789 ")), "1234.5679", 0},
        {"entero", QVariant(1060), "1060", 0},
        {"entero largo", QVariant::fromValue<qint64>(-25), "-25", 0},
        {"nulo", QVariant(), nullptr, 0},
        {"texto que no es número", QVariant(QStringLiteral("1.060,50")), "", err::TiposNoCoinciden},
        {"texto vacío", QVariant(QString()), "", err::TiposNoCoinciden},
        {"texto en blanco", QVariant(QStringLiteral("  ")), "", err::TiposNoCoinciden},
        {"fecha", QVariant(QDate(2026, 12, 8)), "", err::TiposNoCoinciden},
        {"lógico", QVariant(true), "", err::TiposNoCoinciden},
        {"entero fuera de rango", QVariant::fromValue<qint64>(922337203685478LL), "", err::Desbordamiento},
        {"double fuera de rango", QVariant(1e300), "", err::Desbordamiento},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case starts from an empty table, so the row read, or its absence, belongs to that
        // case.
        conexion.ejecutar(QStringLiteral("DELETE FROM destino"));
        const int numero = numeroDeError([&] {
            conexion.ejecutarProcedimiento(QStringLiteral("proc"),
                                           {{QStringLiteral("@importe"), TipoParametro::Moneda, 250, c.valor}});
        });
        EXPECT_EQ(numero, c.error);
        // A refused value must insert nothing, and there is then no row to read.
        if (c.error != 0) {
            EXPECT_EQ(contar(QStringLiteral("SELECT * FROM destino")), 0);
            continue;
        }
        auto rs = conexion.abrirRecordset(QStringLiteral("SELECT importe FROM destino"), 0, 1);
        ASSERT_FALSE(rs->bof());
        // An empty QVariant is stored as SQL NULL, not as empty text.
        EXPECT_EQ(rs->campo(QStringLiteral("importe")).nulo, c.guardado == nullptr);
        if (c.guardado) { EXPECT_EQ(rs->campo(QStringLiteral("importe")).texto, QLatin1String(c.guardado)); }
    }
}

// Changing the time-out while a recordset and a transaction are open must not end the transaction:
// COMMIT still finds it, and 'dentro' is saved.
TEST_F(ConexionTest, CambiarElTiempoDeEsperaNoTiraLaTransaccionAbierta)
{
    conexion.ejecutar(QStringLiteral("CREATE TABLE t (a TEXT)"));
    conexion.ejecutar(QStringLiteral("INSERT INTO t VALUES ('antes')"));
    auto rs = conexion.abrirRecordset(QStringLiteral("SELECT * FROM t"), cursor::Dinamico, bloqueo::Optimista);
    conexion.ejecutar(QStringLiteral("BEGIN"));
    conexion.ejecutar(QStringLiteral("INSERT INTO t VALUES ('dentro')"));
    conexion.establecerTiempoEsperaComando(7);
    EXPECT_EQ(conexion.tiempoEsperaComando(), 7);
    conexion.ejecutar(QStringLiteral("COMMIT"));
    EXPECT_EQ(contar(QStringLiteral("SELECT * FROM t WHERE a = 'dentro'")), 1);
    // SQLite's busy time-out now in force: half the seconds in milliseconds, as
    // the driver waits twice as long.
    auto espera = conexion.abrirRecordset(QStringLiteral("PRAGMA busy_timeout"), 0, 1);
    ASSERT_FALSE(espera->bof());
    EXPECT_EQ(espera->campo(espera->nombresCampos().front()).texto, QStringLiteral("3500"));
    // A recordset opened before still saves.
    rs->asignar(QStringLiteral("a"), QStringLiteral("cambiado"));
    rs->actualizar();
    EXPECT_EQ(contar(QStringLiteral("SELECT * FROM t WHERE a = 'cambiado'")), 1);
}

}  // namespace
