#pragma once
// Date-time as the suite holds it: days since 30 December 1899, the time of day
// as the fraction. The zero value is 30 December 1899 00:00:00.
#include <QDateTime>
#include <compare>

class Reloj;

class FechaHora {
public:
    constexpr FechaHora() = default;
    constexpr explicit FechaHora(double dias) : dias_(dias) {}
    static FechaHora desde(const QDateTime& fechaHora);  // local time, to the millisecond
    static FechaHora ahora(const Reloj& reloj);          // the clock's reading

    constexpr double dias() const { return dias_; }
    bool esCero() const { return dias_ == 0.0; }
    // Calendar value, rounded to the nearest millisecond.
    QDateTime aQDateTime() const;
    // Same instant with the fraction of a second dropped.
    FechaHora sinFraccionSegundo() const;
    // "yyyy-MM-ddTHH:mm:ss": the form that no server misreads.
    QString aIso8601() const;
    // "dd/MM/yyyy": the form of the database's date style 103.
    QString aDdMmAaaa() const;

    friend constexpr auto operator<=>(FechaHora a, FechaHora b) = default;

private:
    double dias_ = 0.0;
};
