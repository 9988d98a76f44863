#pragma once
#include "data/cSesionDatos.h"

#include <QString>

// Settings of this utility, from RK204MX.INI [CotizacionAuto] and the environment,
// that the layers below the utility's own code read (app/ajustes_servicio_web.h
// holds the rest; app/tabla_ajustes.h says how each one is read and checked).
struct AjustesAplicacion {
    QString DriverSqlServer = QStringLiteral("FreeTDS");
    QString DriverOracle = QStringLiteral("Oracle");
    CifradoSql CifradoSqlServer = CifradoSql::Obligatorio;
    QString ArchivoCASqlServer;  // empty: the system's store
    QString ClaveCifrado;
    QString ClaveBaseDatos;                          // password of the database login; empty: the database's name
    QString ClaveEstadisticas;                       // password of the statistics database's login; empty: its name
    QString UsuarioIni = QStringLiteral("Korvane");  // the INI's composed line, when its key is missing
    QString ClaveIni = QStringLiteral("pardelo");
    // The access dialog's product name (empty: the application's name) and the
    // suite's web address behind its link (empty: no link).
    QString NombreProducto;
    QString DireccionWeb;
};
