// The unattended run when the service is slow to answer, against the floor that
// no run can beat, measured in the same run: the answer delay, plus one TLS
// handshake and request on an undelayed server, plus the recording's database
// work (the transaction that reads today's latest row and records a new one,
// through the program's own driver on a copy of its database). Beside it,
// `curl --parallel` fetching the three delayed answers alone, timed the same way
// (process start to exit), and the same run against the undelayed server. The
// runs of every kind alternate. Every run records a row (the prices change).
// Usage: bench_desatendido [delay-ms=200] [runs=15]
#include "app/fecha_servidor.h"
#include "app/obtener_cotizacion.h"
#include "comun/programa_desplegado.h"
#include "data/bloqueo_grabacion.h"
#include "data/contexto.h"
#include "http/http_cliente.h"
#include "platform/regional.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The recording's database work once, in ms: what the program does once the answers are in.
double grabarUnaFila(Contexto& ctx, int vuelta)
{
    const Moneda dolar = Moneda::desdeUnidades(10'605'000 + vuelta);
    QElapsedTimer t;
    t.start();
    Conexion& conexion = ctx.sesion().conexion();
    BloqueoGrabacion bloqueo(conexion);
    const auto hoy = conexion.abrirRecordset(sentenciaCotizacionesDeHoy(FechaServidor(ctx).aDdMmAaaa()),
                                             cursor::SoloAdelante, bloqueo::SoloLectura, 1);
    grabarFilaCotizacion(ctx, dolar, Moneda::desdeUnidades(12'345'000), Moneda::desdeUnidades(1'902'500), {});
    bloqueo.confirmar();
    return t.nsecsElapsed() / 1e6;
}

// One request on a new connection (TCP, full TLS handshake, answer), in ms.
double unSaludo(const ServidorHttps& s)
{
    OpcionesHttp o;
    o.archivoCA = s.archivoCA();
    QElapsedTimer t;
    t.start();
    const RespuestaHttp r = Obtener(QString::fromStdString(direccionesServicio(s).front()), o);
    const double ms = t.nsecsElapsed() / 1e6;
    if (!r.ok) {
        std::fprintf(stderr, "request failed: %s\n", qPrintable(r.error));
        std::exit(1);
    }
    return ms;
}

double clienteIngenuo(const ServidorHttps& s)
{
    OpcionesHttp o;
    o.archivoCA = s.archivoCA();
    std::vector<QString> urls;
    for (const std::string& u : direccionesServicio(s)) { urls.push_back(QString::fromStdString(u)); }
    QElapsedTimer t;
    t.start();
    obtenerSecuencialSinReuso(urls, o);
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int demora = argc > 1 ? std::atoi(argv[1]) : 200;
    const int veces = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;

    const ProgramaDesplegado desplegado;
    const QTemporaryDir& carpeta = desplegado.carpeta;
    const std::string& salida = desplegado.salida;

    ServidorHttps rapido(servicioQueCambia(), 0);
    ServidorHttps lento(servicioQueCambia(), demora);
    auto entorno = [&](const ServidorHttps& s) { return desplegado.entorno(s); };
    const std::vector<std::string>& programa = desplegado.lineaDesatendida;
    std::vector<std::string> curl = {
        "/usr/bin/curl", "--parallel", "--silent", "--show-error", "--fail", "--cacert", texto(lento.archivoCA())};
    for (const std::string& url : direccionesServicio(lento)) { curl.push_back(url); }

    // Warm-up: creates the database; then its copy, where the floor's recording is measured.
    correrMedido(programa, entorno(rapido), salida);
    correrMedido(curl, {}, salida);
    const QString medida = carpeta.filePath(QStringLiteral("medida"));
    QDir().mkpath(medida);
    QFile::copy(carpeta.filePath(QStringLiteral("cotizaciones.sqlite")),
                medida + QStringLiteral("/cotizaciones.sqlite"));
    qputenv("TEMP", medida.toUtf8());
    Contexto ctx(medida + u'/', nullptr, regionalEspanolArgentina());
    ctx.sesion().BaseDatos = QStringLiteral("cotizaciones");
    ctx.sesion().Conectar(false, 3, QString(), true, true);
    grabarUnaFila(ctx, 0);
    unSaludo(rapido);

    std::vector<double> conDemora, sinDemora, soloCurl, saludo, base, piso, ingenuo;
    for (int i = 0; i < veces; ++i) {
        conDemora.push_back(correrMedido(programa, entorno(lento), salida).ms);
        soloCurl.push_back(correrMedido(curl, {}, salida).ms);
        sinDemora.push_back(correrMedido(programa, entorno(rapido), salida).ms);
        saludo.push_back(unSaludo(rapido));
        base.push_back(grabarUnaFila(ctx, i + 1));
        piso.push_back(demora + saludo.back() + base.back());
    }
    for (int i = 0; i < std::min(veces, 5); ++i) { ingenuo.push_back(clienteIngenuo(lento)); }

    const double mc = mediana(conDemora), mp = mediana(piso), mcurl = mediana(soloCurl);
    std::printf("answer delay                              %8d ms, %d runs of each kind, alternating (medians)\n",
                demora, veces);
    std::printf("  one handshake and request, undelayed    %8.1f ms\n", mediana(saludo));
    std::printf("  the recording's database work           %8.1f ms\n", mediana(base));
    std::printf("floor (delay + handshake + database)      %8.1f ms\n", mp);
    std::printf("unattended run, delayed server            %8.1f ms  = %.2f x the floor (goal: at most 1.30)\n", mc,
                mc / mp);
    std::printf("curl --parallel alone, delayed server     %8.1f ms  = %.2f x the floor\n", mcurl, mcurl / mp);
    std::printf("ratio program / curl alone                %8.2f x\n", mc / mcurl);
    std::printf("unattended run, undelayed server          %8.1f ms\n", mediana(sinDemora));
    std::printf("three requests in turn, naive client      %8.1f ms (in process, a connection each)\n",
                mediana(ingenuo));
    return 0;
}
