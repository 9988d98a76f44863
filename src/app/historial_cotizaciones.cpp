#include "app/historial_cotizaciones.h"

#include "app/consulta_web.h"
#include "app/fecha_servidor.h"
#include "app/procedencia.h"
#include "data/contexto.h"
#include "odbc/transaccion.h"

#include "platform/regional.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>

namespace {

const QString Campos = QStringLiteral("id, FECHA_HORA, Moneda2, moneda3, moneda4, FH_VERIFICACION");

std::optional<Moneda> precioDe(const Campo& campo)
{
    if (campo.nulo) { return std::nullopt; }
    return campo.aMoneda();
}

// "1060,50", "1234,5679": the workstation's decimal separator, two decimals at
// least and the four of the amount when it has them.
QString precioEnColumna(Moneda m, QChar separadorDecimal)
{
    const int64_t u = m.unidades();
    const QString enteros = QString::number(u / Moneda::Escala);
    QString decimales = QString::number(std::abs(u % Moneda::Escala)).rightJustified(4, u'0');
    while (decimales.size() > 2 && decimales.endsWith(u'0')) { decimales.chop(1); }
    return (u < 0 && enteros == QStringLiteral("0") ? QStringLiteral("-") : QString()) + enteros + separadorDecimal +
           decimales;
}

// "+1,25", "-0,40", "0,00" with the given decimal separator; a spreadsheet's
// number has no "+" (masMarcado false).
QString variacionEnTexto(int64_t centesimas, QChar separadorDecimal, bool masMarcado = true)
{
    const int64_t absoluto = std::abs(centesimas);
    const QString signo = centesimas < 0                 ? QStringLiteral("-")
                          : centesimas > 0 && masMarcado ? QStringLiteral("+")
                                                         : QString();
    return signo + QString::number(absoluto / 100) + separadorDecimal +
           QString::number(absoluto % 100).rightJustified(2, u'0');
}

}  // namespace

std::optional<int64_t> VariacionCentesimas(Moneda anterior, Moneda actual)
{
    if (anterior <= Moneda()) { return std::nullopt; }
    // 100 % in hundredths is 10 000.
    return dividirRedondeandoPar(Entero128::diferencia(actual.unidades(), anterior.unidades()) * 10000,
                                 anterior.unidades());
}

QString sentenciaUltimaAntesDe(const QString& hastaLiteral, const QString& desdeLiteral)
{
    return QStringLiteral("SELECT TOP 1 ") + Campos +
           QStringLiteral(" FROM TA_COTIZACION with(nolock) WHERE FECHA_HORA < ") + hastaLiteral +
           (desdeLiteral.isEmpty() ? QString() : QStringLiteral(" AND FECHA_HORA >= ") + desdeLiteral) +
           QStringLiteral(" ORDER BY FECHA_HORA DESC, id DESC");
}

namespace {

// "UrlServicio" when the three came from the same source, else each one's.
QString resumenFuentes(const std::array<QString, 3>& fuentes)
{
    if (fuentes[0] == fuentes[1] && fuentes[1] == fuentes[2]) { return fuentes[0]; }
    QStringList partes;
    for (size_t i = 0; i < fuentes.size(); ++i) { partes << monedasServicio()[i].nombre + u' ' + fuentes[i]; }
    return partes.join(QStringLiteral(", "));
}

// Each day's origin: the row that recorded it (a stamp says nothing new), read
// once for the range of ids.
void leerProcedencias(Contexto& ctx, std::map<QDate, DiaHistorial>& dias)
{
    qint64 menor = std::numeric_limits<qint64>::max(), mayor = 0;
    for (const auto& [fecha, d] : dias) {
        menor = std::min(menor, d.id.toLongLong());
        mayor = std::max(mayor, d.id.toLongLong());
    }
    cSesionDatos& sesion = ctx.sesion();
    const std::unique_ptr<Recordset> rs = sesion.AbrirRecordset(
        QStringLiteral("SELECT IdCotizacion, FuenteDolar, FuenteEuro, FuenteReal FROM ") + TablaProcedencia +
            QStringLiteral(" with(nolock) WHERE IdCotizacion >= %1 AND IdCotizacion <= %2 AND Accion <> "
                           "'verificada' ORDER BY id")
                .arg(menor)
                .arg(mayor),
        nullptr, cursor::SoloAdelante, bloqueo::SoloLectura, -1, true);
    std::map<QString, QString> porId;
    for (; !rs->bof() && !rs->eof(); rs->moverSiguiente()) {
        const QString id = rs->campo(QStringLiteral("IdCotizacion")).texto;
        if (porId.count(id)) { continue; }
        porId[id] = resumenFuentes({rs->campo(QStringLiteral("FuenteDolar")).texto,
                                    rs->campo(QStringLiteral("FuenteEuro")).texto,
                                    rs->campo(QStringLiteral("FuenteReal")).texto});
    }
    for (auto& [fecha, d] : dias) {
        const auto encontrada = porId.find(d.id);
        d.procedencia = encontrada == porId.end() ? QStringLiteral("sin procedencia") : encontrada->second;
    }
}

}  // namespace

std::vector<DiaHistorial> leerHistorial(Contexto& ctx, int dias)
{
    cSesionDatos& sesion = ctx.sesion();
    const QDate hoy = FechaServidor(ctx).aQDateTime().date();
    const QDate primero = hoy.addDays(-(dias - 1));
    auto literal = [&](QDate d) { return sesion.FormatoSQL(QDateTime(d, QTime(0, 0)), QStringLiteral("'")); };
    auto ultimaAntesDe = [&](QDate hasta, const QString& desdeLiteral) {
        return sesion.AbrirRecordset(sentenciaUltimaAntesDe(literal(hasta), desdeLiteral), nullptr,
                                     cursor::SoloAdelante, bloqueo::SoloLectura, -1, true);
    };

    // One row per day, found from the newest day back: each query takes the
    // latest row before the start of the day just read, so a day's other rows are
    // never read and days without rows cost nothing (an index on FECHA_HORA makes
    // each one a seek).
    std::map<QDate, DiaHistorial> conFila;
    const QString desde = literal(primero);
    const bool conProcedencia = hayTablaProcedencia(ctx);
    // One read transaction for all of them: the embedded database then takes its
    // file lock once instead of once per query, and every day is read from the
    // same state of the table.
    Transaccion lectura(sesion.conexion());
    for (QDate hasta = hoy.addDays(1);;) {
        const std::unique_ptr<Recordset> rs = ultimaAntesDe(hasta, desde);
        if (rs->bof()) { break; }
        DiaHistorial d;
        d.grabada = rs->campo(QStringLiteral("FECHA_HORA")).aFechaHora().aQDateTime();
        d.id = rs->campo(QStringLiteral("id")).texto;
        d.fecha = d.grabada.date();
        for (size_t i = 0; i < d.precios.size(); ++i) {
            d.precios[i].precio = precioDe(rs->campo(monedasServicio()[i].columna));
        }
        const Campo& verificacion = rs->campo(QStringLiteral("FH_VERIFICACION"));
        if (!verificacion.nulo) { d.verificada = verificacion.aFechaHora().aQDateTime(); }
        conFila[d.fecha] = d;
        hasta = d.fecha;
    }

    // The price the first day is compared with: the latest recorded before it.
    std::array<std::optional<Moneda>, 3> anteriores;
    {
        const std::unique_ptr<Recordset> rs = ultimaAntesDe(primero, QString());
        if (!rs->bof()) {
            for (size_t i = 0; i < anteriores.size(); ++i) {
                anteriores[i] = precioDe(rs->campo(monedasServicio()[i].columna));
            }
        }
    }

    if (conProcedencia && !conFila.empty()) { leerProcedencias(ctx, conFila); }
    lectura.confirmar();

    std::vector<DiaHistorial> lista;
    for (QDate dia = primero; dia <= hoy; dia = dia.addDays(1)) {
        const auto encontrado = conFila.find(dia);
        if (encontrado == conFila.end()) {
            DiaHistorial vacio;
            vacio.fecha = dia;
            lista.push_back(vacio);
            continue;
        }
        DiaHistorial d = encontrado->second;
        for (size_t i = 0; i < d.precios.size(); ++i) {
            const std::optional<Moneda>& precio = d.precios[i].precio;
            if (!precio) { continue; }
            if (anteriores[i]) { d.precios[i].variacionCentesimas = VariacionCentesimas(*anteriores[i], *precio); }
            anteriores[i] = precio;
        }
        lista.push_back(d);
    }
    std::reverse(lista.begin(), lista.end());
    return lista;
}

QString historialEnColumnas(const std::vector<DiaHistorial>& dias, const ConfiguracionRegional& regional)
{
    const QChar coma = regional.separadorDecimal;
    const QString formatoHora = QStringLiteral("HH:mm:ss");
    std::vector<QStringList> filas;
    filas.push_back({QStringLiteral("Fecha"), QStringLiteral("Grabada"), QStringLiteral("Dólar"),
                     QStringLiteral("Var. %"), QStringLiteral("Euro"), QStringLiteral("Var. %"), QStringLiteral("Real"),
                     QStringLiteral("Var. %"), QStringLiteral("Verificada")});
    // The origin's column only where the database keeps it.
    const bool conProcedencia =
        std::any_of(dias.begin(), dias.end(), [](const DiaHistorial& d) { return !d.procedencia.isEmpty(); });
    if (conProcedencia) { filas.front() << QStringLiteral("Procedencia"); }
    for (const DiaHistorial& d : dias) {
        const QString fecha = d.fecha.toString(regional.formatoFechaCorta);
        if (!d.conCotizacion()) {
            filas.push_back({fecha, QStringLiteral("sin cotización")});
            continue;
        }
        QStringList fila{fecha, d.grabada.toString(formatoHora)};
        for (const PrecioDelDia& p : d.precios) {
            fila << (p.precio ? precioEnColumna(*p.precio, coma) : QStringLiteral("-"))
                 << (p.variacionCentesimas ? variacionEnTexto(*p.variacionCentesimas, coma) : QString());
        }
        QString verificada;
        if (d.verificada) {
            // A stamp of another day (a run that crossed midnight) shows its date.
            verificada = d.verificada->date() == d.fecha
                             ? d.verificada->toString(formatoHora)
                             : d.verificada->toString(regional.formatoFechaCorta + u' ' + formatoHora);
        }
        fila << verificada;
        if (conProcedencia) { fila << d.procedencia; }
        filas.push_back(fila);
    }

    // Prices keep their own decimals (two to four): each price column pads them to
    // its most, so that the decimal separators stand in one line.
    for (qsizetype columna : {2, 4, 6}) {
        qsizetype masDecimales = 0;
        auto decimales = [coma](const QString& celda) {
            const qsizetype separador = celda.indexOf(coma);
            return separador < 0 ? qsizetype(0) : celda.size() - separador - 1;
        };
        for (size_t f = 1; f < filas.size(); ++f) {
            if (filas[f].size() > columna) { masDecimales = std::max(masDecimales, decimales(filas[f][columna])); }
        }
        for (size_t f = 1; f < filas.size(); ++f) {
            if (filas[f].size() <= columna) { continue; }  // a day without a row
            QString& celda = filas[f][columna];
            if (celda.contains(coma)) { celda += QString(masDecimales - decimales(celda), u' '); }
        }
    }

    // Each column as wide as its widest cell; dates and times to the left, numbers
    // to the right. A day without a row spans the columns after its date.
    std::vector<qsizetype> anchos(filas.front().size(), 0);
    for (const QStringList& fila : filas) {
        const qsizetype medidas = fila.size() == filas.front().size() ? fila.size() : 1;
        for (qsizetype i = 0; i < medidas; ++i) { anchos[i] = std::max(anchos[i], fila[i].size()); }
    }
    QString texto;
    for (const QStringList& fila : filas) {
        QStringList celdas;
        for (qsizetype i = 0; i < fila.size(); ++i) {
            const bool numero = i >= 2 && i <= 7;
            const bool ultima = i == fila.size() - 1;
            celdas << (numero   ? fila[i].rightJustified(anchos[i])
                       : ultima ? fila[i]
                                : fila[i].leftJustified(anchos[i]));
        }
        QString linea = celdas.join(QStringLiteral("  "));
        while (linea.endsWith(u' ')) { linea.chop(1); }
        texto += linea + u'\n';
    }
    return texto;
}

namespace {

// A CSV field: quoted when it holds the separator or a quote.
QString celdaCsv(const QString& texto, QChar separador)
{
    if (!texto.contains(separador) && !texto.contains(u'"')) { return texto; }
    return u'"' + QString(texto).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

}  // namespace

QString historialEnCsv(const std::vector<DiaHistorial>& dias, const FormatoCsv& formato)
{
    const QChar coma = formato.separadorDecimal;
    QStringList lineas{QStringList{QStringLiteral("fecha"), QStringLiteral("hora_grabacion"), QStringLiteral("dolar"),
                                   QStringLiteral("variacion_dolar"), QStringLiteral("euro"),
                                   QStringLiteral("variacion_euro"), QStringLiteral("real"),
                                   QStringLiteral("variacion_real"), QStringLiteral("verificacion"),
                                   QStringLiteral("procedencia")}
                           .join(formato.separadorCampos)};
    for (const DiaHistorial& d : dias) {
        QStringList campos{d.fecha.toString(Qt::ISODate)};
        if (d.conCotizacion()) {
            campos << d.grabada.toString(QStringLiteral("HH:mm:ss"));
            for (const PrecioDelDia& p : d.precios) {
                campos << (p.precio ? QString(p.precio->aTexto()).replace(u'.', coma) : QString())
                       << (p.variacionCentesimas ? variacionEnTexto(*p.variacionCentesimas, coma, false) : QString());
            }
            campos << (d.verificada ? d.verificada->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString())
                   << celdaCsv(d.procedencia, formato.separadorCampos);
        } else {
            for (int i = 0; i < 9; ++i) { campos << QString(); }
        }
        lineas << campos.join(formato.separadorCampos);
    }
    return lineas.join(formato.finLinea) + formato.finLinea;
}
