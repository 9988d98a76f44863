#include "data/bloqueo_grabacion.h"

#include <vector>

QString BloqueoGrabacion::sentenciaInicio(PlataformaDatos plataforma, int segundosEspera)
{
    switch (plataforma) {
        case PlataformaDatos::Sqlite:
            // Takes the write lock at once, so a second run waits here, before it
            // reads today's row, instead of failing later at its write.
            return QStringLiteral("BEGIN IMMEDIATE");
        case PlataformaDatos::SqlServer: {
            // Half the statement's time-out: under contention the lock's own refusal
            // (which names the lock) arrives before the client gives up on the batch.
            const QString espera =
                segundosEspera <= 0 ? QStringLiteral("-1") : QString::number(qint64(segundosEspera) * 500);
            // One batch: the lock belongs to the transaction and ends with it; a
            // refusal (time-out, deadlock) becomes an error of the batch.
            return QStringLiteral(
                       "BEGIN TRANSACTION\n"
                       "DECLARE @resultado INT\n"
                       "EXEC @resultado = sp_getapplock @Resource = N'%1', @LockMode = N'Exclusive', "
                       "@LockOwner = N'Transaction', @LockTimeout = %2\n"
                       "IF @resultado < 0 RAISERROR(N'No se pudo obtener el bloqueo de la grabación de "
                       "cotizaciones (%d).', 16, 1, @resultado)")
                .arg(Recurso, espera);
        }
        case PlataformaDatos::Oracle:
        case PlataformaDatos::Odbc:
            break;
    }
    return QString();  // no lock of our own on other platforms
}

BloqueoGrabacion::BloqueoGrabacion(Conexion& conexion) : conexion_(conexion)
{
    const QString inicio = sentenciaInicio(conexion_.plataforma(), conexion_.tiempoEsperaComando());
    if (inicio.isEmpty()) { return; }
    try {
        conexion_.ejecutar(inicio);
    } catch (const ErrorEjecucion&) {
        // On SQL Server the transaction is open when only the lock was refused.
        if (conexion_.plataforma() == PlataformaDatos::SqlServer) { deshacer(); }
        throw;
    }
    abierta_ = true;
}

BloqueoGrabacion::~BloqueoGrabacion()
{
    if (abierta_) { deshacer(); }
}

void BloqueoGrabacion::deshacer()
{
    abierta_ = false;
    // The failure that brought us here keeps its records in the error list.
    std::vector<ErrorConexion> errores;
    for (int i = 0; i < conexion_.errores().cantidad(); ++i) { errores.push_back(conexion_.errores().item(i)); }
    try {
        conexion_.ejecutar(conexion_.plataforma() == PlataformaDatos::Sqlite
                               ? QStringLiteral("ROLLBACK")
                               : QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"));
    } catch (const ErrorEjecucion&) {
        // Nothing more can be done: the connection's end rolls it back.
    }
    conexion_.errores().limpiar();
    for (auto& e : errores) { conexion_.errores().agregar(std::move(e)); }
}

void BloqueoGrabacion::confirmar()
{
    if (!abierta_) { return; }
    conexion_.ejecutar(conexion_.plataforma() == PlataformaDatos::Sqlite ? QStringLiteral("COMMIT")
                                                                         : QStringLiteral("COMMIT TRANSACTION"));
    abierta_ = false;
}
