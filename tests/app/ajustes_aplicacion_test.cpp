// The web query's settings: the value, and where it came from for the messages
// that tell the administrator what to check.
#include "app/avisos_ajustes.h"
#include "app/cargar_ajustes.h"
#include "app/validar_ajustes.h"

#include "contexto_prueba.h"
#include "platform/error_ejecucion.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <optional>

#include <sys/stat.h>

namespace {

// Writes the program folder's RK204MX.INI.
void escribirIni(const ContextoPrueba& p, const char* texto)
{
    QFile ini(p.carpeta() + QStringLiteral("rk204mx.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(texto);
}

TEST(AjustesAplicacion, CadaAjusteDiceDeDondeVino)
{
    ContextoPrueba p;
    escribirIni(p, "[CotizacionAuto]\r\nUrlServicio = https://espejo.example\r\nArchivoCA=\r\nTiempoEsperaWeb=30\r\n");
    qputenv("COTIZACION_TIEMPOESPERAWEB", "45");
    qunsetenv("COTIZACION_URLSERVICIO");
    qunsetenv("COTIZACION_ARCHIVOCA");
    const AjustesServicioWeb web = cargarAjustesAplicacion(*p.ctx);
    qunsetenv("COTIZACION_TIEMPOESPERAWEB");

    const QString enIni = QStringLiteral("RK204MX.INI, sección [CotizacionAuto]");
    EXPECT_EQ(web.UrlServicio, QStringLiteral("https://espejo.example"));
    EXPECT_EQ(web.OrigenUrlServicio, enIni);
    // Written empty: empty, from the file (not the default).
    EXPECT_EQ(web.ArchivoCA, QString());
    EXPECT_EQ(web.OrigenArchivoCA, enIni);
    // The variable wins over the file.
    EXPECT_EQ(web.TiempoEsperaWeb, 45);
    EXPECT_EQ(web.OrigenTiempoEsperaWeb, QStringLiteral("variable COTIZACION_TIEMPOESPERAWEB"));

    ASSERT_TRUE(QFile::remove(p.carpeta() + QStringLiteral("rk204mx.ini")));
    const AjustesServicioWeb sinArchivo = cargarAjustesAplicacion(*p.ctx);
    EXPECT_EQ(sinArchivo.UrlServicio, QStringLiteral("https://dolarapi.com"));
    EXPECT_EQ(sinArchivo.OrigenUrlServicio, QStringLiteral("valor predeterminado"));
    EXPECT_EQ(sinArchivo.TiempoEsperaWeb, 20);
}

// The settings' error: its number and text, or an empty text when none was raised.
QString errorDeAjustes(ContextoPrueba& p)
{
    try {
        cargarAjustesAplicacion(*p.ctx);
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.numero(), err::ArgumentoInvalido);
        return e.descripcion();
    }
    return QString();
}

// Anything but a regular file that can be read stops the run before any request:
// a FIFO or a device would hold it for ever, the rest would fail every request.
TEST(AjustesAplicacion, ArchivoCADebeSerUnArchivoLegible)
{
    ContextoPrueba p;
    const QString fifo = p.carpeta() + QStringLiteral("certificados.fifo");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString carpeta = p.carpeta() + QStringLiteral("certificados");
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QString bueno = p.carpeta() + QStringLiteral("ca.pem");
    QFile archivo(bueno);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.close();
    const struct {
        QString valor;
        const char* causa;  // empty: accepted
    } casos[] = {
        {fifo, "no es un archivo común"},
        {QStringLiteral("/dev/null"), "no es un archivo común"},
        {carpeta, "es una carpeta"},
        {p.carpeta() + QStringLiteral("no-existe.pem"), "no existe"},
        {bueno, ""},
        {QString(), ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor.toStdString());
        qputenv("COTIZACION_ARCHIVOCA", c.valor.toLocal8Bit());
        const QString error = errorDeAjustes(p);
        if (*c.causa == 0) {
            EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
            continue;
        }
        EXPECT_TRUE(error.startsWith(
            QStringLiteral("El ajuste ArchivoCA (\"%1\", variable COTIZACION_ARCHIVOCA) no es válido: ").arg(c.valor)))
            << qPrintable(error);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.causa))) << qPrintable(error);
    }
    qunsetenv("COTIZACION_ARCHIVOCA");
}

TEST(AjustesAplicacion, ProxyServicioEsUnProxyODirecto)
{
    ContextoPrueba p;
    escribirIni(p, "[CotizacionAuto]\r\nProxyServicio = http://ana:secreto@proxy.empresa:3128\r\n");
    qunsetenv("COTIZACION_PROXYSERVICIO");
    const AjustesServicioWeb web = cargarAjustesAplicacion(*p.ctx);
    EXPECT_EQ(web.ProxyServicio, QStringLiteral("http://ana:secreto@proxy.empresa:3128"));
    EXPECT_EQ(web.OrigenProxyServicio, QStringLiteral("RK204MX.INI, sección [CotizacionAuto]"));

    const struct {
        const char* valor;
        bool valido;
    } casos[] = {
        {"directo", true},
        {"DIRECTO", true},
        {"socks5h://proxy:1080", true},
        {"https://proxy:443/", true},
        {"proxy.empresa:3128", false},    // the scheme is written
        {"http://proxy.empresa", false},  // and so is the port
        {"http://proxy.empresa:", false},
        {"ftp://proxy:21", false},
        {"http://", false},
        {"http://proxy:3128/ruta", false},
        {"http://ana:secreto@proxy mal:3128", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        qputenv("COTIZACION_PROXYSERVICIO", c.valor);
        const QString error = errorDeAjustes(p);
        EXPECT_EQ(error.isEmpty(), c.valido) << qPrintable(error);
        if (!c.valido) {
            EXPECT_TRUE(error.startsWith(QStringLiteral("El ajuste ProxyServicio (\""))) << qPrintable(error);
            EXPECT_TRUE(error.contains(QStringLiteral("variable COTIZACION_PROXYSERVICIO"))) << qPrintable(error);
            EXPECT_FALSE(error.contains(QStringLiteral("secreto"))) << "a proxy's password is never shown";
            EXPECT_TRUE(error.contains(QStringLiteral("socks5h"))) << "every scheme accepted is named";
        }
    }
    qunsetenv("COTIZACION_PROXYSERVICIO");
    EXPECT_TRUE(esProxyDirecto(QStringLiteral("Directo")));
    EXPECT_FALSE(esProxyDirecto(QString()));
}

// CifradoSqlServer reaches the session; a value that is none of the three stops
// the program naming the setting, the value and where it came from.
TEST(AjustesAplicacion, CifradoSqlServer)
{
    const struct {
        const char* valor;
        std::optional<CifradoSql> esperado;
    } casos[] = {
        {nullptr, CifradoSql::Obligatorio},
        {"obligatorio", CifradoSql::Obligatorio},
        {"Sin-Verificar", CifradoSql::SinVerificar},
        {"no", CifradoSql::No},
        {"si", std::nullopt},
        {"false", std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor ? c.valor : "(sin variable)");
        ContextoPrueba p;
        if (c.valor) { qputenv("COTIZACION_CIFRADOSQLSERVER", c.valor); }
        try {
            cargarAjustesAplicacion(*p.ctx);
            ASSERT_TRUE(c.esperado.has_value());
            EXPECT_EQ(p.ctx->aplicacion.CifradoSqlServer, *c.esperado);
            EXPECT_EQ(p.ctx->sesion().CifradoSqlServer, *c.esperado);
        } catch (const ErrorEjecucion& e) {
            EXPECT_FALSE(c.esperado.has_value());
            EXPECT_TRUE(e.descripcion().contains(QStringLiteral("CifradoSqlServer no es válido: \"%1\" (variable "
                                                                "COTIZACION_CIFRADOSQLSERVER)")
                                                     .arg(QLatin1String(c.valor))))
                << qPrintable(e.descripcion());
        }
        qunsetenv("COTIZACION_CIFRADOSQLSERVER");
    }
}

// A mistyped key, section or variable is named with the nearest setting; what is
// right, and the suite's other sections, say nothing.
TEST(AjustesAplicacion, UnAjusteMalEscritoSeAvisaConElMasParecido)
{
    ContextoPrueba p;
    QFile ini(p.carpeta() + QStringLiteral("RK204MX.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(
        "[CotizacionAuto]\r\nUrlServico=https://espejo.example\r\nurlservicio=https://dolarapi.com\r\n"
        "[CotizacionAutp]\r\nUrlServicio=https://otro.example\r\n[PC1|ANA]\r\nFlatToolbars=0\r\n");
    ini.close();
    qunsetenv("COTIZACION_URLSERVICIO");
    cargarAjustesAplicacion(*p.ctx);
    const QStringList avisos = avisosAjustesDesconocidos(
        *p.ctx, {QStringLiteral("COTIZACION_URL_SERVICIO"), QStringLiteral("COTIZACION_TIEMPOESPERAWEB"),
                 QStringLiteral("COTIZACION_LINEALANZAMIENTO"), QStringLiteral("PATH")});
    EXPECT_EQ(avisos, (QStringList{
                          QStringLiteral("Aviso: la clave UrlServico de RK204MX.INI, sección [CotizacionAuto] no es un "
                                         "ajuste conocido y no se usa; ¿quiso decir UrlServicio?"),
                          QStringLiteral("Aviso: la sección [CotizacionAutp] de RK204MX.INI no se usa; ¿quiso decir "
                                         "[CotizacionAuto]?"),
                          QStringLiteral("Aviso: la variable COTIZACION_URL_SERVICIO no es un ajuste conocido y no se "
                                         "usa; ¿quiso decir COTIZACION_URLSERVICIO?"),
                      }));
}

// A value that cannot be used stops the run, naming the setting, the value and
// where it came from.
TEST(AjustesAplicacion, UnValorInvalidoDiceDeDondeVino)
{
    const struct {
        const char* variable;
        const char* valor;
        const char* texto;
    } casos[] = {
        {"COTIZACION_URLSERVICIO", "dolarapi.com",
         "UrlServicio (\"dolarapi.com\", variable COTIZACION_URLSERVICIO) no es válido"},
        {"COTIZACION_URLSERVICIO", "http://dolarapi.com", "(\"http://dolarapi.com\", variable COTIZACION_URLSERVICIO)"},
        {"COTIZACION_URLSERVICIO", "https://ana:clave@x.example/?k=1", "(\"https://ana@x.example/\""},
        {"COTIZACION_TIEMPOESPERAWEB", "0",
         "TiempoEsperaWeb (\"0\", variable COTIZACION_TIEMPOESPERAWEB) no es válido"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        ContextoPrueba p;
        qunsetenv("COTIZACION_URLSERVICIO");
        qunsetenv("COTIZACION_TIEMPOESPERAWEB");
        qputenv(c.variable, c.valor);
        try {
            cargarAjustesAplicacion(*p.ctx);
            ADD_FAILURE() << "sin error";
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.numero(), err::ArgumentoInvalido);
            EXPECT_TRUE(e.descripcion().contains(QString::fromUtf8(c.texto))) << qPrintable(e.descripcion());
            EXPECT_FALSE(e.descripcion().contains(QStringLiteral("clave@")));
        }
        qunsetenv(c.variable);
    }
}

TEST(AjustesAplicacion, ControlesDePrecioEnSusBordes)
{
    const DecimalExacto porDefecto = AjustesServicioWeb().VariacionMaxima;
    EXPECT_EQ(porDefecto.aTexto(), QStringLiteral("25"));
    EXPECT_EQ(AjustesServicioWeb().DiasAntiguedadMaxima, 5);
    for (const char* valor : {"1", "1.00", "25.5", "12.25", "999.99", "1000", " 1000.0 "}) {
        SCOPED_TRACE(valor);
        EXPECT_EQ(porcentajeVariacion(QLatin1String(valor), porDefecto, QString()).aTexto(),
                  DecimalExacto::desdeTexto(QString::fromLatin1(valor).trimmed()).aTexto());
    }
    EXPECT_EQ(porcentajeVariacion(QString(), porDefecto, QString()), porDefecto);
    EXPECT_EQ(diasAntiguedad(QStringLiteral("1"), 5, QString()), 1);
    EXPECT_EQ(diasAntiguedad(QStringLiteral("60"), 5, QString()), 60);
    EXPECT_EQ(diasAntiguedad(QString(), 5, QString()), 5);
}

TEST(AjustesAplicacion, UnControlFueraDeRangoEnElIniDiceDondeEsta)
{
    ContextoPrueba p;
    escribirIni(p, "[CotizacionAuto]\r\nVariacionMaxima=1000.5\r\n");
    qunsetenv("COTIZACION_VARIACIONMAXIMA");
    EXPECT_EQ(errorDeAjustes(p),
              QStringLiteral("El ajuste VariacionMaxima (\"1000.5\", RK204MX.INI, sección "
                             "[CotizacionAuto]) no es válido: debe ser un porcentaje entre 1 y 1000, "
                             "con punto decimal y hasta dos decimales."));
}

// Out of range by a hundredth, or not written as the setting asks: refused with the same message.
TEST(AjustesAplicacion, VariacionMaximaFueraDeFormaOMedidaSeRechaza)
{
    const DecimalExacto porDefecto = AjustesServicioWeb().VariacionMaxima;
    for (const char* valor :
         {"0.99", "0", "1000.01", "1000.5", "9999.99", "01000.0", "1.234", "1,5", "-5", ".5", "5.", "1e2", "veinte"}) {
        SCOPED_TRACE(valor);
        try {
            porcentajeVariacion(QLatin1String(valor), porDefecto,
                                QStringLiteral("variable COTIZACION_VARIACIONMAXIMA"));
            ADD_FAILURE() << "aceptado";
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.numero(), err::ArgumentoInvalido);
            EXPECT_EQ(e.descripcion(),
                      QStringLiteral("El ajuste VariacionMaxima (\"%1\", variable COTIZACION_VARIACIONMAXIMA) no es "
                                     "válido: debe ser un porcentaje entre 1 y 1000, con punto decimal y hasta dos "
                                     "decimales.")
                          .arg(QLatin1String(valor)));
        }
    }
    EXPECT_EQ(porcentajeVariacion(QStringLiteral("0999.99"), porDefecto, QString()).aTexto(), QStringLiteral("999.99"));
}

}  // namespace
