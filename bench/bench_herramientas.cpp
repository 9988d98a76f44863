// The whole unattended run beside the shell tools that do the same job: the same
// three requests made by `curl --parallel` and one `sqlite3` insert, against the
// local HTTPS test server with undelayed answers, in one run. Reports the medians,
// their ratio (the goal: at most 1.3, libcurl's own loading being the price of a
// maintained HTTPS client), each side's peak memory and the libraries
// the program loads (none of Qt Gui or Widgets without a display).
// Usage: bench_herramientas [runs=7]
#include "support/servidor_https.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::map<QString, RutaPrueba> servicio()
{
    return {{QStringLiteral("/v1/dolares/oficial"), {200, QStringLiteral(R"({"venta": 1060.5})")}},
            {QStringLiteral("/v1/cotizaciones/eur"), {200, QStringLiteral(R"({"venta": 1234.5})")}},
            {QStringLiteral("/v1/cotizaciones/brl"), {200, QStringLiteral(R"({"venta": 190.25})")}}};
}

struct Medida {
    double ms = 0;
    long picoKb = 0;  // peak resident memory of the child
};

// Runs one command to its end with the given extra environment; its standard
// output and error go to `salida` (a file) so that they cost what a pipe would.
// The small launcher medir_proceso starts it and measures its time and its own
// peak memory: a child spawned from this process would report this process's peak.
Medida correr(const std::vector<std::string>& argumentos, const std::vector<std::string>& entorno,
              const std::string& salida)
{
    const std::string cifras = salida + ".medida";
    std::vector<char*> argv = {const_cast<char*>(MEDIR_PROCESO), const_cast<char*>(cifras.c_str())};
    for (const auto& a : argumentos) { argv.push_back(const_cast<char*>(a.c_str())); }
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0) { continue; }
        variables.push_back(v);
    }
    variables.insert(variables.end(), entorno.begin(), entorno.end());
    std::vector<char*> envp;
    for (auto& v : variables) { envp.push_back(v.data()); }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 1, salida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&acciones, 1, 2);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &acciones, nullptr, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int estado = 0;
    waitpid(pid, &estado, 0);
    posix_spawn_file_actions_destroy(&acciones);
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
        std::fprintf(stderr, "%s failed (status %d); see %s\n", argumentos[0].c_str(), WEXITSTATUS(estado),
                     salida.c_str());
        std::exit(1);
    }
    Medida m;
    int codigo = 0;
    std::FILE* f = std::fopen(cifras.c_str(), "r");
    if (!f || std::fscanf(f, "%lf %ld %d", &m.ms, &m.picoKb, &codigo) != 3) {
        std::fprintf(stderr, "no figures from %s\n", MEDIR_PROCESO);
        std::exit(1);
    }
    std::fclose(f);
    return m;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string texto(const QString& q) { return q.toStdString(); }

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int veces = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    // The program for schedulers as it is deployed: the executable in its folder,
    // the embedded database beside it.
    QTemporaryDir carpeta;
    const QString exe = carpeta.filePath(QStringLiteral("cotizacion-auto"));
    QFile::copy(QStringLiteral(COTIZACION_EXE), exe);
    const std::string salida = texto(carpeta.filePath(QStringLiteral("salida.txt")));

    ServidorHttps s(servicio(), 0);
    const std::vector<std::string> entornoPrograma = {"TEMP=" + texto(carpeta.path()), "TMP=" + texto(carpeta.path()),
                                                      "COTIZACION_URLSERVICIO=" + texto(s.urlBase()),
                                                      "COTIZACION_ARCHIVOCA=" + texto(s.archivoCA())};
    const std::vector<std::string> programa = {texto(exe), "@ParametroAdicional=AUTO;"};

    const std::string baseHerramientas = texto(carpeta.filePath(QStringLiteral("herramientas.sqlite")));
    const std::vector<std::string> curl = {"/usr/bin/curl",
                                           "--parallel",
                                           "--silent",
                                           "--show-error",
                                           "--fail",
                                           "--cacert",
                                           texto(s.archivoCA()),
                                           texto(s.urlBase() + QStringLiteral("/v1/dolares/oficial")),
                                           texto(s.urlBase() + QStringLiteral("/v1/cotizaciones/eur")),
                                           texto(s.urlBase() + QStringLiteral("/v1/cotizaciones/brl"))};
    const std::vector<std::string> sqlite = {
        "/usr/bin/sqlite3", baseHerramientas,
        "CREATE TABLE IF NOT EXISTS TA_COTIZACION (ID INTEGER PRIMARY KEY, FECHA_HORA TEXT, MONEDA2 TEXT, "
        "MONEDA3 TEXT, MONEDA4 TEXT); INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2, MONEDA3, MONEDA4) "
        "VALUES (datetime('now','localtime'), '1060.5', '1234.5', '190.25');"};

    // Warm-up: the database is created, the files are in the page cache.
    correr(programa, entornoPrograma, salida);
    correr(curl, {}, salida);
    correr(sqlite, {}, salida);

    std::vector<double> tPrograma, tPar;
    long picoPrograma = 0, picoCurl = 0, picoSqlite = 0;
    for (int i = 0; i < veces; ++i) {
        const Medida p = correr(programa, entornoPrograma, salida);
        const Medida c = correr(curl, {}, salida);
        const Medida q = correr(sqlite, {}, salida);
        tPrograma.push_back(p.ms);
        tPar.push_back(c.ms + q.ms);
        picoPrograma = std::max(picoPrograma, p.picoKb);
        picoCurl = std::max(picoCurl, c.picoKb);
        picoSqlite = std::max(picoSqlite, q.picoKb);
    }

    // The libraries the loader maps for one run (LD_DEBUG starts each once).
    std::vector<std::string> entornoLibs = entornoPrograma;
    entornoLibs.push_back("LD_DEBUG=libs");
    correr(programa, entornoLibs, salida);
    QFile registro(QString::fromStdString(salida));
    registro.open(QIODevice::ReadOnly);
    int bibliotecas = 0;
    bool gui = false;
    for (const QByteArray& linea : registro.readAll().split('\n')) {
        if (!linea.contains("calling init:")) { continue; }
        ++bibliotecas;
        if (linea.contains("libQt6Gui") || linea.contains("libQt6Widgets")) { gui = true; }
    }

    const double mp = mediana(tPrograma), mh = mediana(tPar);
    std::printf("runs                                       %8d (medians, undelayed answers)\n", veces);
    std::printf("unattended run (program)                   %8.1f ms, peak %ld KiB\n", mp, picoPrograma);
    std::printf("curl --parallel (3 requests) + sqlite3     %8.1f ms, peak %ld / %ld KiB\n", mh, picoCurl, picoSqlite);
    std::printf("ratio program / shell tools                %8.2f x (goal: at most 1.30)\n", mp / mh);
    std::printf("libraries loaded by the program            %8d (Qt Gui or Widgets among them: %s)\n", bibliotecas,
                gui ? "YES" : "no");
    return 0;
}
