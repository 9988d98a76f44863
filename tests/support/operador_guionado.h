#pragma once
// A scripted operator for tests: answers prompts from a queue and records what it
// was shown.
#include "platform/operador.h"

#include <QString>
#include <deque>
#include <vector>

class OperadorGuionado : public Operador {
public:
    struct Caja {
        QString texto;
        int estilo;
        QString titulo;
    };

    std::deque<int> respuestas;  // next answers; empty: respuestaPredeterminada
    int respuestaPredeterminada = respuesta::Abortar;
    std::vector<Caja> cajas;  // every box shown, in order
    std::vector<ErrorEjecucion> noManejados;
    std::vector<QString> esperas;         // legends of the wait window shown
    std::vector<QString> mensajesEspera;  // and the message under each
    bool esperaVisible = false;

    int mensaje(const QString& texto, int estilo, const QString& titulo) override
    {
        cajas.push_back({texto, estilo, titulo});
        if (respuestas.empty()) { return respuestaPredeterminada; }
        const int r = respuestas.front();
        respuestas.pop_front();
        return r;
    }
    void errorNoManejado(const ErrorEjecucion& error) override { noManejados.push_back(error); }
    void mostrarEspera(const QString& leyenda, const QString&, const QString& mensaje) override
    {
        esperas.push_back(leyenda);
        mensajesEspera.push_back(mensaje);
        esperaVisible = true;
    }
    void cerrarEspera() override { esperaVisible = false; }
    bool interactivo() const override { return true; }

    // The texts of the boxes shown, in order.
    std::vector<QString> textosCajas() const
    {
        std::vector<QString> t;
        for (const Caja& c : cajas) { t.push_back(c.texto); }
        return t;
    }
};
