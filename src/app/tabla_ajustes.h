#pragma once
// The table of settings: each setting of section [CotizacionAuto] of RK204MX.INI
// once, with its default, its check, the member it fills and its line of help.
// Each one is overridden by the environment variable COTIZACION_<KEY IN UPPER CASE>.
// The load (app/cargar_ajustes.h), the warnings for unknown keys
// (app/avisos_ajustes.h), --help and the README's table (app/ayuda_ajustes.h)
// all walk it, so a new setting is one more row here.
#include "app/ajustes_servicio_web.h"
#include "data/ajustes_aplicacion.h"

#include <QString>
#include <vector>

// A setting's text as read (blanks trimmed) and where it came from:
// "variable COTIZACION_…", "RK204MX.INI, sección [CotizacionAuto]" or "valor predeterminado".
struct AjusteLeido {
    QString valor;
    QString origen;
};

// The two structs a setting may fill.
struct DestinoAjustes {
    AjustesServicioWeb& web;
    AjustesAplicacion& aplicacion;
};

struct DescripcionAjuste {
    QString nombre;          // the key; the variable is variableDeAjuste(nombre)
    QString predeterminado;  // the text read when neither the variable nor the key is set
    QString siVacio;         // what an empty value means, for the help; empty when the default is a value
    QString ayuda;           // one line in Spanish, for --help and the README
    // Checks and converts the text (a value that cannot be used raises 5 naming
    // the setting, the value and its origin) and fills the setting's member.
    void (*guardar)(const AjusteLeido& leido, DestinoAjustes& destino);
};

// Every setting, in the order they are read (and so checked).
const std::vector<DescripcionAjuste>& tablaAjustes();

// The section of RK204MX.INI that holds the settings.
inline const QString SeccionAjustes = QStringLiteral("CotizacionAuto");

// "RK204MX.INI, sección [CotizacionAuto]": the origin of a value read from the file.
QString origenSeccionAjustes();

// COTIZACION_ followed by the key in upper case.
QString variableDeAjuste(const QString& nombre);

// The default as the help shows it: the value, or "vacío: " and what that means.
QString predeterminadoParaAyuda(const DescripcionAjuste& ajuste);

// The launch line for a run started without arguments (a scheduler's), kept out
// of the process list: a known variable that is no setting.
inline constexpr const char* VariableLineaLanzamiento = "COTIZACION_LINEALANZAMIENTO";
// The environment file that a scheduled install reads that line from (set by its
// unit or wrapper): the messages then give the exact command to run by hand.
inline constexpr const char* VariableArchivoEntorno = "COTIZACION_ARCHIVOENTORNO";
