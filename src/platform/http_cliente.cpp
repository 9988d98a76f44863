#include "platform/http_cliente.h"

#include "platform/conexion_tls.h"
#include "platform/contexto_tls_preparado.h"
#include "platform/respuesta_http1.h"

#include <QUrl>

#include <system_error>
#include <thread>

namespace {

// What one request needs from its address, checked before any contact.
struct Destino {
    std::string servidor;  // host name (ASCII form) or IP address, without brackets
    int puerto = 443;
    QByteArray peticion;   // the whole GET request
};

RespuestaHttp fallo(const FalloHttp& f, int estadoHttp = 0)
{
    RespuestaHttp r;
    r.error = f.causa;
    r.tipoFallo = f.tipo;
    r.estadoHttp = estadoHttp;
    return r;
}

FalloHttp dePeticion(const QString& causa) { return {TipoFalloHttp::Peticion, causa}; }

// Parses the address; returns the cause when no request can be made with it.
QString analizar(const QString& direccion, Destino& destino)
{
    const QUrl url(direccion, QUrl::StrictMode);
    if (direccion.trimmed().isEmpty() || !url.isValid()) { return QStringLiteral("dirección mal formada"); }
    if (url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) != 0) {
        return QStringLiteral("protocolo no admitido (solo https)");
    }
    const QString servidor = url.host(QUrl::FullyEncoded);
    if (servidor.isEmpty()) { return QStringLiteral("dirección mal formada (sin servidor)"); }
    destino.servidor = servidor.toStdString();
    destino.puerto = url.port(443);

    // Every part leaves percent-encoded, so nothing in the address can add a line to the request.
    QByteArray ruta = url.path(QUrl::FullyEncoded).toLatin1();
    if (ruta.isEmpty()) { ruta = "/"; }
    if (url.hasQuery()) { ruta += '?' + url.query(QUrl::FullyEncoded).toLatin1(); }
    const bool ipv6 = servidor.contains(u':');
    QByteArray anfitrion = (ipv6 ? '[' + servidor.toLatin1() + ']' : servidor.toLatin1());
    if (destino.puerto != 443) { anfitrion += ':' + QByteArray::number(destino.puerto); }

    QByteArray& p = destino.peticion;
    p = "GET " + ruta + " HTTP/1.1\r\nHost: " + anfitrion + "\r\n";
    if (!url.userName().isEmpty()) {
        // Credentials written in the address are sent the way browsers send them.
        const QString credenciales = url.userName(QUrl::FullyDecoded) + u':' + url.password(QUrl::FullyDecoded);
        p += "Authorization: Basic " + credenciales.toUtf8().toBase64() + "\r\n";
    }
    p += "User-Agent: CotizacionAuto/1.0\r\nAccept: */*\r\nConnection: close\r\n\r\n";
    return QString();
}

// One request on its own connection, within the time-out.
RespuestaHttp pedir(const Destino& destino, ContextoTls::pointer contexto, const OpcionesHttp& opciones)
{
    const Plazo plazo = std::chrono::steady_clock::now() + std::chrono::seconds(opciones.tiempoEsperaSegundos);
    ConexionTls conexion;
    FalloHttp f = conexion.abrir(contexto, destino.servidor, destino.puerto, plazo);
    if (!f) { f = conexion.enviar(destino.peticion, plazo); }
    if (f) { return fallo(f); }

    LectorRespuestaHttp lector(opciones.limiteCuerpoBytes);
    char bloque[16 * 1024];
    while (lector.estado() == LectorRespuestaHttp::Estado::Faltan) {
        const qsizetype leidos = conexion.recibir(bloque, sizeof bloque, plazo, f);
        if (leidos < 0) { return fallo(f, lector.estadoHttp()); }
        if (leidos == 0) {
            lector.finDeConexion();
        } else {
            lector.agregar(bloque, leidos);
        }
    }
    if (lector.estado() == LectorRespuestaHttp::Estado::Error) {
        return fallo({lector.tipoError(), lector.error()}, lector.estadoHttp());
    }

    RespuestaHttp r;
    r.estadoHttp = lector.estadoHttp();
    r.cuerpo = QString::fromUtf8(lector.cuerpo());
    if (r.estadoHttp < 200 || r.estadoHttp > 299) {
        r.error = QStringLiteral("estado HTTP %1").arg(r.estadoHttp);
        r.tipoFallo = TipoFalloHttp::EstadoHttp;
        return r;
    }
    r.ok = true;
    return r;
}

// Input that no request can be made with: the same failure for every address.
bool opcionesValidas(const OpcionesHttp& opciones, QString& error)
{
    if (opciones.tiempoEsperaSegundos < 1) {
        error = QStringLiteral("tiempo de espera no válido: %1 segundos").arg(opciones.tiempoEsperaSegundos);
        return false;
    }
    if (opciones.limiteCuerpoBytes < 0) {
        error = QStringLiteral("límite de tamaño de respuesta no válido");
        return false;
    }
    return true;
}

// Checks every address and, when any can be asked, loads the trusted certificates
// once. `respuestas` gets the failures; `destinos` the requests to make.
ContextoTls preparar(const std::vector<QString>& urls, const OpcionesHttp& opciones, std::vector<Destino>& destinos,
                     std::vector<RespuestaHttp>& respuestas, std::vector<bool>& pendiente)
{
    destinos.assign(urls.size(), Destino{});
    respuestas.assign(urls.size(), RespuestaHttp{});
    pendiente.assign(urls.size(), false);
    QString error;
    if (!opcionesValidas(opciones, error)) {
        respuestas.assign(urls.size(), fallo(dePeticion(error)));
        return {};
    }
    bool alguna = false;
    for (size_t i = 0; i < urls.size(); ++i) {
        const QString causa = analizar(urls[i], destinos[i]);
        if (causa.isEmpty()) {
            pendiente[i] = alguna = true;
        } else {
            respuestas[i] = fallo(dePeticion(causa));
        }
    }
    if (!alguna) { return {}; }
    ContextoTls contexto = TomarContextoTlsPreparado(opciones.archivoCA);
    FalloHttp sinContexto;
    if (!contexto) { contexto = CrearContextoTls(opciones.archivoCA, sinContexto); }
    if (!contexto) {
        for (size_t i = 0; i < urls.size(); ++i) {
            if (pendiente[i]) { respuestas[i] = fallo(sinContexto); }
        }
        pendiente.assign(urls.size(), false);
    }
    return contexto;
}

}  // namespace

std::vector<RespuestaHttp> ObtenerVarios(const std::vector<QString>& urls, const OpcionesHttp& opciones)
{
    std::vector<Destino> destinos;
    std::vector<RespuestaHttp> respuestas;
    std::vector<bool> pendiente;
    const ContextoTls contexto = preparar(urls, opciones, destinos, respuestas, pendiente);
    if (!contexto) { return respuestas; }

    // One thread per request besides this one: each ends by its own deadline, so
    // waiting for all of them is bounded by the time-out.
    std::vector<std::thread> hilos;
    std::vector<size_t> enEsteHilo;
    for (size_t i = 0; i < urls.size(); ++i) {
        if (!pendiente[i]) { continue; }
        if (enEsteHilo.empty()) {
            enEsteHilo.push_back(i);
            continue;
        }
        try {
            hilos.emplace_back([&, i] { respuestas[i] = pedir(destinos[i], contexto.get(), opciones); });
        } catch (const std::system_error&) {
            enEsteHilo.push_back(i);  // no thread to spare: asked after the others, on this one
        }
    }
    for (size_t i : enEsteHilo) { respuestas[i] = pedir(destinos[i], contexto.get(), opciones); }
    for (std::thread& h : hilos) { h.join(); }
    return respuestas;
}

RespuestaHttp Obtener(const QString& url, const OpcionesHttp& opciones)
{
    return ObtenerVarios({url}, opciones).front();
}

std::vector<RespuestaHttp> ObtenerSecuencialSinReuso(const std::vector<QString>& urls, const OpcionesHttp& opciones)
{
    std::vector<RespuestaHttp> respuestas;
    for (const QString& url : urls) { respuestas.push_back(Obtener(url, opciones)); }
    return respuestas;
}
