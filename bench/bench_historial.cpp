// --historial over a large table: `filas` rows spread evenly over the last ten
// years of an embedded database, then `cotizacion-auto --historial DIAS` run to
// its end, with its start-up, `veces` times. The history reads one row per day,
// so the time should hardly grow with the rows of each day.
// Usage: bench_historial [filas=1000000] [dias=3660] [runs=7]
#include "comun/programa_desplegado.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int cantidad = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000000;
    const int dias = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3660;
    const int veces = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;

    const ProgramaDesplegado desplegado;
    ServidorHttps servidor(servicioQueCambia(), 0);
    const std::vector<std::string> entorno = desplegado.entorno(servidor);
    const std::string& salida = desplegado.salida;

    // The first run creates the database; then the rows, the oldest first.
    correrMedido(desplegado.lineaDesatendida, entorno, salida);
    const QString base = desplegado.carpeta.filePath(QStringLiteral("cotizaciones.sqlite"));
    ejecutarSqlite(base, QStringLiteral("DELETE FROM TA_COTIZACION; "
                                        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                        "INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda2, Moneda3, Moneda4, Moneda5) "
                                        "SELECT strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime', "
                                        "printf('-%d seconds', (%1 - i) * (%2 * 86400 / %1))), "
                                        "1000 + i % 97, 1200 + i % 89, 190, 0 FROM n;")
                             .arg(cantidad - 1)
                             .arg(dias));

    const std::vector<std::string> historial = {texto(desplegado.exe), "--historial", std::to_string(dias)};
    correrMedido(historial, entorno, salida);  // warm-up, not counted
    std::vector<double> tiempos;
    for (int i = 0; i < veces; ++i) { tiempos.push_back(correrMedido(historial, entorno, salida).ms); }
    std::printf("rows in TA_COTIZACION, over the days     %8d over %d days\n", cantidad, dias);
    std::printf("--historial %-4d (median of %2d runs)     %8.1f ms\n", dias, veces, mediana(tiempos));
    return 0;
}
