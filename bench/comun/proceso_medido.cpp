/*
 * Runs a benchmarked command through the launcher named by MEDIR_PROCESO and reads back the
 * figures it writes beside the output file. It also holds small helpers for the benchmarks: the
 * median of a sample, QString to std::string, and the changing service's routes and addresses.
 * Every failure ends the whole benchmark instead of returning a partial Medida.
 */
#include "comun/proceso_medido.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Declared here because POSIX leaves it out of the headers; it is read to copy the benchmark's own
// environment.
extern char** environ;

namespace {

// Inherited variables that would change what is measured.
bool seHereda(const std::string& v)
{
    for (const char* prefijo : {"DISPLAY=", "WAYLAND_DISPLAY=", "SSL_CERT_FILE=", "SSL_CERT_DIR=", "COTIZACION_"}) {
        // rfind from position 0 tests for a prefix; the COTIZACION_ entry drops every program
        // setting, so only those in entorno reach the child.
        if (v.rfind(prefijo, 0) == 0) { return false; }
    }
    return true;
}

}  // namespace

Medida correrMedido(const std::vector<std::string>& argumentos, const std::vector<std::string>& entorno,
                    const std::string& salida)
{
    const std::string cifras = salida + ".medida";
    // The launcher's arguments are its result file (the output name plus .medida), then the
    // command and the command's own arguments.
    std::vector<char*> argv = {const_cast<char*>(MEDIR_PROCESO), const_cast<char*>(cifras.c_str())};
    for (const auto& a : argumentos) { argv.push_back(const_cast<char*>(a.c_str())); }
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e) {
        if (seHereda(*e)) { variables.emplace_back(*e); }
    }
    variables.insert(variables.end(), entorno.begin(), entorno.end());
    std::vector<char*> envp;
    for (auto& v : variables) { envp.push_back(v.data()); }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 1, salida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // fd 1 is opened on the output file, truncated, mode 0600, and then copied onto fd 2, so both
    // streams land in the same file.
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
    // The third field, the command's exit status, is matched only so that a truncated figures file
    // fails this check.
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
    // For an even count the upper middle is taken: {4, 1, 3, 2} sorts to 1 2 3 4, and index 4/2 =
    // 2 gives 3.
    return v[v.size() / 2];
}

std::string texto(const QString& q) { return q.toStdString(); }

std::map<QString, RutaPrueba> servicioQueCambia()
{
    auto ruta = [](const char* primero, const char* segundo) {
        RutaPrueba r;
        r.cuerposEnTurno = {QString::fromLatin1(primero), QString::fromLatin1(segundo)};
        return r;
    };
    return {{QStringLiteral("/v1/dolares/oficial"), ruta(R"({"venta": 1060.5})", R"({"venta": 1061.5})")},
            {QStringLiteral("/v1/cotizaciones/eur"), ruta(R"({"venta": 1234.5})", R"({"venta": 1235.5})")},
            {QStringLiteral("/v1/cotizaciones/brl"), ruta(R"({"venta": 190.25})", R"({"venta": 190.5})")}};
}

std::vector<std::string> direccionesServicio(const ServidorHttps& s)
{
    // These are listed in this order, not in the std::map's sorted key order (brl, eur, oficial).
    return {texto(s.urlBase() + QStringLiteral("/v1/dolares/oficial")),
            texto(s.urlBase() + QStringLiteral("/v1/cotizaciones/eur")),
            texto(s.urlBase() + QStringLiteral("/v1/cotizaciones/brl"))};
}
