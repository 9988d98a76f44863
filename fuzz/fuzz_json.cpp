// libFuzzer target for the JSON reader. The input bytes are read twice: as UTF-8
// (what the web query hands over) and as raw UTF-16 text units, so that lone
// surrogates and any 16-bit unit reach the reader too.
//
// Besides crashes, hangs and sanitizer faults it checks that the error text stays
// within its bound and that every number of the tree survives a trip through its
// own text.
#include "json/json.h"
#include "platform/error_ejecucion.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void revisarNumeros(const ValorJson& valor)
{
    if (valor.esNumero()) {
        const DecimalExacto& d = valor.numero();
        if (!(DecimalExacto::desdeTexto(d.aTexto()) == d)) { std::abort(); }
        try {
            (void)d.aMoneda();
        } catch (const ErrorEjecucion& e) {
            if (e.numero() != err::Desbordamiento) { std::abort(); }
        }
    } else if (const DiccionarioJson* dic = valor.diccionario()) {
        for (const auto& miembro : dic->miembros()) { revisarNumeros(miembro.second); }
    } else if (const ListaJson* lista = valor.lista()) {
        for (const ValorJson& elemento : lista->elementos()) { revisarNumeros(elemento); }
    }
}

void leer(const QString& texto)
{
    const ValorJson arbol = JsonLeer(texto);
    const QString errores = JsonErrores();
    if (errores.size() > 2 * texto.size() + 4096 + 64) { std::abort(); }
    if (!arbol.esVacio() && !arbol.esDiccionario() && !arbol.esLista()) { std::abort(); }
    revisarNumeros(arbol);
    (void)jsonVolcado(arbol);
    try {
        (void)arbol["venta"].aMoneda();
    } catch (const ErrorEjecucion&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano)
{
    leer(QString::fromUtf8(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(tamano)));
    QString utf16(static_cast<qsizetype>(tamano / 2), Qt::Uninitialized);
    std::memcpy(utf16.data(), datos, (tamano / 2) * 2);
    leer(utf16);
    return 0;
}
