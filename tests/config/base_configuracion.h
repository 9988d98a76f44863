#pragma once
// A context on the embedded databases (main "cotizaciones" and statistics
// "RI_RERIROZAZORI") with a scripted operator, and small helpers to put rows into
// the configuration table and read them back.
#include "data/contexto.h"
#include "support/contexto_prueba.h"

#include <gtest/gtest.h>

#include <QString>
#include <ostream>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }

struct FilaConfiguracion {
    QString clave, valor, valorAux, grupo, politica;
};

class BaseConfiguracion : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prueba.dir.isValid());
        // The error reports of these tests are logged in the test's own folder.
        qputenv("TEMP", prueba.dir.path().toUtf8());
        qputenv("TMP", prueba.dir.path().toUtf8());
    }

    Contexto& ctx() { return *prueba.ctx; }
    OperadorGuionado& operador() { return *prueba.operador; }

    cSesionDatos& abrirPrincipal()
    {
        cSesionDatos& s = prueba.abrirBase();
        EXPECT_TRUE(s.Conectado());
        return s;
    }

    cSesionDatos& abrirEstadisticas()
    {
        cSesionDatos& s = ctx().sesionEstadisticas();
        s.Servidor = QString();
        s.BaseDatos = QStringLiteral("RI_RERIROZAZORI");
        s.Conectar(false, 3, QString(), true, false);
        EXPECT_TRUE(s.Conectado());
        return s;
    }

    static void ejecutar(cSesionDatos& s, const QString& sql)
    {
        long filas = 0;
        s.Ejecutar(sql, filas);
    }

    static QString literal(cSesionDatos& s, const QString& texto) { return s.FormatoSQL(texto, QStringLiteral("'")); }

    static void agregarClave(cSesionDatos& s, const QString& clave, const QString& valor,
                             const QString& valorAux = QString())
    {
        ejecutar(s, QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, ValorAux) VALUES (%1, %2, %3)")
                        .arg(literal(s, clave), literal(s, valor), literal(s, valorAux)));
    }

    // Replaces every row of the key with one row holding the value.
    static void ponerClave(cSesionDatos& s, const QString& clave, const QString& valor)
    {
        ejecutar(s, QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = %1").arg(literal(s, clave)));
        agregarClave(s, clave, valor);
    }

    // Every row of the table, in storage order.
    static std::vector<FilaConfiguracion> filas(cSesionDatos& s)
    {
        std::vector<FilaConfiguracion> resultado;
        auto rs = s.AbrirRecordset(
            QStringLiteral("SELECT CLAVE, VALOR, ValorAux, Grupo, PoliticaNegocio FROM TA_CONFIGURACION"), nullptr,
            cursor::SoloAdelante, bloqueo::SoloLectura, -1, true);
        for (; rs && !rs->eof(); rs->moverSiguiente()) {
            resultado.push_back(
                {rs->campo(QStringLiteral("CLAVE")).aTexto(), rs->campo(QStringLiteral("VALOR")).aTexto(),
                 rs->campo(QStringLiteral("ValorAux")).aTexto(), rs->campo(QStringLiteral("Grupo")).aTexto(),
                 rs->campo(QStringLiteral("PoliticaNegocio")).aTexto()});
        }
        s.CerrarRecordset(rs);
        return resultado;
    }

    ContextoPrueba prueba;
};
