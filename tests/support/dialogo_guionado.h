#pragma once
// A scripted access dialog for tests: answers from a queue (nullopt: left without
// Conectar; an empty queue answers nullopt) and records what each showing was
// filled with.
#include "startup/dialogo_acceso.h"

#include <cstddef>
#include <optional>
#include <vector>

class DialogoGuionado : public DialogoAcceso {
public:
    std::vector<std::optional<RespuestaAcceso>> respuestas;
    std::vector<DatosAcceso> mostrados;

    std::optional<RespuestaAcceso> pedir(const DatosAcceso& iniciales) override
    {
        mostrados.push_back(iniciales);
        if (siguiente_ >= respuestas.size()) { return std::nullopt; }
        return respuestas[siguiente_++];
    }

private:
    size_t siguiente_ = 0;
};
