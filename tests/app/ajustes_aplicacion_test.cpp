// The web query's settings: the value, and where it came from for the messages
// that tell the administrator what to check.
#include "app/ajustes_aplicacion.h"

#include "contexto_prueba.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(AjustesAplicacion, CadaAjusteDiceDeDondeVino)
{
    ContextoPrueba p;
    QFile ini(p.carpeta() + QStringLiteral("rk204mx.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[CotizacionAuto]\r\nUrlServicio = https://espejo.example\r\nArchivoCA=\r\nTiempoEsperaWeb=30\r\n");
    ini.close();
    qputenv("COTIZACION_TIEMPOESPERAWEB", "45");
    qunsetenv("COTIZACION_URLSERVICIO");
    qunsetenv("COTIZACION_ARCHIVOCA");
    const AjustesServicioWeb web = CargarAjustesAplicacion(*p.ctx);
    qunsetenv("COTIZACION_TIEMPOESPERAWEB");

    const QString enIni = QStringLiteral("RK204MX.INI, sección [CotizacionAuto]");
    EXPECT_EQ(web.UrlServicio, QStringLiteral("https://espejo.example"));
    EXPECT_EQ(web.OrigenUrlServicio, enIni);
    // Written empty: empty, from the file (not the default).
    EXPECT_EQ(web.ArchivoCA, QString());
    EXPECT_EQ(web.OrigenArchivoCA, enIni);
    // The variable wins over the file.
    EXPECT_EQ(web.TiempoEsperaWeb, 45);
    EXPECT_EQ(web.OrigenTiempoEsperaWeb, QStringLiteral("variable COTIZACION_TIEMPOESPERAWEB"));

    ASSERT_TRUE(QFile::remove(p.carpeta() + QStringLiteral("rk204mx.ini")));
    const AjustesServicioWeb sinArchivo = CargarAjustesAplicacion(*p.ctx);
    EXPECT_EQ(sinArchivo.UrlServicio, QStringLiteral("https://dolarapi.com"));
    EXPECT_EQ(sinArchivo.OrigenUrlServicio, QStringLiteral("valor predeterminado"));
    EXPECT_EQ(sinArchivo.TiempoEsperaWeb, 20);
}

}  // namespace
