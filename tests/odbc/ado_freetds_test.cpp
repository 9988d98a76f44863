// The data access over the real SQL Server driver (unixODBC + FreeTDS) against
// the scripted TDS server: what FreeTDS makes of SQL Server's answers is what
// the connection, its recordsets, its error list and the procedure command see.
#include "errores_prueba.h"
#include "odbc/ado.h"
#include "support/servidor_tds.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <memory>

namespace {

// The connection string the data session builds for FreeTDS.
QString cadenaFreeTds(const ServidorTds& s, const QString& base = QStringLiteral("EMPRESA"))
{
    return QStringLiteral(
               "Driver={FreeTDS};Server=%1;Database=%2;Uid=%2;Pwd=%2;"
               "TDS_Version=7.4;ClientCharset=UTF-8")
        .arg(s.servidor(), base);
}

const char* const GuionDatos = R"json({
  "logins": {"EMPRESA": "EMPRESA"}, "databases": ["EMPRESA"],
  "rules": [
    {"match": "SELECT \\* FROM TIPOS", "answer": [{"columns": [
        ["id", "int"], ["grande", "bigint"], ["importe", "money"], ["exacto", "decimal(19,4)"],
        ["fecha", "datetime"], ["nombre", "varchar(30)"], ["unicode", "nvarchar(30)"], ["nada", "money"]],
      "rows": [[7, 9007199254740993, "1060.5", "-12.3456", "2026-12-13T10:30:00.123", "Cotización", "ñandú €", null]]}]},
    {"match": "UPDATE SIN_FILAS SET X=1\rINSERT INTO T VALUES \\(1\\)\r", "answer": [
        {"count": 0},
        {"messages": [{"number": 2627, "class": 14, "state": 1, "line": 2,
                       "message": "Violation of PRIMARY KEY constraint 'PK_T'. Cannot insert duplicate key in object 'dbo.T'. The duplicate key value is (1)."},
                      {"number": 3621, "class": 0, "state": 0, "line": 2, "message": "The statement has been terminated."}]}]},
    {"match": "INSERT INTO HIJA VALUES \\(9\\)", "answer": [
        {"messages": [{"number": 547, "class": 16, "state": 0, "line": 1,
                       "message": "The INSERT statement conflicted with the FOREIGN KEY constraint \"FK_HIJA\"."},
                      {"number": 3621, "class": 0, "state": 0, "line": 1, "message": "The statement has been terminated."}]}]},
    {"match": "PRINT 'hola'", "answer": [{"messages": [{"number": 0, "class": 0, "state": 1, "message": "hola"}]}]},
    {"match": "UPDATE BLOQUEADA SET X=1", "answer": [{"deadlock": true}]},
    {"match": "SELECT LENTO", "answer": [{"stall": true}]},
    {"match": "SELECT CORTADO", "answer": [{"columns": [["a", "int"]], "rows": [[1]], "close": true}]},
    {"match": "SELECT 2", "answer": [{"columns": [["dos", "int"]], "rows": [[2]]}]},
    {"rpc": "sp_grabarCotizacion", "answer": [{"count": 1}], "status": 0},
    {"rpc": "sp_deshecho", "answer": [{"count": 0}], "status": -1}
  ]})json";

class AdoFreeTds : public ::testing::Test {
protected:
    void SetUp() override
    {
        conexion.abrir(cadenaFreeTds(servidor), PlataformaDatos::SqlServer);
        ASSERT_TRUE(conexion.abierta());
    }

    ServidorTds servidor{guionTds(GuionDatos)};
    Conexion conexion;
};

TEST_F(AdoFreeTds, LosTiposQueElProgramaLeeLleganComoTextoInvariante)
{
    auto rs =
        conexion.abrirRecordset(QStringLiteral("SELECT * FROM TIPOS"), cursor::SoloAdelante, bloqueo::SoloLectura);
    ASSERT_FALSE(rs->bof());
    EXPECT_EQ(rs->campo(QStringLiteral("ID")).texto, QStringLiteral("7"));
    EXPECT_EQ(rs->campo(QStringLiteral("grande")).texto, QStringLiteral("9007199254740993"));
    EXPECT_EQ(rs->campo(QStringLiteral("importe")).aMoneda(), *Moneda::desdeTextoInvariante(QStringLiteral("1060.5")));
    EXPECT_EQ(rs->campo(QStringLiteral("exacto")).texto, QStringLiteral("-12.3456"));
    EXPECT_TRUE(rs->campo(QStringLiteral("exacto")).esNumerico());
    const Campo& fecha = rs->campo(QStringLiteral("fecha"));
    EXPECT_TRUE(fecha.esFechaHora());
    EXPECT_EQ(fecha.aFechaHora().aQDateTime(), QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0, 123)));
    EXPECT_EQ(rs->campo(QStringLiteral("nombre")).texto, QStringLiteral("Cotización"));
    EXPECT_EQ(rs->campo(QStringLiteral("unicode")).texto, QStringLiteral("ñandú €"));
    EXPECT_TRUE(rs->campo(QStringLiteral("nada")).nulo);
    EXPECT_EQ(numeroDeError([&] { (void)rs->campo(QStringLiteral("nada")).aMoneda(); }), err::UsoNulo);
    rs->moverSiguiente();
    EXPECT_TRUE(rs->eof());
}

TEST_F(AdoFreeTds, ElLoteQueEmpiezaSinFilasSeDrenaHastaSuError)
{
    // The first statement touches no row; the insert after it fails. Both of
    // SQL Server's records reach the list, in order, and the next statement runs.
    EXPECT_EQ(numeroDeError(
                  [&] { conexion.ejecutar(QStringLiteral("UPDATE SIN_FILAS SET X=1\rINSERT INTO T VALUES (1)\r")); }),
              err::ErrorProveedor);
    ASSERT_EQ(conexion.errores().cantidad(), 2);
    EXPECT_EQ(conexion.errores().item(0).numeroNativo, NativoClaveDuplicada);
    EXPECT_EQ(conexion.errores().item(0).estadoSql, QStringLiteral("23000"));
    EXPECT_TRUE(conexion.errores().item(0).descripcion.endsWith(
        QStringLiteral("Violation of PRIMARY KEY constraint 'PK_T'. Cannot "
                       "insert duplicate key in object 'dbo.T'. "
                       "The duplicate key value is (1).")));
    EXPECT_EQ(conexion.errores().item(1).numeroNativo, 3621);
    EXPECT_TRUE(conexion.errores().item(1).descripcion.endsWith(QStringLiteral("The statement has been terminated.")));
    auto rs = conexion.abrirRecordset(QStringLiteral("SELECT 2"), cursor::SoloAdelante, bloqueo::SoloLectura);
    EXPECT_EQ(rs->campo(QStringLiteral("dos")).texto, QStringLiteral("2"));
}

TEST_F(AdoFreeTds, ReferenciaRotaYVictimaDeInterbloqueoSonErroresConSuNumero)
{
    struct Caso {
        const char* sql;
        long nativo;
        int registros;
    };
    for (const Caso& c :
         {Caso{"INSERT INTO HIJA VALUES (9)", NativoReferencia, 2}, Caso{"UPDATE BLOQUEADA SET X=1", 1205, 1}}) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(numeroDeError([&] { conexion.ejecutar(QString::fromLatin1(c.sql)); }), err::ErrorProveedor);
        ASSERT_EQ(conexion.errores().cantidad(), c.registros);
        EXPECT_EQ(conexion.errores().item(0).numeroNativo, c.nativo);
    }
}

TEST_F(AdoFreeTds, UnMensajeInformativoNoEsUnError)
{
    EXPECT_EQ(numeroDeError([&] { conexion.ejecutar(QStringLiteral("PRINT 'hola'")); }), 0);
    EXPECT_EQ(conexion.errores().cantidad(), 0);
}

TEST_F(AdoFreeTds, UnaSentenciaFueraDelGuionFallaNombrandola)
{
    EXPECT_EQ(numeroDeError([&] { conexion.ejecutar(QStringLiteral("DELETE FROM NADIE")); }), err::ErrorProveedor);
    ASSERT_GE(conexion.errores().cantidad(), 1);
    EXPECT_TRUE(conexion.errores().item(0).descripcion.contains(QStringLiteral("DELETE FROM NADIE")));
}

TEST_F(AdoFreeTds, ElProcedimientoViajaComoRpcConSusTiposYValores)
{
    Comando c(conexion, QStringLiteral("sp_grabarCotizacion"));
    c.agregarParametro({QStringLiteral("@Fecha"), TipoParametro::TextoVariable, 250,
                        QVariant::fromValue(FechaHora::desde(QDateTime(QDate(2026, 12, 13), QTime(10, 30))))});
    c.agregarParametro({QStringLiteral("@Moneda2"), TipoParametro::Moneda, 250,
                        QVariant::fromValue(*Moneda::desdeTextoInvariante(QStringLiteral("1060.5")))});
    c.agregarParametro({QStringLiteral("@Moneda3"), TipoParametro::Moneda, 250,
                        QVariant::fromValue(*Moneda::desdeTextoInvariante(QStringLiteral("1234.5678")))});
    c.agregarParametro({QStringLiteral("@Moneda4"), TipoParametro::Moneda, 150,
                        QVariant::fromValue(*Moneda::desdeTextoInvariante(QStringLiteral("190.25")))});
    c.agregarParametro({QStringLiteral("@Moneda5"), TipoParametro::Moneda, 250, QVariant::fromValue(Moneda())});
    EXPECT_EQ(c.ejecutar(), 0);
    EXPECT_EQ(servidor.peticiones().last(), QStringLiteral("RPC sp_grabarCotizacion(nvarchar(250) "
                                                           "2026-12-13T10:30:00, decimal(19,4) 1060.5000, "
                                                           "decimal(19,4) 1234.5678, decimal(19,4) 190.2500, "
                                                           "decimal(19,4) 0.0000)"));
}

// A procedure that rolls back and returns a negative status without an error:
// the caller sees the status, as "{? = CALL ...}" reads it.
TEST_F(AdoFreeTds, ElProcedimientoDevuelveSuEstado)
{
    EXPECT_EQ(Comando(conexion, QStringLiteral("sp_deshecho")).ejecutar(), -1);
    EXPECT_EQ(conexion.errores().cantidad(), 0);
    EXPECT_EQ(servidor.peticiones().last(), QStringLiteral("RPC sp_deshecho()"));
}

TEST_F(AdoFreeTds, UnaRespuestaDetenidaVenceElTiempoDeEsperaYSeCancela)
{
    conexion.establecerTiempoEsperaComando(1);
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_EQ(numeroDeError([&] { (void)conexion.abrirRecordset(QStringLiteral("SELECT LENTO"), 0, 1); }),
              err::ErrorProveedor);
    EXPECT_LT(reloj.elapsed(), 15000);
    ASSERT_GE(conexion.errores().cantidad(), 1);
    EXPECT_EQ(conexion.errores().item(0).estadoSql, QStringLiteral("HYT00"));
    EXPECT_TRUE(servidor.peticiones().contains(QStringLiteral("ATTENTION")));
    // The cancelled statement leaves the connection usable.
    auto rs = conexion.abrirRecordset(QStringLiteral("SELECT 2"), cursor::SoloAdelante, bloqueo::SoloLectura);
    EXPECT_EQ(rs->campo(QStringLiteral("dos")).texto, QStringLiteral("2"));
}

TEST_F(AdoFreeTds, UnaConexionCortadaAMitadDeRespuestaEsUnErrorYNuncaMenosFilas)
{
    // FreeTDS reports the lost connection as information (class 01, "Unexpected
    // EOF from the server"): it must still fail the statement, and a recordset
    // cut short must not come back with the rows read so far.
    const std::vector<std::function<void(Conexion&)>> pasos = {
        [](Conexion& c) { c.ejecutar(QStringLiteral("SELECT CORTADO")); },
        [](Conexion& c) { (void)c.abrirRecordset(QStringLiteral("SELECT CORTADO"), 0, 1); },
    };
    for (size_t i = 0; i < pasos.size(); ++i) {
        SCOPED_TRACE(i);
        Conexion c;
        c.abrir(cadenaFreeTds(servidor), PlataformaDatos::SqlServer);
        EXPECT_EQ(numeroDeError([&] { pasos[i](c); }), err::ErrorProveedor);
        ASSERT_GE(c.errores().cantidad(), 1);
        EXPECT_TRUE(c.errores().item(0).descripcion.contains(QStringLiteral("EOF")));
        EXPECT_NE(numeroDeError([&] { c.ejecutar(QStringLiteral("SELECT 2")); }), 0);
    }
}

TEST(AdoFreeTdsIngreso, ElRechazoDelServidorLlegaConSuNumero)
{
    ServidorTds servidor(
        guionTds(R"json({"logins": {"EMPRESA": "EMPRESA", "OTRA": "OTRA"}, "databases": ["EMPRESA"]})json"));
    struct Caso {
        QString cadena;
        long nativo;
    };
    const QString base = cadenaFreeTds(servidor);
    for (const Caso& c : {Caso{QString(base).replace(QStringLiteral("Pwd=EMPRESA"), QStringLiteral("Pwd=otra")), 18456},
                          Caso{cadenaFreeTds(servidor, QStringLiteral("OTRA")), 4060}}) {
        SCOPED_TRACE(c.nativo);
        Conexion conexion;
        EXPECT_EQ(numeroDeError([&] { conexion.abrir(c.cadena, PlataformaDatos::SqlServer); }), err::ErrorProveedor);
        EXPECT_FALSE(conexion.abierta());
        bool hallado = false;
        for (int i = 0; i < conexion.errores().cantidad(); ++i) {
            hallado = hallado || conexion.errores().item(i).numeroNativo == c.nativo;
        }
        EXPECT_TRUE(hallado);
    }
}

}  // namespace

// SQL Server's encryption as FreeTDS meets it: the TLS handshake inside the
// pre-login packets, then the login alone or the whole session encrypted, the
// server's certificate issued by the tests' own CA. A client that requires
// encryption never sends its login to a server whose certificate its CA file
// does not vouch for. FreeTDS (1.3) reads a CA file only from a freetds.conf
// section that the connection names (Servername=); with Server= it encrypts
// without checking the certificate.
TEST(AdoFreeTdsCifrado, ElSaludoViajaEnLaPreNegociacionYElCertificadoSeComprueba)
{
    enum class Ca { Ninguna, Propia, Ajena };
    struct Caso {
        const char* nombre;
        const char* cifradoServidor;  // "off" | "required"
        const char* cifradoCliente;   // FreeTDS's Encryption key; "" = its default (request)
        Ca ca;                        // the CA file of a freetds.conf section, or none (Server=)
        bool abre;
        int respuestaPrelogin;  // the server's pre-login answer: 0 login only, 1 whole session, 3 required
    };
    for (const Caso& c : {
             Caso{"sólo el ingreso cifrado", "off", "", Ca::Ninguna, true, 0},
             Caso{"toda la sesión cifrada, exigida por el servidor", "required", "", Ca::Ninguna, true, 3},
             Caso{"cifrado exigido sin comprobar", "off", "require", Ca::Ninguna, true, 1},
             Caso{"cifrado exigido, CA propia", "off", "require", Ca::Propia, true, 1},
             Caso{"cifrado exigido, CA ajena", "required", "require", Ca::Ajena, false, 3},
         }) {
        SCOPED_TRACE(c.nombre);
        QJsonObject guion = guionTds(GuionDatos);
        guion[QStringLiteral("encryption")] = QLatin1String(c.cifradoServidor);
        ServidorTds servidor(guion, true);
        QString cadena = cadenaFreeTds(servidor);
        QTemporaryDir conf;
        if (c.ca != Ca::Ninguna) {
            QFile archivo(conf.filePath(QStringLiteral("freetds.conf")));
            ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
            archivo.write(QStringLiteral("[prueba]\n\thost = 127.0.0.1\n\tport = %1\n\tca file = %2\n")
                              .arg(servidor.puerto())
                              .arg(c.ca == Ca::Propia ? servidor.archivoCA() : servidor.archivoCAAjeno())
                              .toUtf8());
            archivo.close();
            qputenv("FREETDSCONF", archivo.fileName().toUtf8());
            cadena.replace(QStringLiteral("Server=") + servidor.servidor(), QStringLiteral("Servername=prueba"));
        }
        if (*c.cifradoCliente) { cadena += QStringLiteral(";Encryption=") + QLatin1String(c.cifradoCliente); }
        Conexion conexion;
        const int error = numeroDeError([&] { conexion.abrir(cadena, PlataformaDatos::SqlServer); });
        qunsetenv("FREETDSCONF");
        const QJsonArray prelogin = servidor.entradas(QStringLiteral("prelogin"));
        ASSERT_EQ(prelogin.size(), 1);
        EXPECT_EQ(prelogin[0].toObject()[QStringLiteral("server_encryption")].toInt(), c.respuestaPrelogin);
        const QJsonArray ingresos = servidor.entradas(QStringLiteral("login"));
        if (!c.abre) {
            EXPECT_EQ(error, err::ErrorProveedor);
            EXPECT_FALSE(conexion.abierta());
            EXPECT_TRUE(ingresos.isEmpty()) << "the login (with its password) reached the server";
            continue;
        }
        ASSERT_EQ(error, 0);
        ASSERT_EQ(ingresos.size(), 1);
        EXPECT_TRUE(ingresos[0].toObject()[QStringLiteral("encrypted")].toBool());
        auto rs =
            conexion.abrirRecordset(QStringLiteral("SELECT * FROM TIPOS"), cursor::SoloAdelante, bloqueo::SoloLectura);
        EXPECT_EQ(rs->campo(QStringLiteral("nombre")).texto, QStringLiteral("Cotización"));
    }
}

// The session's language decides how SQL Server reads a date text: FreeTDS asks
// for us_english (mdy) unless the connection string's "Language=" is empty, when
// the login's own default (here Español, dmy) stays. ISO 8601 with "T" reads the
// same under both; "yyyy-mm-dd hh:mm:ss" is read year-day-month under dmy and
// fails on the 13th (242), and a day-first text fails under mdy.
TEST(AdoFreeTdsIdioma, LasFechasSeLeenSegunElIdiomaDeLaSesion)
{
    QJsonObject guion = guionTds(R"json({
      "logins": {"EMPRESA": "EMPRESA"}, "databases": ["EMPRESA"], "languages": {"EMPRESA": "Español"},
      "datetime_columns": {"T": ["F"]},
      "rules": [{"match": "UPDATE T SET F=.*", "answer": [{"count": 1}]}]})json");
    ServidorTds servidor(guion);
    const struct {
        const char* idioma;  // the connection string's Language; nullptr: FreeTDS's own (us_english)
        const char* fecha;
        long nativo;  // 0: accepted
    } casos[] = {
        {"", "2026-12-13T10:30:00", 0},      {"", "2026-12-13 10:30:00", 242},    {"", "13/12/26 17:32", 0},
        {nullptr, "2026-12-13T10:30:00", 0}, {nullptr, "2026-12-13 10:30:00", 0}, {nullptr, "13/12/26 17:32", 242},
        {"", "13 Dec 2026 17:52:52", 241},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.idioma ? "login's language, " : "us_english, ") + c.fecha);
        QString cadena = cadenaFreeTds(servidor);
        if (c.idioma) { cadena += QStringLiteral(";Language=") + QLatin1String(c.idioma); }
        Conexion conexion;
        conexion.abrir(cadena, PlataformaDatos::SqlServer);
        const int error = numeroDeError(
            [&] { conexion.ejecutar(QStringLiteral("UPDATE T SET F='%1' WHERE ID=1").arg(QLatin1String(c.fecha))); });
        if (c.nativo == 0) {
            EXPECT_EQ(error, 0);
            continue;
        }
        EXPECT_EQ(error, err::ErrorProveedor);
        ASSERT_GE(conexion.errores().cantidad(), 1);
        EXPECT_EQ(conexion.errores().item(0).numeroNativo, c.nativo);
    }
    // SET DATEFORMAT changes the reading for the rest of the session.
    Conexion conexion;
    conexion.abrir(cadenaFreeTds(servidor) + QStringLiteral(";Language="), PlataformaDatos::SqlServer);
    conexion.ejecutar(QStringLiteral("SET DATEFORMAT ymd"));
    EXPECT_EQ(
        numeroDeError([&] { conexion.ejecutar(QStringLiteral("UPDATE T SET F='2026-12-13 10:30:00' WHERE ID=1")); }),
        0);
}

// A row of a table without a primary key is found again by its original values
// (on SQL Server only the first such row, UPDATE TOP (1)): a date-time among them
// goes as ISO 8601 with "T", which a Spanish session (dmy) reads as the same
// instant; "2026-12-13 10:30:00" would be the 12th of month 13 there (242).
TEST(AdoFreeTdsIdioma, LaFilaSinClaveSeHallaPorSusValoresConLaFechaEnIso)
{
    ServidorTds servidor(guionTds(R"json({
      "logins": {"EMPRESA": "EMPRESA"}, "databases": ["EMPRESA"], "languages": {"EMPRESA": "Español"},
      "datetime_columns": {"T": ["F"]},
      "rules": [
        {"match": "SELECT \\* FROM T", "answer": [{"columns": [["F", "datetime"], ["N", "varchar(10)"]],
                                                  "rows": [["2026-12-13T10:30:00", "a"]]}]},
        {"rpc": "sp_pkeys", "answer": [{"columns": [["TABLE_QUALIFIER", "varchar(128)"], ["TABLE_OWNER", "varchar(128)"],
            ["TABLE_NAME", "varchar(128)"], ["COLUMN_NAME", "varchar(128)"], ["KEY_SEQ", "smallint"],
            ["PK_NAME", "varchar(128)"]], "rows": []}]},
        {"match": "UPDATE TOP \\(1\\) T SET .*", "answer": [{"count": 1}]}]})json"));
    Conexion conexion;
    conexion.abrir(cadenaFreeTds(servidor) + QStringLiteral(";Language="), PlataformaDatos::SqlServer);
    auto rs = conexion.abrirRecordset(QStringLiteral("SELECT * FROM T"), cursor::Dinamico, bloqueo::Optimista);
    rs->asignar(QStringLiteral("N"), QStringLiteral("b"));
    EXPECT_EQ(numeroDeError([&] { rs->actualizar(); }), 0);
    EXPECT_TRUE(servidor.entradas(QStringLiteral("refused")).isEmpty())
        << QJsonDocument(servidor.entradas(QStringLiteral("refused"))).toJson().constData();
    EXPECT_TRUE(servidor.entradas(QStringLiteral("unmatched")).isEmpty())
        << QJsonDocument(servidor.entradas(QStringLiteral("unmatched"))).toJson().constData();
    const QJsonArray llamadas = servidor.entradas(QStringLiteral("rpc"));
    ASSERT_FALSE(llamadas.isEmpty());
    const QJsonArray parametros = llamadas.last().toObject()[QStringLiteral("params")].toArray();
    ASSERT_GE(parametros.size(), 4);
    EXPECT_TRUE(parametros[0].toObject()[QStringLiteral("value")].toString().startsWith(
        QStringLiteral("UPDATE TOP (1) T SET")));
    EXPECT_EQ(parametros[3].toObject()[QStringLiteral("value")].toString().left(19),
              QStringLiteral("2026-12-13T10:30:00"));
}
