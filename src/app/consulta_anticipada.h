#pragma once
// The three prices asked for on a thread of their own while the start-up runs.
// The prices are public, so nothing is given away by asking before the user is
// checked; nothing is recorded or stamped before the start-up has passed, and the
// query's own failure is reported only then, as when it is made afterwards.
#include "app/ajustes_servicio_web.h"
#include "app/consulta_web.h"

#include <exception>
#include <memory>
#include <thread>

class Cancelacion;

// What ConsultarCotizacionesWeb gives.
struct PreciosConsultados {
    Moneda dolar, euro, real;
    FechasActualizacion fechas;
    OrigenesPrecios origenes;
};

// ConsultarCotizacionesWeb on the calling thread.
PreciosConsultados consultarPrecios(const AjustesServicioWeb& web, std::shared_ptr<Cancelacion> cancelacion = nullptr);

class ConsultaAnticipada {
public:
    // Starts the query on its own thread with a copy of `web`.
    explicit ConsultaAnticipada(const AjustesServicioWeb& web);
    // Abandons a query still under way (its requests end at once) and waits for its thread.
    ~ConsultaAnticipada();
    ConsultaAnticipada(const ConsultaAnticipada&) = delete;
    ConsultaAnticipada& operator=(const ConsultaAnticipada&) = delete;

    // Waits for the answers; raises the query's own error.
    PreciosConsultados resultado();

private:
    AjustesServicioWeb web_;
    std::shared_ptr<Cancelacion> cancelacion_;
    PreciosConsultados precios_;
    std::exception_ptr error_;
    std::thread hilo_;
};
