/*
 * Builds, once, the ordered table of settings that the loader, the unknown-key warnings and the
 * help all walk, plus helpers that name a setting's origin, its environment variable and its
 * default as the help shows it. Each row pairs a key with its default text, the meaning of an
 * empty value, a help line and a captureless lambda that becomes the row's guardar pointer. A
 * loader passes guardar the text it settled on and the two target structs. The lambda runs the
 * row's validator from validar_ajustes, which throws on a bad value, and only then stores the
 * value and, for web settings, its origin.
 */
#include "app/tabla_ajustes.h"

#include "app/validar_ajustes.h"
#include "data/cArchivoIni.h"

// The function-local static is built on the first call only and returned by reference, so every
// caller walks the same rows in the same order. The language guarantees that this first
// initialisation happens once, even with several threads.
const std::vector<DescripcionAjuste>& tablaAjustes()
{
    // Help lines that quote a range take their bounds through .arg from the constants of
    // validar_ajustes.h, so "de 1 a 300" in the help always matches what segundosEsperaWeb
    // accepts. Rows with an empty predeterminado rely on siVacio to tell the help what an empty
    // value means.
    static const std::vector<DescripcionAjuste> tabla = {
        {QStringLiteral("UrlServicio"), QStringLiteral("https://dolarapi.com"), QString(),
         QStringLiteral("dirección https del servicio de cotizaciones, con servidor, sin consulta ni fragmento"),
         [](const AjusteLeido& a, DestinoAjustes& d) {
             // Validation comes before the assignments, so a rejected address leaves d.web
             // untouched: the throw leaves the lambda before UrlServicio or its origin is written.
             validarUrlServicio(a.valor, a.origen);
             d.web.UrlServicio = a.valor;
             d.web.OrigenUrlServicio = a.origen;
         }},
        {QStringLiteral("ArchivoCA"), QString(), QStringLiteral("el almacén de certificados del sistema"),
         QStringLiteral("archivo PEM de certificados en que confiar para el servicio, en lugar de los del sistema"),
         [](const AjusteLeido& a, DestinoAjustes& d) {
             comprobarArchivoCA(a.valor, a.origen);
             d.web.ArchivoCA = a.valor;
             d.web.OrigenArchivoCA = a.origen;
         }},
        {QStringLiteral("TiempoEsperaWeb"), QStringLiteral("20"), QString(),
         QStringLiteral("segundos para cada consulta web: un número entero de %1 a %2")
             .arg(EsperaWebMinima)
             .arg(EsperaWebMaxima),
         [](const AjusteLeido& a, DestinoAjustes& d) {
             // The member's current value is the fallback for an empty text, so an explicitly
             // empty TiempoEsperaWeb keeps what the struct already held instead of failing. A text
             // such as "45" becomes 45, while "0" or "301" raises the range error.
             d.web.TiempoEsperaWeb = segundosEsperaWeb(a.valor, d.web.TiempoEsperaWeb, a.origen);
             d.web.OrigenTiempoEsperaWeb = a.origen;
         }},
        {QStringLiteral("ProxyServicio"), QString(),
         QStringLiteral("el proxy de las variables https_proxy, all_proxy y no_proxy"),
         QStringLiteral("proxy del servicio, http://[usuario:clave@]servidor:puerto, o directo para no usar proxy"),
         [](const AjusteLeido& a, DestinoAjustes& d) {
             comprobarProxy(a.valor, a.origen);
             d.web.ProxyServicio = a.valor;
             d.web.OrigenProxyServicio = a.origen;
         }},
        {QStringLiteral("DiasAntiguedadMaxima"), QStringLiteral("5"), QString(),
         QStringLiteral("días que puede tener la fechaActualizacion de una respuesta sin retenerla: un entero de %1 "
                        "a %2")
             .arg(AntiguedadMinima)
             .arg(AntiguedadMaxima),
         [](const AjusteLeido& a, DestinoAjustes& d) {
             d.web.DiasAntiguedadMaxima = diasAntiguedad(a.valor, d.web.DiasAntiguedadMaxima, a.origen);
             d.web.OrigenDiasAntiguedadMaxima = a.origen;
         }},
        {QStringLiteral("VariacionMaxima"), QStringLiteral("25"), QString(),
         QStringLiteral("porcentaje que puede cambiar un precio desde el último grabado sin retenerlo: de %1 a %2, "
                        "con punto decimal y hasta dos decimales")
             .arg(VariacionMinima)
             .arg(VariacionTope),
         [](const AjusteLeido& a, DestinoAjustes& d) {
             // VariacionMaxima is kept as a DecimalExacto, so "12.5" is stored exactly as written,
             // with no binary rounding.
             d.web.VariacionMaxima = porcentajeVariacion(a.valor, d.web.VariacionMaxima, a.origen);
             d.web.OrigenVariacionMaxima = a.origen;
         }},
        {QStringLiteral("DiasComparacionMaxima"), QStringLiteral("10"), QString(),
         QStringLiteral("días que puede tener la última cotización grabada para juzgar con ella el cambio de "
                        "precio (VariacionMaxima); más antigua, no se juzga: un entero de %1 a %2")
             .arg(ComparacionMinima)
             .arg(ComparacionMaxima),
         [](const AjusteLeido& a, DestinoAjustes& d) {
             d.web.DiasComparacionMaxima = diasComparacion(a.valor, d.web.DiasComparacionMaxima, a.origen);
             d.web.OrigenDiasComparacionMaxima = a.origen;
         }},
        {QStringLiteral("UrlServicioAlternativo"), QString(), QStringLiteral("ninguno"),
         QStringLiteral("otro servicio con las mismas rutas, para la moneda que UrlServicio no dio: una dirección "
                        "https"),
         [](const AjusteLeido& a, DestinoAjustes& d) {
             // An empty UrlServicioAlternativo passes the check and is stored empty, which the
             // help describes as "ninguno".
             validarUrlServicioAlternativo(a.valor, a.origen);
             d.web.UrlServicioAlternativo = a.valor;
             d.web.OrigenUrlServicioAlternativo = a.origen;
         }},
        {QStringLiteral("DriverSqlServer"), QStringLiteral("FreeTDS"), QString(),
         QStringLiteral("controlador ODBC de SQL Server"),
         [](const AjusteLeido& a, DestinoAjustes& d) { d.aplicacion.DriverSqlServer = a.valor; }},
        {QStringLiteral("DriverOracle"), QStringLiteral("Oracle"), QString(),
         QStringLiteral("controlador ODBC de los orígenes Oracle (servidor escrito #nombre)"),
         [](const AjusteLeido& a, DestinoAjustes& d) { d.aplicacion.DriverOracle = a.valor; }},
        {QStringLiteral("CifradoSqlServer"), QStringLiteral("obligatorio"), QString(),
         QStringLiteral("cifrado de las conexiones a SQL Server: obligatorio (con certificado verificado), "
                        "sin-verificar o no"),
         [](const AjusteLeido& a, DestinoAjustes& d) {
             // CifradoSqlServer is the one aplicacion setting that is converted rather than
             // copied: the text becomes a CifradoSql value, empty meaning Obligatorio, and no
             // origin is recorded. The other aplicacion rows store their text with no check.
             d.aplicacion.CifradoSqlServer = nivelCifradoSqlServer(a.valor, a.origen);
         }},
        {QStringLiteral("ArchivoCASqlServer"), QString(), QStringLiteral("el almacén de certificados del sistema"),
         QStringLiteral("archivo PEM de certificados que verifica el del SQL Server con CifradoSqlServer=obligatorio"),
         [](const AjusteLeido& a, DestinoAjustes& d) { d.aplicacion.ArchivoCASqlServer = a.valor; }},
        {QStringLiteral("ClaveCifrado"), QString(), QStringLiteral("la clave incorporada, que no protege nada"),
         QStringLiteral("texto de la clave que cifra las claves guardadas, el mismo en todos los equipos"),
         [](const AjusteLeido& a, DestinoAjustes& d) { d.aplicacion.ClaveCifrado = a.valor; }},
        {QStringLiteral("ClaveBaseDatos"), QString(), QStringLiteral("el nombre de la base"),
         QStringLiteral("clave del login de la base de datos (el login lleva el nombre de la base)"),
         [](const AjusteLeido& a, DestinoAjustes& d) { d.aplicacion.ClaveBaseDatos = a.valor; }},
        {QStringLiteral("ClaveEstadisticas"), QString(), QStringLiteral("RI_RERIROZAZORI"),
         QStringLiteral("clave del login de la base de estadísticas RI_RERIROZAZORI"),
         [](const AjusteLeido& a, DestinoAjustes& d) { d.aplicacion.ClaveEstadisticas = a.valor; }},
        {QStringLiteral("UsuarioIni"), QStringLiteral("Korvane"), QString(),
         QStringLiteral("usuario de la línea compuesta desde RK204MX.INI cuando falta su clave Usuario"),
         [](const AjusteLeido& a, DestinoAjustes& d) { d.aplicacion.UsuarioIni = a.valor; }},
        {QStringLiteral("ClaveIni"), QStringLiteral("pardelo"), QString(),
         QStringLiteral("clave de la línea compuesta desde RK204MX.INI cuando falta su clave UserPassWord"),
         [](const AjusteLeido& a, DestinoAjustes& d) { d.aplicacion.ClaveIni = a.valor; }},
        {QStringLiteral("NombreProducto"), QString(), QStringLiteral("el nombre de la aplicación"),
         QStringLiteral("nombre del producto que muestra el diálogo de acceso"),
         [](const AjusteLeido& a, DestinoAjustes& d) { d.aplicacion.NombreProducto = a.valor; }},
        {QStringLiteral("DireccionWeb"), QString(), QStringLiteral("sin enlace"),
         QStringLiteral("dirección web de la suite, el enlace del diálogo de acceso"),
         [](const AjusteLeido& a, DestinoAjustes& d) { d.aplicacion.DireccionWeb = a.valor; }},
    };
    return tabla;
}

QString origenSeccionAjustes()
{
    // Joins the suite file's name from cArchivoIni::ArchivoSuite with the section name, giving the
    // "…, sección [CotizacionAuto]" origin that validation messages quote.
    return cArchivoIni::ArchivoSuite + QStringLiteral(", sección [") + SeccionAjustes + u']';
}

// The whole key is upper-cased, so "UrlServicio" gives COTIZACION_URLSERVICIO and
// "DiasAntiguedadMaxima" gives COTIZACION_DIASANTIGUEDADMAXIMA.
QString variableDeAjuste(const QString& nombre) { return QStringLiteral("COTIZACION_") + nombre.toUpper(); }

QString predeterminadoParaAyuda(const DescripcionAjuste& ajuste)
{
    // A row with siVacio set shows "vacío: " plus its meaning; for example, ArchivoCA gives
    // "vacío: el almacén de certificados del sistema". Any other row shows its default text, such
    // as "20" for TiempoEsperaWeb.
    return ajuste.siVacio.isEmpty() ? ajuste.predeterminado : QStringLiteral("vacío: ") + ajuste.siVacio;
}
