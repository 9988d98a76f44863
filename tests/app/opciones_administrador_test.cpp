// The administrator's options: --help, --version and --cifrar-clave, and that a
// launch line is never taken for one of them.
#include "app/opciones_administrador.h"
#include "contexto_prueba.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// A standard input holding the given bytes.
std::FILE* entradaCon(const char* texto)
{
    std::FILE* f = std::tmpfile();
    std::fputs(texto, f);
    std::rewind(f);
    return f;
}

TEST(OpcionesAdministrador, UnaLineaDeLanzamientoNoEsUnaOpcion)
{
    ContextoPrueba p;
    for (const QStringList& args :
         {QStringList{}, QStringList{QStringLiteral("@ParametroAdicional=--help;")},
          QStringList{QStringLiteral("--help"), QStringLiteral("@DbName=X;")}, QStringList{QStringLiteral("--HELP")}}) {
        EXPECT_EQ(ejecutarOpcionAdministrador(*p.ctx, args), std::nullopt) << qPrintable(args.join(u' '));
    }
}

// A first argument with "-" that is not exactly an option ends with the usage and
// status 5; the options themselves and launch lines pass on.
TEST(OpcionesAdministrador, UnaOpcionDesconocidaEsUnError)
{
    const std::pair<QStringList, std::optional<int>> casos[] = {
        {{QStringLiteral("--crear-base")}, 5},
        {{QStringLiteral("-h")}, 5},
        {{QStringLiteral("-V")}, 5},
        {{QStringLiteral("--version"), QStringLiteral("extra")}, 5},
        {{QStringLiteral("--HELP")}, 5},
        {{QStringLiteral("--help"), QStringLiteral("@DbName=X;")}, 5},
        {{QStringLiteral("--crear-base"), QStringLiteral("A"), QStringLiteral("B")}, 5},
        {{QStringLiteral("-")}, 5},
        {{QStringLiteral("--help")}, std::nullopt},
        {{QStringLiteral("--version")}, std::nullopt},
        {{QStringLiteral("--cifrar-clave")}, std::nullopt},
        {{QStringLiteral("--hay-pantalla")}, std::nullopt},
        {{QStringLiteral("--hay-pantalla"), QStringLiteral("@DbName=X;")}, 5},
        {{QStringLiteral("--crear-base"), QStringLiteral("EMPRESA")}, std::nullopt},
        {{}, std::nullopt},
        {{QStringLiteral("@DbName=X; @ParametroAdicional=-h;")}, std::nullopt},
    };
    for (const auto& [args, estado] : casos) {
        EXPECT_EQ(rechazarOpcionDesconocida(args), estado) << qPrintable(args.join(u' '));
    }
}

TEST(OpcionesAdministrador, LaAyudaNombraEstadosAjustesYArchivos)
{
    const QString ayuda = textoAyuda();
    for (const char* palabra : {"@ParametroAdicional",
                                "@DbName",
                                "ClaveBaseDatos",
                                "DireccionWeb",
                                "ProxyServicio",
                                "RIZUD.LOG",
                                "BASES.TXT",
                                "  3  ",
                                "  4  ",
                                "  5  ",
                                "  6  ",
                                "--cifrar-clave",
                                "--historial [DIAS] [--formato csv]",
                                "--grabar-cotizacion \"dolar=",
                                "--consultar",
                                "--aceptar-cotizacion",
                                "DiasAntiguedadMaxima",
                                "VariacionMaxima",
                                "CifradoSqlServer",
                                "ArchivoCASqlServer",
                                "COTIZACION_LINEALANZAMIENTO",
                                "Seguridad"}) {
        EXPECT_TRUE(ayuda.contains(QLatin1String(palabra))) << palabra;
    }
    // What is true of them: --crear-base ends with 0 too; the log's folder comes from TEMP, TMP, TMPDIR.
    EXPECT_TRUE(ayuda.contains(QStringLiteral("--cifrar-clave,\n     --crear-base, --hay-pantalla con pantalla\n")))
        << qPrintable(ayuda);
    EXPECT_TRUE(ayuda.contains(QStringLiteral("TEMP, TMP y TMPDIR en ese orden"))) << qPrintable(ayuda);
}

TEST(OpcionesAdministrador, CifrarClaveLeeLaEntradaYDescifraIgual)
{
    ContextoPrueba p;
    std::FILE* entrada = entradaCon("Clave Secreta\r\n");
    std::FILE* salida = std::tmpfile();
    std::FILE* stdoutAntes = stdout;
    stdout = salida;
    const std::optional<int> estado = ejecutarOpcionAdministrador(*p.ctx, {QStringLiteral("--cifrar-clave")}, entrada);
    stdout = stdoutAntes;
    ASSERT_EQ(estado, 0);
    std::rewind(salida);
    char linea[512] = {};
    ASSERT_NE(std::fgets(linea, sizeof linea, salida), nullptr);
    const QString cifrada = QString::fromUtf8(linea).trimmed();
    EXPECT_FALSE(cifrada.contains(QStringLiteral("Secreta")));
    EXPECT_EQ(p.ctx->utilidades().Desencriptar(cifrada), QStringLiteral("Clave Secreta"));
    std::fclose(entrada);
    std::fclose(salida);
}

TEST(OpcionesAdministrador, CifrarClaveSinEntradaFalla)
{
    ContextoPrueba p;
    std::FILE* entrada = entradaCon("");
    EXPECT_EQ(ejecutarOpcionAdministrador(*p.ctx, {QStringLiteral("--cifrar-clave")}, entrada), 5);
    std::fclose(entrada);
}

}  // namespace
