#pragma once
// The administrator's options that work on a database. The option and its values
// come first; the rest of the command line is the launch line, which selects the
// database and the user and goes through the same start-up as any run (the user
// check included; no display needed):
//   --historial [DIAS] [--formato csv] "@DbName=...; @Usuario=...; @Password=...;"
//   --grabar-cotizacion "dolar=1060,50; euro=1234,5; real=190,25" "@DbName=...;"
//   --consultar "@DbName=...;"   (a dry run: see app/consulta_sin_grabar.h)
// Values are checked before the start-up: a wrong one ends the run with status 5
// and nothing is written to the database.
#include <QStringList>
#include <optional>

class Contexto;
struct AjustesServicioWeb;

inline const QString OpcionHistorial = QStringLiteral("--historial");
inline const QString OpcionGrabarCotizacion = QStringLiteral("--grabar-cotizacion");

// The option's exit status when the first argument is one of these options;
// nullopt otherwise.
std::optional<int> ejecutarOpcionConInicio(Contexto& ctx, const AjustesServicioWeb& web, const QStringList& argumentos);
