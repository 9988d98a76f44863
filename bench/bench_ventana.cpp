// From launch to the rate window drawn on the screen, beside a bare Qt Widgets
// program that shows one label (ventana_minima, built with the benchmarks), the
// runs of both alternating, on an X server of its own (Xvfb). A window counts as
// drawn when the X server first reports damage to it (the program's first
// paint), watched through the DAMAGE extension; windows are told apart by title.
// Also reports when the first window of the program (whichever it is) was drawn.
// Usage: bench_ventana [runs=15]
#include "comun/proceso_medido.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

extern char** environ;

namespace {

double ahoraMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

[[noreturn]] void fallar(const char* texto)
{
    std::fprintf(stderr, "%s\n", texto);
    std::exit(1);
}

pid_t lanzar(const std::vector<std::string>& argumentos, const std::vector<std::string>& entorno,
             posix_spawn_file_actions_t* acciones = nullptr)
{
    std::vector<char*> argv;
    for (const auto& a : argumentos) { argv.push_back(const_cast<char*>(a.c_str())); }
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 || v.rfind("QT_QPA_", 0) == 0 ||
            v.rfind("COTIZACION_", 0) == 0 || v.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0) {
            continue;
        }
        variables.push_back(v);
    }
    variables.insert(variables.end(), entorno.begin(), entorno.end());
    std::vector<char*> envp;
    for (auto& v : variables) { envp.push_back(v.data()); }
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], acciones, nullptr, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    return pid;
}

// An X server of its own: Xvfb on the first free display, which it names.
struct ServidorX {
    pid_t pid = 0;
    std::string pantalla;

    ServidorX()
    {
        int tubo[2];
        if (pipe(tubo) != 0) { fallar("pipe"); }
        posix_spawn_file_actions_t acciones;
        posix_spawn_file_actions_init(&acciones);
        posix_spawn_file_actions_adddup2(&acciones, tubo[1], 3);
        pid = lanzar({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1024x768x24"}, {}, &acciones);
        posix_spawn_file_actions_destroy(&acciones);
        close(tubo[1]);
        char numero[32] = {};
        const ssize_t n = read(tubo[0], numero, sizeof numero - 1);
        close(tubo[0]);
        if (n <= 0) { fallar("Xvfb did not start"); }
        pantalla = ':' + std::string(numero, std::strcspn(numero, "\n"));
    }
    ~ServidorX()
    {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

class Observador {
public:
    explicit Observador(const std::string& pantalla)
    {
        c_ = xcb_connect(pantalla.c_str(), nullptr);
        if (xcb_connection_has_error(c_)) { fallar("cannot connect to the X server"); }
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c_, &xcb_damage_id);
        if (!damage || !damage->present) { fallar("the X server has no DAMAGE extension"); }
        primerEvento_ = damage->first_event;
        free(xcb_damage_query_version_reply(c_, xcb_damage_query_version(c_, 1, 1), nullptr));
        raiz_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const uint32_t mascara = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, raiz_, XCB_CW_EVENT_MASK, &mascara);
        xcb_flush(c_);
    }
    ~Observador() { xcb_disconnect(c_); }

    struct Tiempos {
        double primera = -1;  // the first window drawn
        double buscada = -1;  // the window with the title sought
    };

    // Waits until a window titled `titulo` is drawn; times from `inicio`.
    Tiempos esperar(const std::string& titulo, double inicio)
    {
        Tiempos t;
        pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
        while (t.buscada < 0) {
            xcb_generic_event_t* e = xcb_poll_for_event(c_);
            if (!e) {
                if (xcb_connection_has_error(c_)) { fallar("lost the X server"); }
                if (poll(&p, 1, 20000) <= 0) { fallar("no window was drawn within 20 s"); }
                continue;
            }
            const double ahora = ahoraMs();
            const uint8_t tipo = e->response_type & 0x7f;
            if (tipo == XCB_CREATE_NOTIFY) {
                const auto* creada = reinterpret_cast<xcb_create_notify_event_t*>(e);
                if (creada->parent == raiz_) {
                    xcb_damage_create(c_, xcb_generate_id(c_), creada->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                    xcb_flush(c_);
                }
            } else if (tipo == primerEvento_ + XCB_DAMAGE_NOTIFY) {
                const auto* dano = reinterpret_cast<xcb_damage_notify_event_t*>(e);
                if (t.primera < 0) { t.primera = ahora - inicio; }
                if (titulo == tituloDe(dano->drawable)) { t.buscada = ahora - inicio; }
            }
            free(e);
        }
        return t;
    }

    // Events left from a run that ended.
    void descartar()
    {
        xcb_flush(c_);
        usleep(100 * 1000);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) { free(e); }
    }

private:
    std::string tituloDe(xcb_window_t ventana)
    {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, ventana, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
        std::string nombre;
        if (r) {
            nombre.assign(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
            free(r);
        }
        return nombre;
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t raiz_ = 0;
    uint8_t primerEvento_ = 0;
};

struct Lado {
    const char* nombre;
    std::vector<std::string> argumentos, entorno;
    std::string titulo;
    std::vector<double> ventana, primera;
};

void medir(Lado& lado, Observador& x, const std::string& pantalla, bool anotar)
{
    std::vector<std::string> entorno = lado.entorno;
    entorno.push_back("DISPLAY=" + pantalla);
    entorno.push_back("QT_QPA_PLATFORM=xcb");
    // The same session bus for both: none (a bare X server has no bus to ask).
    entorno.push_back("DBUS_SESSION_BUS_ADDRESS=disabled:");
    const double inicio = ahoraMs();
    const pid_t pid = lanzar(lado.argumentos, entorno);
    const Observador::Tiempos t = x.esperar(lado.titulo, inicio);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    x.descartar();
    if (anotar) {
        lado.ventana.push_back(t.buscada);
        lado.primera.push_back(t.primera);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int veces = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    QTemporaryDir carpeta;
    const QString exe = carpeta.filePath(QStringLiteral("CotizacionAuto"));
    QFile::copy(QStringLiteral(COTIZACION_EXE_VENTANAS), exe);
    ServidorX servidor;
    Observador x(servidor.pantalla);

    // The service is never asked: nothing is fetched before the button is clicked.
    Lado programa{
        "CotizacionAuto, rate window",
        {texto(exe)},
        {"TEMP=" + texto(carpeta.path()), "TMP=" + texto(carpeta.path()), "COTIZACION_URLSERVICIO=https://127.0.0.1:9"},
        "Cotizacion Actual"};
    Lado minima{"bare Qt program, one label", {VENTANA_MINIMA}, {}, "Ventana minima"};

    // Warm-up: the database is created, the files are in the page cache.
    medir(programa, x, servidor.pantalla, false);
    medir(minima, x, servidor.pantalla, false);
    for (int i = 0; i < veces; ++i) {
        medir(programa, x, servidor.pantalla, true);
        medir(minima, x, servidor.pantalla, true);
    }
    const double mp = mediana(programa.ventana), mm = mediana(minima.ventana);
    std::printf("runs of each, alternating                %8d (medians, launch to the window drawn, Xvfb)\n", veces);
    std::printf("%-40s %8.1f ms (its first window drawn: %.1f ms)\n", programa.nombre, mp, mediana(programa.primera));
    std::printf("%-40s %8.1f ms\n", minima.nombre, mm);
    std::printf("ratio program / bare Qt program          %8.2f x (goal: at most 1.50)\n", mp / mm);
    return 0;
}
