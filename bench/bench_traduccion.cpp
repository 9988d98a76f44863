// Time of the embedded database's statement translation on long statements, which
// must grow in proportion to the length: a run of unclosed CONVERT( (refused),
// nested CONVERTs (translated) and a long chain of folded comparisons.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCOTIZACION_BENCH=ON -DCOTIZACION_TESTS=OFF
//   cmake --build build-bench --target bench_traduccion && build-bench/bench/bench_traduccion
//
// Google Benchmark fits each family to a complexity (the "BigO" line).
#include "data/traduccion_sqlite.h"
#include "platform/error_ejecucion.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

QString convertSinCerrar(int n) { return "SELECT " + QString("CONVERT(VARCHAR(10), ").repeated(n) + "f FROM t"; }

QString convertAnidados(int n)
{
    return "SELECT " + QString("CONVERT(VARCHAR(10), ").repeated(n) + "f" + QString(", 103)").repeated(n) + " FROM t";
}

QString comparaciones(int n)
{
    return "SELECT * FROM t WHERE " + QString("(a = 'x' OR b.c <> d) AND ").repeated(n) + "1=1";
}

template <QString (*sentencia)(int)>
void traducir(benchmark::State& estado)
{
    const QString sql = sentencia(int(estado.range(0)));
    for (auto _ : estado) {
        try {
            benchmark::DoNotOptimize(traducirParaSqlite(sql));
        } catch (const ErrorEjecucion&) {
            // refused: measured all the same
        }
    }
    estado.SetComplexityN(sql.size());
    estado.SetBytesProcessed(int64_t(estado.iterations()) * sql.size() * 2);
    estado.counters["KB"] = double(sql.size()) / 1024;
}

BENCHMARK(traducir<convertSinCerrar>)
    ->RangeMultiplier(4)
    ->Range(128, 8192)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
// 1000 nested parentheses at most, as SQLite takes.
BENCHMARK(traducir<convertAnidados>)->RangeMultiplier(2)->Range(62, 496)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(traducir<comparaciones>)->RangeMultiplier(4)->Range(128, 8192)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
