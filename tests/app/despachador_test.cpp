// The program's front door: which command a command line selects, --help made
// from the commands, and --cifrar-clave run through the dispatcher.
#include "app/despachador.h"
#include "app/ajustes_servicio_web.h"
#include "app/ayuda.h"
#include "app/comandos.h"
#include "contexto_prueba.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// A standard input holding the given bytes.
std::FILE* entradaCon(const char* texto)
{
    // The file is rewound so the command reads from its start; the caller closes it.
    std::FILE* f = std::tmpfile();
    std::fputs(texto, f);
    std::rewind(f);
    return f;
}

// The command that a command line selects: a launch line is never taken for an
// option, and a first argument with "-" that is not exactly one option (with the
// values and options that command takes) is rejected before anything runs.
TEST(Despachador, CadaLineaDeComandosEligeUnComandoOLaRechaza)
{
    const QString linea = QStringLiteral("@DbName=X;");
    const struct {
        QStringList argumentos;
        // The "" cases show several things. A launch line that contains --help or -h is never
        // taken as the option. A first argument without "-", such as "palabra", selects the
        // unnamed command. The rejected cases cover a short form, a wrong case, a missing or extra
        // value, a launch line on a command that takes none, two options, and --formato outside
        // --historial.
        const char* comando;  // nullptr: rejected (status 5 with the usage)
    } casos[] = {
        {{}, ""},
        {{QStringLiteral("@ParametroAdicional=--help;")}, ""},
        {{QStringLiteral("@DbName=X; @ParametroAdicional=-h;")}, ""},
        {{QStringLiteral("palabra"), QStringLiteral("-x")}, ""},
        {{QStringLiteral("--help")}, "help"},
        {{QStringLiteral("--version")}, "version"},
        {{QStringLiteral("--cifrar-clave")}, "cifrar-clave"},
        {{QStringLiteral("--hay-pantalla")}, "hay-pantalla"},
        {{QStringLiteral("--crear-base"), QStringLiteral("EMPRESA")}, "crear-base"},
        {{QStringLiteral("--historial"), linea}, "historial"},
        {{QStringLiteral("--historial"), QStringLiteral("4"), QStringLiteral("--formato"), QStringLiteral("csv"),
          linea},
         "historial"},
        {{QStringLiteral("--grabar-cotizacion"), QStringLiteral("dolar=1; euro=2; real=3"), linea},
         "grabar-cotizacion"},
        {{QStringLiteral("--consultar")}, "consultar"},
        {{QStringLiteral("--aceptar-cotizacion"), QStringLiteral("dolar=1"),
          QStringLiteral("@ParametroAdicional=AUTO;")},
         "aceptar-cotizacion"},
        {{QStringLiteral("--crear-base")}, nullptr},
        {{QStringLiteral("-h")}, nullptr},
        {{QStringLiteral("-V")}, nullptr},
        {{QStringLiteral("-")}, nullptr},
        {{QStringLiteral("--HELP")}, nullptr},
        {{QStringLiteral("--version"), QStringLiteral("extra")}, nullptr},
        {{QStringLiteral("--help"), linea}, nullptr},
        {{QStringLiteral("--hay-pantalla"), linea}, nullptr},
        {{QStringLiteral("--crear-base"), QStringLiteral("A"), QStringLiteral("B")}, nullptr},
        {{QStringLiteral("--help"), QStringLiteral("--version")}, nullptr},
        {{QStringLiteral("--formato"), QStringLiteral("csv")}, nullptr},
        {{QStringLiteral("--consultar"), QStringLiteral("--formato"), QStringLiteral("csv"), linea}, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(qPrintable(c.argumentos.join(u' ')));
        const LineaComandos l = analizarLineaComandos(c.argumentos);
        // A rejection leaves comando null and puts the usage text, containing "Uso:", in error.
        if (!c.comando) {
            EXPECT_EQ(l.comando, nullptr);
            EXPECT_TRUE(l.error.contains(QStringLiteral("Uso:"))) << qPrintable(l.error);
            continue;
        }
        ASSERT_NE(l.comando, nullptr) << qPrintable(l.error);
        EXPECT_EQ(l.comando->nombre(), QString::fromUtf8(c.comando));
    }
    // The launch line: from the first argument that holds a key, whole.
    const LineaComandos historial =
        analizarLineaComandos({QStringLiteral("--historial"), QStringLiteral("4"), QStringLiteral("@DbName=X;"),
                               QStringLiteral("@Usuario=Ana"), QStringLiteral("Pérez;")});
    EXPECT_EQ(historial.valores, QStringList{QStringLiteral("4")});
    EXPECT_EQ(historial.lineaLanzamiento, QStringLiteral("@DbName=X; @Usuario=Ana Pérez;"));
    EXPECT_FALSE(historial.lineaDelEntorno);

    // A command given no launch line takes COTIZACION_LINEALANZAMIENTO: the run
    // without arguments and every option on a database; the others never do.
    const struct {
        QStringList argumentos;
        bool delEntorno;
    } entorno[] = {
        {{}, true},
        {{QStringLiteral("@ParametroAdicional=AUTO;")}, false},
        {{QStringLiteral("--historial"), QStringLiteral("4")}, true},
        {{QStringLiteral("--consultar")}, true},
        {{QStringLiteral("--grabar-cotizacion"), QStringLiteral("dolar=1; euro=2; real=3")}, true},
        {{QStringLiteral("--aceptar-cotizacion"), QStringLiteral("dolar=1")}, true},
        {{QStringLiteral("--aceptar-cotizacion"), QStringLiteral("dolar=1"), linea}, false},
        {{QStringLiteral("--crear-base"), QStringLiteral("EMPRESA")}, false},
        {{QStringLiteral("--version")}, false},
    };
    // A launch line holding only @ParametroAdicional still counts as given, so the environment is
    // not read for it.
    for (const auto& c : entorno) {
        SCOPED_TRACE(qPrintable(c.argumentos.join(u' ')));
        EXPECT_EQ(analizarLineaComandos(c.argumentos).lineaDelEntorno, c.delEntorno);
    }
}

// Every command is in the usage, and the usage in --help.
TEST(Despachador, LaAyudaNombraCadaComando)
{
    const QString uso = textoUso();
    // The unnamed command has no option to show, so it is not looked for in the usage.
    for (const auto& comando : comandos()) {
        if (!comando->nombre().isEmpty()) { EXPECT_TRUE(uso.contains(textoOpcion(*comando))) << qPrintable(uso); }
    }
    EXPECT_TRUE(textoAyuda().contains(uso));
}

TEST(Despachador, LaAyudaNombraEstadosAjustesYArchivos)
{
    // The exit statuses are searched with two spaces on each side, so a bare digit elsewhere in
    // the text cannot satisfy the check.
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
                                "--historial [DIAS] [--formato columnas|csv|csv-es]",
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

TEST(Despachador, CifrarClaveLeeLaEntradaYDescifraIgual)
{
    ContextoPrueba p;
    // The CRLF ending must not become part of the key; the decryption below must give exactly
    // "Clave Secreta".
    std::FILE* entrada = entradaCon("Clave Secreta\r\n");
    std::FILE* salida = std::tmpfile();
    std::FILE* stdoutAntes = stdout;
    // stdout is pointed at a temporary file only for the call. It is restored before the first
    // ASSERT, so a failed assertion does not leave later output redirected.
    stdout = salida;
    const int estado =
        ejecutarComando(*p.ctx, AjustesServicioWeb(), {QStringLiteral("--cifrar-clave")}, nullptr, true, {}, entrada);
    stdout = stdoutAntes;
    ASSERT_EQ(estado, salida::Correcta);
    std::rewind(salida);
    char linea[512] = {};
    ASSERT_NE(std::fgets(linea, sizeof linea, salida), nullptr);
    // trimmed() removes the line end that the command writes after the encrypted text.
    const QString cifrada = QString::fromUtf8(linea).trimmed();
    // The output must not carry the plain text. Decrypting it with the context's utilities must
    // give the key back.
    EXPECT_FALSE(cifrada.contains(QStringLiteral("Secreta")));
    EXPECT_EQ(p.ctx->utilidades().Desencriptar(cifrada), QStringLiteral("Clave Secreta"));
    std::fclose(entrada);
    std::fclose(salida);
}

TEST(Despachador, CifrarClaveSinEntradaFalla)
{
    ContextoPrueba p;
    // An empty input gives no key to encrypt, which is expected to end with FalloInicio.
    std::FILE* entrada = entradaCon("");
    EXPECT_EQ(
        ejecutarComando(*p.ctx, AjustesServicioWeb(), {QStringLiteral("--cifrar-clave")}, nullptr, true, {}, entrada),
        salida::FalloInicio);
    std::fclose(entrada);
}

}  // namespace
