/*
 * Runs a statement list as one batch inside BEGIN TRANSACTION, then commits or rolls back
 * according to the connection's error list. leerErroresDelLote turns that list into a native
 * number and two texts. GActualizarDatoScript uses pasoSaltado for steps whose failure is read
 * from the error list afterwards, and pasoReportado for steps the operator may retry or ignore.
 * GrabaAuxErr writes a failed batch to AUX_ERR field by field, skipping any step that fails.
 */
#include "data/ejecucion_guardada.h"

#include "data/contexto.h"
#include "data/estilos_fallo.h"
#include "data/formatos_fecha.h"
#include "data/nombre_ejecutable.h"
#include "odbc/transaccion.h"
#include "platform/operador.h"

#include <optional>
#include <vector>

namespace {

const QString Rutina = QStringLiteral("GActualizarDatoScript");
const QChar CR = u'\r';

bool esInformativo(const ErrorConexion& e) { return e.estadoSql.startsWith(QStringLiteral("01")); }

QString lineaDeError(const ErrorConexion& e)
{
    return QString::number(e.numeroNativo) + QStringLiteral(" : ") + e.descripcion + QStringLiteral("\r\n");
}

}  // namespace

ErroresDelLote leerErroresDelLote(const ListaErrores& lista, bool ControlarDuplicado, bool ControlarRelacion)
{
    ErroresDelLote r;
    std::vector<ErrorConexion> errores;
    for (int i = 0; i < lista.cantidad(); ++i) {
        const ErrorConexion& e = lista.item(i);
        // Only the informational records before the first error are skipped; once an error is
        // kept, later "01" records are kept and counted too.
        if (errores.empty() && esInformativo(e)) { continue; }
        errores.push_back(e);
    }
    if (errores.empty()) { return r; }
    r.huboError = true;
    r.nativo = errores.front().numeroNativo;
    // Example: the records [2627 duplicate key, 3621 statement terminated] give size 2 and tomados
    // 1, so only the 2627 line is written; a single record gives its own line.
    const size_t tomados = errores.size() == 1 ? 1 : errores.size() - 1;
    for (size_t i = 0; i < tomados; ++i) { r.textoRegistro += lineaDeError(errores[i]); }
    r.textoError = r.textoRegistro;
    // When the check applies, TextoError is the bare description, without the number or the line
    // end. The register text is emptied, so the caller shows no box and AUX_ERR gets an empty
    // Descripcion.
    if ((ControlarDuplicado && r.nativo == NativoClaveDuplicada) ||
        (ControlarRelacion && r.nativo == NativoReferencia)) {
        r.textoError = errores.front().descripcion;
        r.textoRegistro.clear();
    }
    return r;
}

void GActualizarDatoScript(Contexto& ctx, const ListaSentenciasSQL& Sentencias, bool& HuboError, long& ErrorNativo,
                           bool ControlarDuplicado, bool ControlarRelacion, QString& TextoEjecutado,
                           QString& TextoError, bool AvisarOperador)
{
    HuboError = false;
    QString cuerpo;
    for (const QString& sentencia : Sentencias) {
        // Example: {"INSERT a", "  ", "UPDATE b"} gives CR "INSERT a" CR "UPDATE b"; the blank
        // element is dropped.
        if (!sentencia.trimmed().isEmpty()) { cuerpo += CR + sentencia; }
    }
    // Nothing to run: HuboError is false, and TextoEjecutado, TextoError and ErrorNativo keep what
    // the caller had.
    if (cuerpo.isEmpty()) { return; }
    const QString lote = QStringLiteral("BEGIN TRANSACTION ") + CR + CR + cuerpo + CR;

    cSesionDatos& sesion = ctx.sesion();
    TextoEjecutado = lote;
    // A transaction that the caller holds is the caller's to close: a ROLLBACK
    // here would undo its work too. Only a transaction that the batch opens itself
    // is guarded, and then closed on every way out, so no later statement runs inside it.
    bool transaccionDelLlamador = false;
    // If this check itself fails, the flag stays false and the batch takes the guard.
    pasoSaltado([&] { transaccionDelLlamador = sesion.conexion().transaccionAbierta(); });
    std::optional<Transaccion> transaccion;
    // The guard is set up before the batch is sent, so the early returns below are covered too.
    if (!transaccionDelLlamador) { transaccion.emplace(sesion.conexion(), Transaccion::YaAbierta{}); }
    // An execution error thrown here is passed over; the database's errors are read from the
    // connection's list in the next step.
    pasoSaltado([&] {
        // Errors left by earlier statements (the audit trail keeps its own) must
        // not count against this batch.
        sesion.conexion().errores().limpiar();
        long filas = 0;
        sesion.Ejecutar(lote, filas);
    });

    ErroresDelLote resultado;
    // If reading the list fails and the answer is not Ignore, the routine leaves at once, and
    // ErrorNativo is not written.
    if (!pasoReportado(ctx, Rutina, [&] {
            resultado = leerErroresDelLote(sesion.conexion().errores(), ControlarDuplicado, ControlarRelacion);
            if (resultado.huboError) {
                HuboError = true;
                TextoError = resultado.textoError;
            }
            // Cleared so that this batch's errors do not count against the next statement.
            sesion.conexion().errores().limpiar();
        })) {
        return;
    }

    if (!HuboError) {
        // A COMMIT that fails (a deferred constraint) is a failed batch whatever the
        // report's answer: the caller must never be told that undone work was saved.
        bool confirmado = false;
        const bool seguir = pasoReportado(ctx, Rutina, [&] {
            try {
                // Inside a caller's transaction, the batch's BEGIN TRANSACTION only nests a level,
                // so a plain COMMIT TRANSACTION closes that level and leaves the caller's
                // transaction open.
                if (transaccion) {
                    transaccion->confirmar();
                } else {
                    long filas = 0;
                    sesion.Ejecutar(QStringLiteral("COMMIT TRANSACTION"), filas);
                }
                confirmado = true;
            } catch (const ErrorEjecucion& e) {
                // The database's error list comes first; when it holds no error, the exception's
                // number and description make the single line, in the same "n : text" CR LF form.
                resultado = leerErroresDelLote(sesion.conexion().errores(), ControlarDuplicado, ControlarRelacion);
                if (!resultado.huboError) {
                    const QString linea =
                        QString::number(e.numero()) + QStringLiteral(" : ") + e.descripcion() + QStringLiteral("\r\n");
                    resultado = {true, e.numero(), linea, linea};
                }
                // Rethrown so that pasoReportado reports the failure and asks the operator.
                throw;
            }
        });
        // Reached whatever the answer was; on Ignore the code goes on to the rollback and the
        // AUX_ERR row below.
        if (!confirmado) {
            HuboError = true;
            TextoError = resultado.textoError;
            ErrorNativo = resultado.nativo;
            sesion.conexion().errores().limpiar();
        }
        // Any answer other than Ignore leaves with the failure in the outputs, but without the
        // explicit rollback or the AUX_ERR row.
        if (!seguir) { return; }
    }

    if (HuboError) {
        // With a caller's transaction nothing is undone here; the batch's work stays in that
        // transaction for the caller to close.
        if (transaccion) { transaccion->deshacer(); }
        QString proceso = nombreEjecutable();
        // A local copy is passed, since GrabaAuxErr may write an empty Proceso back through its
        // reference.
        GrabaAuxErr(ctx, lote, proceso, resultado.nativo, resultado.textoRegistro);
        // The box is shown only when there is register text, so a controlled duplicate or relation
        // error never shows one.
        if (!resultado.textoRegistro.trimmed().isEmpty() && AvisarOperador) {
            ctx.operador().mensaje(resultado.textoRegistro, estilo::SoloOk + estilo::IconoCritico,
                                   QStringLiteral("Aviso al Operador!"));
        }
    }
    // After a success resultado still holds its defaults, so ErrorNativo becomes 0.
    ErrorNativo = resultado.nativo;
}

void GrabaAuxErr(Contexto& ctx, const QString& SQL, QString& Proceso, long Error, const QString& Descripcion)
{
    pasoSaltado([&] {
        if (Proceso.isEmpty()) { Proceso = nombreEjecutable(); }
    });
    std::unique_ptr<Recordset> rs;
    // Going through registro turns a recordset that failed to open into a thrown error, which
    // pasoSaltado swallows, so each later step is skipped rather than using a null pointer.
    auto registro = [&]() -> Recordset& {
        if (!rs) {
            throw ErrorEjecucion(err::ObjetoCerrado,
                                 QStringLiteral("No se permite la operación si el objeto está cerrado."),
                                 QStringLiteral("GrabaAuxErr"));
        }
        return *rs;
    };
    pasoSaltado([&] {
        // A top 1 dynamic cursor with optimistic locking is opened only to append a row.
        rs = ctx.sesion().AbrirRecordset(QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) "), nullptr,
                                         cursor::Dinamico, bloqueo::Optimista, -1, true);
    });
    pasoSaltado([&] { registro().agregarNuevo(); });
    pasoSaltado([&] { registro().asignar(QStringLiteral("Proceso"), Proceso); });
    pasoSaltado([&] {
        registro().asignar(QStringLiteral("fecha"),
                           formatearConPatron(ctx.reloj().ahora(), FormatoFechaHora(), ctx.regional));
    });
    pasoSaltado([&] { registro().asignar(QStringLiteral("Error"), QVariant::fromValue<qint64>(Error)); });
    pasoSaltado(
        [&] { registro().asignar(QStringLiteral("Descripcion"), ctx.utilidades().CortarTexto(Descripcion, 250)); });
    pasoSaltado([&] { registro().asignar(QStringLiteral("SQL"), SQL); });
    pasoSaltado([&] { registro().asignar(QStringLiteral("PC"), ctx.equipo().NombrePC()); });
    pasoSaltado([&] { registro().asignar(QStringLiteral("Usuario"), ctx.globales.UsuarioActual); });
    pasoSaltado([&] { registro().actualizar(); });
    // The recordset is closed even when earlier steps failed.
    pasoSaltado([&] { ctx.sesion().CerrarRecordset(rs); });
}
