#pragma once
// The program for schedulers as it is deployed, for the benchmarks that start it.
#include "comun/proceso_medido.h"

#include <QTemporaryDir>

// cotizacion-auto alone in a folder of its own (its embedded database is created
// beside it by the first run), its unattended launch line and the file that
// takes its output.
struct ProgramaDesplegado {
    ProgramaDesplegado();

    // TEMP and TMP in its folder and the service's address on `s`; with
    // `conArchivoCA`, that server's certificate as ArchivoCA.
    std::vector<std::string> entorno(const ServidorHttps& s, bool conArchivoCA = true) const;

    QTemporaryDir carpeta;
    QString exe;
    std::string salida;
    std::vector<std::string> lineaDesatendida;
};

// Runs SQL on an embedded database with the sqlite3 shell; ends the benchmark
// when it fails.
void ejecutarSqlite(const QString& base, const QString& sql);
