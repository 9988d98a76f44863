/*
 * Falls back to the no-display dialog, stored once in the context, when none is held.
 */
#include "startup/dialogo_acceso.h"

#include "data/contexto.h"

DialogoAcceso& dialogoAccesoDe(Contexto& ctx)
{
    if (!ctx.dialogoAcceso()) { ctx.usarDialogoAcceso(std::make_shared<DialogoAccesoSinPantalla>()); }
    return *ctx.dialogoAcceso();
}
