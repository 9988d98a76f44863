// Cfg, CfgKV and GrabaCfgKV on the embedded databases.
#include "config/configuracion.h"
#include "base_configuracion.h"

#include <functional>

namespace {

// Writes literals the simple way, to check the statement texts without a session.
QString comillas(const QString& t) { return u'\'' + QString(t).replace(u'\'', QStringLiteral("''")) + u'\''; }

// Builds statements with comillas as the literal writer, so no session is needed; the double blank
// before WHERE is part of every expected text.
TEST(SentenciasConfiguracion, TextosExactos)
{
    // The key is trimmed before it is quoted, so "  TimeOut " becomes 'TimeOut', while the table
    // name keeps the case it was passed in.
    EXPECT_EQ(sentenciaCfg(QStringLiteral("ta_configuracion"), QStringLiteral("  TimeOut "), comillas),
              QStringLiteral("SELECT VALOR, valoraux FROM ta_configuracion with(nolock)  WHERE CLAVE = 'TimeOut'"));
    // The two bracketed date keys send the whole statement in upper case.
    EXPECT_EQ(
        sentenciaCfg(QStringLiteral("ta_configuracion"), QStringLiteral("[fecha desde]"), comillas),
        QStringLiteral("SELECT VALOR, VALORAUX FROM TA_CONFIGURACION WITH(NOLOCK)  WHERE CLAVE = '[FECHA DESDE]'"));
    // Padding and mixed case do not stop the date key from switching the statement to upper case:
    // " [Fecha Hasta] " trims to "[Fecha Hasta]", and the keyword, the table name and the key all
    // come out upper case.
    EXPECT_EQ(
        sentenciaCfg(QStringLiteral("TA_CONFIGURACION"), QStringLiteral(" [Fecha Hasta] "), comillas),
        QStringLiteral("SELECT VALOR, VALORAUX FROM TA_CONFIGURACION WITH(NOLOCK)  WHERE CLAVE = '[FECHA HASTA]'"));
    // Without the brackets the same words are an ordinary key, so their case and the lower-case
    // keywords are kept.
    EXPECT_EQ(sentenciaCfg(QStringLiteral("TA_CONFIGURACION"), QStringLiteral("fecha desde"), comillas),
              QStringLiteral("SELECT VALOR, valoraux FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'fecha desde'"));
    // The write keeps the key exactly as passed.
    EXPECT_EQ(sentenciaGrabaCfgKV(QStringLiteral(" TimeOut"), comillas),
              QStringLiteral("SELECT * FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = ' TimeOut'"));
}

// Repeats the statements with the session's own literal writer, obtained through literalesDe,
// instead of comillas.
TEST(SentenciasConfiguracion, ApostrofeDuplicadoPorLaSesion)
{
    cSesionDatos sesion;
    // The session doubles the apostrophe, so O'Brien stays one literal, 'O''Brien'.
    EXPECT_EQ(sentenciaCfg(QStringLiteral("TA_CONFIGURACION"), QStringLiteral("O'Brien"), literalesDe(sesion)),
              QStringLiteral("SELECT VALOR, valoraux FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'O''Brien'"));
    // sentenciaGrabaCfgKV takes no table argument; it always reads TA_CONFIGURACION.
    EXPECT_EQ(sentenciaGrabaCfgKV(QStringLiteral("TimeOut"), literalesDe(sesion)),
              QStringLiteral("SELECT * FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'TimeOut'"));
}

// Fixture from BaseConfiguracion, which supplies the sessions, agregarClave, ejecutar, ctx and the
// scripted operador used below.
class ConsultasConfiguracion : public BaseConfiguracion {};

TEST_F(ConsultasConfiguracion, ValoresDeUnaConsulta)
{
    // Opening the main session is what lets Cfg query at all; compare
    // SinConexionDevuelveVacioSinConsultar.
    cSesionDatos& s = abrirPrincipal();
    agregarClave(s, QStringLiteral("CantidadDecimales"), QStringLiteral("2"), QStringLiteral("aux"));
    // THEME holds a single blank, which is the case where the exact key THEME gets the default
    // "1".
    agregarClave(s, QStringLiteral("THEME"), QStringLiteral(" "));
    // A null value, so a row that exists returns an empty string, not the single blank used for a
    // missing row.
    agregarClave(s, QStringLiteral("Vacia"), QString());

    // One lookup: the key passed, the value Cfg must return, and what valorAux must hold
    // afterwards.
    struct Caso {
        const char* clave;
        const char* resultado;
        const char* valorAux;
    };
    const Caso casos[] = {
        {"CantidadDecimales", "2", "aux"},
        {"  CantidadDecimales  ", "2", "aux"},  // the key is trimmed for the lookup
        {"NoExiste", " ", ""},                  // no row: one blank
        {"Vacia", "", ""},                      // a row with an empty value
        {"THEME", "1", ""},                     // blank value: the default theme
        {" THEME ", " ", ""},                   // same row, no default for a padded key
    };
    for (const Caso& c : casos) {
        // valorAux starts as "previo" so each case proves Cfg overwrote it, with an empty string
        // when there is no auxiliary value or no row.
        QString valorAux = QStringLiteral("previo");
        EXPECT_EQ(Cfg(ctx(), QString::fromLatin1(c.clave), valorAux), QString::fromLatin1(c.resultado)) << c.clave;
        EXPECT_EQ(valorAux, QString::fromLatin1(c.valorAux)) << c.clave;
    }
    // No lookup in the table reported anything to the operator.
    EXPECT_TRUE(operador().cajas.empty());
    // As a side effect, Cfg filled the empty table setting with TA_CONFIGURACION.
    EXPECT_EQ(ctx().ajustes.TablaConfiguracion, QStringLiteral("TA_CONFIGURACION"));

    // THEME without a row also gets the default.
    ejecutar(s, QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'THEME'"));
    QString valorAux;
    // With no THEME row, lower-case "theme" still gets "1", so the default check ignores letter
    // case.
    EXPECT_EQ(Cfg(ctx(), QStringLiteral("theme"), valorAux), QStringLiteral("1"));
    // It does not ignore padding: " THEME" finds no row and returns one blank, with no default.
    EXPECT_EQ(Cfg(ctx(), QStringLiteral(" THEME"), valorAux), QStringLiteral(" "));
}

TEST_F(ConsultasConfiguracion, ClaveConApostrofeLeeSuPropiaFila)
{
    cSesionDatos& s = abrirPrincipal();
    agregarClave(s, QStringLiteral("O'Brien"), QStringLiteral("suya"));
    // Row "O" is what a key cut short at its apostrophe would match.
    agregarClave(s, QStringLiteral("O"), QStringLiteral("ajena"));
    QString valorAux;
    EXPECT_EQ(Cfg(ctx(), QStringLiteral("O'Brien"), valorAux), QStringLiteral("suya"));
    // The text after the apostrophe stays inside the one literal, so the statement looks for that
    // whole string, finds no row and returns a blank instead of reading row "O".
    EXPECT_EQ(Cfg(ctx(), QStringLiteral("x' OR CLAVE = 'O"), valorAux), QStringLiteral(" "));
    EXPECT_TRUE(operador().cajas.empty());
}

TEST_F(ConsultasConfiguracion, SinConexionDevuelveVacioSinConsultar)
{
    // abrirPrincipal is not called here, so the session stays closed.
    QString valorAux = QStringLiteral("previo");
    // On a closed session Cfg returns an empty string and runs no query, so valorAux and the
    // operator's box list are left as they were.
    EXPECT_EQ(Cfg(ctx(), QStringLiteral("THEME"), valorAux), QString());
    EXPECT_EQ(valorAux, QStringLiteral("previo"));
    EXPECT_TRUE(operador().cajas.empty());  // a query on a closed session would have been reported
    // The table setting stays empty, so Cfg fills it only on the path that queries.
    EXPECT_TRUE(ctx().ajustes.TablaConfiguracion.isEmpty());
}

TEST_F(ConsultasConfiguracion, UsaLaTablaConfiguradaYCompletaLaVacia)
{
    cSesionDatos& s = abrirPrincipal();
    agregarClave(s, QStringLiteral("Clave"), QStringLiteral("en la tabla"));
    ejecutar(s, QStringLiteral("CREATE TABLE OTRA_CONFIGURACION (CLAVE TEXT, VALOR TEXT, ValorAux TEXT)"));
    ejecutar(s, QStringLiteral("INSERT INTO OTRA_CONFIGURACION VALUES ('Clave', 'en la otra', '')"));
    QString valorAux;
    // A setting that is not blank names the table Cfg queries.
    ctx().ajustes.TablaConfiguracion = QStringLiteral("OTRA_CONFIGURACION");
    EXPECT_EQ(Cfg(ctx(), QStringLiteral("Clave"), valorAux), QStringLiteral("en la otra"));
    // A setting of blanks counts as empty: Cfg falls back to TA_CONFIGURACION and stores that
    // name.
    ctx().ajustes.TablaConfiguracion = QStringLiteral("   ");
    EXPECT_EQ(Cfg(ctx(), QStringLiteral("Clave"), valorAux), QStringLiteral("en la tabla"));
    EXPECT_EQ(ctx().ajustes.TablaConfiguracion, QStringLiteral("TA_CONFIGURACION"));
}

// The failure styles, on a configuration table that is missing.
struct CasoFallo {
    const char* nombre;
    // The scripted answers, in order, one for each message box the operator is shown.
    std::vector<int> respuestas;
    const char* clave;
    // How many message boxes the case expects.
    size_t cajas;
    const char* resultado;
};

class FalloConsulta : public BaseConfiguracion, public ::testing::WithParamInterface<CasoFallo> {};

TEST_P(FalloConsulta, SigueLaRespuestaDelOperador)
{
    const CasoFallo& c = GetParam();
    cSesionDatos& s = abrirPrincipal();
    // With the table gone every query fails, so each attempt asks the operator.
    ejecutar(s, QStringLiteral("DROP TABLE TA_CONFIGURACION"));
    operador().respuestas.assign(c.respuestas.begin(), c.respuestas.end());
    // Any box beyond the scripted answers gets Cancel, so an unexpected extra box ends the call
    // instead of repeating.
    operador().respuestaPredeterminada = respuesta::Cancelar;

    QString valorAux = QStringLiteral("previo");
    EXPECT_EQ(Cfg(ctx(), QString::fromLatin1(c.clave), valorAux), QString::fromLatin1(c.resultado));
    // A failed lookup never writes valorAux.
    EXPECT_EQ(valorAux, QStringLiteral("previo"));
    ASSERT_EQ(operador().cajas.size(), c.cajas);
    for (const auto& caja : operador().cajas) {
        // Every box names Cfg in its title and uses the same style value, 18.
        EXPECT_TRUE(caja.titulo.contains(QStringLiteral("- Cfg "))) << caja.titulo.toStdString();
        EXPECT_EQ(caja.estilo, 18);
    }
    // The empty list shows every scripted answer was used, so the number of boxes matches the
    // script exactly.
    EXPECT_TRUE(operador().respuestas.empty());  // every scripted answer was asked for
}

// Trace: ReintentarYAbortar fails, retries, fails again and aborts (2 boxes, ""); IgnorarTema
// ignores both failures and still reaches the THEME default "1"; Abortar on THEME leaves after 1
// box, before the default, returning "".
INSTANTIATE_TEST_SUITE_P(Respuestas, FalloConsulta,
                         ::testing::Values(
                             // Retry opens again; the second failure is abandoned.
                             CasoFallo{
                                 "ReintentarYAbortar", {respuesta::Reintentar, respuesta::Abortar}, "Clave", 2, ""},
                             // Ignore goes on: reading the recordset that did not open fails and is reported too.
                             CasoFallo{"Ignorar", {respuesta::Ignorar, respuesta::Ignorar}, "Clave", 2, ""},
                             CasoFallo{"IgnorarTema", {respuesta::Ignorar, respuesta::Ignorar}, "THEME", 2, "1"},
                             // Any other answer leaves at once, before the default theme.
                             CasoFallo{"Abortar", {respuesta::Abortar}, "THEME", 1, ""},
                             CasoFallo{"Cancelar", {respuesta::Cancelar}, "Clave", 1, ""}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// An operator that repairs the database while it is being asked, to see Retry run
// the failed step again.
class OperadorQueRepara : public OperadorGuionado {
public:
    std::function<void()> reparar;
    int mensaje(const QString& texto, int estilo, const QString& titulo) override
    {
        // reparar runs before the scripted answer is returned, so the database is already fixed
        // when Cfg acts on Retry.
        if (reparar) { reparar(); }
        return OperadorGuionado::mensaje(texto, estilo, titulo);
    }
};

TEST_F(ConsultasConfiguracion, ReintentarRepiteElPasoFallido)
{
    cSesionDatos& s = abrirPrincipal();
    // Renaming hides the table but keeps it, so reparar can bring it back unchanged.
    ejecutar(s, QStringLiteral("ALTER TABLE TA_CONFIGURACION RENAME TO TA_CONFIGURACION_APARTE"));
    auto op = std::make_unique<OperadorQueRepara>();
    OperadorQueRepara* repara = op.get();
    repara->respuestas = {respuesta::Reintentar};
    // The lambda holds s by reference; this is valid because it only runs inside the Cfg call
    // below, while s is alive.
    repara->reparar = [&] {
        ejecutar(s, QStringLiteral("ALTER TABLE TA_CONFIGURACION_APARTE RENAME TO TA_CONFIGURACION"));
        agregarClave(s, QStringLiteral("Clave"), QStringLiteral("valor"), QStringLiteral("aux"));
    };
    // ctx takes ownership of the operator; repara stays usable as a plain pointer while ctx holds
    // it.
    ctx().reemplazarOperador(std::move(op));

    QString valorAux;
    // Retry opened the statement again against the restored table, so the value and the auxiliary
    // value come back after just one box.
    EXPECT_EQ(Cfg(ctx(), QStringLiteral("Clave"), valorAux), QStringLiteral("valor"));
    EXPECT_EQ(valorAux, QStringLiteral("aux"));
    EXPECT_EQ(repara->cajas.size(), 1u);
}

TEST_F(ConsultasConfiguracion, ClaveDeFechaEnMinusculasSeConsultaEnMayusculas)
{
    // A table whose keys compare with letter case (as under a case-sensitive
    // collation) shows which key the statement carried.
    cSesionDatos& s = abrirPrincipal();
    ejecutar(s, QStringLiteral("DROP TABLE TA_CONFIGURACION"));
    // A plain TEXT column uses SQLite's default binary collation, so keys that differ only in
    // letter case are separate rows.
    ejecutar(s, QStringLiteral("CREATE TABLE TA_CONFIGURACION (CLAVE TEXT, VALOR TEXT, ValorAux TEXT)"));
    agregarClave(s, QStringLiteral("[FECHA DESDE]"), QStringLiteral("mayusculas"));
    agregarClave(s, QStringLiteral("[fecha desde]"), QStringLiteral("minusculas"));
    agregarClave(s, QStringLiteral("fecha"), QStringLiteral("minusculas"));
    QString valorAux;
    // The date key is sent upper case, so the "[FECHA DESDE]" row answers, not the lower-case one.
    EXPECT_EQ(Cfg(ctx(), QStringLiteral("[fecha desde]"), valorAux), QStringLiteral("mayusculas"));
    // Any other key keeps its case.
    EXPECT_EQ(Cfg(ctx(), QStringLiteral("fecha"), valorAux), QStringLiteral("minusculas"));
    EXPECT_TRUE(operador().cajas.empty());
}

class ConfiguracionEstadisticas : public BaseConfiguracion {};

TEST_F(ConfiguracionEstadisticas, CfgKVLeeLaBaseDeEstadisticas)
{
    // The main session is opened too, so the Cfg call at the end really queries and fails.
    abrirPrincipal();
    cSesionDatos& e = abrirEstadisticas();
    agregarClave(e, QStringLiteral("TimeOut"), QStringLiteral("30"), QStringLiteral("seg"));
    // CfgKV ignores the table setting of Cfg.
    ctx().ajustes.TablaConfiguracion = QStringLiteral("NO_EXISTE");
    QString valorAux;
    EXPECT_EQ(CfgKV(ctx(), QStringLiteral(" TimeOut "), valorAux), QStringLiteral("30"));
    EXPECT_EQ(valorAux, QStringLiteral("seg"));
    // With no row, CfgKV returns one blank and sets valorAux to an empty string.
    EXPECT_EQ(CfgKV(ctx(), QStringLiteral("Otra"), valorAux), QStringLiteral(" "));
    EXPECT_EQ(valorAux, QString());
    // The THEME default applies to CfgKV too, and mixed-case "Theme" still gets "1".
    EXPECT_EQ(CfgKV(ctx(), QStringLiteral("Theme"), valorAux), QStringLiteral("1"));
    // The main session's table is another one.
    EXPECT_EQ(Cfg(ctx(), QStringLiteral("TimeOut"), valorAux), QString());
    // That single box comes from Cfg; none of the CfgKV calls asked anything.
    EXPECT_EQ(operador().cajas.size(), 1u);
}

TEST_F(ConfiguracionEstadisticas, CfgKVReportaConSuNombre)
{
    cSesionDatos& e = abrirEstadisticas();
    ejecutar(e, QStringLiteral("DROP TABLE TA_CONFIGURACION"));
    operador().respuestas = {respuesta::Abortar};
    QString valorAux;
    EXPECT_EQ(CfgKV(ctx(), QStringLiteral("TimeOut"), valorAux), QString());
    ASSERT_EQ(operador().cajas.size(), 1u);
    // CfgKV reports under its own name, not Cfg's.
    EXPECT_TRUE(operador().cajas[0].titulo.contains(QStringLiteral("- CfgKV ")))
        << operador().cajas[0].titulo.toStdString();
}

TEST_F(ConfiguracionEstadisticas, GrabaCfgKVAgregaUnaClaveNueva)
{
    cSesionDatos& e = abrirEstadisticas();
    // Trace: the key " timeOut " is stored trimmed and upper case as TIMEOUT, the auxiliary value
    // is trimmed to "nota", and the first true flag makes PoliticaNegocio nonzero.
    GrabaCfgKV(ctx(), QStringLiteral(" timeOut "), QVariant(0), QStringLiteral("  nota  "), true,
               QStringLiteral("BaseDeDatos"), true);
    const auto f = filas(e);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].clave, QStringLiteral("TIMEOUT"));
    EXPECT_EQ(f[0].valor, QStringLiteral("0"));
    EXPECT_EQ(f[0].valorAux, QStringLiteral("nota"));
    EXPECT_EQ(f[0].grupo, QStringLiteral("BaseDeDatos"));
    EXPECT_NE(f[0].politica.toInt(), 0);
    QString valorAux;
    // The new row reads back through the upper-case key.
    EXPECT_EQ(CfgKV(ctx(), QStringLiteral("TIMEOUT"), valorAux), QStringLiteral("0"));
    EXPECT_TRUE(operador().cajas.empty());
}

TEST_F(ConfiguracionEstadisticas, GrabaCfgKVActualizaSoloLaPrimeraFila)
{
    cSesionDatos& e = abrirEstadisticas();
    agregarClave(e, QStringLiteral("timeout"), QStringLiteral("15"), QStringLiteral("primera"));
    // Two rows share the key, so this checks which one the write changes.
    agregarClave(e, QStringLiteral("timeout"), QStringLiteral("25"), QStringLiteral("segunda"));
    // With the policy flag false, PoliticaNegocio is written as 0.
    GrabaCfgKV(ctx(), QStringLiteral("timeout"), QVariant(45), QString(), false, QStringLiteral("BaseDeDatos"), true);
    const auto f = filas(e);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].clave, QStringLiteral("TIMEOUT"));
    EXPECT_EQ(f[0].valor, QStringLiteral("45"));
    // Only the first row changes: its key is upper-cased, its value becomes 45 and its group is
    // set.
    EXPECT_EQ(f[0].valorAux, QStringLiteral("primera"));  // an empty ValorAux leaves it as it was
    EXPECT_EQ(f[0].grupo, QStringLiteral("BaseDeDatos"));
    EXPECT_EQ(f[0].politica.toInt(), 0);
    // The second row keeps its lower-case key and its old values.
    EXPECT_EQ(f[1].clave, QStringLiteral("timeout"));
    EXPECT_EQ(f[1].valor, QStringLiteral("25"));
    EXPECT_EQ(f[1].valorAux, QStringLiteral("segunda"));
}

// Rows changed by the statistics session's connection so far.
long cambiosDeLaConexion(cSesionDatos& s)
{
    auto rs = s.AbrirRecordset(QStringLiteral("SELECT total_changes() AS n"), nullptr, cursor::SoloAdelante,
                               bloqueo::SoloLectura, -1, true);
    // Returns -1 when the recordset does not open.
    return rs ? rs->campo(QStringLiteral("n")).texto.toLong() : -1;
}

TEST_F(ConfiguracionEstadisticas, GrabaCfgKVNoEscribeUnaFilaQueYaTieneSusValores)
{
    // The start-up writes "TimeOut" 0 on every run: a row that already holds every
    // value written is left alone; any difference in a written column is written.
    struct Caso {
        const char* nombre;
        // These SQL values are pasted as they stand into the VALUES clause of the INSERT below.
        const char* fila;  // CLAVE, VALOR, ValorAux, Grupo, PoliticaNegocio
        const char* valorAux;
        bool escribe;
    };
    // Trace: "clave en minusculas" stores 'TimeOut' while the write would produce 'TIMEOUT', so it
    // counts as different and is written; in the second case the empty ValorAux argument is not
    // written, so the old 'otra' does not count.
    const Caso casos[] = {
        {"igual", "'TIMEOUT', '0', NULL, 'BaseDeDatos', 0", "", false},
        {"igual salvo ValorAux, que no se escribe", "'TIMEOUT', '0', 'otra', 'BaseDeDatos', 0", "", false},
        {"clave en minusculas", "'TimeOut', '0', NULL, 'BaseDeDatos', 0", "", true},
        {"valor con blancos", "'TIMEOUT', '0 ', NULL, 'BaseDeDatos', 0", "", true},
        {"valor nulo", "'TIMEOUT', NULL, NULL, 'BaseDeDatos', 0", "", true},
        {"grupo nulo", "'TIMEOUT', '0', NULL, NULL, 0", "", true},
        {"politica distinta", "'TIMEOUT', '0', NULL, 'BaseDeDatos', 1", "", true},
        {"politica nula", "'TIMEOUT', '0', NULL, 'BaseDeDatos', NULL", "", true},
        {"ValorAux distinto", "'TIMEOUT', '0', 'vieja', 'BaseDeDatos', 0", "nueva", true},
    };
    cSesionDatos& e = abrirEstadisticas();
    for (const Caso& c : casos) {
        // Every case starts from exactly one row.
        ejecutar(e, QStringLiteral("DELETE FROM TA_CONFIGURACION"));
        ejecutar(e, QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, ValorAux, Grupo, PoliticaNegocio) "
                                   "VALUES (%1)")
                        .arg(QLatin1String(c.fila)));
        // The counter is read just before the write, and the SELECT it runs changes no rows, so
        // any difference comes from GrabaCfgKV alone.
        const long antes = cambiosDeLaConexion(e);
        GrabaCfgKV(ctx(), QStringLiteral("TimeOut"), QVariant(0), QString::fromLatin1(c.valorAux), false,
                   QStringLiteral("BaseDeDatos"), true);
        EXPECT_EQ(cambiosDeLaConexion(e) - antes, c.escribe ? 1 : 0) << c.nombre;
        const auto f = filas(e);
        ASSERT_EQ(f.size(), 1u) << c.nombre;
        EXPECT_EQ(f[0].clave, QStringLiteral("TIMEOUT")) << c.nombre;
        EXPECT_EQ(f[0].valor, QStringLiteral("0")) << c.nombre;
        EXPECT_EQ(f[0].grupo, QStringLiteral("BaseDeDatos")) << c.nombre;
        EXPECT_EQ(f[0].politica.toInt(), 0) << c.nombre;
        // Checked only when a ValorAux was passed; an empty one leaves the stored value alone.
        if (*c.valorAux) { EXPECT_EQ(f[0].valorAux, QString::fromLatin1(c.valorAux)) << c.nombre; }
    }
    EXPECT_TRUE(operador().cajas.empty());
}

TEST_F(ConfiguracionEstadisticas, GrabaCfgKVRecortaSoloCuandoSeLePide)
{
    cSesionDatos& e = abrirEstadisticas();
    // With the last argument false the value keeps its blanks; with true, "  x  " is stored as
    // "x".
    GrabaCfgKV(ctx(), QStringLiteral("A"), QVariant(QStringLiteral("  x  ")), QString(), false, QString(), false);
    GrabaCfgKV(ctx(), QStringLiteral("B"), QVariant(QStringLiteral("  x  ")), QString(), false, QString(), true);
    // A double is stored as its text, "2.5".
    GrabaCfgKV(ctx(), QStringLiteral("C"), QVariant(2.5), QString(), false, QString(), true);
    const auto f = filas(e);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].valor, QStringLiteral("  x  "));
    EXPECT_EQ(f[1].valor, QStringLiteral("x"));
    EXPECT_EQ(f[2].valor, QStringLiteral("2.5"));
}

TEST_F(ConfiguracionEstadisticas, GrabaCfgKVConApostrofe)
{
    cSesionDatos& e = abrirEstadisticas();
    agregarClave(e, QStringLiteral("O"), QStringLiteral("ajena"));
    GrabaCfgKV(ctx(), QStringLiteral("O'Brien"), QVariant(QStringLiteral("suya")), QString(), false, QString(), true);
    // Keys are stored upper case, so this second call finds the O'BRIEN row from the first call
    // and updates it instead of adding a row.
    GrabaCfgKV(ctx(), QStringLiteral("O'BRIEN"), QVariant(QStringLiteral("otra vez")), QString(), false, QString(),
               true);
    const auto f = filas(e);
    ASSERT_EQ(f.size(), 2u);
    // Row "O" was never touched by either write.
    EXPECT_EQ(f[0].valor, QStringLiteral("ajena"));
    EXPECT_EQ(f[1].clave, QStringLiteral("O'BRIEN"));
    EXPECT_EQ(f[1].valor, QStringLiteral("otra vez"));
}

TEST_F(ConfiguracionEstadisticas, GrabaCfgKVCallaSusFallos)
{
    cSesionDatos& e = abrirEstadisticas();
    ejecutar(e, QStringLiteral("DROP TABLE TA_CONFIGURACION"));
    // A missing table makes GrabaCfgKV fail without throwing and without showing any box.
    EXPECT_NO_THROW(GrabaCfgKV(ctx(), QStringLiteral("TimeOut"), QVariant(90), QString(), false,
                               QStringLiteral("BaseDeDatos"), true));
    EXPECT_TRUE(operador().cajas.empty());
    // Nor does it write on a closed session.
    e.conexion().cerrar();
    EXPECT_NO_THROW(GrabaCfgKV(ctx(), QStringLiteral("TimeOut"), QVariant(90), QString(), false,
                               QStringLiteral("BaseDeDatos"), true));
    EXPECT_TRUE(operador().cajas.empty());
}

}  // namespace
