/*
 * Implements the start-up's error policy. saltarArgumentoInvalido absorbs runtime error 5 and
 * rethrows anything else. pasoInicio wraps it and turns any remaining failure into a
 * TerminarProceso through terminarInicio. informarFinDelInicio reports that value after the
 * program's run has caught it.
 */
#include "startup/politica_inicio.h"

#include "data/contexto.h"
#include "data/registro_errores.h"

#include <cstdio>
#include <exception>

bool saltarArgumentoInvalido(const std::function<void()>& accion)
{
    try {
        accion();
        return true;
    } catch (const ErrorEjecucion& e) {
        // Other numbers are rethrown unchanged, so an enclosing pasoInicio, not this function,
        // decides whether the process ends.
        if (e.numero() == err::ArgumentoInvalido) { return false; }
        throw;
    }
}

bool pasoInicio(const QString& paso, const std::function<void()>& accion)
{
    try {
        return saltarArgumentoInvalido(accion);
    } catch (const ErrorEjecucion& e) {
        // terminarInicio always throws, so control never falls off the end of pasoInicio without a
        // return value.
        terminarInicio(salida::FalloInicio, paso,
                       QStringLiteral("Error %1: %2").arg(e.numero()).arg(e.descripcion().trimmed()));
    } catch (const TerminarProceso&) {
        throw;  // a step inside this one already ended the process
    } catch (const std::exception& e) {
        terminarInicio(salida::FalloInicio, paso, QString::fromLocal8Bit(e.what()));
    }
}

void terminarInicio(int codigo, const QString& paso, const QString& motivo)
{
    throw TerminarProceso{codigo, paso, motivo};
}

QString textoFinDelInicio(const TerminarProceso& fin)
{
    return QStringLiteral("El inicio terminó en el paso \"%1\": %2").arg(fin.paso, fin.motivo);
}

void informarFinDelInicio(Contexto& ctx, const TerminarProceso& fin)
{
    try {
        // Guarded so that a failing close cannot keep the failure line below from being written.
        ctx.ventanaEspera().Cerrar();
    } catch (...) {
        // The process ends anyway; the window goes with it.
    }
    const QString texto = textoFinDelInicio(fin);
    informarFallo(ctx, QStringLiteral("IniciarSistema"), texto);
}
