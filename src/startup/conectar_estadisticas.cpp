// ConectarEstadisticas: the statistics session and the command time-out. Every
// step runs with failures passed over; a session that cannot be opened is said
// in one line on standard error.
#include "startup/conexion_inicio.h"

#include "config/configuracion.h"
#include "data/contexto.h"
#include "data/estilos_fallo.h"
#include "platform/texto_visible.h"
#include "platform/valor_numerico.h"

#include <cstdio>

namespace {
constexpr int16_t TiempoEsperaPredeterminado = 90;
}  // namespace

void ConectarEstadisticas(Contexto& ctx)
{
    GlobalesSesion& g = ctx.globales;
    cSesionDatos& principal = ctx.sesion();
    cSesionDatos& est = ctx.sesionEstadisticas();

    pasoSaltado([&] { g.TiempoEspera = TiempoEsperaPredeterminado; });
    pasoSaltado([&] {
        if (est.Conectado()) { est.conexion().cerrar(); }
    });
    pasoSaltado([&] {
        est.Plataforma = principal.Plataforma;
        est.Servidor = principal.Servidor;
        est.Puerto = principal.Puerto;
        est.BaseDatos = cSesionDatos::BaseEstadisticas;
        est.Usuario = cSesionDatos::BaseEstadisticas;
        est.Password = ctx.aplicacion.ClaveEstadisticas.isEmpty() ? cSesionDatos::BaseEstadisticas
                                                                  : ctx.aplicacion.ClaveEstadisticas;
        est.Conectar(false, 3, QString(), true, false);
    });
    if (!est.Conectado()) {
        // The run goes on without it; whoever reads standard error learns why its
        // settings (the command time-out) are the defaults.
        pasoSaltado([&] {
            const QString motivo = describirConexionFallida(est, QString(), {est.Password});
            escribirEnSalidaError(QStringLiteral("Se sigue sin la base de estadísticas: %1").arg(motivo));
        });
    } else {
        pasoSaltado([&] { est.conexion().establecerBaseDatosPredeterminada(cSesionDatos::BaseEstadisticas); });
        QString valorAux;
        std::optional<QString> texto;
        pasoSaltado([&] { texto = leerCfgKV(ctx, QStringLiteral("TimeOut"), valorAux); });
        // A failed read must not overwrite a good "TimeOut" row with 0; a stored
        // empty value, like a missing key (" "), is rewritten as 0.
        if (texto) {
            pasoSaltado([&] { g.TiempoEspera = enteroDe16Bits(valorNumerico(*texto)); });  // 6 beyond 16 bits
            if (g.TiempoEspera == 0) {
                pasoSaltado([&] {
                    GrabaCfgKV(ctx, QStringLiteral("TimeOut"), QVariant(int(g.TiempoEspera)), QString(), false,
                               QStringLiteral("BaseDeDatos"), true);
                });
            }
        }
    }
    // A negative time-out means nothing to a connection: the default instead.
    if (g.TiempoEspera <= 0) { g.TiempoEspera = TiempoEsperaPredeterminado; }
}
