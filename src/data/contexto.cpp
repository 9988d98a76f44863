/*
 * Builds the program context and hands out its shared components, each made on the first request
 * and kept from then on. The two data sessions copy the driver and encryption settings from
 * aplicacion at the moment they are made. The workstation and wait-window components reach the
 * operator through a function that reads operador_ each time, not through a stored pointer.
 */
#include "data/contexto.h"

Contexto::Contexto(QString carpetaAplicacion, std::unique_ptr<Operador> operador, ConfiguracionRegional reg)
    : regional(std::move(reg)), carpeta_(std::move(carpetaAplicacion)), operador_(std::move(operador))
{
    // Without an operator a screenless one is used, so operador() has something to return from the
    // start.
    if (!operador_) { operador_ = std::make_unique<OperadorSinPantalla>(); }
}

Contexto::~Contexto() = default;

namespace {
// Builds the object from args only while p is empty; every later call ignores args and returns the
// same instance.
template <typename T, typename... A>
T& alPrimerUso(std::unique_ptr<T>& p, A&&... args)
{
    if (!p) { p = std::make_unique<T>(std::forward<A>(args)...); }
    return *p;
}
}  // namespace

// The operator as it is when used: reemplazarOperador may change it after a
// component was made, so none keeps the pointer itself.
AccesoOperador Contexto::accesoOperador()
{
    // Captures this, so the function must not outlive the context; it returns whatever operador_
    // holds when called.
    return [this]() -> Operador& { return *operador_; };
}

cSesionDatos& Contexto::crearSesion(std::unique_ptr<cSesionDatos>& sesion)
{
    // The settings are copied only here, so a change to aplicacion made after the first call does
    // not reach an existing session.
    if (!sesion) {
        sesion = std::make_unique<cSesionDatos>(carpeta_);
        sesion->DriverSqlServer = aplicacion.DriverSqlServer;
        sesion->DriverOracle = aplicacion.DriverOracle;
        sesion->CifradoSqlServer = aplicacion.CifradoSqlServer;
        sesion->ArchivoCASqlServer = aplicacion.ArchivoCASqlServer;
    }
    return *sesion;
}

cSesionDatos& Contexto::sesion() { return crearSesion(sesion_); }
cSesionDatos& Contexto::sesionEstadisticas() { return crearSesion(estadisticas_); }
cUtilidades& Contexto::utilidades()
{
    // ClaveCifrado and the warning callback are read once, on the first call.
    return alPrimerUso(utilidades_, aplicacion.ClaveCifrado, avisoClaveCifradoIncorporada);
}
cArchivoIni& Contexto::ini() { return alPrimerUso(ini_, carpeta_); }
cEquipo& Contexto::equipo() { return alPrimerUso(equipo_, accesoOperador()); }
cVentanaEspera& Contexto::ventanaEspera() { return alPrimerUso(espera_, accesoOperador()); }
cConsultas& Contexto::consultas() { return alPrimerUso(consultas_); }
cRutaAplicacion& Contexto::rutaAplicacion() { return alPrimerUso(ruta_); }
