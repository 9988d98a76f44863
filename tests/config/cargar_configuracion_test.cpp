// CargarConfiguracion and DatosUnidadNegocio on the embedded database.
#include "config/cargar_configuracion.h"
#include "base_configuracion.h"
#include "config/reglas_ajustes.h"
#include "platform/valor_numerico.h"

#include <functional>

namespace {

// The background colour the load leaves when CFondo is missing or is 0, as TablaVacia and the
// CFondo case show.
constexpr uint32_t Amarillo = 16776960;

// Opens the main embedded database before every test; s points at the session held by prueba and
// stays valid for the whole test.
class CargaConfiguracion : public BaseConfiguracion {
protected:
    void SetUp() override
    {
        BaseConfiguracion::SetUp();
        s = &abrirPrincipal();
    }

    // The load reads from the test folder; the program name is empty unless given, and
    // DecimalesDeVentasSoloParaLosProgramasDeVentas shows it picks which decimals key applies.
    void cargar(const QString& programa = QString()) { CargarConfiguracion(ctx(), prueba.carpeta(), programa); }

    // verProforma goes into the statement unquoted, so callers can pass a number or the word NULL;
    // the other values are quoted with the session's own literal rules.
    void agregarUsuario(const QString& nombre, const QString& unidad, const QString& verProforma, const QString& clases)
    {
        ejecutar(*s, QStringLiteral("INSERT INTO TA_USUARIOS (Nombre, UNegocio, verproforma, clasepusa) "
                                    "VALUES (%1, %2, %3, %4)")
                         .arg(literal(*s, nombre), literal(*s, unidad), verProforma, literal(*s, clases)));
    }

    void agregarUnidad(const QString& codigo, const QString& razonSocial, const QString& cuit, const QString& pdv)
    {
        ejecutar(*s, QStringLiteral("INSERT INTO TA_UNIDADNEGOCIO (codigo, razon_social, Cuit, PDV) "
                                    "VALUES (%1, %2, %3, %4)")
                         .arg(literal(*s, codigo), literal(*s, razonSocial), literal(*s, cuit), literal(*s, pdv)));
    }

    cSesionDatos* s = nullptr;
};

// An empty configuration table and a user with no row in TA_USUARIOS: every setting keeps its
// default and the operator sees no box.
TEST_F(CargaConfiguracion, TablaVacia)
{
    ctx().globales.UsuarioActual = QStringLiteral("nadie");
    cargar();
    const AjustesSesion& a = ctx().ajustes;

    for (bool si : {a.MostrarStockenConsultas, a.EXIGECLAVECONSULTALIKEARTICULOS, a.UsaConsultaLike,
                    a.SS_CONFIDENCIALIDAD, a.UsaMultilesMonedas, a.UsaFacturaProforma, a.USACCOSTO,
                    a.USA_STK_STOCK_UDKG, a.SS_BloqueoActivo, a.UTILIZARFECHADIA, a.AsignacionAutomaticaDeLoteING,
                    a.AsignacionAutomaticaDeLoteINGOP, a.RazonSocialPorUneg, a.VALIDACODIGOBARRA}) {
        EXPECT_FALSE(si);
    }
    // Stays on with no key, since only a "no" text turns it off, as the rule cases show.
    EXPECT_TRUE(a.ModuloOrdenDeTrabajo);
    for (bool salvoNo : {a.V_ModificaCPrecio, a.C_ModificaCPrecio, a.MADERERA, a.PideClave_StockNeg,
                         a.PideClave_MarkUpBase, a.PideClave_LimiteCredito}) {
        EXPECT_FALSE(salvoNo);
    }
    EXPECT_EQ(ctx().globales.ColorFondo, Amarillo);
    EXPECT_EQ(ctx().globales.ColorLetra, 0u);
    EXPECT_EQ(a.Top_Default, QStringLiteral("1000"));
    // The default for these two texts is one blank, not an empty string.
    EXPECT_EQ(a.CantidadDecimales, QStringLiteral(" "));
    EXPECT_EQ(a.CondicionIva, 1);
    EXPECT_EQ(a.CondicionIvaTexto, QStringLiteral(" "));
    EXPECT_EQ(a.PERIODO, 0);
    EXPECT_EQ(a.MaxDto, Moneda());
    EXPECT_TRUE(a.TituloClientes.isEmpty());
    EXPECT_TRUE(a.MAD_ML_M2.isEmpty());
    EXPECT_EQ(a.TablaConfiguracion, QStringLiteral("ta_configuracion"));
    // The tasks file name is built on the folder passed to the load.
    EXPECT_EQ(a.ArchivoDocTareas, prueba.carpeta() + QStringLiteral("KVDOCTareas.kvx"));
    // Without a user row the unit is the four-character padded code of unit 1.
    EXPECT_EQ(a.UnidadNegocio, QStringLiteral("   1"));
    EXPECT_TRUE(a.ClasesUsuario.isEmpty());
    EXPECT_TRUE(operador().cajas.empty());
}

// One key's text and the setting it gives; each case loads again on a table that
// holds only that key.
struct CasoRegla {
    const char* clave;
    const char* texto;
    // Reads the resulting setting back as text, so every type compares as a string.
    std::function<QString(const Contexto&)> ajuste;
    const char* esperado;
};

// Booleans compare as "True" or "False" text.
QString siNo(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

TEST_F(CargaConfiguracion, ReglasDeCadaTipo)
{
    // SI is on only for "si" in any case with no surrounding blanks; SI_RECORTADO trims first, so
    // " SI" turns it on.
    const auto SI = [](const Contexto& c) { return siNo(c.ajustes.UTILIZARFECHADIA); };
    const auto SI_RECORTADO = [](const Contexto& c) { return siNo(c.ajustes.VALIDACODIGOBARRA); };
    // NO_ES_NO turns off only for a trimmed "no" and stays on for empty or other text; SALVO_NO is
    // off for an exact "no" or a blank text, but " NO" leaves it on.
    const auto NO_ES_NO = [](const Contexto& c) { return siNo(c.ajustes.ModuloOrdenDeTrabajo); };
    const auto SALVO_NO = [](const Contexto& c) { return siNo(c.ajustes.MADERERA); };
    // PERIODO rounds halves to even, takes the number at the start of the text, reads non-numbers
    // as 0, and keeps the preset 77 when the value does not fit 16 bits.
    const auto PERIODO = [](const Contexto& c) { return QString::number(c.ajustes.PERIODO); };
    const auto CONDICION = [](const Contexto& c) { return QString::number(c.ajustes.CondicionIva); };
    const auto MAXDTO = [](const Contexto& c) { return c.ajustes.MaxDto.aTexto(); };
    // CFondo 0 gives the default background rather than black; CLetra rounds halves to even like
    // PERIODO.
    const auto FONDO = [](const Contexto& c) { return QString::number(c.globales.ColorFondo); };
    const auto LETRA = [](const Contexto& c) { return QString::number(c.globales.ColorLetra); };
    const auto TITULO = [](const Contexto& c) { return c.ajustes.TituloClientes; };
    const auto DECIMALES = [](const Contexto& c) { return c.ajustes.CantidadDecimales; };
    const auto TOP = [](const Contexto& c) { return c.ajustes.Top_Default; };

    const CasoRegla casos[] = {
        {"UTILIZARFECHADIA", "si", SI, "True"},
        {"UTILIZARFECHADIA", "Si", SI, "True"},
        {"UTILIZARFECHADIA", "SI", SI, "True"},
        {"UTILIZARFECHADIA", " SI", SI, "False"},
        {"UTILIZARFECHADIA", "S", SI, "False"},
        {"VALIDACODIGOBARRA", " SI", SI_RECORTADO, "True"},
        {"VALIDACODIGOBARRA", "si  ", SI_RECORTADO, "True"},
        {"VALIDACODIGOBARRA", "NO", SI_RECORTADO, "False"},
        {"ModuloOrdenDeTrabajo", "no", NO_ES_NO, "False"},
        {"ModuloOrdenDeTrabajo", " NO", NO_ES_NO, "False"},
        {"ModuloOrdenDeTrabajo", "", NO_ES_NO, "True"},
        {"ModuloOrdenDeTrabajo", "S", NO_ES_NO, "True"},
        {"MADERERA", "no", SALVO_NO, "False"},
        {"MADERERA", " NO", SALVO_NO, "True"},
        {"MADERERA", "S", SALVO_NO, "True"},
        {"MADERERA", "  ", SALVO_NO, "False"},
        {"PERIODO", "2.5", PERIODO, "2"},  // halves to even
        {"PERIODO", "3.5", PERIODO, "4"},
        {"PERIODO", "  12 meses", PERIODO, "12"},  // the number at the start
        {"PERIODO", "abc", PERIODO, "0"},
        {"PERIODO", "-32768", PERIODO, "-32768"},
        {"PERIODO", "40000", PERIODO, "77"},  // beyond 16 bits: left as it was
        {"CONDIVAEMPRESA", "40000", CONDICION, "9"},
        {"CONDIVAEMPRESA", "2.5", CONDICION, "2"},
        {"MaxDto", " 12.5 ", MAXDTO, "12.5"},
        {"CFondo", "255", FONDO, "255"},
        {"CFondo", "0", FONDO, "16776960"},
        {"CLetra", "2.5", LETRA, "2"},
        {"CLetra", "3.5", LETRA, "4"},
        {"TituloClientes", "  Clientes  ", TITULO, "Clientes"},
        {"CantidadDecimales", " 2 ", DECIMALES, " 2 "},
        {"Top_Default", "  ", TOP, "1000"},
        {"Top_Default", " 50", TOP, " 50"},
    };
    // Each case empties the table, inserts only its own key, resets the settings and presets
    // PERIODO 77 and CondicionIva 9, so a failed conversion shows as the kept value rather than 0.
    for (const CasoRegla& c : casos) {
        ejecutar(*s, QStringLiteral("DELETE FROM TA_CONFIGURACION"));
        agregarClave(*s, QString::fromLatin1(c.clave), QString::fromLatin1(c.texto));
        ctx().ajustes = AjustesSesion();
        ctx().ajustes.PERIODO = 77;
        ctx().ajustes.CondicionIva = 9;
        cargar();
        EXPECT_EQ(c.ajuste(ctx()), QString::fromLatin1(c.esperado)) << c.clave << " = \"" << c.texto << '"';
    }
    // None of the cases, the failing conversions included, shows a box to the operator.
    EXPECT_TRUE(operador().cajas.empty());
}

// A user row replaces the default unit with its own "   2", its verproforma 0 overrides the key's
// SI, and the classes " A,B,,C " become "ABC" with blanks and commas dropped.
TEST_F(CargaConfiguracion, UsuarioConFila)
{
    agregarClave(*s, QStringLiteral("UsaFacturaProforma"), QStringLiteral("SI"));
    agregarUsuario(QStringLiteral("ana"), QStringLiteral("   2"), QStringLiteral("0"), QStringLiteral(" A,B,,C "));
    ctx().globales.UsuarioActual = QStringLiteral("ana");
    cargar();
    EXPECT_EQ(ctx().ajustes.UnidadNegocio, QStringLiteral("   2"));
    EXPECT_FALSE(ctx().ajustes.UsaFacturaProforma);  // replaced by the user's own flag
    EXPECT_EQ(ctx().ajustes.ClasesUsuario, QStringLiteral("ABC"));
}

// With no row for the current user, the unit stays "   1", the classes stay empty and the key's SI
// keeps proforma on.
TEST_F(CargaConfiguracion, UsuarioSinFila)
{
    agregarClave(*s, QStringLiteral("UsaFacturaProforma"), QStringLiteral("SI"));
    agregarUsuario(QStringLiteral("ana"), QStringLiteral("   2"), QStringLiteral("0"), QStringLiteral("A"));
    ctx().globales.UsuarioActual = QStringLiteral("otro");
    cargar();
    EXPECT_EQ(ctx().ajustes.UnidadNegocio, QStringLiteral("   1"));
    EXPECT_TRUE(ctx().ajustes.ClasesUsuario.isEmpty());
    EXPECT_TRUE(ctx().ajustes.UsaFacturaProforma);
}

// A NULL verproforma leaves the key's value, and an empty UNegocio leaves the default unit, yet
// the classes are still read from the same row.
TEST_F(CargaConfiguracion, UsuarioConProformaNulaDejaElPaso)
{
    agregarClave(*s, QStringLiteral("UsaFacturaProforma"), QStringLiteral("SI"));
    agregarUsuario(QStringLiteral("ana"), QString(), QStringLiteral("NULL"), QStringLiteral("A,B"));
    ctx().globales.UsuarioActual = QStringLiteral("ana");
    cargar();
    EXPECT_TRUE(ctx().ajustes.UsaFacturaProforma);
    EXPECT_EQ(ctx().ajustes.ClasesUsuario, QStringLiteral("AB"));  // its own step, read all the same
    EXPECT_EQ(ctx().ajustes.UnidadNegocio, QStringLiteral("   1"));
}

// A key whose conversion fails is left as it was while the other keys of the same load still
// apply.
TEST_F(CargaConfiguracion, UnaClaveQueFallaNoArrastraASusVecinas)
{
    struct Caso {
        const char* clave;
        const char* texto;  // fails its step
        std::vector<std::pair<const char*, const char*>> vecinas;
        std::function<void(const AjustesSesion&, const GlobalesSesion&)> comprobar;
    };
    const Caso casos[] = {
        {"PERIODO",
         "40000",
         {{"RazonSocialPorUneg", "SI"}, {"VALIDACODIGOBARRA", "SI"}, {"UNIDADDEMEDIDA_KG", "kg"}},
         [](const AjustesSesion& a, const GlobalesSesion&) {
             // 40000 does not fit 16 bits, so PERIODO keeps the preset 77.
             EXPECT_EQ(a.PERIODO, 77);
             EXPECT_TRUE(a.RazonSocialPorUneg);
             EXPECT_TRUE(a.VALIDACODIGOBARRA);
             EXPECT_EQ(a.UNIDADDEMEDIDA_KG, QStringLiteral("kg"));
         }},
        {"CFondo",
         "99999999999",
         {{"CLetra", "5"}},
         [](const AjustesSesion&, const GlobalesSesion& g) { EXPECT_EQ(g.ColorLetra, 5u); }},
        {"MaxDto",
         "abc",
         {{"MaxDtoProforma", "7"}, {"CuentaCtroDist", "X1"}},
         [](const AjustesSesion& a, const GlobalesSesion&) {
             // The text 7 becomes 70000 units of Moneda.
             EXPECT_EQ(a.MaxDtoProforma, Moneda::desdeUnidades(70000));
             EXPECT_EQ(a.CuentaCtroDist, QStringLiteral("X1"));
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clave);
        ejecutar(*s, QStringLiteral("DELETE FROM TA_CONFIGURACION"));
        agregarClave(*s, QString::fromLatin1(c.clave), QString::fromLatin1(c.texto));
        for (const auto& [clave, valor] : c.vecinas) {
            agregarClave(*s, QString::fromLatin1(clave), QString::fromLatin1(valor));
        }
        ctx().ajustes = AjustesSesion();
        ctx().ajustes.PERIODO = 77;
        cargar();
        c.comprobar(ctx().ajustes, ctx().globales);
    }
    // The failed steps show no box to the operator.
    EXPECT_TRUE(operador().cajas.empty());
}

// The user name is quoted in the statement, so O'Brien reads only its own row.
TEST_F(CargaConfiguracion, UsuarioConApostrofeLeeSoloSuFila)
{
    agregarUsuario(QStringLiteral("O'Brien"), QStringLiteral("   7"), QStringLiteral("0"), QStringLiteral("X"));
    agregarUsuario(QStringLiteral("ana"), QStringLiteral("   2"), QStringLiteral("0"), QStringLiteral("A"));
    ctx().globales.UsuarioActual = QStringLiteral("O'Brien");
    cargar();
    EXPECT_EQ(ctx().ajustes.UnidadNegocio, QStringLiteral("   7"));

    ctx().ajustes = AjustesSesion();
    // A name whose text, left unquoted, would widen the WHERE clause to ana's row must match no
    // row, so the unit stays at its default.
    ctx().globales.UsuarioActual = QStringLiteral("x' OR Nombre = 'ana");
    cargar();
    EXPECT_EQ(ctx().ajustes.UnidadNegocio, QStringLiteral("   1"));
    EXPECT_TRUE(operador().cajas.empty());
}

TEST_F(CargaConfiguracion, SentenciaDelUsuario)
{
    // The exact statement text, doubled blanks and with(nolock) included; the apostrophe in
    // O'Brien is doubled inside the literal.
    EXPECT_EQ(sentenciaUsuario(QStringLiteral("ana"), literalesDe(*s)),
              QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = 'ana'"));
    EXPECT_EQ(sentenciaUsuario(QStringLiteral("O'Brien"), literalesDe(*s)),
              QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = 'O''Brien'"));
}

// A unit with an empty Cuit takes the company's name from NOMBRE and its condition from
// CONDIVAEMPRESA, ignoring CONDICIONIVA_UN_1.
TEST_F(CargaConfiguracion, UnidadSinCuitTomaLaCondicionDeLaEmpresa)
{
    agregarClave(*s, QStringLiteral("CONDIVAEMPRESA"), QStringLiteral("3"));
    agregarClave(*s, QStringLiteral("CONDICIONIVA_UN_1"), QStringLiteral("4"));
    agregarClave(*s, QStringLiteral("NOMBRE"), QStringLiteral("La Empresa SA"));
    agregarUnidad(QStringLiteral("   1"), QStringLiteral("Sucursal Uno"), QString(), QStringLiteral(" 0003 "));

    QString razonSocial, cuit, inicio, ingresosBrutos, condicionIva, puntoVenta;
    // Fills the six out parameters for the given unit code.
    DatosUnidadNegocio(ctx(), QStringLiteral("   1"), razonSocial, cuit, inicio, ingresosBrutos, condicionIva,
                       puntoVenta);
    EXPECT_EQ(razonSocial, QStringLiteral("La Empresa SA"));
    EXPECT_EQ(cuit, QStringLiteral(" "));  // no "cuit" key: one blank, untrimmed
    EXPECT_EQ(condicionIva, QStringLiteral("3"));
    EXPECT_EQ(inicio, QString());
    // PDV is trimmed, " 0003 " giving "0003".
    EXPECT_EQ(puntoVenta, QStringLiteral("0003"));

    // The load applies the same rule: the condition text is "3" and its number is 3.
    cargar();
    EXPECT_EQ(ctx().ajustes.CondicionIvaTexto, QStringLiteral("3"));
    EXPECT_EQ(ctx().ajustes.CondicionIva, 3);
}

// A unit with a Cuit takes its own razon_social, Cuit and the keys ending in _UN_1; the code
// passed unpadded as "1" still finds unit "   1".
TEST_F(CargaConfiguracion, UnidadConCuitTomaSusPropiasClaves)
{
    agregarClave(*s, QStringLiteral("CONDIVAEMPRESA"), QStringLiteral("3"));
    agregarClave(*s, QStringLiteral("CONDICIONIVA_UN_1"), QStringLiteral("4"));
    agregarClave(*s, QStringLiteral("INICIO_ACTIVIDADES_UN_1"), QStringLiteral(" 01/02/2003 "));
    agregarClave(*s, QStringLiteral("INGRESOS_BRUTOS_UN_1"), QStringLiteral("901-2"));
    agregarUnidad(QStringLiteral("   1"), QStringLiteral("Sucursal Uno"), QStringLiteral("30-12345678-9"),
                  QStringLiteral("5"));

    QString razonSocial, cuit, inicio, ingresosBrutos, condicionIva, puntoVenta;
    DatosUnidadNegocio(ctx(), QStringLiteral("1"), razonSocial, cuit, inicio, ingresosBrutos, condicionIva, puntoVenta);
    EXPECT_EQ(razonSocial, QStringLiteral("Sucursal Uno"));
    EXPECT_EQ(cuit, QStringLiteral("30-12345678-9"));
    // The start-of-activity text is trimmed.
    EXPECT_EQ(inicio, QStringLiteral("01/02/2003"));
    EXPECT_EQ(ingresosBrutos, QStringLiteral("901-2"));
    EXPECT_EQ(condicionIva, QStringLiteral("4"));
    EXPECT_EQ(puntoVenta, QStringLiteral("5"));

    ctx().globales.UsuarioActual = QStringLiteral("nadie");
    cargar();
    EXPECT_EQ(ctx().ajustes.UnidadNegocio, QStringLiteral("   1"));
    EXPECT_EQ(ctx().ajustes.CondicionIvaTexto, QStringLiteral("4"));
    EXPECT_EQ(ctx().ajustes.CondicionIva, 4);
}

// A unit condition that is not a number is kept as text while the numeric condition stays the
// company's 3; convertirEntero16 rejects "RI" in ReglasAjustes.
TEST_F(CargaConfiguracion, CondicionIvaQueNoEsNumeroDejaLaDeLaEmpresa)
{
    agregarClave(*s, QStringLiteral("CONDIVAEMPRESA"), QStringLiteral("3"));
    agregarClave(*s, QStringLiteral("CONDICIONIVA_UN_1"), QStringLiteral("RI"));
    agregarUnidad(QStringLiteral("   1"), QStringLiteral("Sucursal Uno"), QStringLiteral("30-12345678-9"),
                  QStringLiteral("5"));
    cargar();
    EXPECT_EQ(ctx().ajustes.CondicionIvaTexto, QStringLiteral("RI"));
    EXPECT_EQ(ctx().ajustes.CondicionIva, 3);
}

// CantidadDecimalesVentas replaces CantidadDecimales only for a program in the sales list, which
// has 10 names, counts "ventas" and leaves out CotizacionAuto; its value "3 " is kept untrimmed.
TEST_F(CargaConfiguracion, DecimalesDeVentasSoloParaLosProgramasDeVentas)
{
    agregarClave(*s, QStringLiteral("CantidadDecimales"), QStringLiteral("2"));
    agregarClave(*s, QStringLiteral("CantidadDecimalesVentas"), QStringLiteral("3 "));
    cargar();
    EXPECT_EQ(ctx().ajustes.CantidadDecimales, QStringLiteral("2"));
    cargar(QStringLiteral("ventas"));
    EXPECT_EQ(ctx().ajustes.CantidadDecimales, QStringLiteral("3 "));
    EXPECT_FALSE(programasDeVentas().contains(QStringLiteral("CotizacionAuto"), Qt::CaseInsensitive));
    EXPECT_EQ(programasDeVentas().size(), 10);
}

// With the configuration table dropped, each key read fails and is reported, at least 40 boxes,
// yet the load runs to its end with every key read as "".
TEST_F(CargaConfiguracion, SinTablaDeConfiguracionLaCargaSigue)
{
    ejecutar(*s, QStringLiteral("DROP TABLE TA_CONFIGURACION"));
    // Even with Abortar as the answer to every box, the load continues.
    operador().respuestaPredeterminada = respuesta::Abortar;
    ctx().globales.UsuarioActual = QStringLiteral("nadie");
    cargar();
    // Every key read is reported and reads as "": the defaults still apply.
    EXPECT_GE(operador().cajas.size(), 40u);
    EXPECT_EQ(ctx().ajustes.Top_Default, QStringLiteral("1000"));
    EXPECT_EQ(ctx().ajustes.CondicionIva, 1);
    EXPECT_EQ(ctx().globales.ColorFondo, Amarillo);
    EXPECT_EQ(ctx().ajustes.UnidadNegocio, QStringLiteral("   1"));
    EXPECT_TRUE(ctx().ajustes.ModuloOrdenDeTrabajo);
}

// enteroDe16Bits rounds halves to even and throws ErrorEjecucion when the rounded value leaves the
// 16-bit range; 32767.5 rounds to 32768 and so throws.
TEST(ReglasAjustes, Enteros)
{
    EXPECT_EQ(enteroDe16Bits(-2.5), -2);
    EXPECT_EQ(enteroDe16Bits(32767.4), 32767);
    EXPECT_EQ(enteroDe16Bits(-32768.5), -32768);
    EXPECT_THROW(enteroDe16Bits(32767.5), ErrorEjecucion);
    EXPECT_THROW(enteroDe16Bits(-32769), ErrorEjecucion);

    // convertirEntero16 trims blanks but rejects empty, blank, letters and trailing letters with
    // TiposNoCoinciden, unlike the PERIODO key, which takes the number at the start of "  12
    // meses".
    EXPECT_EQ(convertirEntero16(QStringLiteral(" 4 ")), 4);
    for (const char* texto : {"", " ", "RI", "4x"}) {
        try {
            convertirEntero16(QString::fromLatin1(texto));
            // Reached only when no exception was thrown.
            ADD_FAILURE() << texto;
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.numero(), err::TiposNoCoinciden) << texto;
        }
    }
}

}  // namespace
