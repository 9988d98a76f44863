#pragma once
// The program context: the session globals, the session settings and the shared
// component instances, created on first use and kept for the whole run.
#include "data/ajustes_sesion.h"
#include "data/cSesionDatos.h"
#include "data/componentes.h"
#include "data/sentencias_sql.h"
#include "platform/operador.h"
#include "platform/regional.h"
#include "platform/reloj.h"

#include <QString>
#include <cstdint>
#include <memory>

class DialogoAcceso;

struct GlobalesSesion {
    QString UsuarioActual;
    QString ClaveActual;
    QString ParametroAdicional;
    QString MenuInicial;
    QString CajaActual;  // the start-up sets "1" when the launch line has no "@Caja"
    QString SeccionEquipo;
    double BarrasPlanas = 1;
    QString CadenaDSN;
    int16_t TiempoEspera = 90;
    uint32_t ColorFondo = 0xFFFFFF;
    uint32_t ColorLetra = 0;
    QString ProcesoLoteActual;  // nothing in this utility sets it
};

// Settings of this utility, from RK204MX.INI [CotizacionAuto] and the environment,
// that the layers below the utility's own code read (app/ajustes_aplicacion.h
// holds the rest).
struct AjustesAplicacion {
    QString DriverSqlServer = QStringLiteral("FreeTDS");
    QString DriverOracle = QStringLiteral("Oracle");
    CifradoSql CifradoSqlServer = CifradoSql::Obligatorio;
    QString ArchivoCASqlServer;  // empty: the system's store
    QString ClaveCifrado;
    QString ClaveBaseDatos;     // password of the database login; empty: the database's name
    QString ClaveEstadisticas;  // password of the statistics database's login; empty: its name
    QString UsuarioIni = QStringLiteral("Korvane");  // the INI's composed line, when its key is missing
    QString ClaveIni = QStringLiteral("pardelo");
    // The access dialog's product name (empty: the application's name) and the
    // suite's web address behind its link (empty: no link).
    QString NombreProducto;
    QString DireccionWeb;
    // Every key the settings' load asked for: a key or variable that is none of
    // them is a slip that the load warns about.
    QStringList ClavesConocidas;
};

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

    const QString& carpetaAplicacion() const { return carpeta_; }
    Operador& operador() { return *operador_; }
    void reemplazarOperador(std::unique_ptr<Operador> operador) { operador_ = std::move(operador); }
    // Hands the operator over, to be wrapped and given back with reemplazarOperador.
    std::unique_ptr<Operador> soltarOperador() { return std::move(operador_); }
    // The workstation's clock: the real one unless a test fixes it.
    const Reloj& reloj() const { return *reloj_; }
    void usarReloj(std::unique_ptr<Reloj> reloj) { reloj_ = std::move(reloj); }
    // The start-up's access dialog (startup/dialogo_acceso.h; the start-up reads it
    // through DialogoAccesoDe). None set: nobody can answer it.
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
