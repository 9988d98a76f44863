/*
 * Writes the --help text from fixed paragraphs and from what each command says about itself.
 * textoUso walks comandos() once. It sorts each command's usage lines into a general block and a
 * block for the options that work on a database, then joins them under fixed headings. textoAyuda
 * places the version, the launch keys, the settings text, the security notes, the files and the
 * exit statuses around that usage.
 */
#include "app/ayuda.h"

#include "app/ayuda_ajustes.h"
#include "app/comandos.h"

QString textoUso()
{
    // Two buffers split the commands in two while keeping the order comandos() gives.
    QString general, sobreLaBase;
    for (const auto& comando : comandos()) {
        const QStringList lineas = comando->uso();
        // The buffer is picked once per command, so all lines of one command's usage stay
        // together.
        QString& destino = comando->sobreLaBase() ? sobreLaBase : general;
        for (const QString& linea : lineas) {
            // A line that starts with a blank explains the call above it.
            destino +=
                linea.startsWith(u' ') ? QStringLiteral("  ") + linea : QStringLiteral("  CotizacionAuto ") + linea;
            // Every usage line ends with a newline, so the headings that follow start on their own
            // line.
            destino += u'\n';
        }
    }
    // The database options follow the general ones under their own heading. The closing line about
    // cotizacion-auto applies to both blocks.
    return QStringLiteral("Uso:\n") + general +
           QStringLiteral(
               "Opciones sobre la base (después, la línea de lanzamiento que elige base y usuario; se verifica el "
               "usuario):\n") +
           sobreLaBase +
           QStringLiteral(
               "cotizacion-auto acepta lo mismo sin mostrar nunca una ventana (programadores de tareas, "
               "servidores).\n");
}

QString textoAyuda()
{
    // COTIZACION_VERSION must expand to a string literal for QStringLiteral. The arg call binds to
    // the first paragraph alone, before the others are appended. So a "%1" inside the usage or
    // settings text is never replaced.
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
               "  7  --verificar-servidor encontró algo que avisar (las líneas AVISO)\n"
               "Cada fallo de una corrida (estados 1 a 6) escribe una línea en la salida de error y otra en\n"
               "RIZUD.LOG; --crear-base, --cifrar-clave y una opción desconocida, solo en la salida de error.\n");
}
