/*
 * Trims only code-32 blanks by moving two indices inward from each end; enBlanco reuses that trim.
 */
#include "platform/blancos.h"

QString sinBlancosExtremos(const QString& texto)
{
    qsizetype inicio = 0, fin = texto.size();
    while (inicio < fin && texto[inicio] == u' ') { ++inicio; }
    while (fin > inicio && texto[fin - 1] == u' ') { --fin; }
    return texto.mid(inicio, fin - inicio);
}

bool enBlanco(const QString& texto) { return sinBlancosExtremos(texto).isEmpty(); }
