/*
 * Turns the table of settings into text. It produces the settings part of --help, wrapped to 100
 * columns, and a Markdown table for the README. It also holds the warning for an empty
 * ClaveCifrado.
 */
#include "app/ayuda_ajustes.h"

#include "app/tabla_ajustes.h"

#include <QStringList>

namespace {

// This width includes the six-column indent each help line gets.
constexpr qsizetype AnchoAyuda = 100;

// The words of `texto` in lines of at most `ancho` columns, each after `sangria`.
QString enLineas(const QString& texto, const QString& sangria, qsizetype ancho)
{
    // linea gathers the words of the line being filled; lineas holds the finished ones.
    QString lineas, linea;
    for (const QString& palabra : texto.split(u' ', Qt::SkipEmptyParts)) {
        // A word starts a new line when indent, line, a space and the word would pass the width.
        // For example, 6 + 90 + 1 + 5 = 102 > 100, so it breaks. A first word never breaks, so a
        // word wider than the limit stands alone past it.
        if (!linea.isEmpty() && sangria.size() + linea.size() + 1 + palabra.size() > ancho) {
            lineas += sangria + linea + u'\n';
            linea.clear();
        }
        linea += (linea.isEmpty() ? QString() : QStringLiteral(" ")) + palabra;
    }
    // The last line is always written, even empty, so the result always ends in a newline.
    return lineas + sangria + linea + u'\n';
}

// A Markdown cell: a '|' of the text would end it.
QString celda(const QString& texto) { return QString(texto).replace(u'|', QStringLiteral("\\|")); }

QString codigo(const QString& texto) { return u'`' + texto + u'`'; }

}  // namespace

QString textoAyudaAjustes()
{
    QString texto =
        QStringLiteral("Ajustes (%1; la variable COTIZACION_<CLAVE> los reemplaza):\n").arg(origenSeccionAjustes());
    for (const DescripcionAjuste& ajuste : tablaAjustes()) {
        texto += QStringLiteral("  %1 (%2)\n").arg(ajuste.nombre, predeterminadoParaAyuda(ajuste));
        texto += enLineas(ajuste.ayuda, QStringLiteral("      "), AnchoAyuda);
    }
    return texto;
}

QString tablaAjustesMarkdown()
{
    QString tabla = QStringLiteral("| key | variable | meaning | default |\n|---|---|---|---|\n");
    for (const DescripcionAjuste& ajuste : tablaAjustes()) {
        // A setting without siVacio shows its raw default as code; any other uses the same wording
        // as --help.
        const QString predeterminado =
            ajuste.siVacio.isEmpty() ? codigo(ajuste.predeterminado) : predeterminadoParaAyuda(ajuste);
        tabla += QStringLiteral("| %1 | %2 | %3 | %4 |\n")
                     .arg(codigo(ajuste.nombre), codigo(variableDeAjuste(ajuste.nombre)), celda(ajuste.ayuda),
                          celda(predeterminado));
    }
    return tabla;
}

QString avisoClaveCifradoIncorporada()
{
    return QStringLiteral(
        "Aviso: se usa la clave de cifrado incorporada (ajuste ClaveCifrado vacío); cualquiera con una copia del "
        "programa descifra las claves guardadas. Defina ClaveCifrado (RK204MX.INI, sección [CotizacionAuto], o la "
        "variable COTIZACION_CLAVECIFRADO), la misma en todos los equipos, y vuelva a cifrar las claves con "
        "--cifrar-clave.");
}
