#pragma once
// The program context: the session globals, the session settings and the shared
// component instances, created on first use and kept for the whole run.
#include "data/ajustes_aplicacion.h"
#include "data/ajustes_sesion.h"
#include "data/cArchivoIni.h"
#include "data/cConsultas.h"
#include "data/cEquipo.h"
#include "data/cRutaAplicacion.h"
#include "data/cSesionDatos.h"
#include "data/cUtilidades.h"
#include "data/cVentanaEspera.h"
#include "data/globales_sesion.h"
#include "data/sentencias_sql.h"
#include "platform/operador.h"
#include "platform/regional.h"
#include "platform/reloj.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class DialogoAcceso;

class Contexto {
public:
    // carpetaAplicacion: the executable's folder, ending in "/".
    explicit Contexto(QString carpetaAplicacion, std::unique_ptr<Operador> operador,
                      ConfiguracionRegional regional = regionalDelSistema());
    ~Contexto();

    GlobalesSesion globales;
    AjustesSesion ajustes;
    AjustesAplicacion aplicacion;
    ConfiguracionRegional regional;
    // The statement builders' shared lists: one statement is assembled at a time.
    ListaCamposSQL CamposSQL;
    ListaSentenciasSQL SentenciasSQL;
    // False for a run that writes nothing (the dry run): its failures go to
    // standard error and the operator only, never to RIZUD.LOG.
    bool escribeRegistroErrores = true;

    // Called once when a password is first enciphered or deciphered with the
    // built-in key (setting ClaveCifrado empty); none set: nothing is said.
    std::function<void()> avisoClaveCifradoIncorporada;

    const QString& carpetaAplicacion() const { return carpeta_; }
    Operador& operador() { return *operador_; }
    void reemplazarOperador(std::unique_ptr<Operador> operador) { operador_ = std::move(operador); }
    // Hands the operator over, to be wrapped and given back with reemplazarOperador.
    std::unique_ptr<Operador> soltarOperador() { return std::move(operador_); }
    // The workstation's clock: the real one unless a test fixes it.
    const Reloj& reloj() const { return *reloj_; }
    void usarReloj(std::unique_ptr<Reloj> reloj) { reloj_ = std::move(reloj); }
    // The start-up's access dialog (startup/dialogo_acceso.h; the start-up reads it
    // through dialogoAccesoDe). None set: nobody can answer it.
    DialogoAcceso* dialogoAcceso() const { return dialogo_.get(); }
    void usarDialogoAcceso(std::shared_ptr<DialogoAcceso> dialogo) { dialogo_ = std::move(dialogo); }

    cSesionDatos& sesion();
    cSesionDatos& sesionEstadisticas();
    cUtilidades& utilidades();
    cArchivoIni& ini();
    cEquipo& equipo();
    cVentanaEspera& ventanaEspera();
    cConsultas& consultas();
    cRutaAplicacion& rutaAplicacion();

private:
    // The drivers are settings: they are read before the first session is made.
    cSesionDatos& crearSesion(std::unique_ptr<cSesionDatos>& sesion);
    AccesoOperador accesoOperador();

    QString carpeta_;
    std::unique_ptr<Operador> operador_;
    std::unique_ptr<Reloj> reloj_ = std::make_unique<RelojSistema>();
    // Shared: its deleter comes from whoever sets it, so this layer needs no more
    // than the name of the start-up's interface.
    std::shared_ptr<DialogoAcceso> dialogo_;
    std::unique_ptr<cSesionDatos> sesion_, estadisticas_;
    std::unique_ptr<cUtilidades> utilidades_;
    std::unique_ptr<cArchivoIni> ini_;
    std::unique_ptr<cEquipo> equipo_;
    std::unique_ptr<cVentanaEspera> espera_;
    std::unique_ptr<cConsultas> consultas_;
    std::unique_ptr<cRutaAplicacion> ruta_;
};
