/*
 * Writes a date-time as text in two ways. The first uses the suite's letter patterns: leerPatron
 * splits the pattern into runs of one letter and single literal characters, and formatearConPatron
 * writes each run as a zero-padded number. While splitting, leerPatron puts the regional
 * separators in place of "/" and ":". The second, formatoGeneralFecha, uses the regional
 * short-date and long-time formats and drops whichever part sits at its zero value.
 */
#include "data/formatos_fecha.h"

#include <vector>

QString FormatoFechaHora() { return QStringLiteral("dd/mm/yy hh:mm"); }

QString FormatoFecha() { return QStringLiteral("dd/mm/yy"); }

QString FormatoHora() { return QStringLiteral("hh:mm"); }

namespace {

struct Pieza {
    QChar letra;  // 0 for a literal
    int largo = 0;
    QString literal;
};

std::vector<Pieza> leerPatron(const QString& patron, const ConfiguracionRegional& regional)
{
    std::vector<Pieza> piezas;
    for (qsizetype i = 0; i < patron.size();) {
        const QChar c = patron[i].toLower();
        if (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u'n' || c == u's') {
            qsizetype fin = i;
            // Letter case is ignored while counting a run, so "DD" and "dd" both give a day run of
            // length 2.
            while (fin < patron.size() && patron[fin].toLower() == c) { ++fin; }
            piezas.push_back({c, static_cast<int>(fin - i), QString()});
            i = fin;
            continue;
        }
        QString literal(patron[i]);
        if (patron[i] == u'/') { literal = regional.separadorFecha(); }
        if (patron[i] == u':') { literal = regional.separadorHora(); }
        piezas.push_back({QChar(), 0, literal});
        ++i;
    }
    // "m" is the minutes right after an hour or right before seconds.
    QChar anterior;
    // anterior holds the previous letter run after it has been resolved, and literals do not
    // change it. In "dd/mm/yy hh:mm", the first "mm" sits between 'd' and 'y' and stays the month.
    // The second follows 'h' and becomes 'n'.
    for (size_t k = 0; k < piezas.size(); ++k) {
        Pieza& p = piezas[k];
        if (p.letra.isNull()) { continue; }
        if (p.letra == u'm') {
            QChar siguiente;
            for (size_t j = k + 1; j < piezas.size(); ++j) {
                if (!piezas[j].letra.isNull()) {
                    siguiente = piezas[j].letra;
                    break;
                }
            }
            if (anterior == u'h' || siguiente == u's') { p.letra = u'n'; }
        }
        // The resolved letter is stored, so a later "m" sees 'n' rather than 'm'.
        anterior = p.letra;
    }
    return piezas;
}

// rightJustified only pads and never cuts: numero(7, 2) gives "07", while numero(2024, 2) gives
// "2024".
QString numero(int valor, int largo) { return QString::number(valor).rightJustified(largo, u'0'); }

}  // namespace

QString formatearConPatron(const QDateTime& fechaHora, const QString& patron, const ConfiguracionRegional& regional)
{
    const QDate f = fechaHora.date();
    const QTime h = fechaHora.time();
    QString salida;
    for (const Pieza& p : leerPatron(patron, regional)) {
        // A single letter writes the number unpadded, and two or more letters pad it to two
        // digits, so "ddd" acts like "dd".
        const int dos = p.largo >= 2 ? 2 : 1;
        switch (p.letra.unicode()) {
            case u'd':
                salida += numero(f.day(), dos);
                break;
            case u'm':
                salida += numero(f.month(), dos);
                break;
            case u'y':
                // Three or more y's give four digits (2024). "y" or "yy" give the last two: 2005 %
                // 100 = 5, which is written "05".
                salida += p.largo >= 3 ? numero(f.year(), 4) : numero(f.year() % 100, 2);
                break;
            case u'h':
                salida += numero(h.hour(), dos);
                break;
            case u'n':
                salida += numero(h.minute(), dos);
                break;
            case u's':
                salida += numero(h.second(), dos);
                break;
            // Literal pieces carry a null letter, whose code 0 matches no case and lands here.
            default:
                salida += p.literal;
                break;
        }
    }
    return salida;
}

QString formatoGeneralFecha(const QDateTime& fechaHora, const ConfiguracionRegional& regional)
{
    const bool fechaCero = fechaHora.date() == QDate(1899, 12, 30);
    const bool medianoche = fechaHora.time() == QTime(0, 0);
    const QString fecha = fechaHora.date().toString(regional.formatoFechaCorta);
    const QString hora = fechaHora.time().toString(regional.formatoHoraLarga);
    // The zero date is tested before midnight, so the zero date at 00:00 gives only the time text.
    if (fechaCero) { return hora; }
    if (medianoche) { return fecha; }
    return fecha + u' ' + hora;
}
