#pragma once
// A scripted access dialog for tests: answers from a queue (nullopt: left without
// Conectar; an empty queue answers nullopt) and records what each showing was
// filled with.
#include "startup/dialogo_acceso.h"

#include <deque>
#include <optional>
#include <vector>

class DialogoGuionado : public DialogoAcceso {
public:
    std::deque<std::optional<RespuestaAcceso>> respuestas;
    std::vector<DatosAcceso> mostrados;

    std::optional<RespuestaAcceso> pedir(const DatosAcceso& iniciales) override
    {
        mostrados.push_back(iniciales);
        if (respuestas.empty()) { return std::nullopt; }
        std::optional<RespuestaAcceso> r = respuestas.front();
        respuestas.pop_front();
        return r;
    }
};
