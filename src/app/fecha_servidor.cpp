#include "app/fecha_servidor.h"

#include "config/configuracion.h"
#include "data/contexto.h"
#include "data/estilos_fallo.h"

FechaHora FechaServidor(Contexto& ctx)
{
    FechaHora resultado;  // zero date-time unless a step below sets it
    std::unique_ptr<Recordset> rs;
    bool consultaAbierta = false;
    pasoSaltado([&] {
        rs = ctx.sesion().AbrirRecordset(QStringLiteral("select  getDate() as fecha"), nullptr, cursor::SoloAdelante,
                                         bloqueo::SoloLectura, -1, true);
        consultaAbierta = true;
    });
    // A failed query leaves no recordset: reading its row fails as well and is passed
    // over, so the result stays the zero date-time.
    if (consultaAbierta && rs && !rs->bof()) {
        pasoSaltado([&] { resultado = rs->campo(QStringLiteral("fecha")).aFechaHora().sinFraccionSegundo(); });
    } else if (consultaAbierta) {
        pasoSaltado([&] {
            resultado = FechaHora::ahora(ctx.reloj());
            if (ctx.ajustes.UTILIZARFECHADIA) {
                QString aux;
                const QString texto = Cfg(ctx, QStringLiteral("FECHAOPERHASTA"), aux);
                if (const auto fecha = ctx.regional.leerFecha(texto)) { resultado = FechaHora::desde(*fecha); }
            }
        });
    }
    pasoSaltado([&] { ctx.sesion().CerrarRecordset(rs); });
    return resultado;
}
