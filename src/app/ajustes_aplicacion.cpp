/*
 * Loads this utility's settings and checks them as they are read. leerAjuste takes each value from
 * its environment variable first, then from the suite's INI section, then from the given default.
 * It records every key it is asked for in ctx.aplicacion.ClavesConocidas, and
 * avisosAjustesDesconocidos later compares the INI keys and the environment's names against that
 * list. For that reason it gives useful warnings only after cargarAjustesAplicacion has run. A
 * value that cannot be used ends the load through ajusteInvalido, with a message naming the
 * setting, the value and where it came from.
 */
#include "app/ajustes_aplicacion.h"

#include "app/consulta_web.h"
#include "data/contexto.h"
#include "http/proxy_nombrado.h"
#include "platform/error_ejecucion.h"

#include <QByteArray>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QtGlobal>
#include <algorithm>
#include <limits>
#include <vector>

namespace {

const QString SeccionAjustes = QStringLiteral("CotizacionAuto");
const QString PrefijoVariable = QStringLiteral("COTIZACION_");
// Read outside the settings' load: the launch line when the program gets no argument.
const QStringList OtrasVariablesConocidas = {QStringLiteral("LINEALANZAMIENTO")};

QString leerAjuste(Contexto& ctx, const QString& clave, const QString& predeterminado, QString* origen = nullptr)
{
    // Appended on every call, duplicates included; avisosAjustesDesconocidos removes them.
    ctx.aplicacion.ClavesConocidas << clave;
    // One variable looked up, not a copy of the whole environment per setting.
    const QByteArray variable = QByteArrayLiteral("COTIZACION_") + clave.toUpper().toLatin1();
    if (qEnvironmentVariableIsSet(variable.constData())) {
        if (origen) { *origen = QStringLiteral("variable ") + QString::fromLatin1(variable); }
        return qEnvironmentVariable(variable.constData()).trimmed();
    }
    // A key that is missing comes back null; one written empty, empty.
    const QString valor = ctx.ini().LeerValor(cArchivoIni::ArchivoSuite, SeccionAjustes, clave, QString());
    if (valor.isNull()) {
        if (origen) { *origen = QStringLiteral("valor predeterminado"); }
        return predeterminado.trimmed();
    }
    if (origen) { *origen = cArchivoIni::ArchivoSuite + QStringLiteral(", sección [") + SeccionAjustes + u']'; }
    return valor.trimmed();
}

// It is noreturn, so a checker such as porcentajeVariacion can end with it and need no return of
// its own after it.
[[noreturn]] void ajusteInvalido(const QString& clave, const QString& valor, const QString& origen,
                                 const QString& causa)
{
    throw ErrorEjecucion(err::ArgumentoInvalido,
                         QStringLiteral("El ajuste %1 (\"%2\", %3) no es válido: %4.").arg(clave, valor, origen, causa),
                         QStringLiteral("CargarAjustesAplicacion"));
}

// Looked at before anything is read from it: a FIFO or a device would hold
// the run for ever, a folder or a missing file would fail every request.
void comprobarArchivoCA(const QString& archivo, const QString& origen)
{
    // An empty value means no file was named, so there is nothing to check.
    if (archivo.isEmpty()) { return; }
    const QFileInfo info(archivo);
    QString causa;
    if (!info.exists()) {
        causa = QStringLiteral("el archivo no existe");
    } else if (info.isDir()) {
        causa = QStringLiteral("es una carpeta, no un archivo de certificados");
    } else if (!info.isFile()) {
        causa = QStringLiteral("no es un archivo común (dispositivo, FIFO o socket)");
    } else if (!info.isReadable()) {
        causa = QStringLiteral("el archivo no se puede leer");
    }
    if (!causa.isEmpty()) { ajusteInvalido(QStringLiteral("ArchivoCA"), archivo, origen, causa); }
}

// A proxy address that libcurl can use: a known scheme (http when none), a
// host, an optional port, nothing after them.
void comprobarProxy(const QString& proxy, const QString& origen)
{
    if (proxy.isEmpty() || esProxyDirecto(proxy)) { return; }
    const QString completo = proxy.contains(QStringLiteral("://")) ? proxy : QStringLiteral("http://") + proxy;
    const QUrl url(completo, QUrl::StrictMode);
    static const QStringList esquemas = {"http", "https", "socks4", "socks4a", "socks5", "socks5h"};
    const bool valido = url.isValid() && esquemas.contains(url.scheme().toLower()) && !url.host().isEmpty() &&
                        (url.path().isEmpty() || url.path() == u'/') && !url.hasQuery() && !url.hasFragment();
    if (!valido) {
        // The value is shown through proxySinCredenciales, because it may carry a password.
        ajusteInvalido(QStringLiteral("ProxyServicio"), proxySinCredenciales(proxy), origen,
                       QStringLiteral("debe ser http://[usuario:clave@]servidor:puerto, o directo para no usar proxy"));
    }
}

// A whole number from `minimo` to `maximo`; `predeterminado` when empty.
int enteroEnRango(const QString& clave, const QString& texto, int predeterminado, int minimo, int maximo,
                  const QString& unidad, const QString& origen)
{
    const QString valor = texto.trimmed();
    if (valor.isEmpty()) { return predeterminado; }
    // At most four digits, with no sign or blanks inside. Anything else becomes minimo - 1, so the
    // out-of-range message covers it too: for example, 12345 or -5 is refused, while 0300 reads as
    // 300.
    static const QRegularExpression entero(QStringLiteral(R"(^[0-9]{1,4}$)"));
    const int numero = entero.match(valor).hasMatch() ? valor.toInt() : minimo - 1;
    if (numero < minimo || numero > maximo) {
        ajusteInvalido(
            clave, valor, origen,
            QStringLiteral("debe ser un número entero de %1 entre %2 y %3").arg(unidad).arg(minimo).arg(maximo));
    }
    return numero;
}

// Letters to change, add or drop to turn one name into the other, letter case ignored.
qsizetype distancia(const QString& a, const QString& b)
{
    // The names are compared in upper case, keeping one row of the edit-distance table and
    // carrying the previous row's diagonal in diagonal. For example, URLSERVICO against
    // URLSERVICIO gives 1, one added letter.
    const QString x = a.toUpper(), y = b.toUpper();
    std::vector<qsizetype> fila(static_cast<size_t>(y.size()) + 1);
    for (qsizetype j = 0; j <= y.size(); ++j) { fila[static_cast<size_t>(j)] = j; }
    for (qsizetype i = 1; i <= x.size(); ++i) {
        qsizetype diagonal = fila[0];
        fila[0] = i;
        for (qsizetype j = 1; j <= y.size(); ++j) {
            const qsizetype arriba = fila[static_cast<size_t>(j)];
            fila[static_cast<size_t>(j)] =
                std::min({arriba + 1, fila[static_cast<size_t>(j - 1)] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
            diagonal = arriba;
        }
    }
    return fila.back();
}

QString masParecida(const QString& nombre, const QStringList& conocidas)
{
    QString mejor;
    // Because the test is strictly smaller, a tie keeps the name listed first. An empty list gives
    // an empty suggestion.
    qsizetype menor = std::numeric_limits<qsizetype>::max();
    for (const QString& c : conocidas) {
        const qsizetype d = distancia(nombre, c);
        if (d < menor) {
            menor = d;
            mejor = c;
        }
    }
    return mejor;
}

}  // namespace

bool esProxyDirecto(const QString& valor) { return valor.compare(QStringLiteral("directo"), Qt::CaseInsensitive) == 0; }

QStringList avisosAjustesDesconocidos(Contexto& ctx, const QStringList& variables)
{
    QStringList conocidas = ctx.aplicacion.ClavesConocidas;
    // The same key is recorded once per read, so repeats are removed before it serves as a
    // suggestion.
    conocidas.removeDuplicates();
    QStringList avisos;
    const QString enIni = cArchivoIni::ArchivoSuite + QStringLiteral(", sección [") + SeccionAjustes + u']';
    for (const cArchivoIni::SeccionIni& s : ctx.ini().secciones(cArchivoIni::ArchivoSuite)) {
        // The section name and its keys are matched without regard to letter case, as the INI
        // lookup may match them.
        if (s.nombre.compare(SeccionAjustes, Qt::CaseInsensitive) == 0) {
            for (const QString& clave : s.claves) {
                if (conocidas.contains(clave, Qt::CaseInsensitive)) { continue; }
                avisos << QStringLiteral(
                              "Aviso: la clave %1 de %2 no es un ajuste conocido y no se usa; ¿quiso decir %3?")
                              .arg(clave, enIni, masParecida(clave, conocidas));
            }
        } else if (distancia(s.nombre, SeccionAjustes) <= 2) {
            // Other programs of the suite keep their own sections: only a near miss is a slip.
            avisos << QStringLiteral("Aviso: la sección [%1] de %2 no se usa; ¿quiso decir [%3]?")
                          .arg(s.nombre, cArchivoIni::ArchivoSuite, SeccionAjustes);
        }
    }
    QStringList variablesConocidas;
    // LINEALANZAMIENTO is added here because its variable is read elsewhere and is never recorded
    // by leerAjuste.
    for (const QString& c : conocidas + OtrasVariablesConocidas) {
        variablesConocidas << PrefijoVariable + c.toUpper();
    }
    for (const QString& variable : variables) {
        // The prefix and the known names are compared with letter case counting; the known names
        // are built in upper case.
        if (!variable.startsWith(PrefijoVariable) || variablesConocidas.contains(variable)) { continue; }
        avisos << QStringLiteral("Aviso: la variable %1 no es un ajuste conocido y no se usa; ¿quiso decir %2?")
                      .arg(variable, masParecida(variable, variablesConocidas));
    }
    return avisos;
}

int segundosEsperaWeb(const QString& texto, int predeterminado, const QString& origen)
{
    return enteroEnRango(QStringLiteral("TiempoEsperaWeb"), texto, predeterminado, EsperaWebMinima, EsperaWebMaxima,
                         QStringLiteral("segundos"), origen);
}

int diasAntiguedad(const QString& texto, int predeterminado, const QString& origen)
{
    return enteroEnRango(QStringLiteral("DiasAntiguedadMaxima"), texto, predeterminado, AntiguedadMinima,
                         AntiguedadMaxima, QStringLiteral("días"), origen);
}

DecimalExacto porcentajeVariacion(const QString& texto, DecimalExacto predeterminado, const QString& origen)
{
    const QString valor = texto.trimmed();
    if (valor.isEmpty()) { return predeterminado; }
    // Digits, then at most two decimals: read exactly, never through a binary float.
    static const QRegularExpression numero(QStringLiteral(R"(^[0-9]{1,4}(\.[0-9]{1,2})?$)"));
    if (numero.match(valor).hasMatch()) {
        const DecimalExacto v = DecimalExacto::desdeTexto(valor);
        // The mantissa is scaled to hundredths, following the scale. For example, a mantissa of
        // 125 at scale 1 (12.5) gives 1250, which lies within 100 to 100000, the limits 1 and 1000
        // in hundredths.
        const unsigned __int128 centesimos = v.mantisa() * (v.escala() == 0 ? 100 : v.escala() == 1 ? 10 : 1);
        if (centesimos >= VariacionMinima * 100 && centesimos <= VariacionTope * 100) { return v; }
    }
    // Also reached when the pattern does not match, so every unusable text gets this same message.
    ajusteInvalido(QStringLiteral("VariacionMaxima"), valor, origen,
                   QStringLiteral("debe ser un porcentaje entre %1 y %2, con punto decimal y hasta dos decimales")
                       .arg(VariacionMinima)
                       .arg(VariacionTope));
}

void validarUrlServicio(const QString& valor, const QString& origen)
{
    if (baseServicio(valor)) { return; }
    ajusteInvalido(QStringLiteral("UrlServicio"), direccionParaMensajes(valor), origen,
                   QStringLiteral("debe ser una dirección https con servidor, sin consulta ni fragmento"));
}

QString avisoClaveCifradoIncorporada()
{
    return QStringLiteral(
        "Aviso: se usa la clave de cifrado incorporada (ajuste ClaveCifrado vacío); cualquiera con una copia del "
        "programa descifra las claves guardadas. Defina ClaveCifrado (RK204MX.INI, sección [CotizacionAuto], o la "
        "variable COTIZACION_CLAVECIFRADO), la misma en todos los equipos, y vuelva a cifrar las claves con "
        "--cifrar-clave.");
}

CifradoSql nivelCifradoSqlServer(const QString& texto, const QString& origen)
{
    const QString valor = texto.trimmed();
    // An empty value selects the strictest level, so a missing setting never turns encryption off.
    if (valor.isEmpty() || valor.compare(QStringLiteral("obligatorio"), Qt::CaseInsensitive) == 0) {
        return CifradoSql::Obligatorio;
    }
    if (valor.compare(QStringLiteral("sin-verificar"), Qt::CaseInsensitive) == 0) { return CifradoSql::SinVerificar; }
    if (valor.compare(QStringLiteral("no"), Qt::CaseInsensitive) == 0) { return CifradoSql::No; }
    throw ErrorEjecucion(err::ArgumentoInvalido,
                         QStringLiteral("El ajuste CifradoSqlServer no es válido: \"%1\" (%2). Debe ser obligatorio, "
                                        "sin-verificar o no.")
                             .arg(valor, origen),
                         QStringLiteral("CargarAjustesAplicacion"));
}

AjustesServicioWeb cargarAjustesAplicacion(Contexto& ctx)
{
    AjustesServicioWeb web;
    // Each value is checked right after it is read, so the first bad setting stops the load and
    // the settings after it are not read.
    web.UrlServicio = leerAjuste(ctx, QStringLiteral("UrlServicio"), web.UrlServicio, &web.OrigenUrlServicio);
    validarUrlServicio(web.UrlServicio, web.OrigenUrlServicio);
    web.ArchivoCA = leerAjuste(ctx, QStringLiteral("ArchivoCA"), web.ArchivoCA, &web.OrigenArchivoCA);
    comprobarArchivoCA(web.ArchivoCA, web.OrigenArchivoCA);
    web.TiempoEsperaWeb =
        segundosEsperaWeb(leerAjuste(ctx, QStringLiteral("TiempoEsperaWeb"), QString(), &web.OrigenTiempoEsperaWeb),
                          web.TiempoEsperaWeb, web.OrigenTiempoEsperaWeb);
    web.ProxyServicio = leerAjuste(ctx, QStringLiteral("ProxyServicio"), web.ProxyServicio, &web.OrigenProxyServicio);
    comprobarProxy(web.ProxyServicio, web.OrigenProxyServicio);
    web.DiasAntiguedadMaxima = diasAntiguedad(
        leerAjuste(ctx, QStringLiteral("DiasAntiguedadMaxima"), QString(), &web.OrigenDiasAntiguedadMaxima),
        web.DiasAntiguedadMaxima, web.OrigenDiasAntiguedadMaxima);
    web.VariacionMaxima =
        porcentajeVariacion(leerAjuste(ctx, QStringLiteral("VariacionMaxima"), QString(), &web.OrigenVariacionMaxima),
                            web.VariacionMaxima, web.OrigenVariacionMaxima);
    web.UrlServicioAlternativo = leerAjuste(ctx, QStringLiteral("UrlServicioAlternativo"), web.UrlServicioAlternativo,
                                            &web.OrigenUrlServicioAlternativo);
    // Checked now: a mistake here would show only on the day the first service fails.
    if (!web.UrlServicioAlternativo.isEmpty() && !baseServicio(web.UrlServicioAlternativo)) {
        ajusteInvalido(QStringLiteral("UrlServicioAlternativo"), direccionParaMensajes(web.UrlServicioAlternativo),
                       web.OrigenUrlServicioAlternativo,
                       QStringLiteral("debe ser una dirección https, sin consulta ni fragmento, o quedar vacío"));
    }
    AjustesAplicacion& a = ctx.aplicacion;
    // The settings from here on are stored without any check, except CifradoSqlServer.
    a.DriverSqlServer = leerAjuste(ctx, QStringLiteral("DriverSqlServer"), a.DriverSqlServer);
    a.DriverOracle = leerAjuste(ctx, QStringLiteral("DriverOracle"), a.DriverOracle);
    QString origenCifrado;
    const QString cifrado = leerAjuste(ctx, QStringLiteral("CifradoSqlServer"), QString(), &origenCifrado);
    a.CifradoSqlServer = nivelCifradoSqlServer(cifrado, origenCifrado);
    a.ArchivoCASqlServer = leerAjuste(ctx, QStringLiteral("ArchivoCASqlServer"), a.ArchivoCASqlServer);
    a.ClaveCifrado = leerAjuste(ctx, QStringLiteral("ClaveCifrado"), a.ClaveCifrado);
    a.ClaveBaseDatos = leerAjuste(ctx, QStringLiteral("ClaveBaseDatos"), a.ClaveBaseDatos);
    a.ClaveEstadisticas = leerAjuste(ctx, QStringLiteral("ClaveEstadisticas"), a.ClaveEstadisticas);
    a.UsuarioIni = leerAjuste(ctx, QStringLiteral("UsuarioIni"), a.UsuarioIni);
    a.ClaveIni = leerAjuste(ctx, QStringLiteral("ClaveIni"), a.ClaveIni);
    a.NombreProducto = leerAjuste(ctx, QStringLiteral("NombreProducto"), a.NombreProducto);
    a.DireccionWeb = leerAjuste(ctx, QStringLiteral("DireccionWeb"), a.DireccionWeb);
    return web;
}
