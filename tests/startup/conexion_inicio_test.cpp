// Opening the session from the launch values: server names, Oracle texts, a
// session that cannot be opened, and the reconnection.
#include "startup/conexion_inicio.h"
#include "contexto_prueba.h"
#include "startup/politica_inicio.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Everything up to the first '/' is dropped, then everything from the first ':' on, so "a/b/c:1:2"
// keeps "b/c". A backslash instance name stays, and an empty text gives an empty name.
TEST(NombreServidor, TomaElEquipoSinPrefijoNiPuerto)
{
    const std::pair<const char*, const char*> casos[] = {
        {"host", "host"},
        {"host:1433", "host"},
        {"tcp/host:1433", "host"},
        {"tcp/host", "host"},
        {"host\\INSTANCIA", "host\\INSTANCIA"},
        {"a/b/c:1:2", "b/c"},
        {"", ""},
    };
    for (const auto& [servidor, esperado] : casos) {
        EXPECT_EQ(NombreServidor(QString::fromUtf8(servidor)), QString::fromUtf8(esperado)) << servidor;
    }
}

// The port that NombreServidor drops is kept apart for the driver.
TEST(NombreServidor, ElPuertoSeGuardaAparte)
{
    // Only digits after ':' count as a port. A port after a comma, a non-numeric one and the "1:2"
    // tail of "a/b/c:1:2" all give an empty port.
    const std::pair<const char*, const char*> casos[] = {
        {"host:1450", "1450"},   {"tcp/host:1450", "1450"}, {"host", ""},     {"host,1450", ""},
        {"host\\INSTANCIA", ""}, {"a/b/c:1:2", ""},         {"host:abc", ""}, {"", ""},
    };
    for (const auto& [servidor, esperado] : casos) {
        EXPECT_EQ(puertoServidor(QString::fromUtf8(servidor)), QString::fromUtf8(esperado)) << servidor;
    }
}

// A leading '#' marks the server as Oracle, and the '#' is stripped. The values here are in the
// order server, database, user and password. With an empty caller string, detectarOracle builds
// one with the database as Data Source and sets cadenaOraclePropia, so reconnection can rebuild
// it.
TEST(Oracle, UnServidorConNumeralArmaLaCadenaConLaBaseComoOrigen)
{
    QString cadena;
    EstadoConexion e(cadena, 3);
    e.valores = {QStringLiteral("#orasrv"), QStringLiteral("VENTAS"), QStringLiteral("ANA"), QStringLiteral("clave")};
    detectarOracle(e);
    EXPECT_EQ(e.valores.servidor, QStringLiteral("orasrv"));
    EXPECT_EQ(cadena, QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=VENTAS;User Id=ANA;Password=clave;"));
    EXPECT_TRUE(e.cadenaOraclePropia);
}

// A string the caller already filled stays untouched and is not marked as built here. A '#' that
// is not first does not mark Oracle, and the server name is kept whole.
TEST(Oracle, LaCadenaDelLlamadorQuedaComoEstaYSinNumeralNoHayOracle)
{
    QString cadena = QStringLiteral("DSN=propia");
    EstadoConexion e(cadena, 3);
    e.valores.servidor = QStringLiteral("#orasrv");
    detectarOracle(e);
    EXPECT_EQ(cadena, QStringLiteral("DSN=propia"));
    EXPECT_FALSE(e.cadenaOraclePropia);

    QString vacia;
    EstadoConexion sinNumeral(vacia, 3);
    sinNumeral.valores.servidor = QStringLiteral("host#1");
    detectarOracle(sinNumeral);
    EXPECT_EQ(vacia, QString());
    EXPECT_EQ(sinNumeral.valores.servidor, QStringLiteral("host#1"));
}

// A password holding ';' is quoted, so its text cannot add attributes. cadenaOdbc then reads the
// quoted value whole and rewrites it in braces for the ODBC form.
TEST(Oracle, UnaClaveConPuntoYComaNoAgregaAtributos)
{
    const QString cadena =
        cadenaOracle(QStringLiteral("VENTAS"), QStringLiteral("ANA"), QStringLiteral("x;Data Source=OTRA"));
    EXPECT_EQ(cadena, QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=VENTAS;User Id=ANA;"
                                     "Password=\"x;Data Source=OTRA\";"));
    // The session's reader takes the quoted value whole.
    cSesionDatos s;
    s.DriverOracle = QStringLiteral("Oracle");
    EXPECT_EQ(s.cadenaOdbc(cadena), QStringLiteral("Driver={Oracle};Dbq=VENTAS;Uid=ANA;Pwd={x;Data Source=OTRA};"));
}

class AbrirSesionTest : public ::testing::Test {
protected:
    // Returns the TerminarProceso that abrirSesion throws. If the session opens, it records a
    // failure and returns a default object so the caller's checks still run.
    TerminarProceso abrirSinExito(EstadoConexion& e)
    {
        try {
            abrirSesion(*p.ctx, e);
        } catch (const TerminarProceso& fin) {
            return fin;
        }
        ADD_FAILURE() << "la sesion se abrio";
        return {};
    }

    ContextoPrueba p;
};

// With no user given, the embedded database uses its own name as user and password with no server.
// Once ClaveBaseDatos is set, the next open uses it as the password instead.
TEST_F(AbrirSesionTest, LaBaseEmbebidaSeAbreConElUsuarioYLaClaveDeLaBase)
{
    QString cadena;
    EstadoConexion e(cadena, 3);
    e.valores.baseDatos = QStringLiteral("cotizaciones");
    abrirSesion(*p.ctx, e);
    const cSesionDatos& s = p.ctx->sesion();
    EXPECT_TRUE(s.Conectado());
    EXPECT_EQ(s.Usuario, QStringLiteral("cotizaciones"));
    EXPECT_EQ(s.Password, QStringLiteral("cotizaciones"));
    EXPECT_EQ(s.Servidor, QString());

    p.ctx->aplicacion.ClaveBaseDatos = QStringLiteral("S3creto");
    abrirSesion(*p.ctx, e);
    EXPECT_EQ(s.Password, QStringLiteral("S3creto"));
}

TEST_F(AbrirSesionTest, UnaSesionQueNoAbreTerminaConTresNombrandoServidorBaseDriverYMensaje)
{
    // A folder under the database's file name makes the embedded driver fail to open it.
    ASSERT_TRUE(QDir(p.carpeta()).mkdir(QStringLiteral("ROTA.sqlite")));  // a folder is no database
    QString cadena;
    EstadoConexion e(cadena, 3);
    e.valores.baseDatos = QStringLiteral("ROTA");
    // The message must carry the database name, its file, the driver and the driver's own
    // messages, and the exit code is SesionNoAbierta.
    const TerminarProceso fin = abrirSinExito(e);
    EXPECT_EQ(fin.codigo, salida::SesionNoAbierta);
    EXPECT_TRUE(fin.motivo.contains(QStringLiteral("base de datos: ROTA"))) << qPrintable(fin.motivo);
    EXPECT_TRUE(fin.motivo.contains(QStringLiteral("ROTA.sqlite"))) << qPrintable(fin.motivo);
    EXPECT_TRUE(fin.motivo.contains(QStringLiteral("driver: SQLite3"))) << qPrintable(fin.motivo);
    EXPECT_TRUE(fin.motivo.contains(QStringLiteral("mensajes del driver: [SQLite]"))) << qPrintable(fin.motivo);
}

TEST_F(AbrirSesionTest, ElMensajeNuncaLlevaLaClave)
{
    cSesionDatos& s = p.ctx->sesion();
    s.BaseDatos = QStringLiteral("VENTAS");
    s.Password = QStringLiteral("S3creto");
    s.Servidor = QStringLiteral("sqlhost");
    s.conexion().errores().agregar(
        {18456, QStringLiteral("Login failed: password S3creto rejected"), QStringLiteral("28000")});
    // Every text in the list is removed from the description, even where it appears inside the
    // driver's own error message.
    const QString texto = describirConexionFallida(s, QString(), {s.Password, QStringLiteral("clave-lanzamiento")});
    EXPECT_FALSE(texto.contains(QStringLiteral("S3creto"))) << qPrintable(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("Servidor: sqlhost; base de datos: VENTAS; driver: FreeTDS")))
        << qPrintable(texto);
    // The port the connection went to is named too.
    s.Puerto = QStringLiteral("1450");
    EXPECT_TRUE(
        describirConexionFallida(s, QString(), {}).contains(QStringLiteral("Servidor: sqlhost (puerto 1450); ")));
}

// A SQL Server that cannot be reached: the message names the encryption setting
// under which it was asked, and a CA file that cannot be read is named as such
// before anything is sent.
TEST_F(AbrirSesionTest, UnServidorQueNoAbreNombraElAjusteDeCifrado)
{
    // Each case uses a fresh context, so one case's encryption settings cannot carry into the
    // next. An unreadable CA file is reported by its setting name and path instead of an
    // unreachable server.
    const struct {
        CifradoSql cifrado;
        const char* archivoCA;
        const char* esperado;
    } casos[] = {
        {CifradoSql::Obligatorio, "",
         "CifradoSqlServer=obligatorio, certificado del servidor verificado con los certificados del sistema"},
        {CifradoSql::Obligatorio, "/no/existe/ca.pem",
         "El ajuste ArchivoCASqlServer nombra un archivo que no se puede leer: /no/existe/ca.pem"},
        {CifradoSql::SinVerificar, "", "CifradoSqlServer=sin-verificar"},
        {CifradoSql::No, "", "CifradoSqlServer=no"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado);
        ContextoPrueba contexto;
        contexto.ctx->aplicacion.CifradoSqlServer = c.cifrado;
        contexto.ctx->aplicacion.ArchivoCASqlServer = QString::fromUtf8(c.archivoCA);
        QString cadena;
        EstadoConexion e(cadena, 3);
        e.valores.baseDatos = QStringLiteral("VENTAS");
        e.valores.usuario = QStringLiteral("ANA");
        e.valores.servidor = QStringLiteral("127.0.0.1");  // nothing listens on 1433 here
        try {
            abrirSesion(*contexto.ctx, e);
            ADD_FAILURE() << "la sesion se abrio";
        } catch (const TerminarProceso& fin) {
            EXPECT_EQ(fin.codigo, salida::SesionNoAbierta);
            EXPECT_TRUE(fin.motivo.contains(QString::fromUtf8(c.esperado))) << qPrintable(fin.motivo);
        }
    }
}

// reconectar closes the current session and opens the copied database as default. The statistics
// session comes back connected and the catalogue file exists again.
TEST_F(AbrirSesionTest, ReconectarCierraYAbreLaOtraBase)
{
    p.abrirBase();
    QString cadena;
    EstadoConexion e(cadena, 3);
    e.carpetaAplicacion = p.carpeta();
    e.valores.baseDatos = QStringLiteral("cotizaciones");
    // A second embedded database: a copy of the first.
    ASSERT_TRUE(QFile::copy(p.carpeta() + QStringLiteral("cotizaciones.sqlite"),
                            p.carpeta() + QStringLiteral("sucursal.sqlite")));
    reconectar(*p.ctx, e, QString(), QStringLiteral("sucursal"));
    cSesionDatos& s = p.ctx->sesion();
    EXPECT_TRUE(s.Conectado());
    EXPECT_EQ(s.BaseDatos, QStringLiteral("sucursal"));
    EXPECT_EQ(s.conexion().baseDatosPredeterminada(), QStringLiteral("sucursal"));
    EXPECT_TRUE(p.ctx->sesionEstadisticas().Conectado());
    EXPECT_TRUE(QFileInfo::exists(p.carpeta() + QStringLiteral("consultas.kvx")));
}

TEST_F(AbrirSesionTest, ReconectarRehaceLaCadenaOraclePropiaYNoLaAjena)
{
    QString propia;
    EstadoConexion e(propia, 3);
    e.valores = {QStringLiteral("#orasrv"), QStringLiteral("VENTAS"), QStringLiteral("ANA"), QStringLiteral("clave")};
    detectarOracle(e);
    // The connection fails and throws, yet a string built here is first rebuilt with the new
    // database as Data Source.
    EXPECT_THROW(reconectar(*p.ctx, e, QStringLiteral("orasrv"), QStringLiteral("COMPRAS")), TerminarProceso);
    EXPECT_EQ(propia, QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=COMPRAS;User Id=ANA;Password=clave;"));

    QString ajena = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=FIJA;User Id=X;Password=Y;");
    EstadoConexion otra(ajena, 3);
    otra.valores.servidor = QStringLiteral("#orasrv");
    detectarOracle(otra);
    // A caller's own Oracle string is never rewritten, even though the server is marked with '#'.
    EXPECT_THROW(reconectar(*p.ctx, otra, QStringLiteral("orasrv"), QStringLiteral("COMPRAS")), TerminarProceso);
    EXPECT_EQ(ajena, QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=FIJA;User Id=X;Password=Y;"));
}

}  // namespace
