#pragma once
// Display text of an amount held as text, with a chosen number of decimals.
#include <QString>

class Contexto;

// decimales: -3 returns the text unchanged; -1 takes the setting CantidadDecimales;
// 0 the workstation's currency decimals; -2 no decimals. agrupar groups the
// integer digits in thousands with the workstation's separator.
QString FmtMoneda(Contexto& ctx, const QString& importe, int decimales, bool agrupar);
