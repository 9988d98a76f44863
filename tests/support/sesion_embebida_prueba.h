#pragma once
// A data session on a throw-away embedded database ("cotizaciones.sqlite"),
// created with the schema through the real SQLite ODBC driver.
#include "data/cSesionDatos.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

class SesionEmbebidaPrueba : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        sesion.BaseDatos = QStringLiteral("cotizaciones");
        sesion.Conectar(false, 3, QString(), true, true);
        ASSERT_TRUE(sesion.Conectado());
    }

    QTemporaryDir dir;
    cSesionDatos sesion{dir.path() + u'/'};
};
