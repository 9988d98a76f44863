#pragma once
// A local HTTPS server for tests and benchmarks: runs tests/support/servidor_https.py
// on 127.0.0.1 with a throw-away certificate (made with the openssl command into a
// temporary folder, valid for 127.0.0.1 and localhost) and stops it on destruction.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <memory>

// The answer of one path.
struct RutaPrueba {
    int estado = 200;
    QString cuerpo;
    int demoraMs = 0;            // wait before answering, on top of the server's delay
    bool colgada = false;        // never answers: for time-out tests
    bool sinLongitud = false;    // no Content-Length: the body ends when the connection closes
    QString ecoCabecera;         // when set: 200 with the value of this request header as the body
    QStringList cuerposEnTurno;  // when set: these bodies in turn, one per request, instead of `cuerpo`
    QString cruda;               // when set: written as it is instead of an HTTP answer, then the connection closes
};

struct EstadisticasServidor {
    int conexiones = 0;          // TLS connections that carried requests
    int reanudadas = 0;          // of those, how many resumed an earlier TLS session
    int peticiones = 0;          // requests served (the statistics' own excluded)
    int handshakesFallidos = 0;  // clients that gave up during the TLS handshake
    int simultaneas = 0;         // the most requests being answered at the same moment
};

// The server's certificate: its own, self-signed; or one signed by an
// intermediate CA that a root signs, sent with the intermediate as servers do.
enum class CertificadoServidor { Propio, Cadena };

class ServidorHttps {
public:
    // Starts the server and returns once it listens. Throws std::runtime_error
    // when the certificate cannot be made or the server does not start.
    // cerrarTrasSaludo: every connection is closed right after its TLS handshake.
    explicit ServidorHttps(std::map<QString, RutaPrueba> rutas, int demoraMs = 0, bool cerrarTrasSaludo = false,
                           CertificadoServidor certificado = CertificadoServidor::Propio);
    ~ServidorHttps();
    ServidorHttps(const ServidorHttps&) = delete;
    ServidorHttps& operator=(const ServidorHttps&) = delete;

    QString urlBase() const;    // "https://127.0.0.1:PORT"
    QString archivoCA() const;  // the server's own certificate, or the root of its chain: trust this file to reach it
    QString archivoIntermedio() const;  // with CertificadoServidor::Cadena: the intermediate CA alone
    QString archivoHoja() const;        // the server's certificate alone
    int puerto() const { return puerto_; }

    // Counters read from the server (the query itself is not counted).
    EstadisticasServidor estadisticas() const;
    int conexiones() const { return estadisticas().conexiones; }

    // Another self-signed certificate for the same names, which this server does
    // not use: a client that trusts only this file must refuse the server.
    QString archivoCAAjeno();

private:
    QTemporaryDir carpeta_;
    QProcess proceso_;
    int puerto_ = 0;
    CertificadoServidor certificado_;
};

// A port on 127.0.0.1 where nothing listens: the socket is bound but never
// listens, so connections are refused and no other program can take the port
// while this object lives.
class PuertoCerrado {
public:
    PuertoCerrado();
    ~PuertoCerrado();
    PuertoCerrado(const PuertoCerrado&) = delete;
    PuertoCerrado& operator=(const PuertoCerrado&) = delete;
    int puerto() const { return puerto_; }

private:
    int descriptor_ = -1;
    int puerto_ = 0;
};

// Starts tests/support/<guion> with python3 and returns the port it listens on
// (the first line it writes). Throws std::runtime_error when it does not start.
int iniciarGuionPython(QProcess& proceso, const QString& guion, const QStringList& argumentos);

// Makes a self-signed certificate and key for 127.0.0.1 and localhost, valid for
// ten years, in `carpeta` as <nombre>.pem and <nombre>.key. Throws on failure.
void crearCertificadoPrueba(const QString& carpeta, const QString& nombre);

// A self-signed server certificate for `sujeto` alone (no host name), as SQL Server
// makes for itself, in `carpeta` as <nombre>.pem and <nombre>.key. Throws on failure.
void crearAutofirmadoPrueba(const QString& carpeta, const QString& nombre, const QString& sujeto);

// A CA for tests in `carpeta` as <nombre>.pem and <nombre>.key. Throws on failure.
void crearCAPrueba(const QString& carpeta, const QString& nombre, const QString& sujeto);

// <nombre>.pem and <nombre>.key in `carpeta`, for `sujeto`, signed by the CA
// <firmante>.pem/.key of the same folder, with `extensiones` (openssl's
// extension-file lines). Throws on failure.
void firmarCertificadoPrueba(const QString& carpeta, const QString& nombre, const QString& sujeto,
                             const QString& firmante, const QString& extensiones);
