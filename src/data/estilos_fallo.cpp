/*
 * pasoReportado reports each ErrorEjecucion and runs the step again while the answer is Retry;
 * pasoSaltado swallows the error. Exceptions of other types pass through both.
 */
#include "data/estilos_fallo.h"

#include "platform/operador.h"

bool pasoReportado(Contexto& ctx, const QString& rutina, const std::function<void()>& paso)
{
    for (;;) {
        try {
            paso();
            return true;
        } catch (const ErrorEjecucion& e) {
            const int r = ReportarError(ctx, e, EstiloReportePredeterminado, rutina);
            if (r == respuesta::Reintentar) { continue; }
            return r == respuesta::Ignorar;
        }
    }
}

bool pasoSaltado(const std::function<void()>& paso)
{
    try {
        paso();
        return true;
    } catch (const ErrorEjecucion&) {
        return false;
    }
}
