#include "platform/pantalla.h"

#include <QByteArray>
#include <QtGlobal>

#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstring>
#endif

#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
namespace {

// The Wayland compositor listens on $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY (or on the
// variable's own path when it is absolute).
bool waylandResponde()
{
    const QByteArray nombre = qgetenv("WAYLAND_DISPLAY");
    if (nombre.isEmpty()) { return false; }
    QByteArray ruta = nombre;
    if (!nombre.startsWith('/')) {
        const QByteArray carpeta = qgetenv("XDG_RUNTIME_DIR");
        if (carpeta.isEmpty()) { return false; }
        ruta = carpeta + '/' + nombre;
    }
    sockaddr_un direccion{};
    direccion.sun_family = AF_UNIX;
    if (ruta.size() >= static_cast<qsizetype>(sizeof(direccion.sun_path))) { return false; }
    std::memcpy(direccion.sun_path, ruta.constData(), static_cast<size_t>(ruta.size()));
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) { return false; }
    const bool conectado = ::connect(s, reinterpret_cast<const sockaddr*>(&direccion), sizeof(direccion)) == 0;
    ::close(s);
    return conectado;
}

// The X server accepts the client (its socket answers and the authorisation
// holds): asked through libxcb, the library Qt's X platform uses, loaded only
// here so that the program does not depend on it.
bool xResponde()
{
    if (qgetenv("DISPLAY").isEmpty()) { return false; }
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb) { return false; }
    using Conectar = void* (*)(const char*, int*);
    using TieneError = int (*)(void*);
    using Desconectar = void (*)(void*);
    auto conectar = reinterpret_cast<Conectar>(dlsym(xcb, "xcb_connect"));
    auto tieneError = reinterpret_cast<TieneError>(dlsym(xcb, "xcb_connection_has_error"));
    auto desconectar = reinterpret_cast<Desconectar>(dlsym(xcb, "xcb_disconnect"));
    bool responde = false;
    if (conectar && tieneError && desconectar) {
        void* conexion = conectar(nullptr, nullptr);
        // xcb_connect never returns null: a failed connection is an error object.
        responde = conexion && tieneError(conexion) == 0;
        if (conexion) { desconectar(conexion); }
    }
    dlclose(xcb);
    return responde;
}

}  // namespace
#endif

PantallaAlcanzable pantallaAlcanzable()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return PantallaAlcanzable::WaylandYX;
#else
    const QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
    if (plataforma.startsWith("offscreen") || plataforma.startsWith("minimal")) { return PantallaAlcanzable::Ninguna; }
    const bool wayland = waylandResponde();
    const bool x = xResponde();
    if (wayland && x) { return PantallaAlcanzable::WaylandYX; }
    if (wayland) { return PantallaAlcanzable::Wayland; }
    return x ? PantallaAlcanzable::X : PantallaAlcanzable::Ninguna;
#endif
}

void elegirPlataformaQt(PantallaAlcanzable pantalla)
{
    if (!qgetenv("QT_QPA_PLATFORM").isEmpty()) { return; }
    if (pantalla == PantallaAlcanzable::Wayland) { qputenv("QT_QPA_PLATFORM", "wayland"); }
    if (pantalla == PantallaAlcanzable::X) { qputenv("QT_QPA_PLATFORM", "xcb"); }
}
