#include "ui/bus_sesion.h"

#include <QFileInfo>
#include <QtGlobal>

namespace {

// An address of a kind libdbus does not know: connecting fails at once, without
// starting anything.
constexpr const char* BusAusente = "disabled:";

}  // namespace

bool descartarBusSesionInalcanzable(const LugaresBusSesion& lugares)
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) { return false; }
    if (!lugares.carpetaEjecucion.isEmpty() && QFileInfo::exists(lugares.carpetaEjecucion + QStringLiteral("/bus"))) {
        return false;
    }
    if (QFileInfo::exists(lugares.lanzador)) { return false; }
    qputenv("DBUS_SESSION_BUS_ADDRESS", BusAusente);
    return true;
}

bool descartarBusSesionInalcanzable()
{
    LugaresBusSesion lugares;
    lugares.carpetaEjecucion = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return descartarBusSesionInalcanzable(lugares);
}
