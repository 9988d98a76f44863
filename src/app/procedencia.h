#pragma once
// Where each stored rate came from: one row of TA_COTIZACION_PROCEDENCIA per run
// that recorded, stamped or typed a rate, written in the same transaction as the
// rate, so that a rate recorded with the table present never lacks its origin.
// TA_COTIZACION stays as the suite has it; a database without the table records
// as before and the run says once that the origin is not kept.
#include "app/consulta_web.h"
#include "app/controles_precio.h"
#include "platform/fecha_hora.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>
#include <vector>

class Contexto;

inline const QString TablaProcedencia = QStringLiteral("TA_COTIZACION_PROCEDENCIA");

// A stored body is cut to this many characters; its hash is of the whole body.
constexpr qsizetype LargoMaximoCuerpo = 16384;

// One currency's origin.
struct ProcedenciaMoneda {
    QString fuente;  // "UrlServicio", "UrlServicioAlternativo" or "manual"
    bool aceptadaTrasRetencion = false;
    QString direccion;                            // the address asked, without credentials, query or fragment
    std::optional<QDateTime> fechaActualizacion;  // as the answer said
    QString cuerpo;                               // the answer's body as received (cut to LargoMaximoCuerpo)
    QString sha256;                               // of the whole body, UTF-8, in lower-case hex
    QDateTime recibido;                           // when the answer arrived (UTC)
};

// One run's row. `accion`: "grabada" (a new row from the service), "verificada"
// (today's row stamped) or "manual" (typed with --grabar-cotizacion).
struct Procedencia {
    QString idCotizacion;  // TA_COTIZACION.id of the row recorded or stamped
    QString accion;
    QDateTime fechaHora;  // the server's clock at the recording
    QString usuario, equipo, version;
    std::array<ProcedenciaMoneda, 3> monedas;  // dollar, euro, real
};

// The row of a run that asked the service: each currency's answer, its source,
// and "aceptada" for the held prices recorded after review (`aceptados`).
Procedencia procedenciaDelServicio(Contexto& ctx, const QString& accion, const QString& idCotizacion, FechaHora fecha,
                                   const OrigenesPrecios& origenes, const FechasActualizacion& fechas,
                                   const std::vector<PrecioRetenido>& aceptados);
// The row of a rate typed by hand: the text typed is each currency's body.
Procedencia procedenciaManual(Contexto& ctx, const QString& idCotizacion, FechaHora fecha, const QString& tecleado);

// The SHA-256 of a text's UTF-8 bytes, lower-case hex.
QString sha256Texto(const QString& texto);

// Whether the session's database has the table. Asked before the recording's
// transaction opens; a missing table leaves no error behind.
bool hayTablaProcedencia(Contexto& ctx);

// The notice of a database without the table, for standard error and the log.
QString avisoSinProcedencia(Contexto& ctx);

// For a run that records: whether the table is there; when it is not, the
// notice goes to standard error and the log (under `rutina`) and the run records
// as before. Asked before the recording's transaction opens.
bool procedenciaDisponible(Contexto& ctx, const QString& rutina);

// The INSERT of one row, with every value a literal written by the session.
QString sentenciaProcedencia(Contexto& ctx, const Procedencia& p);

// Writes the row on the session's connection, inside the caller's transaction.
// Raises when it cannot: the caller's rate is then not kept either.
void grabarProcedencia(Contexto& ctx, const Procedencia& p);

// The rows of a calendar day (by the rate's FECHA_HORA), oldest first, for
// --procedencia; each currency's stored body checked against its hash.
struct ProcedenciaLeida {
    Procedencia procedencia;
    QDateTime grabada;                      // the rate's FECHA_HORA
    std::array<bool, 3> cuerpoIntegro{};    // the stored body matches its hash
    std::array<bool, 3> cuerpoRecortado{};  // stored cut: the hash cannot be checked
};
std::vector<ProcedenciaLeida> leerProcedenciaDelDia(Contexto& ctx, QDate dia);
