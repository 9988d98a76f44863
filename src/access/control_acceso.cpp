// The list of registered connections and the copy of a chosen one into the boxes.
#include "access/control_acceso.h"

#include "access/registro_bases.h"
#include "data/estilos_fallo.h"
#include "data/sesion.h"

#include <optional>

ControlAcceso::ControlAcceso(Contexto& ctx, VistaAcceso& vista)
    : ctx_(ctx), vista_(vista), ruta_(RutaRegistroBases(ctx))
{
}

void ControlAcceso::llenarlist()
{
    const QString rutina = QStringLiteral("FormLoad");
    QStringList entradas;
    ruta_ = RutaRegistroBases(ctx_);
    if (!ExisteArchivo(ruta_)) {
        vista_.llenarLista({});
        return;
    }
    vista_.llenarLista({});
    std::optional<LectorRegistro> lector;
    if (!pasoReportado(ctx_, rutina, [&] { lector.emplace(LeerRegistroBases(ruta_)); })) { return; }
    if (lector) {
        CamposRegistro campos;
        while (!lector->fin()) {
            if (!pasoReportado(ctx_, rutina, [&] { lector->leer(campos); })) {
                vista_.llenarLista(entradas);
                return;
            }
            // The key as read; a blank one is no entry.
            if (!campos[campo::Nombre].trimmed().isEmpty()) { entradas << campos[campo::Nombre]; }
        }
    }
    vista_.llenarLista(entradas);
    if (!entradas.isEmpty()) {
        vista_.seleccionarPrimera();
        AsignarDatosBase();
    }
}

void ControlAcceso::DatosBase(const QString& Nombre)
{
    if (!ExisteArchivo(ruta_)) { return; }
    const QString buscado = Nombre.trimmed();
    try {
        LectorRegistro lector(LeerRegistroBases(ruta_));
        CamposRegistro campos;
        while (!lector.fin()) {
            lector.leer(campos);
            if (campos[campo::Nombre].trimmed() != buscado) { continue; }
            encontrada_.Servidor = campos[campo::Servidor];
            encontrada_.Dbname = campos[campo::Dbname];
            encontrada_.Usuario = campos[campo::Usuario];
            // A record copied from another installation, or typed by hand, has a
            // password that this key cannot decipher: nothing shows it, so it is
            // simply taken as empty.
            encontrada_.Password.clear();
            pasoSaltado([&] { encontrada_.Password = ctx_.utilidades().Desencriptar(campos[campo::Password]); });
            return;
        }
    } catch (const ErrorEjecucion& e) {
        ReportarError(ctx_, e, EstiloReportePredeterminado, QStringLiteral("DatosBase"));
    }
}

void ControlAcceso::AsignarDatosBase()
{
    DatosBase(vista_.textoLista().trimmed());
    const qsizetype dosPuntos = encontrada_.Servidor.indexOf(u':');
    if (dosPuntos >= 0) {
        puerto_ = encontrada_.Servidor.mid(dosPuntos + 1);
        const QString sinBlancos = encontrada_.Servidor.trimmed().toUpper();
        encontrada_.Servidor = sinBlancos.left(sinBlancos.indexOf(u':'));
    }
    // The stored user and password are never shown: the user types them.
    vista_.escribir(CajaAcceso::Servidor, encontrada_.Servidor);
    vista_.escribir(CajaAcceso::Usuario, QString());
    vista_.escribir(CajaAcceso::Clave, QString());
    vista_.escribir(CajaAcceso::BaseDatos, encontrada_.Dbname);
    vista_.escribir(CajaAcceso::Puerto, puerto_);
}

bool ControlAcceso::RegistrarBases()
{
    ruta_ = RutaRegistroBases(ctx_);
    if (ExisteArchivo(ruta_)) { return false; }
    Registrar();
    return true;
}
