#include "platform/fecha_hora.h"

#include "platform/reloj.h"

#include <cmath>

namespace {
const QDate Epoca(1899, 12, 30);
constexpr qint64 MsDia = 86400000;
}  // namespace

FechaHora FechaHora::desde(const QDateTime& fh)
{
    const qint64 dias = Epoca.daysTo(fh.date());
    const qint64 ms = fh.time().msecsSinceStartOfDay();
    // Before the epoch the suite's format keeps the time as a positive fraction
    // after a negative whole part; only dates after 1899 matter here.
    return FechaHora(static_cast<double>(dias) + static_cast<double>(ms) / MsDia);
}

FechaHora FechaHora::ahora(const Reloj& reloj) { return desde(reloj.ahora()); }

QDateTime FechaHora::aQDateTime() const
{
    const qint64 totalMs = std::llround(dias_ * MsDia);
    qint64 dias = totalMs / MsDia;
    qint64 ms = totalMs % MsDia;
    if (ms < 0) {
        ms += MsDia;
        --dias;
    }
    return QDateTime(Epoca.addDays(dias), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

FechaHora FechaHora::sinFraccionSegundo() const
{
    QDateTime fh = aQDateTime();
    fh.setTime(QTime(fh.time().hour(), fh.time().minute(), fh.time().second()));
    return desde(fh);
}

QString FechaHora::aIso8601() const { return aQDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")); }

QString FechaHora::aDdMmAaaa() const { return aQDateTime().toString(QStringLiteral("dd/MM/yyyy")); }
