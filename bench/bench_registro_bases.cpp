// Time to read the connection registry BASES.TXT when its records are followed by
// a long run of blank lines (an editor's or a copy's leftovers): the reading must
// grow in proportion to the file's length, whatever the blanks.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCOTIZACION_BENCH=ON -DCOTIZACION_TESTS=OFF
//   cmake --build build-bench --target bench_registro_bases && build-bench/bench/bench_registro_bases
//
// Google Benchmark fits each family to a complexity (the "BigO" line).
#include "access/registro_bases.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

namespace {

// Ten records, then `blancos` line ends; or the blank lines between the records.
QByteArray registroConBlancos(int blancos, bool entreRegistros)
{
    QByteArray texto;
    for (int i = 0; i < 10; ++i) {
        texto += "EMPRESA / SRV01,Empresa,Empresa,XYZ=,srv01\r\n";
        if (entreRegistros) { texto += QByteArray(blancos / 10, '\n'); }
    }
    if (!entreRegistros) { texto += QByteArray(blancos, '\n'); }
    return texto;
}

template <bool entreRegistros>
void leerRegistro(benchmark::State& estado)
{
    const QByteArray texto = registroConBlancos(int(estado.range(0)), entreRegistros);
    for (auto _ : estado) {
        LectorRegistro lector(texto);
        CamposRegistro campos;
        int registros = 0;
        while (!lector.fin()) {
            try {
                lector.leer(campos);
            } catch (...) {
                break;  // the file ended inside a record
            }
            ++registros;
        }
        benchmark::DoNotOptimize(registros);
    }
    estado.SetComplexityN(texto.size());
    estado.counters["KB"] = double(texto.size()) / 1024;
}

BENCHMARK(leerRegistro<false>)->RangeMultiplier(4)->Range(4096, 1 << 20)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(leerRegistro<true>)->RangeMultiplier(4)->Range(4096, 1 << 20)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
