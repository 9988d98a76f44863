/*
 * Writes one audit row per recorded action into V_MV_CPTEACCIONES. GrabaAccion fills the context's
 * shared CamposSQL list with eleven column name and literal pairs, each built inside pasoSaltado.
 * ArmarInsert then turns them into the INSERT that the session executes. When any literal step
 * reports failure, the statement is still assembled but never run, and no result reaches the
 * caller.
 */
#include "data/auditoria.h"

#include "data/contexto.h"
#include "data/estilos_fallo.h"
#include "data/formatos_fecha.h"
#include "data/nombre_ejecutable.h"

void GrabaAccion(Contexto& ctx, const RelojServidor& FechaServidor, const QString& TC, const QString& IdComprobante,
                 QString& IdComplemento, bool EsAlta, bool EsModificacion, bool /*sexto*/, const QString& Detalle,
                 const QString& Cuenta, bool EsError)
{
    cSesionDatos& sesion = ctx.sesion();
    cUtilidades& util = ctx.utilidades();
    const QString comilla = QStringLiteral("'");
    auto texto = [&](const QString& valor) { return sesion.FormatoSQL(valor, comilla); };

    pasoSaltado([&] {
        if (IdComplemento.isEmpty()) { IdComplemento = QStringLiteral("0"); }
    });
    ListaCamposSQL& campos = ctx.CamposSQL;
    // The context's shared list is reset to eleven empty fields, one for each column filled below,
    // replacing whatever an earlier statement left in it.
    campos.assign(11, CampoSQL{});
    QString sentencia = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ");

    // Each literal is built on its own; one that cannot be built (above all an
    // IdComplemento that is not a whole number) drops the row.
    bool completo = true;
    auto par = [&](int i, const char* nombre, const std::function<QString()>& literal) {
        campos[i].Nombre = QLatin1String(nombre);
        // The step is evaluated before the && so every field is still attempted after an earlier
        // failure, and completo can only go from true to false.
        completo = pasoSaltado([&] { campos[i].Valor = literal(); }) && completo;
    };
    par(0, "TC", [&] { return texto(util.CompletarLargo(TC.trimmed(), 4)); });
    par(1, "IdComprobante", [&] { return texto(IdComprobante); });
    // The "@" mark makes FormatoSQL accept only a whole number and write it as bare digits, so
    // "12" passes while "12a" fails this step.
    par(2, "IdComplemento", [&] { return sesion.FormatoSQL(IdComplemento, QStringLiteral("@")); });
    par(3, "Tipo_accion", [&] {
        // EsError outranks the other flags, so EsError and EsAlta together record "ER", and all
        // three false record "B".
        return texto(EsError          ? QStringLiteral("ER")
                     : EsAlta         ? QStringLiteral("A")
                     : EsModificacion ? QStringLiteral("M")
                                      : QStringLiteral("B"));
    });
    par(4, "FECHAHORA", [&] { return texto(formatoGeneralFecha(FechaServidor().aQDateTime(), ctx.regional)); });
    par(5, "Usuario", [&] { return texto(ctx.globales.UsuarioActual); });
    par(6, "PC", [&] { return texto(ctx.equipo().NombrePC()); });
    par(7, "SYSTEMUSER", [&] { return texto(util.CortarTexto(Detalle, 255).trimmed()); });
    par(8, "Proceso", [&] {
        return texto(util.CortarTexto(nombreEjecutable().trimmed() + u' ' + ctx.globales.ParametroAdicional, 255));
    });
    par(9, "ProcesoLote",
        [&] { return texto(util.CortarTexto(ctx.globales.ProcesoLoteActual.trimmed(), 25).trimmed()); });
    par(10, "Cuenta", [&] { return texto(util.CortarTexto(Cuenta.trimmed(), 15).trimmed()); });

    pasoSaltado([&] { ArmarInsert(sentencia, campos, true); });
    // The INSERT text has been built either way, and an incomplete row is only kept from the
    // database at this point.
    if (!completo) { return; }
    pasoSaltado([&] {
        long filas = 0;
        sesion.Ejecutar(sentencia, filas);
    });
    // The error list is read and left as it is: a failed row is not reported.
    pasoSaltado([&] { (void)sesion.conexion().errores().cantidad(); });
}
