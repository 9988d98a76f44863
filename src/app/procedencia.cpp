/*
 * Builds, writes and reads back the record of where each stored rate came from. procedenciaComun
 * fills the run-wide fields, and procedenciaDelServicio or procedenciaManual then fill the three
 * currencies. sentenciaProcedencia turns that into one INSERT built from session-formatted
 * literals, and grabarProcedencia runs it on the session. hayTablaProcedencia probes for the table
 * and procedenciaDisponible reports its absence. leerProcedenciaDelDia joins a day's rows with
 * TA_COTIZACION and checks each stored body against its hash.
 */
#include "app/procedencia.h"

#include "app/corrida.h"
#include "data/cEquipo.h"
#include "data/contexto.h"
#include "data/registro_errores.h"

#include <QCryptographicHash>

namespace {

// The column prefix of each currency, in monedasServicio()'s order.
const std::array<QString, 3> Prefijos = {QStringLiteral("Dolar"), QStringLiteral("Euro"), QStringLiteral("Real")};
// Each name gets a currency prefix appended to form a column, e.g. "Sha256" + "Euro" gives
// Sha256Euro, so a row has 6 common plus 18 currency columns. The order here must match the order
// of values pushed in sentenciaProcedencia.
const QStringList CamposMoneda = {
    QStringLiteral("Fuente"), QStringLiteral("Direccion"), QStringLiteral("FechaActualizacion"),
    QStringLiteral("Cuerpo"), QStringLiteral("Sha256"),    QStringLiteral("Recibido")};

// An invalid date becomes an empty text; reading it back with fromString then yields an invalid
// QDateTime again.
QString iso(const QDateTime& f) { return f.isValid() ? f.toString(Qt::ISODateWithMs) : QString(); }

// The acceptance flag has no column of its own and travels in the Fuente text, e.g. "UrlServicio
// aceptada". leerProcedenciaDelDia keeps that text in fuente and does not set
// aceptadaTrasRetencion.
QString fuenteGuardada(const ProcedenciaMoneda& m)
{
    return m.aceptadaTrasRetencion ? m.fuente + QStringLiteral(" aceptada") : m.fuente;
}

}  // namespace

namespace {

// Fields shared by service and manual rows; the user is stored trimmed and the version is the
// COTIZACION_VERSION macro.
Procedencia procedenciaComun(Contexto& ctx, const QString& accion, const QString& idCotizacion, FechaHora fecha)
{
    Procedencia p;
    p.idCotizacion = idCotizacion;
    p.accion = accion;
    p.fechaHora = fecha.aQDateTime();
    p.usuario = ctx.globales.UsuarioActual.trimmed();
    p.equipo = ctx.equipo().NombrePC();
    p.version = QStringLiteral(COTIZACION_VERSION);
    return p;
}

}  // namespace

Procedencia procedenciaDelServicio(Contexto& ctx, const QString& accion, const QString& idCotizacion, FechaHora fecha,
                                   const OrigenesPrecios& origenes, const FechasActualizacion& fechas,
                                   const std::vector<PrecioRetenido>& aceptados)
{
    Procedencia p = procedenciaComun(ctx, accion, idCotizacion, fecha);
    // origenes and fechas are indexed with the same i as monedas, so all three must share
    // monedasServicio()'s currency order.
    for (size_t i = 0; i < p.monedas.size(); ++i) {
        ProcedenciaMoneda& m = p.monedas[i];
        const OrigenPrecio& o = origenes[i];
        m.fuente = o.alternativo ? QStringLiteral("UrlServicioAlternativo") : QStringLiteral("UrlServicio");
        m.direccion = o.direccion;
        m.fechaActualizacion = fechas[i];
        // The body is stored cut, but the hash below is of the whole body, so a cut body cannot
        // later be checked against it.
        m.cuerpo = o.cuerpo.left(LargoMaximoCuerpo);
        m.sha256 = sha256Texto(o.cuerpo);
        m.recibido = o.recibido;
    }
    // r.indice selects the currency; held prices not in `aceptados` stay false.
    for (const PrecioRetenido& r : aceptados) { p.monedas[r.indice].aceptadaTrasRetencion = true; }
    return p;
}

// The whole typed text becomes each currency's body; address and update date stay empty.
Procedencia procedenciaManual(Contexto& ctx, const QString& idCotizacion, FechaHora fecha, const QString& tecleado)
{
    Procedencia p = procedenciaComun(ctx, QStringLiteral("manual"), idCotizacion, fecha);
    for (ProcedenciaMoneda& m : p.monedas) {
        m.fuente = QStringLiteral("manual");
        m.cuerpo = tecleado.left(LargoMaximoCuerpo);
        m.sha256 = sha256Texto(tecleado);
        m.recibido = fecha.aQDateTime().toUTC();
    }
    return p;
}

QString sha256Texto(const QString& texto)
{
    // Yields 64 lower-case hex characters.
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool procedenciaDisponible(Contexto& ctx, const QString& rutina)
{
    if (hayTablaProcedencia(ctx)) { return true; }
    // The caller still records the rate; only the origin row is skipped.
    informarFallo(ctx, rutina, avisoSinProcedencia(ctx));
    return false;
}

bool hayTablaProcedencia(Contexto& ctx)
{
    cSesionDatos& sesion = ctx.sesion();
    // WHERE 1 = 0 returns no rows, so the query only fails when the table is missing. The
    // failure's entries are cleared from the connection so that no stale error is left for later
    // statements.
    try {
        sesion.AbrirRecordset(
            QStringLiteral("SELECT COUNT(*) AS n FROM ") + TablaProcedencia + QStringLiteral(" WHERE 1 = 0"), nullptr,
            cursor::SoloAdelante, bloqueo::SoloLectura, -1, true);
        return true;
    } catch (const ErrorEjecucion&) {
        sesion.conexion().errores().limpiar();
        return false;
    }
}

QString avisoSinProcedencia(Contexto& ctx)
{
    return QStringLiteral(
               "Aviso: %1 no tiene la tabla %2: la cotización se graba, pero no se guarda de dónde vino "
               "(el administrador de la base la crea con db/sqlserver_schema.sql, que solo crea lo que falta).")
        .arg(nombreBaseParaMensajes(ctx), TablaProcedencia);
}

QString sentenciaProcedencia(Contexto& ctx, const Procedencia& p)
{
    const cSesionDatos& sesion = ctx.sesion();
    // Text values are quoted with "'"; idCotizacion below is formatted with a different marker.
    auto texto = [&sesion](const QString& t) { return sesion.FormatoSQL(t, QStringLiteral("'")); };
    QStringList columnas{QStringLiteral("IdCotizacion"), QStringLiteral("Accion"), QStringLiteral("FechaHora"),
                         QStringLiteral("Usuario"),      QStringLiteral("Equipo"), QStringLiteral("Version")};
    QStringList valores{sesion.FormatoSQL(p.idCotizacion, QStringLiteral("@")),
                        texto(p.accion),
                        texto(iso(p.fechaHora)),
                        texto(p.usuario),
                        texto(p.equipo),
                        texto(p.version)};
    for (size_t i = 0; i < p.monedas.size(); ++i) {
        const ProcedenciaMoneda& m = p.monedas[i];
        for (const QString& campo : CamposMoneda) { columnas << campo + Prefijos[i]; }
        // Six values per currency, in the same order as the six columns pushed just above; an
        // absent update date is written as empty text.
        valores << texto(fuenteGuardada(m)) << texto(m.direccion)
                << texto(m.fechaActualizacion ? iso(*m.fechaActualizacion) : QString())
                << texto(m.cuerpo.left(LargoMaximoCuerpo)) << texto(m.sha256) << texto(iso(m.recibido));
    }
    return QStringLiteral("INSERT INTO ") + TablaProcedencia + QStringLiteral(" (") +
           columnas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + valores.join(QStringLiteral(", ")) +
           u')';
}

void grabarProcedencia(Contexto& ctx, const Procedencia& p)
{
    long filas = 0;
    // No catch here: a failing INSERT raises to the caller, whose transaction then loses the rate
    // as well.
    ctx.sesion().Ejecutar(sentenciaProcedencia(ctx, p), filas);
}

std::vector<ProcedenciaLeida> leerProcedenciaDelDia(Contexto& ctx, QDate dia)
{
    cSesionDatos& sesion = ctx.sesion();
    // The day is the half-open range from D at 00:00 up to, but not including, D+1 at 00:00.
    auto literal = [&](QDate d) { return sesion.FormatoSQL(QDateTime(d, QTime(0, 0)), QStringLiteral("'")); };
    const std::unique_ptr<Recordset> rs = sesion.AbrirRecordset(
        QStringLiteral("SELECT p.*, c.FECHA_HORA FROM ") + TablaProcedencia +
            QStringLiteral(" p with(nolock) INNER JOIN TA_COTIZACION c with(nolock) ON c.id = p.IdCotizacion "
                           "WHERE c.FECHA_HORA >= ") +
            literal(dia) + QStringLiteral(" AND c.FECHA_HORA < ") + literal(dia.addDays(1)) +
            QStringLiteral(" ORDER BY p.id"),
        nullptr, cursor::SoloAdelante, bloqueo::SoloLectura, -1, true);
    std::vector<ProcedenciaLeida> lista;
    // An empty result is both bof and eof, so the loop yields an empty list.
    for (; !rs->bof() && !rs->eof(); rs->moverSiguiente()) {
        ProcedenciaLeida l;
        Procedencia& p = l.procedencia;
        auto campo = [&rs](const QString& nombre) { return rs->campo(nombre).texto; };
        p.idCotizacion = campo(QStringLiteral("IdCotizacion"));
        p.accion = campo(QStringLiteral("Accion"));
        p.fechaHora = QDateTime::fromString(campo(QStringLiteral("FechaHora")), Qt::ISODateWithMs);
        p.usuario = campo(QStringLiteral("Usuario"));
        p.equipo = campo(QStringLiteral("Equipo"));
        p.version = campo(QStringLiteral("Version"));
        l.grabada = rs->campo(QStringLiteral("FECHA_HORA")).aFechaHora().aQDateTime();
        for (size_t i = 0; i < p.monedas.size(); ++i) {
            ProcedenciaMoneda& m = p.monedas[i];
            m.fuente = campo(QStringLiteral("Fuente") + Prefijos[i]);
            m.direccion = campo(QStringLiteral("Direccion") + Prefijos[i]);
            const QString fecha = campo(QStringLiteral("FechaActualizacion") + Prefijos[i]);
            // An empty column leaves fechaActualizacion unset instead of holding an invalid date.
            if (!fecha.isEmpty()) { m.fechaActualizacion = QDateTime::fromString(fecha, Qt::ISODateWithMs); }
            m.cuerpo = campo(QStringLiteral("Cuerpo") + Prefijos[i]);
            m.sha256 = campo(QStringLiteral("Sha256") + Prefijos[i]);
            m.recibido = QDateTime::fromString(campo(QStringLiteral("Recibido") + Prefijos[i]), Qt::ISODateWithMs);
            // A body at the limit counts as cut, even one exactly 16384 characters long that was
            // stored whole.
            l.cuerpoRecortado[i] = m.cuerpo.size() >= LargoMaximoCuerpo;
            // An empty stored hash counts as not intact, and so does a cut body, since its hash
            // was computed over the full text.
            l.cuerpoIntegro[i] = !m.sha256.isEmpty() && sha256Texto(m.cuerpo) == m.sha256;
        }
        lista.push_back(l);
    }
    return lista;
}
