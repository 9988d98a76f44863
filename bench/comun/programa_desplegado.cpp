/*
 * Copies the built program into a fresh temporary folder, and supplies the environment and the
 * sqlite3 helper that the benchmarks run it with.
 */
#include "comun/programa_desplegado.h"

#include <QFile>
#include <QProcess>

#include <cstdio>
#include <cstdlib>

// carpeta is declared before exe and salida, so the temporary folder already exists when their
// paths are built from it.
ProgramaDesplegado::ProgramaDesplegado()
    : exe(carpeta.filePath(QStringLiteral("cotizacion-auto"))),
      salida(texto(carpeta.filePath(QStringLiteral("salida.txt"))))
{
    if (!QFile::copy(QStringLiteral(COTIZACION_EXE), exe)) {
        std::fprintf(stderr, "cannot copy %s\n", COTIZACION_EXE);
        std::exit(1);
    }
    lineaDesatendida = {texto(exe), "@ParametroAdicional=AUTO;"};
}

std::vector<std::string> ProgramaDesplegado::entorno(const ServidorHttps& s, bool conArchivoCA) const
{
    std::vector<std::string> e = {"TEMP=" + texto(carpeta.path()), "TMP=" + texto(carpeta.path()),
                                  "COTIZACION_URLSERVICIO=" + texto(s.urlBase())};
    if (conArchivoCA) { e.push_back("COTIZACION_ARCHIVOCA=" + texto(s.archivoCA())); }
    return e;
}

void ejecutarSqlite(const QString& base, const QString& sql)
{
    // Any nonzero result ends the benchmark, including the negative values QProcess::execute gives
    // when sqlite3 cannot start or crashes.
    if (QProcess::execute(QStringLiteral("sqlite3"), {base, sql}) != 0) {
        std::fprintf(stderr, "sqlite3 failed on %s\n", qPrintable(base));
        std::exit(1);
    }
}
