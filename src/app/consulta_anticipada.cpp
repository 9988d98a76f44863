#include "app/consulta_anticipada.h"

#include "http/http_cliente.h"

PreciosConsultados consultarPrecios(const AjustesServicioWeb& web, std::shared_ptr<Cancelacion> cancelacion)
{
    PreciosConsultados p;
    ConsultarCotizacionesWeb(web, p.dolar, p.euro, p.real, &p.fechas, &p.origenes, std::move(cancelacion));
    return p;
}

ConsultaAnticipada::ConsultaAnticipada(const AjustesServicioWeb& web)
    : web_(web), cancelacion_(std::make_shared<Cancelacion>())
{
    hilo_ = std::thread([this] {
        // Any failure, whatever its kind, is the caller's to report once it asks.
        try {
            precios_ = consultarPrecios(web_, cancelacion_);
        } catch (...) {
            error_ = std::current_exception();
        }
    });
}

ConsultaAnticipada::~ConsultaAnticipada()
{
    cancelacion_->cancelar();
    if (hilo_.joinable()) { hilo_.join(); }
}

PreciosConsultados ConsultaAnticipada::resultado()
{
    if (hilo_.joinable()) { hilo_.join(); }
    if (error_) { std::rethrow_exception(error_); }
    return precios_;
}
