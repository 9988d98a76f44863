#include "app/cargar_ajustes.h"

#include "app/tabla_ajustes.h"
#include "data/contexto.h"
#include "platform/error_ejecucion.h"

#include <QByteArray>
#include <QtGlobal>

namespace {

AjusteLeido leerAjuste(Contexto& ctx, const DescripcionAjuste& ajuste)
{
    // One variable looked up, not a copy of the whole environment per setting.
    const QByteArray variable = variableDeAjuste(ajuste.nombre).toLatin1();
    if (qEnvironmentVariableIsSet(variable.constData())) {
        return {qEnvironmentVariable(variable.constData()).trimmed(),
                QStringLiteral("variable ") + QString::fromLatin1(variable)};
    }
    // A key that is missing comes back null; one written empty, empty.
    const QString valor = ctx.ini().LeerValor(cArchivoIni::ArchivoSuite, SeccionAjustes, ajuste.nombre, QString());
    if (valor.isNull()) { return {ajuste.predeterminado, QStringLiteral("valor predeterminado")}; }
    return {valor.trimmed(), origenSeccionAjustes()};
}

}  // namespace

AjustesServicioWeb cargarAjustesAplicacion(Contexto& ctx)
{
    // A file that is there but cannot be read must not leave its security
    // settings (ClaveBaseDatos, ClaveCifrado, CifradoSqlServer) at their defaults.
    if (const QString problema = ctx.ini().problemaDeLectura(cArchivoIni::ArchivoSuite); !problema.isEmpty()) {
        throw ErrorEjecucion(
            err::ArgumentoInvalido,
            QStringLiteral("No se pueden leer los ajustes de %1%2: %3. Sin él, ajustes como ClaveBaseDatos, "
                           "ClaveCifrado y CifradoSqlServer quedarían en sus valores predeterminados: revise el "
                           "archivo y sus permisos (o quítelo si no debe haber ninguno).")
                .arg(ctx.carpetaAplicacion(), cArchivoIni::ArchivoSuite, problema),
            QStringLiteral("CargarAjustesAplicacion"));
    }
    AjustesServicioWeb web;
    DestinoAjustes destino{web, ctx.aplicacion};
    for (const DescripcionAjuste& ajuste : tablaAjustes()) { ajuste.guardar(leerAjuste(ctx, ajuste), destino); }
    return web;
}
