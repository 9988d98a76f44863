#include "platform/pantalla.h"

#include <QByteArray>
#include <QtGlobal>

bool HayPantalla()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true;
#else
    const QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
    if (plataforma.startsWith("offscreen") || plataforma.startsWith("minimal")) { return false; }
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
#endif
}

void UsarPlataformaSinPantalla() { qputenv("QT_QPA_PLATFORM", "offscreen"); }
