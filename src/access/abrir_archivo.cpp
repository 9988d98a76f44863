/*
 * Hands a text to the workstation object to open.
 */
#include "access/abrir_archivo.h"

#include "data/contexto.h"

void AbrirArchivo(Contexto& ctx, const QString& texto, bool ventana)
{
    QString archivo = texto;
    // my file.pdf becomes "my file.pdf"; a text that already holds a quote passes unchanged.
    if (!archivo.contains(u'"') && archivo.contains(u' ')) { archivo = u'"' + archivo + u'"'; }
    long resultado = 0;
    ctx.equipo().EjecutarArchivo(0, QString(), archivo, QString(), QString(), ventana ? 6 : 0, resultado);
}
