#include "app/comandos.h"

const std::vector<std::unique_ptr<ComandoPrograma>>& comandos()
{
    static const std::vector<std::unique_ptr<ComandoPrograma>> todos = [] {
        std::vector<std::unique_ptr<ComandoPrograma>> c;
        c.push_back(comandoCorrida());
        c.push_back(comandoAceptarCotizacion());
        c.push_back(comandoCifrarClave());
        c.push_back(comandoCrearBase());
        c.push_back(comandoHayPantalla());
        c.push_back(comandoAyuda());
        c.push_back(comandoVersion());
        c.push_back(comandoHistorial());
        c.push_back(comandoGrabarCotizacion());
        c.push_back(comandoConsultar());
        c.push_back(comandoVerificarServidor());
        c.push_back(comandoProcedencia());
        return c;
    }();
    return todos;
}
