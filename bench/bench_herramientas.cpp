// The whole unattended run beside the shell tools that do the same job: the same
// three requests made by `curl --parallel` and one `sqlite3` insert, against the
// local HTTPS test server with undelayed answers, in one run, the runs of each
// side alternating. Every run records a row (the service's prices change from one
// run to the next), as the tools always insert one.
//
// Twice: trusting a one-certificate file (ArchivoCA; curl --cacert), and trusting
// the system's store. The test server's certificate is not in the system's store,
// so the store is copied with it added: its bundle (what curl reads by default,
// and the program through SSL_CERT_FILE) and its hashed folder (what curl also
// looks in, and all the program reads with ArchivoCA empty). Reports the medians,
// their ratios against the goals, each side's peak memory and the libraries the
// program loads (none of Qt Gui or Widgets).
// Usage: bench_herramientas [runs=15]
#include "comun/programa_desplegado.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

const QString BundleSistema = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
const QString CarpetaSistema = QStringLiteral("/etc/ssl/certs");

// The system's store with `ca` added, in `carpeta`: "almacen.crt" (the bundle)
// and "almacen/" (the hashed folder). False when this system has no such store.
bool copiarAlmacenConPrueba(const QString& carpeta, const QString& ca)
{
    QFile bundle(BundleSistema), prueba(ca), copia(carpeta + QStringLiteral("/almacen.crt"));
    if (!bundle.open(QIODevice::ReadOnly) || !prueba.open(QIODevice::ReadOnly) || !copia.open(QIODevice::WriteOnly)) {
        return false;
    }
    copia.write(bundle.readAll() + '\n' + prueba.readAll());
    copia.close();
    const QString hashes = carpeta + QStringLiteral("/almacen");
    QDir().mkpath(hashes);
    const QDir sistema(CarpetaSistema);
    for (const QString& pem : sistema.entryList({QStringLiteral("*.pem")}, QDir::Files)) {
        QFile::link(sistema.filePath(pem), hashes + u'/' + pem);
    }
    QFile::copy(ca, hashes + QStringLiteral("/prueba.pem"));
    return QProcess::execute(QStringLiteral("openssl"), {QStringLiteral("rehash"), hashes}) == 0;
}

struct Lado {
    const char* nombre;
    std::vector<std::string> argumentos, entorno;
    std::vector<double> ms;
    long picoKb = 0;
};

void medir(Lado& lado, const std::string& salida)
{
    const Medida m = correrMedido(lado.argumentos, lado.entorno, salida);
    lado.ms.push_back(m.ms);
    lado.picoKb = std::max(lado.picoKb, m.picoKb);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int veces = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    const ProgramaDesplegado desplegado;
    const QTemporaryDir& carpeta = desplegado.carpeta;
    const std::string& salida = desplegado.salida;

    ServidorHttps s(servicioQueCambia(), 0);
    const bool conSistema = copiarAlmacenConPrueba(carpeta.path(), s.archivoCA());
    const std::string bundle = texto(carpeta.filePath(QStringLiteral("almacen.crt")));
    const std::string hashes = texto(carpeta.filePath(QStringLiteral("almacen")));

    const std::vector<std::string> entorno = desplegado.entorno(s, false);
    auto con = [&](std::vector<std::string> extra) {
        extra.insert(extra.begin(), entorno.begin(), entorno.end());
        return extra;
    };
    const std::vector<std::string>& programa = desplegado.lineaDesatendida;
    std::vector<std::string> curl = {"/usr/bin/curl", "--parallel", "--silent", "--show-error", "--fail"};
    for (const std::string& url : direccionesServicio(s)) { curl.push_back(url); }
    auto curlCon = [&](std::vector<std::string> confianza) {
        std::vector<std::string> c = curl;
        c.insert(c.begin() + 5, confianza.begin(), confianza.end());
        return c;
    };
    const std::string baseHerramientas = texto(carpeta.filePath(QStringLiteral("herramientas.sqlite")));
    const std::vector<std::string> sqlite = {
        "/usr/bin/sqlite3", baseHerramientas,
        "CREATE TABLE IF NOT EXISTS TA_COTIZACION (ID INTEGER PRIMARY KEY, FECHA_HORA TEXT, MONEDA2 TEXT, "
        "MONEDA3 TEXT, MONEDA4 TEXT); INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2, MONEDA3, MONEDA4) "
        "VALUES (datetime('now','localtime'), '1060.5', '1234.5', '190.25');"};

    Lado programaArchivo{"program, one-certificate file", programa,
                         con({"COTIZACION_ARCHIVOCA=" + texto(s.archivoCA())})};
    Lado curlArchivo{"curl --parallel, one-certificate file", curlCon({"--cacert", texto(s.archivoCA())}), {}};
    Lado programaCarpeta{"program, system store (ArchivoCA empty)", programa, con({"SSL_CERT_DIR=" + hashes})};
    Lado programaBundle{"program, system store as a bundle (SSL_CERT_FILE)", programa,
                        con({"SSL_CERT_FILE=" + bundle})};
    Lado curlSistema{"curl --parallel, system store", curlCon({"--cacert", bundle, "--capath", hashes}), {}};
    Lado insercion{"sqlite3, one insert", sqlite, {}};
    std::vector<Lado*> lados = {&programaArchivo, &curlArchivo, &insercion};
    if (conSistema) { lados.insert(lados.end(), {&programaCarpeta, &curlSistema, &programaBundle}); }

    // Warm-up: the database is created, the files are in the page cache.
    for (Lado* l : lados) { correrMedido(l->argumentos, l->entorno, salida); }
    for (int i = 0; i < veces; ++i) {
        for (Lado* l : lados) { medir(*l, salida); }
    }

    // The libraries the loader maps for one run (LD_DEBUG starts each once).
    std::vector<std::string> entornoLibs = programaArchivo.entorno;
    entornoLibs.push_back("LD_DEBUG=libs");
    correrMedido(programa, entornoLibs, salida);
    QFile registro(QString::fromStdString(salida));
    registro.open(QIODevice::ReadOnly);
    int bibliotecas = 0;
    bool gui = false;
    for (const QByteArray& linea : registro.readAll().split('\n')) {
        if (!linea.contains("calling init:")) { continue; }
        ++bibliotecas;
        if (linea.contains("libQt6Gui") || linea.contains("libQt6Widgets")) { gui = true; }
    }

    std::printf(
        "runs of each, alternating                          %8d (medians, undelayed answers, "
        "each program run records a row)\n",
        veces);
    for (const Lado* l : lados) { std::printf("%-52s %8.1f ms, peak %ld KiB\n", l->nombre, mediana(l->ms), l->picoKb); }
    const double sqliteMs = mediana(insercion.ms);
    const double parArchivo = mediana(curlArchivo.ms) + sqliteMs;
    std::printf("ratio program / (curl + sqlite3), one-cert. file    %8.2f x (goal: at most 1.30)\n",
                mediana(programaArchivo.ms) / parArchivo);
    if (conSistema) {
        const double parSistema = mediana(curlSistema.ms) + sqliteMs;
        std::printf("ratio program / (curl + sqlite3), system store      %8.2f x (goal: at most 0.60)\n",
                    mediana(programaCarpeta.ms) / parSistema);
        std::printf("  the same, the program reading the bundle           %8.2f x\n",
                    mediana(programaBundle.ms) / parSistema);
    } else {
        std::printf("system store                                       not measured: no %s\n",
                    qPrintable(BundleSistema));
    }
    std::printf("libraries loaded by the program                    %8d (Qt Gui or Widgets among them: %s)\n",
                bibliotecas, gui ? "YES" : "no");
    return 0;
}
