#pragma once
// The program's commands, each defined in a file of its own (comando_*.cpp), in
// the order --help lists them. The first is the run without an option.
#include "app/comando.h"

#include <memory>
#include <vector>

std::unique_ptr<ComandoPrograma> comandoCorrida();
std::unique_ptr<ComandoPrograma> comandoAceptarCotizacion();
std::unique_ptr<ComandoPrograma> comandoCifrarClave();
std::unique_ptr<ComandoPrograma> comandoCrearBase();
std::unique_ptr<ComandoPrograma> comandoHayPantalla();
std::unique_ptr<ComandoPrograma> comandoAyuda();
std::unique_ptr<ComandoPrograma> comandoVersion();
std::unique_ptr<ComandoPrograma> comandoHistorial();
std::unique_ptr<ComandoPrograma> comandoGrabarCotizacion();
std::unique_ptr<ComandoPrograma> comandoConsultar();
std::unique_ptr<ComandoPrograma> comandoVerificarServidor();
std::unique_ptr<ComandoPrograma> comandoProcedencia();

// Every command, made once.
const std::vector<std::unique_ptr<ComandoPrograma>>& comandos();

// The option as the administrator types it and the messages name it.
inline QString textoOpcion(const ComandoPrograma& comando) { return QStringLiteral("--") + comando.nombre(); }
inline const QString OpcionAceptarCotizacion = QStringLiteral("--aceptar-cotizacion");
