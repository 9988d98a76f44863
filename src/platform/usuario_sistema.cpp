/*
 * Names the effective user's account from the password database on Unix; empty elsewhere or on
 * failure.
 */
#include "platform/usuario_sistema.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

QString nombreUsuarioSistema()
{
#ifdef Q_OS_UNIX
    if (const passwd* pw = getpwuid(geteuid())) { return QString::fromLocal8Bit(pw->pw_name); }
#endif
    return QString();
}
