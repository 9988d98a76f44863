// Wall time of the whole unattended run (process start to exit) against a local
// HTTPS server that delays each answer, beside:
//   - the limit: the same run against an undelayed server (start-up, one TLS
//     handshake, the database's own time) plus one delay (the slowest answer);
//   - a naive client: the three requests one after the other, a new connection
//     and a full handshake each.
// Usage: bench_desatendido [delay-ms=200] [runs=7]
#include "platform/http_cliente.h"
#include "support/servidor_https.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

std::map<QString, RutaPrueba> servicio()
{
    return {{QStringLiteral("/v1/dolares/oficial"), {200, QStringLiteral(R"({"venta": 1060.5})")}},
            {QStringLiteral("/v1/cotizaciones/eur"), {200, QStringLiteral(R"({"venta": 1234.5})")}},
            {QStringLiteral("/v1/cotizaciones/brl"), {200, QStringLiteral(R"({"venta": 190.25})")}}};
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs the program unattended `veces` times; returns the median wall time in ms.
double correrPrograma(const QString& exe, const QString& carpeta, const ServidorHttps& s, int veces)
{
    std::vector<double> tiempos;
    for (int i = 0; i < veces; ++i) {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.remove(QStringLiteral("DISPLAY"));
        e.insert(QStringLiteral("TEMP"), carpeta);
        e.insert(QStringLiteral("TMP"), carpeta);
        e.insert(QStringLiteral("COTIZACION_URLSERVICIO"), s.urlBase());
        e.insert(QStringLiteral("COTIZACION_ARCHIVOCA"), s.archivoCA());
        p.setProcessEnvironment(e);
        QElapsedTimer t;
        t.start();
        p.start(exe, {QStringLiteral("@ParametroAdicional=AUTO;")});
        p.waitForFinished(60000);
        tiempos.push_back(t.nsecsElapsed() / 1e6);
        if (p.exitCode() != 0) {
            std::fprintf(stderr, "the run failed: %s\n", p.readAllStandardError().constData());
            std::exit(1);
        }
    }
    return mediana(tiempos);
}

std::vector<QString> urls(const ServidorHttps& s)
{
    std::vector<QString> u;
    for (const auto& [ruta, r] : servicio()) { u.push_back(s.urlBase() + ruta); }
    return u;
}

double medirCliente(bool ingenuo, const ServidorHttps& s, int veces)
{
    OpcionesHttp o;
    o.archivoCA = s.archivoCA();
    std::vector<double> tiempos;
    for (int i = 0; i < veces; ++i) {
        QElapsedTimer t;
        t.start();
        const auto r = ingenuo ? obtenerSecuencialSinReuso(urls(s), o) : obtenerVarios(urls(s), o);
        tiempos.push_back(t.nsecsElapsed() / 1e6);
        for (const auto& x : r) {
            if (!x.ok) {
                std::fprintf(stderr, "request failed: %s\n", qPrintable(x.error));
                std::exit(1);
            }
        }
    }
    return mediana(tiempos);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int demora = argc > 1 ? std::atoi(argv[1]) : 200;
    const int veces = argc > 2 ? std::atoi(argv[2]) : 7;

    QTemporaryDir carpeta;
    const QString exe = carpeta.filePath(QStringLiteral("cotizacion-auto"));
    QFile::copy(QStringLiteral(COTIZACION_EXE), exe);

    ServidorHttps rapido(servicio(), 0);
    ServidorHttps lento(servicio(), demora);

    correrPrograma(exe, carpeta.path(), rapido, 1);  // creates the database; later runs only stamp
    const double sinDemora = correrPrograma(exe, carpeta.path(), rapido, veces);
    const auto antes = lento.estadisticas();
    const double conDemora = correrPrograma(exe, carpeta.path(), lento, veces);
    const auto despues = lento.estadisticas();
    const double limite = sinDemora + demora;
    const double clienteConcurrente = medirCliente(false, lento, veces);
    const double clienteIngenuo = medirCliente(true, lento, veces);

    std::printf("answer delay                         %8d ms\n", demora);
    std::printf("unattended run, undelayed server     %8.1f ms (start-up, handshake, database)\n", sinDemora);
    std::printf("limit (undelayed run + one delay)    %8.1f ms\n", limite);
    std::printf("unattended run, delayed server       %8.1f ms  = %.2f x the limit\n", conDemora, conDemora / limite);
    std::printf("naive run estimate                   %8.1f ms (undelayed run + 3 delays + 2 more handshakes)\n",
                sinDemora + 3.0 * demora + 2.0 * std::max(0.0, clienteIngenuo - 3.0 * demora) / 3.0);
    std::printf("three requests, concurrent client    %8.1f ms\n", clienteConcurrente);
    std::printf("three requests, naive client         %8.1f ms\n", clienteIngenuo);
    std::printf("TLS connections per run              %8.1f (resumed sessions: %d of %d)\n",
                double(despues.conexiones - antes.conexiones) / veces, despues.reanudadas - antes.reanudadas,
                despues.conexiones - antes.conexiones);
    return 0;
}
