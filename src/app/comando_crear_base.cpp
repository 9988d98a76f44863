// --crear-base NOMBRE: creates the embedded database NOMBRE.sqlite beside the
// executable with the schema, for a company whose database is not the default
// one. The suite's launchers never pass it.
#include "app/comandos.h"
#include "data/cSesionDatos.h"
#include "data/contexto.h"
#include "platform/texto_visible.h"

#include <cstdio>

namespace {

class ComandoCrearBase : public ComandoPrograma {
public:
    QString nombre() const override { return QStringLiteral("crear-base"); }
    QStringList uso() const override
    {
        return {QStringLiteral("--crear-base NOMBRE   crea la base embebida NOMBRE.sqlite junto al programa")};
    }
    int valoresMinimos() const override { return 1; }
    int valoresMaximos() const override { return 1; }

    ResultadoComando ejecutar(EntornoComando& e) const override
    {
        // The database's name, also when given as its file's name ("EMPRESA.sqlite").
        QString nombre = e.valores.front().trimmed();
        if (nombre.isEmpty()) {
            return ResultadoComando::falloSinRegistro(salida::FalloInicio,
                                                      QStringLiteral("Uso: CotizacionAuto --crear-base NOMBRE"));
        }
        if (nombre.endsWith(QStringLiteral(".sqlite"), Qt::CaseInsensitive) && nombre.size() > 7) { nombre.chop(7); }
        cSesionDatos sesion(e.ctx.carpetaAplicacion());
        sesion.BaseDatos = nombre;
        try {
            sesion.crearBaseEmbebida();
        } catch (const ErrorEjecucion& error) {
            return ResultadoComando::falloSinRegistro(salida::FalloInicio, error.descripcion());
        }
        std::printf(
            "%s\n",
            enUnaLinea(QStringLiteral("Base de datos creada: ") + sesion.archivoBaseEmbebida()).toUtf8().constData());
        return ResultadoComando::correcto();
    }
};

}  // namespace

std::unique_ptr<ComandoPrograma> comandoCrearBase() { return std::make_unique<ComandoCrearBase>(); }
