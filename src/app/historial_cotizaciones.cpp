#include "app/historial_cotizaciones.h"

#include "app/consulta_web.h"
#include "app/fecha_servidor.h"
#include "data/contexto.h"

#include "platform/regional.h"

#include <algorithm>
#include <cstdlib>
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

QString sentenciaHistorial(const QString& desdeLiteral, const QString& hastaLiteral)
{
    return QStringLiteral("SELECT ") + Campos +
           QStringLiteral(" FROM TA_COTIZACION with(nolock) WHERE FECHA_HORA >= ") + desdeLiteral +
           QStringLiteral(" AND FECHA_HORA < ") + hastaLiteral + QStringLiteral(" ORDER BY id");
}

QString sentenciaAnteriorAlHistorial(const QString& desdeLiteral)
{
    return QStringLiteral("SELECT TOP 1 ") + Campos +
           QStringLiteral(" FROM TA_COTIZACION with(nolock) WHERE FECHA_HORA < ") + desdeLiteral +
           QStringLiteral(" ORDER BY FECHA_HORA DESC, id DESC");
}

std::vector<DiaHistorial> leerHistorial(Contexto& ctx, int dias)
{
    cSesionDatos& sesion = ctx.sesion();
    const QDate hoy = FechaServidor(ctx).aQDateTime().date();
    const QDate primero = hoy.addDays(-(dias - 1));
    auto literal = [&](QDate d) { return sesion.FormatoSQL(QDateTime(d, QTime(0, 0)), QStringLiteral("'")); };
    auto abrir = [&](const QString& sql) {
        return sesion.AbrirRecordset(sql, nullptr, cursor::SoloAdelante, bloqueo::SoloLectura, -1, true);
    };

    // The price each day is compared with: the latest recorded before it.
    std::array<std::optional<Moneda>, 3> anteriores;
    {
        const std::unique_ptr<Recordset> rs = abrir(sentenciaAnteriorAlHistorial(literal(primero)));
        if (!rs->bof()) {
            for (size_t i = 0; i < anteriores.size(); ++i) {
                anteriores[i] = precioDe(rs->campo(monedasServicio()[i].columna));
            }
        }
    }

    // Rows in id order: the last one of each day is its latest.
    std::map<QDate, DiaHistorial> conFila;
    const std::unique_ptr<Recordset> rs = abrir(sentenciaHistorial(literal(primero), literal(hoy.addDays(1))));
    for (; !rs->bof() && !rs->eof(); rs->moverSiguiente()) {
        DiaHistorial d;
        d.grabada = rs->campo(QStringLiteral("FECHA_HORA")).aFechaHora().aQDateTime();
        d.fecha = d.grabada.date();
        for (size_t i = 0; i < d.precios.size(); ++i) {
            d.precios[i].precio = precioDe(rs->campo(monedasServicio()[i].columna));
        }
        const Campo& verificacion = rs->campo(QStringLiteral("FH_VERIFICACION"));
        if (!verificacion.nulo) { d.verificada = verificacion.aFechaHora().aQDateTime(); }
        conFila[d.fecha] = d;
    }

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
        filas.push_back(fila << verificada);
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

QString historialEnCsv(const std::vector<DiaHistorial>& dias)
{
    QString texto = QStringLiteral(
        "fecha,hora_grabacion,dolar,variacion_dolar,euro,variacion_euro,real,variacion_real,verificacion\n");
    for (const DiaHistorial& d : dias) {
        QStringList campos{d.fecha.toString(Qt::ISODate)};
        if (d.conCotizacion()) {
            campos << d.grabada.toString(QStringLiteral("HH:mm:ss"));
            for (const PrecioDelDia& p : d.precios) {
                campos << (p.precio ? p.precio->aTexto() : QString())
                       << (p.variacionCentesimas ? variacionEnTexto(*p.variacionCentesimas, u'.', false) : QString());
            }
            campos << (d.verificada ? d.verificada->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString());
        } else {
            for (int i = 0; i < 8; ++i) { campos << QString(); }
        }
        texto += campos.join(u',') + u'\n';
    }
    return texto;
}
