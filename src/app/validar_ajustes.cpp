/*
 * Checks and converts each setting's text for the table of settings, throwing an ErrorEjecucion
 * with err::ArgumentoInvalido whose message names the key, the value and its origin. The integer
 * settings share one range check that sends any non-numeric text into the failing branch. The
 * percentage is parsed into hundredths only to test its range and is then kept as an exact
 * decimal. Addresses and the proxy are delegated to helpers of the web and proxy code, and their
 * messages show the value through those helpers.
 */
#include "app/validar_ajustes.h"

#include "app/ajustes_servicio_web.h"
#include "app/consulta_web.h"
#include "http/proxy_nombrado.h"
#include "platform/error_ejecucion.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {

// Marked noreturn so that callers such as porcentajeVariacion can end on this call without a
// return statement. Every rejection made here carries the context "CargarAjustesAplicacion".
[[noreturn]] void ajusteInvalido(const QString& clave, const QString& valor, const QString& origen,
                                 const QString& causa)
{
    throw ErrorEjecucion(err::ArgumentoInvalido,
                         QStringLiteral("El ajuste %1 (\"%2\", %3) no es válido: %4.").arg(clave, valor, origen, causa),
                         QStringLiteral("CargarAjustesAplicacion"));
}

// A whole number from `minimo` to `maximo`; `predeterminado` when empty.
int enteroEnRango(const QString& clave, const QString& texto, int predeterminado, int minimo, int maximo,
                  const QString& unidad, const QString& origen)
{
    const QString valor = texto.trimmed();
    if (valor.isEmpty()) { return predeterminado; }
    // At most four digits are allowed, so toInt can never overflow, and a sign, a space or a
    // decimal point fails the match.
    static const QRegularExpression entero(QStringLiteral(R"(^[0-9]{1,4}$)"));
    // A text that fails the match becomes minimo - 1, which the range test below always rejects,
    // so "abc", "-5" and "12345" get the same message as "0". For TiempoEsperaWeb, "0300" is
    // accepted as 300, while "301" and "abc" both raise.
    const int numero = entero.match(valor).hasMatch() ? valor.toInt() : minimo - 1;
    if (numero < minimo || numero > maximo) {
        ajusteInvalido(
            clave, valor, origen,
            QStringLiteral("debe ser un número entero de %1 entre %2 y %3").arg(unidad).arg(minimo).arg(maximo));
    }
    return numero;
}

}  // namespace

void validarUrlServicio(const QString& valor, const QString& origen)
{
    if (baseServicio(valor)) { return; }
    ajusteInvalido(QStringLiteral("UrlServicio"), direccionParaMensajes(valor), origen,
                   QStringLiteral("debe ser una dirección https con servidor, sin consulta ni fragmento"));
}

void validarUrlServicioAlternativo(const QString& valor, const QString& origen)
{
    // Empty is the one value accepted without asking baseServicio; validarUrlServicio gives no
    // such exemption.
    if (valor.isEmpty() || baseServicio(valor)) { return; }
    ajusteInvalido(QStringLiteral("UrlServicioAlternativo"), direccionParaMensajes(valor), origen,
                   QStringLiteral("debe ser una dirección https, sin consulta ni fragmento, o quedar vacío"));
}

// Looked at before anything is read from it: a FIFO or a device would hold
// the run for ever, a folder or a missing file would fail every request.
void comprobarArchivoCA(const QString& archivo, const QString& origen)
{
    if (archivo.isEmpty()) { return; }
    const QFileInfo info(archivo);
    QString causa;
    // The order matters because a folder also exists and is not a regular file. The checks go
    // existence, then folder, then anything else that is not a regular file, then readability, and
    // only the first cause found is reported.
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

// The scheme and the port are written: without them libcurl would guess (http,
// 1080), and the administrator would not see which proxy is asked.
void comprobarProxy(const QString& proxy, const QString& origen)
{
    if (proxy.isEmpty() || esProxyDirecto(proxy)) { return; }
    const QUrl url(proxy, QUrl::StrictMode);
    static const QStringList esquemas = {"http", "https", "socks4", "socks4a", "socks5", "socks5h"};
    const bool valido = proxy.contains(QStringLiteral("://")) && url.isValid() &&
                        esquemas.contains(url.scheme().toLower()) && !url.host().isEmpty() && url.port() > 0 &&
                        (url.path().isEmpty() || url.path() == u'/') && !url.hasQuery() && !url.hasFragment();
    if (!valido) {
        // The rejected proxy appears in the message through proxySinCredenciales rather than as
        // written.
        ajusteInvalido(QStringLiteral("ProxyServicio"), proxySinCredenciales(proxy), origen,
                       QStringLiteral("debe ser esquema://[usuario:clave@]servidor:puerto, con esquema http, https, "
                                      "socks4, socks4a, socks5 o socks5h, o directo para no usar proxy"));
    }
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

int diasComparacion(const QString& texto, int predeterminado, const QString& origen)
{
    return enteroEnRango(QStringLiteral("DiasComparacionMaxima"), texto, predeterminado, ComparacionMinima,
                         ComparacionMaxima, QStringLiteral("días"), origen);
}

DecimalExacto porcentajeVariacion(const QString& texto, DecimalExacto predeterminado, const QString& origen)
{
    const QString valor = texto.trimmed();
    if (valor.isEmpty()) { return predeterminado; }
    // Digits, then at most two decimals: read exactly, never through a binary float.
    static const QRegularExpression numero(QStringLiteral(R"(^([0-9]{1,4})(?:\.([0-9]{1,2}))?$)"));
    const QRegularExpressionMatch partes = numero.match(valor);
    if (partes.hasMatch()) {
        // Four integer digits and two decimals at most: the hundredths fit an int.
        const int centesimos = partes.captured(1).toInt() * 100 + partes.captured(2).leftJustified(2, u'0').toInt();
        if (centesimos >= VariacionMinima * 100 && centesimos <= VariacionTope * 100) {
            // The hundredths only decide the range; the value returned is built from the trimmed
            // text itself.
            return DecimalExacto::desdeTexto(valor);
        }
    }
    // Reached both when the text does not match and when it matches but is out of range.
    ajusteInvalido(QStringLiteral("VariacionMaxima"), valor, origen,
                   QStringLiteral("debe ser un porcentaje entre %1 y %2, con punto decimal y hasta dos decimales")
                       .arg(VariacionMinima)
                       .arg(VariacionTope));
}

CifradoSql nivelCifradoSqlServer(const QString& texto, const QString& origen)
{
    const QString valor = texto.trimmed();
    // Comparisons ignore case, so "OBLIGATORIO" or "Sin-Verificar" are accepted; empty gives the
    // strictest level.
    if (valor.isEmpty() || valor.compare(QStringLiteral("obligatorio"), Qt::CaseInsensitive) == 0) {
        return CifradoSql::Obligatorio;
    }
    if (valor.compare(QStringLiteral("sin-verificar"), Qt::CaseInsensitive) == 0) { return CifradoSql::SinVerificar; }
    if (valor.compare(QStringLiteral("no"), Qt::CaseInsensitive) == 0) { return CifradoSql::No; }
    // This error has its own wording, listing the three accepted words, instead of going through
    // ajusteInvalido.
    throw ErrorEjecucion(err::ArgumentoInvalido,
                         QStringLiteral("El ajuste CifradoSqlServer no es válido: \"%1\" (%2). Debe ser obligatorio, "
                                        "sin-verificar o no.")
                             .arg(valor, origen),
                         QStringLiteral("CargarAjustesAplicacion"));
}
