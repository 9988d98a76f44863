// The launch line, the workstation's section and the line composed from RK204MX.INI.
#include "startup/parametros_lanzamiento.h"
#include "contexto_prueba.h"
#include "errores_prueba.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {

// One row of the launch-line table: the line, the ClaveBaseDatos setting passed in, then the
// expected globals and returned values, where each empty string means an empty expected value.
struct CasoLanzamiento {
    const char* nombre;
    const char* linea;
    const char* claveBaseDatos;  // the setting ClaveBaseDatos
    // Expected values.
    const char* adicional;
    const char* servidor;
    const char* base;
    const char* usuario;
    const char* usuarioActual;
    const char* claveActual;
    // CajaActual after parsing. Per the table, an absent "@Caja" gives "1". "@Caja;", or "@Caja=3"
    // with no ";", leaves a fresh session's value, which is empty.
    const char* caja;
};

// Parameterized over the rows instantiated below, so gtest runs the test body once per row.
class Lanzamiento : public ::testing::TestWithParam<CasoLanzamiento> {};

TEST_P(Lanzamiento, LlenaLosGlobalesYLosValoresDeArranque)
{
    const CasoLanzamiento& c = GetParam();
    // Fresh globals for each row, so any value the line does not set is compared against
    // GlobalesSesion's own default.
    GlobalesSesion g;
    // The parser both fills g and returns the server, database and user, so each row checks four
    // globals and three returned fields.
    const ValoresLanzamiento v =
        leerParametrosLanzamiento(QString::fromUtf8(c.linea), g, QString::fromUtf8(c.claveBaseDatos));
    EXPECT_EQ(g.ParametroAdicional, QString::fromUtf8(c.adicional));
    EXPECT_EQ(v.servidor, QString::fromUtf8(c.servidor));
    EXPECT_EQ(v.baseDatos, QString::fromUtf8(c.base));
    EXPECT_EQ(v.usuario, QString::fromUtf8(c.usuario));
    EXPECT_EQ(g.UsuarioActual, QString::fromUtf8(c.usuarioActual));
    EXPECT_EQ(g.ClaveActual, QString::fromUtf8(c.claveActual));
    EXPECT_EQ(g.CajaActual, QString::fromUtf8(c.caja));
}

// Worked case: in "LogeadoAntesQueUsuario" the search for "@Usuario" lands on "@UsuarioLogeado"
// and takes "Logeado=ANA" up to ";". It drops the "=" and gives "LogeadoANA". In
// "AdicionalLargoSeCortaA18" the 19 characters after the key are "=ABCDEFGHIJKLMNOPQR", and
// removing the "=" leaves 18. The lambda names each instance after the row's nombre, so those
// names must stay unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Tabla, Lanzamiento,
    ::testing::Values(
        CasoLanzamiento{"Completa", "@Server=sql/host:1433; @dbname= VENTAS; @Usuario= ana ; @Password=clave; @Caja=3;",
                        "", "", "sql/host:1433", "VENTAS", "ana", "ana", "clave", "3"},
        // "@Usuario" is first found at the start of "@UsuarioLogeado".
        CasoLanzamiento{"LogeadoAntesQueUsuario", "@UsuarioLogeado=ANA; @Usuario=JUAN;", "", "", "", "", "LogeadoANA",
                        "ANA", "", "1"},
        CasoLanzamiento{"UsuarioAntesQueLogeado", "@Usuario=JUAN; @UsuarioLogeado=ANA;", "", "", "", "", "JUAN", "ANA",
                        "", "1"},
        CasoLanzamiento{"LogeadoEnBlancoTomaElUsuario", "@Usuario=JUAN; @UsuarioLogeado=  ;", "", "", "", "", "JUAN",
                        "JUAN", "", "1"},
        CasoLanzamiento{"ClaveIgualALaBase", "@DbName=Ventas; @Password=VENTAS;", "", "", "", "Ventas", "", "", "* *",
                        "1"},
        CasoLanzamiento{"ClaveVaciaSinBase", "@Password=;", "", "", "", "", "", "", "* *", "1"},
        CasoLanzamiento{"SinClaveNoTocaClaveActual", "@DbName=VENTAS;", "", "", "", "VENTAS", "", "", "", "1"},
        // With ClaveBaseDatos set, knowing the database's name is not enough.
        CasoLanzamiento{"ConClaveBaseDatosElNombreNoBasta", "@DbName=VENTAS; @Password=VENTAS;", "S3creto", "", "",
                        "VENTAS", "", "", "VENTAS", "1"},
        CasoLanzamiento{"ConClaveBaseDatosLaClaveExacta", "@DbName=VENTAS; @Password=S3creto;", "S3creto", "", "",
                        "VENTAS", "", "", "* *", "1"},
        CasoLanzamiento{"ConClaveBaseDatosOtraMayuscula", "@DbName=VENTAS; @Password=s3creto;", "S3creto", "", "",
                        "VENTAS", "", "", "s3creto", "1"},
        // A last key without ";": only "@ParametroAdicional" keeps a value, its next 19 characters.
        CasoLanzamiento{"ServidorAlFinalSinPuntoYComa", "@DbName=V; @Server=host", "", "", "", "V", "", "", "", "1"},
        CasoLanzamiento{"AdicionalAlFinalSinPuntoYComa", "@DbName=V; @ParametroAdicional=AUTO", "", "AUTO", "", "V", "",
                        "", "", "1"},
        CasoLanzamiento{"AdicionalLargoSeCortaA18", "@ParametroAdicional=ABCDEFGHIJKLMNOPQRSTUV", "",
                        "ABCDEFGHIJKLMNOPQR", "", "", "", "", "", "1"},
        CasoLanzamiento{"PasswordSinPuntoYComaQuedaVacia", "@DbName=V; @Password=V", "", "", "", "V", "", "", "", "1"},
        CasoLanzamiento{"CajaPresenteYVacia", "@Caja;", "", "", "", "", "", "", "", ""},
        CasoLanzamiento{"CajaSinPuntoYComaQuedaComoEstaba", "@Caja=3", "", "", "", "", "", "", "", ""},
        CasoLanzamiento{"LineaVacia", "", "", "", "", "", "", "", "", "1"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Only "@Password" equal to the database login's password makes the marker; a
// "* *" written on the line is an ordinary password.
TEST(Lanzamiento, SoloLaDerivacionPoneLaMarca)
{
    // Each line comes with whether the returned marker flag should be set. The first three type "*
    // *" themselves. The fourth matches the database name ignoring case, and the fifth matches
    // ClaveBaseDatos exactly. The sixth shows that once ClaveBaseDatos is set, the database name
    // no longer counts.
    const struct {
        const char* linea;
        const char* claveBaseDatos;
        bool marca;
    } casos[] = {
        {"@DbName=VENTAS; @Usuario=ANA; @Password=* *;", "", false},
        {"@DbName=VENTAS; @Usuario=VENTAS; @Password=* *;", "S3creto", false},
        {"@Usuario=ANA; @Password=* *;", "", false},
        {"@DbName=VENTAS; @Password=ventas;", "", true},
        {"@DbName=VENTAS; @Password=S3creto;", "S3creto", true},
        {"@DbName=VENTAS; @Password=ventas;", "S3creto", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        // New globals per case, so nothing written by one line is seen by the next.
        GlobalesSesion g;
        const ValoresLanzamiento v =
            leerParametrosLanzamiento(QString::fromUtf8(c.linea), g, QString::fromUtf8(c.claveBaseDatos));
        EXPECT_EQ(v.marcaClaveGuardada, c.marca);
    }
}

// "@Usuario=JUAN;" is complete, yet UsuarioActual keeps "PEDRO" because the unterminated
// "@UsuarioLogeado" leaves it untouched. ParametroAdicional and MenuInicial, whose keys are
// absent, are cleared instead.
TEST(Lanzamiento, UnaClaveSinPuntoYComaConservaElValorAnteriorYUnaAusenteLoVacia)
{
    GlobalesSesion g;
    g.ParametroAdicional = QStringLiteral("ANTES");
    g.MenuInicial = QStringLiteral("ANTES");
    g.UsuarioActual = QStringLiteral("PEDRO");
    leerParametrosLanzamiento(QStringLiteral("@Usuario=JUAN; @UsuarioLogeado=ANA"), g, QString());
    EXPECT_EQ(g.ParametroAdicional, QString());
    EXPECT_EQ(g.MenuInicial, QString());
    EXPECT_EQ(g.UsuarioActual, QStringLiteral("PEDRO"));
}

// The section name is the machine and user upper-cased, joined by "|" and cut to 50 characters. 40
// + 1 + 20 = 61 characters become 50, while 30 + 1 + 19 is exactly 50 and stays whole.
TEST(SeccionEquipo, MaquinaYUsuarioEnMayusculasCortadosA50)
{
    EXPECT_EQ(seccionDeEquipo(QStringLiteral("pc-caja"), QStringLiteral("ana")), QStringLiteral("PC-CAJA|ANA"));
    const QString maquina(40, u'm'), usuario(20, u'u');
    const QString seccion = seccionDeEquipo(maquina, usuario);
    EXPECT_EQ(seccion.size(), 50);
    EXPECT_EQ(seccion, (maquina.toUpper() + u'|' + usuario.toUpper()).left(50));
    const QString justo = seccionDeEquipo(QString(30, u'm'), QString(19, u'u'));
    EXPECT_EQ(justo.size(), 50);
}

class LineaIni : public ::testing::Test {
protected:
    // Opening WriteOnly truncates, so each call replaces the whole file. The ASSERT returns from
    // this helper only, not from the calling test.
    void escribirIni(const QByteArray& contenido)
    {
        QFile f(p.carpeta() + QStringLiteral("rk204mx.ini"));  // found whatever its letter case
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
    // Builds the section name the composed line is read from: the workstation name and user in
    // lower case, "|", then "basededatos".
    QByteArray seccionBase()
    {
        Contexto& c = *p.ctx;
        return (c.equipo().NombrePC().toLower() + u'|' + c.equipo().UsuarioEquipo().toLower() +
                QStringLiteral("basededatos"))
            .toUtf8();
    }

    ContextoPrueba p;
};

// Values lose their quotes and "|" characters: "\"sql|host\"" becomes "sqlhost", "VEN|TAS" becomes
// "VENTAS", and the decrypted "cla|ve" becomes "clave". Key names such as "DBNAME" and "Servidor"
// are matched whatever their case.
TEST_F(LineaIni, ComponeLaLineaConLosValoresDelIni)
{
    const cUtilidades& u = p.ctx->utilidades();
    escribirIni("[" + seccionBase() + "]\r\nServidor = \"sql|host\"\r\nDBNAME=VEN|TAS\r\nUsuario=" +
                u.Encriptar(QStringLiteral("ana")).toUtf8() +
                "\r\nUserPassWord=" + u.Encriptar(QStringLiteral("cla|ve")).toUtf8() + "\r\n");
    EXPECT_EQ(lineaComandoIni(*p.ctx), QStringLiteral("@server=sqlhost; @dbname= VENTAS; @usuario= ana; @Password= "
                                                      "clave; @ParametroAdicional=; @Caja=1;velt@"));
}

// Without the section, the server and database are empty and the user and password come from the
// settings UsuarioIni and ClaveIni. Changing those settings afterwards shows they are read again
// on each call.
TEST_F(LineaIni, SinSeccionTomaElUsuarioYLaClaveDeLosAjustes)
{
    EXPECT_EQ(lineaComandoIni(*p.ctx), QStringLiteral("@server=; @dbname= ; @usuario= Korvane; @Password= pardelo; "
                                                      "@ParametroAdicional=; @Caja=1;velt@"));
    p.ctx->aplicacion.UsuarioIni = QStringLiteral("otro");
    p.ctx->aplicacion.ClaveIni = QStringLiteral("distinta");
    EXPECT_TRUE(lineaComandoIni(*p.ctx).contains(QStringLiteral("@usuario= otro; @Password= distinta;")));
}

// An undecryptable UserPassWord yields an empty password, while the missing Usuario key falls back
// to the settings' user.
TEST_F(LineaIni, UnaClaveQueNoSePuedeDescifrarQuedaVacia)
{
    escribirIni("[" + seccionBase() + "]\nUserPassWord=no-cifrada\n");
    EXPECT_TRUE(lineaComandoIni(*p.ctx).contains(QStringLiteral("@usuario= Korvane; @Password= ; ")));
}

// There are four outcomes. Not asked, a blank line stays as it is. Asked with an empty second
// argument, a blank line is replaced by the line composed from the ini. Asked with a non-empty
// second argument, that argument wins even over a non-blank line. Asked without one, a non-blank
// line stays.
TEST_F(LineaIni, SoloReemplazaUnaLineaEnBlancoYCuandoSeLoPide)
{
    Contexto& c = *p.ctx;
    EXPECT_EQ(elegirLineaComando(c, false, QString(), QStringLiteral("  ")), QStringLiteral("  "));
    EXPECT_TRUE(elegirLineaComando(c, true, QString(), QStringLiteral("  ")).startsWith(QStringLiteral("@server=")));
    EXPECT_EQ(elegirLineaComando(c, true, QStringLiteral("@DbName=X;"), QStringLiteral("@DbName=Y;")),
              QStringLiteral("@DbName=X;"));
    EXPECT_EQ(elegirLineaComando(c, true, QString(), QStringLiteral("@DbName=Y;")), QStringLiteral("@DbName=Y;"));
}

TEST_F(LineaIni, BarrasPlanasDeLaSeccionDelEquipo)
{
    Contexto& c = *p.ctx;
    // Read first with no file, BarrasPlanas defaults to 1. This call also sets SeccionEquipo,
    // which the writes below use as their section name, so it has to come first.
    leerSeccionEquipo(c);
    EXPECT_EQ(c.globales.BarrasPlanas, 1);
    // Both "0 planas" and the non-numeric "no" below turn the value from 1 to 0.
    escribirIni("[" + c.globales.SeccionEquipo.toUtf8() + "]\nFlatToolbars= 0 planas\n");
    leerSeccionEquipo(c);
    EXPECT_EQ(c.globales.BarrasPlanas, 0);
    escribirIni("[" + c.globales.SeccionEquipo.toUtf8() + "]\nFlatToolbars=no\n");
    leerSeccionEquipo(c);
    EXPECT_EQ(c.globales.BarrasPlanas, 0);
}

// One row for extraerClave: the line, the key searched, and the expected value, with nullopt
// standing for a key the line lacks.
struct Caso {
    const char* linea;
    const char* clave;
    std::optional<QString> esperado;
};

TEST(extraerClave, TablaDeLineas)
{
    // Worked last row: the 19 characters after the key are "=" plus the first 18 digits, and
    // dropping the "=" gives "123456789012345678".
    const std::vector<Caso> casos = {
        {"@DbName=EMPRESA;@Usuario=ANA;", "@DbName", QStringLiteral("EMPRESA")},
        {"@dbname = EMPRESA ;", "@DbName", QStringLiteral("EMPRESA")},  // case ignored, blanks trimmed
        {"@Servidor=srv\\inst;@DbName=X;", "@Servidor", QStringLiteral("srv\\inst")},
        {"@Usuario=;", "@Usuario", QStringLiteral("")},         // present and empty
        {"@Password=a=b;", "@Password", QStringLiteral("ab")},  // every "=" goes
        {"@Usuario=ANA;", "@DbName", std::nullopt},             // absent
        {"", "@DbName", std::nullopt},
        {"@ParametroAdicional=AUTO;", "@ParametroAdicional", QStringLiteral("AUTO")},
        // Without ";" the additional parameter takes the 19 characters after its key.
        {"@ParametroAdicional=AUTOMATICO", "@ParametroAdicional", QStringLiteral("AUTOMATICO")},
        {"@ParametroAdicional=12345678901234567890", "@ParametroAdicional", QStringLiteral("123456789012345678")},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(extraerClave(QString::fromUtf8(c.linea), QString::fromUtf8(c.clave)), c.esperado)
            << c.linea << " / " << c.clave;
    }
}

// Only "@ParametroAdicional" has the fixed-length fallback. Any other key with no ";" after it
// raises ArgumentoInvalido, which numeroDeError catches and returns. leerParametrosLanzamiento, in
// the table above, instead leaves such a value empty.
TEST(extraerClave, OtraClaveSinPuntoYComaEsArgumentoInvalido)
{
    EXPECT_EQ(numeroDeError([] { extraerClave(QStringLiteral("@DbName=EMPRESA"), QStringLiteral("@DbName")); }),
              err::ArgumentoInvalido);
}

}  // namespace
