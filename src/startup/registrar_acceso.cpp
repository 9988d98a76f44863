#include "startup/registrar_acceso.h"

#include "data/contexto.h"
#include "data/ejecucion_guardada.h"
#include "data/estilos_fallo.h"
#include "data/formatos_fecha.h"
#include "data/nombre_ejecutable.h"
#include "data/sentencias_sql.h"

namespace {

// The suite's main program: it logs its entries itself.
const QString ProgramaPrincipal = QStringLiteral("RK204MX");
const QString UsuarioSupervisor = QStringLiteral("SUPERVISOR KORVANE MC");

bool mismoTexto(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

QString consultaTareaDelUsuario(const cSesionDatos& sesion, const QString& usuario, const QString& proceso)
{
    // Both values are literals of the session (apostrophes doubled); the blank
    // after the user name and the pattern's "%" are the suite's own.
    const QString comilla = QStringLiteral("'");
    return QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre ") +
           QStringLiteral(" FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave ") +
           QStringLiteral(" WHERE (TA_TAREAS.USUARIO = ") + sesion.FormatoSQL(usuario + u' ', comilla) +
           QStringLiteral(") AND (TA_MENU.Proceso LIKE ") + sesion.FormatoSQL(u'%' + proceso + u'%', comilla) + u')';
}

void RegistrarAcceso(Contexto& ctx, const QString& formulario, const QString& ejecutable)
{
    cSesionDatos& sesion = ctx.sesion();
    QString proceso;
    pasoSaltado([&] { proceso = formulario.isEmpty() ? ejecutable : formulario; });
    pasoSaltado([&] {
        if (ctx.globales.UsuarioActual.isEmpty()) { ctx.globales.UsuarioActual = sesion.Usuario; }
    });
    // The suite maps some of its other programs to the name their tasks are
    // registered under (and skips the lookup or the log for a few). None of them is
    // this utility, whose own name is used unchanged: the table is empty here.

    QString tarea;
    std::unique_ptr<Recordset> rs;
    pasoSaltado([&] {
        rs = sesion.AbrirRecordset(consultaTareaDelUsuario(sesion, ctx.globales.UsuarioActual, proceso), nullptr,
                                   cursor::SoloAdelante, bloqueo::SoloLectura, -1, true);
    });
    pasoSaltado([&] {
        if (rs && !rs->bof()) {
            tarea = ctx.utilidades().ValorCampo(rs->campo(QStringLiteral("Nombre")));
        } else if (mismoTexto(ejecutable, ProgramaPrincipal)) {
            tarea = QStringLiteral("Menu Principal");
        } else if (mismoTexto(sesion.Usuario, sesion.BaseDatos) || mismoTexto(sesion.Usuario, UsuarioSupervisor)) {
            tarea = ejecutable;
        }
    });
    pasoSaltado([&] { sesion.CerrarRecordset(rs); });
    if (mismoTexto(ejecutable, ProgramaPrincipal)) { return; }

    ListaCamposSQL& campos = ctx.CamposSQL;
    ListaSentenciasSQL& sentencias = ctx.SentenciasSQL;
    const QString comilla = QStringLiteral("'");
    auto columna = [&](const char* nombre, QString valor, bool nuevo) {
        pasoSaltado([&] { AgregarCampoSQL(sesion, campos, QLatin1String(nombre), valor, comilla, nuevo); });
    };
    auto normalizado = [](const QString& valor) { return valor.trimmed().toUpper(); };
    sentencias.assign(1, QString());
    columna("Maquina", normalizado(ctx.equipo().NombrePC()), true);
    columna("Usuario", normalizado(ctx.globales.UsuarioActual), false);
    columna("Formulario", normalizado(proceso), false);
    columna("Tarea", normalizado(tarea), false);
    columna("Ingreso", formatearConPatron(ctx.reloj().ahora(), FormatoFecha() + u' ' + FormatoHora(), ctx.regional),
            false);
    columna("NombreUsuario", ctx.globales.UsuarioActual, false);
    pasoSaltado([&] {
        QString condicion;
        AgregarSentencia(campos, sentencias, QStringLiteral("Control_Acceso"), false, condicion, false);
    });

    pasoSaltado([&] {
        bool huboError = false;
        long errorNativo = 0;
        QString textoEjecutado, textoError;
        GActualizarDatoScript(ctx, sentencias, huboError, errorNativo, false, false, textoEjecutado, textoError, true);
    });
}
