#pragma once
// What the program writes into SQL Server and what it sends to
// sp_grabarCotizacion, with the kind of type each needs, and the comparison of a
// server's columns and parameters with it (for --verificar-servidor).
#include "app/verificacion_servidor.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

// Rows of a query, each column's text by its name in lower case.
using FilasConsulta = std::vector<std::map<QString, QString>>;

// The kind of a column or parameter type, as the program's values need it.
enum class ClaseTipo { FechaHora, Texto, Numero, Otra };
ClaseTipo claseDeTipo(const QString& tipo);

// A column the program writes into, and the kind of type it needs.
struct ColumnaEsperada {
    const char* tabla;
    const char* columna;
    ClaseTipo clase;
    const char* escribe;  // what the program writes there
};
const std::vector<ColumnaEsperada>& columnasEsperadas();

// One line per table of columnasEsperadas(), from rows of (tabla, columna, tipo):
// OK with the types found, or a warning naming each missing or unfit column.
// formatoFecha: the session's DATEFORMAT, named by a date column's warning.
void compararColumnas(std::vector<LineaVerificacion>& lineas, const FilasConsulta& filas, const QString& formatoFecha);

// One line for sp_grabarCotizacion's parameters, from rows of (nombre, tipo) in
// their order: the program sends five values by position.
void compararParametros(std::vector<LineaVerificacion>& lineas, const FilasConsulta& filas);
