// Throughput of the JSON reader on large documents, beside nlohmann::json on the
// same text.
//
// nlohmann::json comes from the Debian package nlohmann-json3-dev, which the
// program itself does not need: install it by hand for this comparison
// (apt-get install nlohmann-json3-dev). Without it only the reader is measured.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCOTIZACION_BENCH=ON -DCOTIZACION_TESTS=OFF
//   cmake --build build-bench --target bench_json && build-bench/bench/bench_json
//
// JsonLeer is measured on the QString it receives from the web query (UTF-16);
// nlohmann::json on the UTF-8 std::string. The documents are ASCII, so both have
// the same number of characters and bytes/s counts characters for both. The
// "DesdeUtf8" variant adds the UTF-8 to QString decoding to the reader's time.
// At 16 MB glibc hands the freed tree back to the system after each round and the
// next round pays the page faults again; run with
// GLIBC_TUNABLES=glibc.malloc.trim_threshold=4000000000:glibc.malloc.mmap_threshold=4000000000
// to see the reader's own cost per byte.
#include "app/consulta_web.h"
#include "json/json.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <map>
#include <string>

#ifdef COTIZACION_CON_NLOHMANN
#include <nlohmann/json.hpp>
#endif

namespace {

constexpr int64_t MB = 1024 * 1024;

// Answers of the exchange-rate service, one after another in an array.
std::string documentoDeRespuestas(int64_t tamano)
{
    static std::map<int64_t, std::string> hechos;
    std::string& doc = hechos[tamano];
    if (!doc.empty()) { return doc; }
    doc = "[";
    for (int k = 0; doc.size() < static_cast<size_t>(tamano); ++k) {
        if (k > 0) { doc += ",\n"; }
        doc += "{\"moneda\":\"USD\",\"casa\":\"oficial\",\"nombre\":\"Oficial\",\"compra\":" +
               std::to_string(1000 + k % 997) + "." + std::to_string(k % 100) +
               ",\"venta\":" + std::to_string(1050 + k % 991) +
               ".5,\"fechaActualizacion\":\"2026-12-11T14:57:" + std::to_string(10 + k % 50) + ".000Z\"}";
    }
    doc += "]";
    return doc;
}

// Long texts (64 KiB each, a few escapes among them) in an array.
std::string documentoDeTextos(int64_t tamano)
{
    static std::map<int64_t, std::string> hechos;
    std::string& doc = hechos[tamano];
    if (!doc.empty()) { return doc; }
    std::string texto;
    for (int k = 0; texto.size() < 64 * 1024; ++k) {
        texto += "Cotizacion del dia numero " + std::to_string(k) + " segun el servicio";
        if (k % 50 == 0) { texto += " \\\"comillas\\\" \\n"; }
    }
    doc = "[";
    while (doc.size() < static_cast<size_t>(tamano)) {
        if (doc.size() > 1) { doc += ","; }
        doc += "\"" + texto + "\"";
    }
    doc += "]";
    return doc;
}

using Generador = std::string (*)(int64_t);

void medirJsonLeer(benchmark::State& state, Generador generar)
{
    const std::string utf8 = generar(state.range(0) * MB);
    const QString texto = QString::fromUtf8(utf8);
    for (auto _ : state) {
        ValorJson arbol = JsonLeer(texto);
        benchmark::DoNotOptimize(arbol);
    }
    if (!JsonErrores().isEmpty()) { state.SkipWithError("the document did not read cleanly"); }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(utf8.size()));
}

void medirJsonLeerDesdeUtf8(benchmark::State& state, Generador generar)
{
    const std::string utf8 = generar(state.range(0) * MB);
    for (auto _ : state) {
        ValorJson arbol = JsonLeer(QString::fromUtf8(utf8));
        benchmark::DoNotOptimize(arbol);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(utf8.size()));
}

#ifdef COTIZACION_CON_NLOHMANN
void medirNlohmann(benchmark::State& state, Generador generar)
{
    const std::string utf8 = generar(state.range(0) * MB);
    for (auto _ : state) {
        nlohmann::json arbol = nlohmann::json::parse(utf8);
        benchmark::DoNotOptimize(arbol);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(utf8.size()));
}
#endif

// One answer of the service, as the web query reads it three times per recording.
void medirRespuestaUnica(benchmark::State& state)
{
    const QString texto =
        QStringLiteral(R"({"moneda":"USD","casa":"oficial","nombre":"Oficial","compra":1010.5,"venta":1060.5,)"
                       R"("fechaActualizacion":"2026-12-11T14:57:00.000Z"})");
    for (auto _ : state) {
        Moneda venta = JsonLeer(texto)["venta"].aMoneda();
        benchmark::DoNotOptimize(venta);
    }
    state.SetBytesProcessed(state.iterations() * texto.size());
}

// The same answer as the web query takes its price from it: read strictly, with
// every check of the answer. Medians of 5, two runs each: 1.30 us, against 2.12 to
// 2.14 us when QJsonDocument read the answer a second time (2.22 against 3.46 to
// 3.54 us on a loaded machine); JsonLeer alone, above, stays within the spread.
void medirPrecioDeRespuesta(benchmark::State& state)
{
    const QString texto =
        QStringLiteral(R"({"moneda":"USD","casa":"oficial","nombre":"Oficial","compra":1010.5,"venta":1060.5,)"
                       R"("fechaActualizacion":"2026-12-11T14:57:00.000Z"})");
    const QString moneda = QStringLiteral("dólar");
    for (auto _ : state) {
        std::optional<QDateTime> fecha;
        Moneda venta = precioVentaDeRespuesta(texto, moneda, &fecha);
        benchmark::DoNotOptimize(venta);
        benchmark::DoNotOptimize(fecha);
    }
    state.SetBytesProcessed(state.iterations() * texto.size());
}

}  // namespace

BENCHMARK(medirRespuestaUnica);
BENCHMARK(medirPrecioDeRespuesta);
BENCHMARK_CAPTURE(medirJsonLeer, Respuestas, documentoDeRespuestas)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(medirJsonLeerDesdeUtf8, Respuestas, documentoDeRespuestas)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond);
#ifdef COTIZACION_CON_NLOHMANN
BENCHMARK_CAPTURE(medirNlohmann, Respuestas, documentoDeRespuestas)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond);
#endif
BENCHMARK_CAPTURE(medirJsonLeer, Textos, documentoDeTextos)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(medirJsonLeerDesdeUtf8, Textos, documentoDeTextos)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond);
#ifdef COTIZACION_CON_NLOHMANN
BENCHMARK_CAPTURE(medirNlohmann, Textos, documentoDeTextos)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK_MAIN();
