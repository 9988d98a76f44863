#pragma once
// The desktop's session bus (D-Bus), which Qt asks for while the application
// starts (input methods, the desktop theme, accessibility).
#include <QString>

// Where libdbus looks for a session bus when none is named, and what it runs to
// find or start one.
struct LugaresBusSesion {
    QString carpetaEjecucion;                                   // XDG_RUNTIME_DIR: its socket "bus"
    QString lanzador = QStringLiteral("/usr/bin/dbus-launch");  // the "autolaunch" helper
};

// When no session bus can be reached (no DBUS_SESSION_BUS_ADDRESS, no socket
// "bus" in XDG_RUNTIME_DIR and no dbus-launch to find or start one), names the
// bus as absent. libdbus would otherwise fork the whole process to run a
// dbus-launch that is not there, which costs about 15 ms before the first window
// on a bare X server; with it absent Qt goes on at once, as it does after that
// failed attempt. Returns whether it did.
bool descartarBusSesionInalcanzable(const LugaresBusSesion& lugares);

// The same with this process's XDG_RUNTIME_DIR.
bool descartarBusSesionInalcanzable();
