#include "platform/proceso_protegido.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdlib>
#include <cstring>

#ifndef _WIN32
#include <sys/resource.h>
#endif

bool desactivarVolcadosDeMemoria()
{
#ifdef _WIN32
    return true;  // Windows writes no core file; a crash dump needs a debugger or WER's own setting
#else
    // Already off (LimitCORE=0 of the systemd unit): nothing to ask of the system.
    rlimit actual{};
    if (::getrlimit(RLIMIT_CORE, &actual) == 0 && actual.rlim_cur == 0 && actual.rlim_max == 0) { return true; }
    const rlimit ninguno{0, 0};
    return ::setrlimit(RLIMIT_CORE, &ninguno) == 0;
#endif
}

QString tomarVariableSecreta(const char* nombre)
{
    QString valor;
#ifdef _WIN32
    valor = qEnvironmentVariable(nombre);
#else
    // getenv points into the environment block itself, the memory that
    // /proc/PID/environ shows: the value is copied, then its bytes cleared there.
    if (char* texto = std::getenv(nombre)) {
        valor = QString::fromLocal8Bit(texto);
        std::memset(texto, 0, std::strlen(texto));
    }
#endif
    qunsetenv(nombre);
    return valor;
}
