/*
 * Loads libcurl at run time with dlopen and fills a FuncionesCurl table by looking up each entry
 * point by name. libcurl() runs the load once per process through a function-local static. Every
 * call then returns the same table, or null with the stored cause. A missing library, a missing
 * function or a failed global start is kept as error text, so the same failure is reported on each
 * later call and the load is never retried.
 */
#include "platform/biblioteca_curl.h"

#include <dlfcn.h>

namespace {

struct Carga {
    // Value-initialised, so every pointer not yet looked up stays null.
    FuncionesCurl funciones{};
    QString error;  // empty when loaded and set up
};

// Each function by name; the first that is missing ends the load.
template <typename Puntero>
bool buscar(void* biblioteca, const char* nombre, Puntero& destino, QString& error)
{
    // The void pointer from dlsym is cast to the destination's own function-pointer type, deduced
    // as Puntero.
    destino = reinterpret_cast<Puntero>(dlsym(biblioteca, nombre));
    if (!destino) {
        error = QStringLiteral("%1 no tiene la función %2 (se necesita libcurl 7.85 o posterior)")
                    .arg(QLatin1String(ArchivoLibcurl), QLatin1String(nombre));
    }
    return destino != nullptr;
}

Carga cargar()
{
    Carga c;
    // Never unloaded: its handles and threads may outlive any one request.
    void* biblioteca = dlopen(ArchivoLibcurl, RTLD_LAZY | RTLD_LOCAL);
    if (!biblioteca) {
        c.error = QStringLiteral("no se pudo cargar %1: %2")
                      .arg(QLatin1String(ArchivoLibcurl), QString::fromLocal8Bit(dlerror()));
        return c;
    }
    FuncionesCurl& f = c.funciones;
    decltype(&curl_global_init) globalInit = nullptr;
    // The && chain stops at the first name not found, and that name's message stays in c.error.
    const bool completa = buscar(biblioteca, "curl_global_init", globalInit, c.error) &&
                          buscar(biblioteca, "curl_easy_init", f.easyInit, c.error) &&
                          buscar(biblioteca, "curl_easy_cleanup", f.easyCleanup, c.error) &&
                          buscar(biblioteca, "curl_easy_setopt", f.easySetopt, c.error) &&
                          buscar(biblioteca, "curl_easy_getinfo", f.easyGetinfo, c.error) &&
                          buscar(biblioteca, "curl_easy_perform", f.easyPerform, c.error) &&
                          buscar(biblioteca, "curl_easy_strerror", f.easyStrerror, c.error) &&
                          buscar(biblioteca, "curl_multi_init", f.multiInit, c.error) &&
                          buscar(biblioteca, "curl_multi_cleanup", f.multiCleanup, c.error) &&
                          buscar(biblioteca, "curl_multi_add_handle", f.multiAddHandle, c.error) &&
                          buscar(biblioteca, "curl_multi_remove_handle", f.multiRemoveHandle, c.error) &&
                          buscar(biblioteca, "curl_multi_perform", f.multiPerform, c.error) &&
                          buscar(biblioteca, "curl_multi_poll", f.multiPoll, c.error) &&
                          buscar(biblioteca, "curl_multi_wakeup", f.multiWakeup, c.error) &&
                          buscar(biblioteca, "curl_multi_info_read", f.multiInfoRead, c.error) &&
                          buscar(biblioteca, "curl_multi_strerror", f.multiStrerror, c.error);
    // curl_global_init runs only after every function is found. If it fails, the table stays
    // filled, but the error text makes libcurl() return null.
    if (completa && globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        c.error = QStringLiteral("no se pudo iniciar libcurl (curl_global_init)");
    }
    return c;
}

}  // namespace

const FuncionesCurl* libcurl(QString* error)
{
    // Loaded once, whatever thread gets there first; the others wait for it.
    static const Carga carga = cargar();
    // A non-empty error means the table cannot be used. The cause is copied out only when the
    // caller asked for it.
    if (!carga.error.isEmpty()) {
        if (error) { *error = carga.error; }
        return nullptr;
    }
    return &carga.funciones;
}
