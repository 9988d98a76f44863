/*
 * Builds warnings for names that look like settings but match none. These are keys of
 * RK204MX.INI's settings section and COTIZACION_* environment variables. Each warning suggests the
 * nearest known name. Known names come from tablaAjustes, plus the variables named by
 * VariableLineaLanzamiento and VariableArchivoEntorno. Nearness is an edit distance that ignores
 * letter case. Among equally near names, the first in table order wins. A section other than the
 * settings one is flagged only when its name is within two edits of it.
 */
#include "app/avisos_ajustes.h"

#include "app/tabla_ajustes.h"
#include "data/contexto.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Letters to change, add or drop to turn one name into the other, letter case ignored.
qsizetype distancia(const QString& a, const QString& b)
{
    // Both names are upper-cased once so that case never counts. The distance is kept in a single
    // row of y.size()+1 cells rather than a full matrix.
    const QString x = a.toUpper(), y = b.toUpper();
    std::vector<qsizetype> fila(static_cast<size_t>(y.size()) + 1);
    // Row zero: turning an empty prefix of x into the first j letters of y costs j insertions.
    for (qsizetype j = 0; j <= y.size(); ++j) { fila[static_cast<size_t>(j)] = j; }
    for (qsizetype i = 1; i <= x.size(); ++i) {
        // diagonal keeps the previous row's value at j-1, the base for a substitution. It must be
        // saved before fila[j] is overwritten.
        qsizetype diagonal = fila[0];
        fila[0] = i;
        for (qsizetype j = 1; j <= y.size(); ++j) {
            const qsizetype arriba = fila[static_cast<size_t>(j)];
            // Each cell takes the cheapest of dropping a letter (above + 1), adding one (left + 1)
            // or changing one (diagonal, + 1 only if the letters differ). For example, "URL"
            // against "URI" ends at 1.
            fila[static_cast<size_t>(j)] =
                std::min({arriba + 1, fila[static_cast<size_t>(j - 1)] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
            diagonal = arriba;
        }
    }
    // The last cell is the cost for both whole names. When y is empty it is simply x's length.
    return fila.back();
}

// The first of the nearest names, in the table's order.
QString masParecida(const QString& nombre, const QStringList& conocidas)
{
    QString mejor;
    // With an empty list nothing beats this start, and an empty name is returned.
    qsizetype menor = std::numeric_limits<qsizetype>::max();
    for (const QString& c : conocidas) {
        const qsizetype d = distancia(nombre, c);
        // Strict less-than keeps the earlier name on a tie, so the table's order decides.
        if (d < menor) {
            menor = d;
            mejor = c;
        }
    }
    return mejor;
}

}  // namespace

QStringList avisosAjustesDesconocidos(Contexto& ctx, const QStringList& variables)
{
    QStringList conocidas, variablesConocidas;
    // Each setting is known twice: by its key name and by its variable name.
    for (const DescripcionAjuste& ajuste : tablaAjustes()) {
        conocidas << ajuste.nombre;
        variablesConocidas << variableDeAjuste(ajuste.nombre);
    }
    // These two variables are accepted although they are no settings, so they never draw a
    // warning.
    variablesConocidas << QString::fromLatin1(VariableLineaLanzamiento) << QString::fromLatin1(VariableArchivoEntorno);
    QStringList avisos;
    for (const cArchivoIni::SeccionIni& s : ctx.ini().secciones(cArchivoIni::ArchivoSuite)) {
        // The section name matches in any letter case. Inside it, a key warns only if it matches
        // no setting name in any case.
        if (s.nombre.compare(SeccionAjustes, Qt::CaseInsensitive) == 0) {
            for (const QString& clave : s.claves) {
                if (conocidas.contains(clave, Qt::CaseInsensitive)) { continue; }
                avisos << QStringLiteral(
                              "Aviso: la clave %1 de %2 no es un ajuste conocido y no se usa; ¿quiso decir %3?")
                              .arg(clave, origenSeccionAjustes(), masParecida(clave, conocidas));
            }
        } else if (distancia(s.nombre, SeccionAjustes) <= 2) {
            // Other programs of the suite keep their own sections: only a near miss is a slip.
            avisos << QStringLiteral("Aviso: la sección [%1] de %2 no se usa; ¿quiso decir [%3]?")
                          .arg(s.nombre, cArchivoIni::ArchivoSuite, SeccionAjustes);
        }
    }
    // An empty name gives the prefix that marks a variable as this program's. Variables without it
    // belong to others and are skipped.
    const QString prefijo = variableDeAjuste(QString());
    for (const QString& variable : variables) {
        // Unlike keys, variable names are compared with letter case.
        if (!variable.startsWith(prefijo) || variablesConocidas.contains(variable)) { continue; }
        avisos << QStringLiteral("Aviso: la variable %1 no es un ajuste conocido y no se usa; ¿quiso decir %2?")
                      .arg(variable, masParecida(variable, variablesConocidas));
    }
    return avisos;
}
