/*
 * Runs the real program as a child process, the way a test needs it. entornoCorrida copies the
 * machine's environment, removes the display and proxy variables, and points TEMP and TMP at the
 * test's folder. correrPrograma starts the executable with that environment, either directly or
 * behind a wrapper command. It waits up to a time limit and returns the exit state along with both
 * output streams, decoded as UTF-8.
 */
#include "support/corrida_programa.h"

#include <gtest/gtest.h>
#include <QProcess>

QProcessEnvironment entornoCorrida(const QString& carpeta)
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "https_proxy", "HTTPS_PROXY",
                                 "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
        entorno.remove(QLatin1String(variable));
    }
    entorno.insert(QStringLiteral("TEMP"), carpeta);
    entorno.insert(QStringLiteral("TMP"), carpeta);
    entorno.insert(QStringLiteral("COTIZACION_TIEMPOESPERAWEB"), QStringLiteral("5"));
    return entorno;
}

Corrida correrPrograma(const QString& exe, const QStringList& argumentos, const QProcessEnvironment& entorno,
                       const QString& carpeta, int limiteMs, const QStringList& delante)
{
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.setWorkingDirectory(carpeta);
    if (delante.isEmpty()) {
        proceso.start(exe, argumentos);
    } else {
        // The wrapper's own arguments come first, then the executable and its arguments: delante
        // {"xvfb-run", "-a"} starts xvfb-run with "-a", exe, argumentos.
        proceso.start(delante.front(), delante.mid(1) + QStringList{exe} + argumentos);
    }
    if (!proceso.waitForFinished(limiteMs)) {
        ADD_FAILURE() << "the program was still running after " << limiteMs << " ms";
        proceso.kill();
        proceso.waitForFinished(5000);
    }
    // A crashed or killed run has no meaningful exit code, so it reports -1.
    return {proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1,
            QString::fromUtf8(proceso.readAllStandardOutput()), QString::fromUtf8(proceso.readAllStandardError())};
}
