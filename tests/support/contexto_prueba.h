#pragma once
// A program context on a throw-away folder with the embedded database, the
// Spanish–Argentina regional settings and a scripted operator.
#include "data/contexto.h"
#include "operador_guionado.h"

#include <QTemporaryDir>
#include <QThread>
#include <QTime>
#include <memory>

class ContextoPrueba {
public:
    ContextoPrueba()
    {
        noCruzarMedianoche();
        // The error log goes to this folder, never to the machine's own temp folder.
        qputenv("TEMP", dir.path().toUtf8());
        qputenv("TMP", dir.path().toUtf8());
        auto op = std::make_unique<OperadorGuionado>();
        operador = op.get();
        ctx = std::make_unique<Contexto>(dir.path() + u'/', std::move(op), regionalEspanolArgentina());
    }

    // Opens (and creates) the embedded database "cotizaciones.sqlite" in the folder.
    cSesionDatos& abrirBase()
    {
        cSesionDatos& s = ctx->sesion();
        s.Servidor = QString();
        s.BaseDatos = QStringLiteral("cotizaciones");
        s.Conectar(false, 3, QString(), true, true);
        return s;
    }

    // Creates the named embedded database in the folder, the documented way, and
    // leaves the session open on it.
    cSesionDatos& crearBase(const QString& nombre)
    {
        cSesionDatos& s = ctx->sesion();
        s.Servidor.clear();
        s.BaseDatos = nombre;
        s.crearBaseEmbebida();
        return s;
    }

    void ejecutar(const QString& sql)
    {
        long filas = 0;
        ctx->sesion().Ejecutar(sql, filas);
    }

    // Stores a TA_COTIZACION row through the real procedure; fecha is ISO 8601,
    // amounts are plain decimal texts.
    void grabarCotizacion(const QString& fecha, const char* dolar, const char* euro, const char* real)
    {
        auto importe = [](const char* t) {
            return QVariant::fromValue(*Moneda::desdeTextoInvariante(QLatin1String(t)));
        };
        Comando c(ctx->sesion().conexion(), QStringLiteral("sp_grabarCotizacion"));
        c.agregarParametro({QStringLiteral("@Fecha"), TipoParametro::TextoVariable, 250, fecha});
        c.agregarParametro({QStringLiteral("@Moneda2"), TipoParametro::Moneda, 250, importe(dolar)});
        c.agregarParametro({QStringLiteral("@Moneda3"), TipoParametro::Moneda, 250, importe(euro)});
        c.agregarParametro({QStringLiteral("@Moneda4"), TipoParametro::Moneda, 150, importe(real)});
        c.agregarParametro({QStringLiteral("@Moneda5"), TipoParametro::Moneda, 250, importe("0")});
        c.ejecutar();
    }

    // "yyyy-MM-ddTHH:mm:ss" of a day counted from today, at the given time.
    static QString dia(int desdeHoy, const char* hora)
    {
        return QDate::currentDate().addDays(desdeHoy).toString(QStringLiteral("yyyy-MM-dd")) + u'T' +
               QLatin1String(hora);
    }

    QString carpeta() const { return dir.path() + u'/'; }

    // Tests compare what the program recorded with today's date, read by the
    // database's clock: one that starts in the last half minute of a day waits for
    // the next, so that "today" is the same day from its start to its end.
    static void noCruzarMedianoche()
    {
        const QTime ahora = QTime::currentTime();
        if (ahora >= QTime(23, 59, 30)) {
            QThread::msleep(static_cast<unsigned long>(ahora.msecsTo(QTime(23, 59, 59, 999)) + 1500));
        }
    }

    QTemporaryDir dir;
    OperadorGuionado* operador = nullptr;
    std::unique_ptr<Contexto> ctx;
};
