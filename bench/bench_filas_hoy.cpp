// The unattended run with many rows dated today beside the same run with none:
// the recording reads only today's latest row, so the rows before it should cost
// nothing. Every run starts from a fresh copy of one of two databases (none dated
// today, or `filas` rows dated today with other prices) and records one row; the
// runs of both alternate, against the local HTTPS test server.
// Usage: bench_filas_hoy [filas=1000] [runs=21]
#include "comun/programa_desplegado.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

void copiar(const QString& desde, const QString& hacia)
{
    QFile::remove(hacia);
    if (!QFile::copy(desde, hacia)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(desde));
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int cantidad = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int veces = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;

    const ProgramaDesplegado desplegado;
    const QTemporaryDir& carpeta = desplegado.carpeta;
    ServidorHttps servidor(servicioQueCambia(), 0);
    const std::vector<std::string>& programa = desplegado.lineaDesatendida;
    const std::vector<std::string> entorno = desplegado.entorno(servidor);
    const std::string& salida = desplegado.salida;

    // The first run creates the database; the two starting points are copies of it.
    correrMedido(programa, entorno, salida);
    const QString base = carpeta.filePath(QStringLiteral("cotizaciones.sqlite"));
    const QString ninguna = carpeta.filePath(QStringLiteral("ninguna.sqlite"));
    const QString muchas = carpeta.filePath(QStringLiteral("muchas.sqlite"));
    copiar(base, ninguna);
    ejecutarSqlite(ninguna, QStringLiteral("DELETE FROM TA_COTIZACION;"));
    copiar(ninguna, muchas);
    ejecutarSqlite(muchas,
                   QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                  "INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda2, Moneda3, Moneda4, Moneda5) "
                                  "SELECT datetime('now', 'localtime', '-1 second'), 1060, 1234, 190, 0 FROM n;")
                       .arg(cantidad));

    std::vector<double> conNinguna, conMuchas;
    auto medir = [&](const QString& inicial, std::vector<double>& tiempos) {
        copiar(inicial, base);
        tiempos.push_back(correrMedido(programa, entorno, salida).ms);
    };
    medir(ninguna, conNinguna);  // warm-up, not counted
    medir(muchas, conMuchas);
    conNinguna.clear();
    conMuchas.clear();
    for (int i = 0; i < veces; ++i) {
        medir(ninguna, conNinguna);
        medir(muchas, conMuchas);
    }
    const double mn = mediana(conNinguna), mm = mediana(conMuchas);
    std::printf("runs of each, alternating                %8d (medians, the unattended run, undelayed server)\n",
                veces);
    std::printf("no row dated today                       %8.1f ms\n", mn);
    std::printf("%5d rows dated today                    %8.1f ms\n", cantidad, mm);
    std::printf("ratio                                    %8.2f x (goal: at most 1.05)\n", mm / mn);
    return 0;
}
