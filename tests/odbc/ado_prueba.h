/*
 * Gives each test a fresh SQLite file in its own temporary directory, opened through the SQLite3
 * ODBC driver before the test body runs. contar walks a forward-only, read-only recordset to its
 * end and returns how many rows it passed.
 */
#pragma once
// A connection to a throw-away SQLite file through the real ODBC driver.
#include "errores_prueba.h"
#include "odbc/ado.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <functional>

class ConexionSqlitePrueba : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        conexion.abrir(cadena(), PlataformaDatos::Sqlite);
        ASSERT_TRUE(conexion.abierta());
    }

    QString cadena() const
    {
        return QStringLiteral("Driver=SQLite3;Database=") + dir.filePath(QStringLiteral("prueba.sqlite"));
    }

    int contar(const QString& sql)
    {
        auto rs = conexion.abrirRecordset(sql, cursor::SoloAdelante, bloqueo::SoloLectura);
        int n = 0;
        for (; !rs->eof(); rs->moverSiguiente()) { ++n; }
        return n;
    }

    QTemporaryDir dir;
    Conexion conexion;
};
