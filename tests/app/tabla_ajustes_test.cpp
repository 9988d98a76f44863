// The table of settings: every row fills its own member from its own variable,
// its defaults are the structs', and the warnings for unknown keys know its names.
#include "app/tabla_ajustes.h"
#include "app/avisos_ajustes.h"
#include "app/cargar_ajustes.h"

#include "contexto_prueba.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QSet>
#include <functional>

namespace {

// Clears every table row's environment variable, so a value inherited from the shell or left by an
// earlier case cannot reach a load; each name comes from variableDeAjuste, so "TiempoEsperaWeb"
// clears COTIZACION_TIEMPOESPERAWEB.
void quitarVariablesDeAjustes()
{
    for (const DescripcionAjuste& ajuste : tablaAjustes()) { qunsetenv(qPrintable(variableDeAjuste(ajuste.nombre))); }
}

// Checks that no two rows share a name ignoring case, that every row has help text, and that every
// row is marked to be saved.
TEST(TablaAjustes, CadaNombreUnaVez)
{
    QSet<QString> vistos;
    for (const DescripcionAjuste& ajuste : tablaAjustes()) {
        // Names are compared upper-cased because the variable is the upper-cased name with the
        // COTIZACION_ prefix, as the last check shows, so two names that differ only in case would
        // share one variable.
        EXPECT_FALSE(vistos.contains(ajuste.nombre.toUpper())) << qPrintable(ajuste.nombre);
        vistos.insert(ajuste.nombre.toUpper());
        EXPECT_FALSE(ajuste.ayuda.isEmpty()) << qPrintable(ajuste.nombre);
        EXPECT_TRUE(ajuste.guardar) << qPrintable(ajuste.nombre);
    }
    EXPECT_EQ(variableDeAjuste(QStringLiteral("TiempoEsperaWeb")), QStringLiteral("COTIZACION_TIEMPOESPERAWEB"));
}

// With neither variables nor RK204MX.INI, the table's defaults give exactly the
// structs' own defaults (which code and tests that build the structs rely on).
TEST(TablaAjustes, SinNadaDefinidoQuedanLosPredeterminadosDeLasEstructuras)
{
    // Without this, any COTIZACION_ variable in the environment running the tests would replace a
    // default and break the comparison.
    quitarVariablesDeAjustes();
    ContextoPrueba p;
    // The load returns the web settings and fills p.ctx->aplicacion in place; the second half of
    // the test reads that member after this single call.
    const AjustesServicioWeb web = cargarAjustesAplicacion(*p.ctx);
    const AjustesServicioWeb w;
    EXPECT_EQ(web.UrlServicio, w.UrlServicio);
    EXPECT_EQ(web.ArchivoCA, w.ArchivoCA);
    EXPECT_EQ(web.TiempoEsperaWeb, w.TiempoEsperaWeb);
    EXPECT_EQ(web.ProxyServicio, w.ProxyServicio);
    EXPECT_EQ(web.DiasAntiguedadMaxima, w.DiasAntiguedadMaxima);
    EXPECT_EQ(web.VariacionMaxima, w.VariacionMaxima);
    EXPECT_EQ(web.UrlServicioAlternativo, w.UrlServicioAlternativo);
    // Each Origen field tells where its value came from; with no variable and no INI file, all
    // seven must name the default.
    for (const QString& origen :
         {web.OrigenUrlServicio, web.OrigenArchivoCA, web.OrigenTiempoEsperaWeb, web.OrigenProxyServicio,
          web.OrigenDiasAntiguedadMaxima, web.OrigenVariacionMaxima, web.OrigenUrlServicioAlternativo}) {
        EXPECT_EQ(origen, QStringLiteral("valor predeterminado"));
    }
    const AjustesAplicacion& a = p.ctx->aplicacion;
    const AjustesAplicacion b;
    EXPECT_EQ(a.DriverSqlServer, b.DriverSqlServer);
    EXPECT_EQ(a.DriverOracle, b.DriverOracle);
    EXPECT_EQ(a.CifradoSqlServer, b.CifradoSqlServer);
    EXPECT_EQ(a.ArchivoCASqlServer, b.ArchivoCASqlServer);
    EXPECT_EQ(a.ClaveCifrado, b.ClaveCifrado);
    EXPECT_EQ(a.ClaveBaseDatos, b.ClaveBaseDatos);
    EXPECT_EQ(a.ClaveEstadisticas, b.ClaveEstadisticas);
    EXPECT_EQ(a.UsuarioIni, b.UsuarioIni);
    EXPECT_EQ(a.ClaveIni, b.ClaveIni);
    EXPECT_EQ(a.NombreProducto, b.NombreProducto);
    EXPECT_EQ(a.DireccionWeb, b.DireccionWeb);
}

// Each row's variable reaches its own member, and no other: a row that fills the
// wrong member, or a setting without a case here, fails.
TEST(TablaAjustes, CadaAjusteLlenaSuMiembro)
{
    using Lectura = std::function<QString(const AjustesServicioWeb&, const AjustesAplicacion&)>;
    ContextoPrueba p;
    // An empty file is written so that the ArchivoCA case names a path that exists in the test
    // folder, while the other cases use plain text.
    const QString archivo = p.carpeta() + QStringLiteral("ca.pem");
    QFile pem(archivo);
    ASSERT_TRUE(pem.open(QIODevice::WriteOnly));
    pem.close();
    // Each case gives a setting's name, a value that differs from its default, and a reader that
    // turns the member back into text, so numbers, Moneda and the CifradoSql enum compare as
    // strings.
    const struct {
        QString nombre;
        QString valor;
        Lectura leer;
    } casos[] = {
        {"UrlServicio", "https://uno.example", [](auto& w, auto&) { return w.UrlServicio; }},
        {"ArchivoCA", archivo, [](auto& w, auto&) { return w.ArchivoCA; }},
        {"TiempoEsperaWeb", "7", [](auto& w, auto&) { return QString::number(w.TiempoEsperaWeb); }},
        {"ProxyServicio", "http://proxy.example:3128", [](auto& w, auto&) { return w.ProxyServicio; }},
        {"DiasAntiguedadMaxima", "9", [](auto& w, auto&) { return QString::number(w.DiasAntiguedadMaxima); }},
        {"VariacionMaxima", "12.5", [](auto& w, auto&) { return w.VariacionMaxima.aTexto(); }},
        {"DiasComparacionMaxima", "30", [](auto& w, auto&) { return QString::number(w.DiasComparacionMaxima); }},
        {"UrlServicioAlternativo", "https://dos.example", [](auto& w, auto&) { return w.UrlServicioAlternativo; }},
        {"DriverSqlServer", "Driver A", [](auto&, auto& a) { return a.DriverSqlServer; }},
        {"DriverOracle", "Driver B", [](auto&, auto& a) { return a.DriverOracle; }},
        {"CifradoSqlServer", "sin-verificar",
         [](auto&, auto& a) { return a.CifradoSqlServer == CifradoSql::SinVerificar ? "sin-verificar" : "otro"; }},
        {"ArchivoCASqlServer", "/ca/sql.pem", [](auto&, auto& a) { return a.ArchivoCASqlServer; }},
        {"ClaveCifrado", "clave c", [](auto&, auto& a) { return a.ClaveCifrado; }},
        {"ClaveBaseDatos", "clave b", [](auto&, auto& a) { return a.ClaveBaseDatos; }},
        {"ClaveEstadisticas", "clave e", [](auto&, auto& a) { return a.ClaveEstadisticas; }},
        {"UsuarioIni", "ANA", [](auto&, auto& a) { return a.UsuarioIni; }},
        {"ClaveIni", "clave i", [](auto&, auto& a) { return a.ClaveIni; }},
        {"NombreProducto", "Producto", [](auto&, auto& a) { return a.NombreProducto; }},
        {"DireccionWeb", "https://suite.example", [](auto&, auto& a) { return a.DireccionWeb; }},
    };
    // Collects the names the cases cover, so that a table row added later without a case here
    // fails with "sin caso".
    QStringList probados;
    for (const auto& c : casos) { probados << c.nombre; }
    for (const DescripcionAjuste& ajuste : tablaAjustes()) {
        EXPECT_TRUE(probados.contains(ajuste.nombre)) << "sin caso: " << qPrintable(ajuste.nombre);
    }
    // The load in each pass must see only the one variable set for that case.
    quitarVariablesDeAjustes();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre.toStdString());
        // Only this case's variable is set; aplicacion is reset because the load fills it in place
        // and would otherwise keep the previous case's value.
        qputenv(qPrintable(variableDeAjuste(c.nombre)), c.valor.toUtf8());
        p.ctx->aplicacion = AjustesAplicacion();
        const AjustesServicioWeb web = cargarAjustesAplicacion(*p.ctx);
        // The variable is unset right after the load, before the checks, so a failing EXPECT
        // cannot leave it set for the next case.
        qunsetenv(qPrintable(variableDeAjuste(c.nombre)));
        // The member must read back exactly the text given; for example TiempoEsperaWeb "7" is
        // stored as the number 7 and read back as "7".
        EXPECT_EQ(c.leer(web, p.ctx->aplicacion), c.valor);
        // Every other case's member kept its default.
        for (const auto& otro : casos) {
            if (otro.nombre != c.nombre) {
                // Relies on each case's value differing from its default: a row that wrote into
                // the wrong member would make that member equal its own case's value and fail
                // here.
                EXPECT_NE(otro.leer(web, p.ctx->aplicacion), otro.valor) << qPrintable(otro.nombre);
            }
        }
    }
}

// The keys and variables known are the table's, whether or not the settings
// were loaded first.
TEST(TablaAjustes, LosAvisosConocenCadaAjusteSinCargarlos)
{
    ContextoPrueba p;
    // The INI lists every table name lowercased with an empty value on CRLF lines; since none of
    // them may warn, this shows keys are matched ignoring case.
    QByteArray ini = "[CotizacionAuto]\r\n";
    // COTIZACION_LINEALANZAMIENTO is not a table row, yet the expected result has no warning for
    // it, so the warnings accept it as known.
    QStringList variables = {QStringLiteral("COTIZACION_LINEALANZAMIENTO")};
    for (const DescripcionAjuste& ajuste : tablaAjustes()) {
        ini += ajuste.nombre.toLower().toLatin1() + "=\r\n";
        variables << variableDeAjuste(ajuste.nombre);
    }
    // DiasAntiguedad is an unknown key close to DiasAntiguedadMaxima; it is the only key expected
    // to warn.
    ini += "DiasAntiguedad=3\r\n";
    QFile archivo(p.carpeta() + QStringLiteral("RK204MX.INI"));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write(ini);
    archivo.close();
    variables << QStringLiteral("COTIZACION_VARIACION");
    // No load runs before this call, so the known names must come from the table itself; exactly
    // two warnings are expected, the INI key before the variable, each suggesting the nearest
    // known name.
    EXPECT_EQ(avisosAjustesDesconocidos(*p.ctx, variables),
              (QStringList{QStringLiteral("Aviso: la clave DiasAntiguedad de RK204MX.INI, sección [CotizacionAuto] no "
                                          "es un ajuste conocido y no se usa; ¿quiso decir DiasAntiguedadMaxima?"),
                           QStringLiteral("Aviso: la variable COTIZACION_VARIACION no es un ajuste conocido y no se "
                                          "usa; ¿quiso decir COTIZACION_VARIACIONMAXIMA?")}));
}

}  // namespace
