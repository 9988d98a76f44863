// The session bus is named as absent only when nothing could answer for it.
#include "ui/bus_sesion.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

namespace {

// Each case sets or unsets DBUS_SESSION_BUS_ADDRESS, calls descartarBusSesionInalcanzable with a
// runtime folder and a launcher path, and checks both the return value and what is left in the
// variable.
TEST(BusSesion, SoloSeDescartaCuandoNadaPodriaResponder)
{
    QTemporaryDir carpeta;
    const QString conBus = carpeta.filePath(QStringLiteral("con-bus"));
    const QString sinBus = carpeta.filePath(QStringLiteral("sin-bus"));
    const QString lanzador = carpeta.filePath(QStringLiteral("dbus-launch"));
    ASSERT_TRUE(QDir().mkpath(conBus) && QDir().mkpath(sinBus));
    // The cases rely on con-bus/bus and the dbus-launch file existing; sin-bus stays empty.
    QFile socket(conBus + QStringLiteral("/bus"));  // a plain file stands in for the socket
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    QFile programa(lanzador);
    ASSERT_TRUE(programa.open(QIODevice::WriteOnly));
    // This path is never created, so it serves as the missing launcher.
    const QString ninguno = carpeta.filePath(QStringLiteral("no-esta"));

    const struct {
        const char* caso;
        std::optional<QByteArray> direccion;
        QString carpetaEjecucion, lanzador;
        bool descartado;
        QByteArray queda;
    } casos[] = {
        {"the bus is named", QByteArray("unix:path=/run/user/1000/bus"), sinBus, ninguno, false,
         "unix:path=/run/user/1000/bus"},
        {"the user's bus socket is there", std::nullopt, conBus, ninguno, false, ""},
        {"dbus-launch can look for one", std::nullopt, sinBus, lanzador, false, ""},
        {"no runtime folder, no dbus-launch", std::nullopt, QString(), ninguno, true, "disabled:"},
        {"nothing there", std::nullopt, sinBus, ninguno, true, "disabled:"},
        {"named empty counts as not named", QByteArray(""), sinBus, ninguno, true, "disabled:"},
    };
    // Both the value and whether the variable was set are saved, because unset and set-but-empty
    // differ; the last case expects an empty value to count as not named.
    const QByteArray antes = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const bool habia = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (c.direccion) {
            qputenv("DBUS_SESSION_BUS_ADDRESS", *c.direccion);
        } else {
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        }
        EXPECT_EQ(descartarBusSesionInalcanzable({c.carpetaEjecucion, c.lanzador}), c.descartado);
        // A discarded bus leaves "disabled:" in the variable. Otherwise the variable is left as it
        // was, and an unset one reads back empty.
        EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), c.queda);
    }
    // The original environment is restored so that later tests in the same process are not
    // affected.
    if (habia) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", antes);
    } else {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
}

}  // namespace
