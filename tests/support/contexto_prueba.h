#pragma once
// A program context on a throw-away folder with the embedded database, the
// Spanish–Argentina regional settings and a scripted operator.
#include "data/sesion.h"
#include "operador_guionado.h"

#include <QTemporaryDir>
#include <memory>

class ContextoPrueba {
public:
    ContextoPrueba()
    {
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

    void ejecutar(const QString& sql)
    {
        long filas = 0;
        ctx->sesion().Ejecutar(sql, filas);
    }

    QString carpeta() const { return dir.path() + u'/'; }

    QTemporaryDir dir;
    OperadorGuionado* operador = nullptr;
    std::unique_ptr<Contexto> ctx;
};
