/*
 * Handles the command lines that need no database start-up: it rejects unknown dash options before
 * anything runs, prints usage, help and version, and encrypts a key read from a stream.
 * rechazarOpcionDesconocida runs first and lets through only the exact shapes that
 * ejecutarOpcionAdministrador or the options with a launch line accept.
 * ejecutarOpcionAdministrador then answers the shapes it owns and returns nullopt for everything
 * else, so --hay-pantalla and the launch-line options are left to their own handlers. All output
 * goes through imprimir, which writes UTF-8 and flushes after each text.
 */
#include "app/opciones_administrador.h"

#include "app/ayuda_ajustes.h"
#include "app/consulta_sin_grabar.h"
#include "app/crear_base.h"
#include "app/opciones_con_inicio.h"
#include "data/contexto.h"
#include "platform/clave_consola.h"
#include "platform/texto_visible.h"
#include "startup/politica_inicio.h"

#include <QString>

namespace {

// Flushing after every text keeps standard output and standard error lines in the order they were
// written when both go to the same terminal or file.
void imprimir(std::FILE* salida, const QString& texto)
{
    std::fputs(qUtf8Printable(texto), salida);
    std::fflush(salida);
}

// Reads one key from the given stream (standard input by default) and prints only its encrypted
// text on standard output. An absent or empty key prints nothing there and ends with FalloInicio,
// status 5 in the help's table.
int cifrarClave(Contexto& ctx, std::FILE* entrada)
{
    const std::optional<QString> clave = leerClaveDeConsola(entrada);
    if (!clave || clave->isEmpty()) {
        imprimir(stderr, QStringLiteral("--cifrar-clave: no se leyó ninguna clave de la entrada estándar.\n"));
        return salida::FalloInicio;
    }
    // The warning about the built-in key goes to standard error, so standard output holds nothing
    // but the encrypted text and can be redirected straight into a file.
    if (ctx.aplicacion.ClaveCifrado.isEmpty()) { imprimir(stderr, avisoClaveCifradoIncorporada() + u'\n'); }
    imprimir(stdout, ctx.utilidades().Encriptar(*clave) + u'\n');
    return 0;
}

}  // namespace

// These lines are printed again after the rejection of an unknown option, and textoAyuda embeds
// them between its heading and the launch keys.
QString textoUso()
{
    return QStringLiteral(
        "Uso:\n"
        "  CotizacionAuto [\"@Clave=valor; ...\"]   ventana con las cotizaciones del día\n"
        "  CotizacionAuto \"... @ParametroAdicional=AUTO;\"   graba sin ventana (para un programador de tareas)\n"
        "  CotizacionAuto --cifrar-clave   lee una clave de la entrada estándar e imprime su texto cifrado\n"
        "                                  (columna Password de TA_USUARIOS, claves de RK204MX.INI)\n"
        "  CotizacionAuto --crear-base NOMBRE   crea la base embebida NOMBRE.sqlite junto al programa\n"
        "  CotizacionAuto --aceptar-cotizacion \"... @ParametroAdicional=AUTO;\"   graba una vez lo que da el\n"
        "                                  servicio aunque los controles de precio lo retengan (estado 6)\n"
        "  CotizacionAuto --hay-pantalla   termina con 0 si hay una pantalla que responde, con 2 si no\n"
        "  CotizacionAuto --help | --version\n"
        "Opciones sobre la base (después, la línea de lanzamiento que elige base y usuario; se verifica el usuario):\n"
        "  CotizacionAuto --historial [DIAS] [--formato csv] \"@DbName=...; @Usuario=...; @Password=...;\"\n"
        "      la última cotización de cada uno de los últimos DIAS días (10), con la variación diaria en %\n"
        "  CotizacionAuto --grabar-cotizacion \"dolar=1060,50; euro=1234,5; real=190,25\" \"@DbName=...;\"\n"
        "      graba a mano una cotización (las tres, positivas) y la anota en la auditoría\n"
        "  CotizacionAuto --consultar \"@DbName=...;\"\n"
        "      consulta el servicio y dice qué haría una grabación ahora, sin escribir nada\n"
        "cotizacion-auto acepta lo mismo sin mostrar nunca una ventana (programadores de tareas, servidores).\n");
}

QString textoAyuda()
{
    // The .arg fills %1 with COTIZACION_VERSION in the heading literal only, before the other
    // parts are concatenated, so a "%" in the later texts is never treated as a placeholder.
    return QStringLiteral(
               "CotizacionAuto %1: graba la cotización del día (dólar oficial, euro y real, precio de venta)\n"
               "en TA_COTIZACION.\n"
               "\n")
               .arg(QStringLiteral(COTIZACION_VERSION)) +
           textoUso() +
           QStringLiteral(
               "\n"
               "Claves de la línea de lanzamiento (cada una terminada en \";\"):\n"
               "  @Server  servidor SQL Server (host, host:puerto, host\\instancia; \"#nombre\" = Oracle);\n"
               "           sin @Server se usa la base embebida\n"
               "  @DbName  base de datos          @Usuario, @UsuarioLogeado  usuario de la aplicación\n"
               "  @Password  clave del usuario    @Caja  caja (1 si falta)       @Menu  menú inicial\n"
               "  @ParametroAdicional  no vacío: grabar sin ventana y terminar\n"
               "\n") +
           textoAyudaAjustes() +
           QStringLiteral(
               "\n"
               "Seguridad: toda instalación debe definir ClaveCifrado (sin ella las claves guardadas se\n"
               "  cifran con la clave incorporada, que cualquiera con una copia del programa conoce; la\n"
               "  misma en todos los equipos, luego vuelva a cifrar las claves con --cifrar-clave) y\n"
               "  ClaveBaseDatos (sin ella la clave del login de la base es su nombre); CifradoSqlServer\n"
               "  queda en obligatorio. La línea de lanzamiento puede venir de la variable\n"
               "  COTIZACION_LINEALANZAMIENTO (sin argumentos), fuera de la lista de procesos.\n"
               "\n"
               "Archivos (en la carpeta del programa): RK204MX.INI, BASES.TXT, consultas.kvx, ODBC,\n"
               "  <base>.sqlite (cotizaciones.sqlite sin @DbName), RI_RERIROZAZORI.sqlite;\n"
               "  RIZUD.LOG (registro de errores): se leen TEMP, TMP y TMPDIR en ese orden; con TEMP definida\n"
               "  va a la carpeta de TMP; sin TEMP (o con TMP vacía), a la de TMPDIR, o a /tmp.\n"
               "\n"
               "Estado de salida:\n"
               "  0  grabó o verificó la cotización, se cerró la ventana, --help, --version, --cifrar-clave,\n"
               "     --crear-base, --hay-pantalla con pantalla\n"
               "  1  falló la grabación (servicio web, base de datos u otro error después del inicio)\n"
               "  2  se pidió la ventana y no hay pantalla, o --hay-pantalla sin pantalla\n"
               "  3  el inicio no pudo abrir la base de datos\n"
               "  4  la verificación del usuario lo rechazó (diálogo sin Conectar, demasiados intentos,\n"
               "     o sin pantalla para el diálogo)\n"
               "  5  otro fallo del inicio (o de una opción de administración)\n"
               "  6  un precio quedó retenido para revisión (respuesta antigua o cambio mayor que\n"
               "     VariacionMaxima): no se grabó nada\n"
               "Cada fallo de una corrida (estados 1 a 6) escribe una línea en la salida de error y otra en\n"
               "RIZUD.LOG; --crear-base, --cifrar-clave y una opción desconocida, solo en la salida de error.\n");
}

// Shapes that pass: ["--help"], ["--version"], ["--cifrar-clave"] and ["--hay-pantalla"] alone,
// ["--crear-base", "X"] with exactly one name, and any of the four launch-line options with
// whatever follows. ["--crear-base"] alone or ["--help", "x"] is rejected with status 5. An empty
// list or ["@DbName=X;"] returns nullopt because it does not start with "-".
std::optional<int> rechazarOpcionDesconocida(const QStringList& argumentos)
{
    if (argumentos.isEmpty() || !argumentos.front().startsWith(u'-')) { return std::nullopt; }
    const QString& opcion = argumentos.front();
    const bool sola =
        argumentos.size() == 1 && (opcion == QStringLiteral("--help") || opcion == QStringLiteral("--version") ||
                                   opcion == QStringLiteral("--cifrar-clave") || opcion == OpcionHayPantalla);
    const bool crearBase = argumentos.size() == 2 && opcion == OpcionCrearBase;
    // The options followed by a launch line check their own values.
    const bool conInicio = opcion == OpcionHistorial || opcion == OpcionGrabarCotizacion || opcion == OpcionConsultar ||
                           opcion == OpcionAceptarCotizacion;
    if (sola || crearBase || conInicio) { return std::nullopt; }
    // The arguments are joined with spaces and their control characters escaped before they are
    // echoed, followed by the full usage.
    imprimir(stderr,
             QStringLiteral("Opción desconocida o incompleta: %1\n").arg(controlesEscapados(argumentos.join(u' '))) +
                 textoUso());
    return salida::FalloInicio;
}

std::optional<int> ejecutarOpcionAdministrador(Contexto& ctx, const QStringList& argumentos, std::FILE* entrada)
{
    // The two-argument --crear-base case is tested before the single-argument check below, which
    // would otherwise return nullopt for it.
    if (argumentos.size() == 2 && argumentos.front() == OpcionCrearBase) {
        return crearBaseDesdeLineaComando(argumentos.mid(1), ctx.carpetaAplicacion());
    }
    // Any other count, including an empty list, is a launch line or a launch-line option and is
    // not handled here.
    if (argumentos.size() != 1) { return std::nullopt; }
    const QString& opcion = argumentos.front();
    if (opcion == QStringLiteral("--help")) {
        imprimir(stdout, textoAyuda());
        // The built-in-key warning is added to the help only when the settings define no
        // ClaveCifrado.
        if (ctx.aplicacion.ClaveCifrado.isEmpty()) { imprimir(stdout, u'\n' + avisoClaveCifradoIncorporada() + u'\n'); }
        return 0;
    }
    if (opcion == QStringLiteral("--version")) {
        imprimir(stdout, QStringLiteral("CotizacionAuto %1\n").arg(QStringLiteral(COTIZACION_VERSION)));
        return 0;
    }
    if (opcion == QStringLiteral("--cifrar-clave")) { return cifrarClave(ctx, entrada); }
    // --hay-pantalla also reaches this point and gets nullopt: it passes rechazarOpcionDesconocida
    // but is answered elsewhere.
    return std::nullopt;
}
