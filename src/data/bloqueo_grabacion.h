#pragma once
// Serialises the rate recording between processes on the same database: two runs
// at the same moment would both find no row for today (or the old prices) and
// both record. The lock is taken before today's row is read and held until the
// recording is committed; a guard that is not committed rolls back when it ends.
//   embedded database: a write transaction (BEGIN IMMEDIATE)
//   SQL Server:        a transaction with an exclusive application lock
//                      (sp_getapplock), which other runs wait for
// Other platforms (Oracle, ODBC sources) get no lock of their own.
#include "odbc/ado.h"

#include <QString>

class BloqueoGrabacion {
public:
    // The name of the application lock on SQL Server.
    static inline const QString Recurso = QStringLiteral("CotizacionAuto.TA_COTIZACION");

    // Begins the transaction and takes the lock, waiting at most the connection's
    // command time-out. Raises when the lock cannot be had.
    explicit BloqueoGrabacion(Conexion& conexion);
    ~BloqueoGrabacion();
    BloqueoGrabacion(const BloqueoGrabacion&) = delete;
    BloqueoGrabacion& operator=(const BloqueoGrabacion&) = delete;

    // Commits what was done under the lock and releases it.
    void confirmar();

    // The statements that begin the transaction and take the lock on a platform.
    static QString sentenciaInicio(PlataformaDatos plataforma, int segundosEspera);

private:
    void deshacer();

    Conexion& conexion_;
    bool abierta_ = false;
};
