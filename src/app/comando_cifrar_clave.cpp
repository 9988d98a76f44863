// --cifrar-clave: reads a password from the standard input and prints its
// enciphered text (the Password column of TA_USUARIOS, the keys of RK204MX.INI).
#include "app/comandos.h"
#include "data/contexto.h"
#include "platform/clave_consola.h"

#include <cstdio>

namespace {

// Writes as UTF-8 and flushes at once, so the text is out before the program goes on.
void imprimir(std::FILE* salida, const QString& texto)
{
    std::fputs(qUtf8Printable(texto), salida);
    std::fflush(salida);
}

class ComandoCifrarClave : public ComandoPrograma {
public:
    QString nombre() const override { return QStringLiteral("cifrar-clave"); }
    QStringList uso() const override
    {
        return {QStringLiteral("--cifrar-clave   lee una clave de la entrada estándar e imprime su texto cifrado"),
                QStringLiteral("                                  (columna Password de TA_USUARIOS, claves de "
                               "RK204MX.INI)")};
    }

    ResultadoComando ejecutar(EntornoComando& e) const override
    {
        // Nothing read and an empty line are refused alike. The refusal goes to standard error
        // only, since this option works on no database.
        const std::optional<QString> clave = leerClaveDeConsola(e.entrada);
        if (!clave || clave->isEmpty()) {
            return ResultadoComando::falloSinRegistro(
                salida::FalloInicio,
                QStringLiteral("--cifrar-clave: no se leyó ninguna clave de la entrada estándar."));
        }
        // Only the ciphertext and a newline reach standard output. That way it can be piped or
        // pasted into TA_USUARIOS or RK204MX.INI.
        imprimir(stdout, e.ctx.utilidades().Encriptar(*clave) + u'\n');
        return ResultadoComando::correcto();
    }
};

}  // namespace

// Each call gives a new command object, owned by the caller.
std::unique_ptr<ComandoPrograma> comandoCifrarClave() { return std::make_unique<ComandoCifrarClave>(); }
