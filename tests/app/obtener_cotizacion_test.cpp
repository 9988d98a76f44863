#include "app/obtener_cotizacion.h"

#include "app/ajustes_servicio_web.h"
#include "app/consulta_web.h"
#include "contexto_prueba.h"
#include "data/bloqueo_grabacion.h"
#include "data/traduccion_sqlite.h"
#include "errores_prueba.h"
#include "support/servidor_https.h"

#include <gtest/gtest.h>

namespace {

QString respuesta(const char* venta)
{
    return QStringLiteral(R"({"compra": 1, "venta": %1})").arg(QLatin1String(venta));
}

std::map<QString, RutaPrueba> servicio(const char* dolar, const char* euro, const char* real)
{
    return {{QStringLiteral("/v1/dolares/oficial"), {200, respuesta(dolar)}},
            {QStringLiteral("/v1/cotizaciones/eur"), {200, respuesta(euro)}},
            {QStringLiteral("/v1/cotizaciones/brl"), {200, respuesta(real)}}};
}

QString importe(const Campo& c) { return c.nulo ? QStringLiteral("NULL") : c.aMoneda().aTexto(); }

struct Fila {
    QString id, fecha, dolar, euro, real, moneda5, verificacion;
    bool verificacionNula;
};

class ObtenerCotizacionTest : public ::testing::Test {
protected:
    void SetUp() override { p.abrirBase(); }

    void usarServicio(const ServidorHttps& s)
    {
        web.UrlServicio = s.urlBase();
        web.ArchivoCA = s.archivoCA();
        web.TiempoEsperaWeb = 5;
    }

    std::vector<Fila> filas()
    {
        std::vector<Fila> salida;
        auto rs =
            p.ctx->sesion().AbrirRecordset(QStringLiteral("SELECT * FROM TA_COTIZACION ORDER BY id"), nullptr, 0, 1);
        for (; !rs->bof() && !rs->eof(); rs->moverSiguiente()) {
            salida.push_back(
                {rs->campo(QStringLiteral("id")).texto, rs->campo(QStringLiteral("FECHA_HORA")).texto,
                 importe(rs->campo(QStringLiteral("Moneda2"))), importe(rs->campo(QStringLiteral("Moneda3"))),
                 importe(rs->campo(QStringLiteral("Moneda4"))), importe(rs->campo(QStringLiteral("Moneda5"))),
                 rs->campo(QStringLiteral("FH_VERIFICACION")).texto,
                 rs->campo(QStringLiteral("FH_VERIFICACION")).nulo});
        }
        return salida;
    }

    ContextoPrueba p;
    AjustesServicioWeb web;
};

TEST_F(ObtenerCotizacionTest, SinFilaDeHoyGrabaUnaFilaNueva)
{
    ServidorHttps s(servicio("1060.5", "1234.56789", "190.25"));
    usarServicio(s);
    const ResultadoCotizacion r = ObtenerCotizacion(*p.ctx, web);
    EXPECT_TRUE(r.grabada);
    const auto f = filas();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].dolar, QStringLiteral("1060.5"));
    EXPECT_EQ(f[0].euro, QStringLiteral("1234.5679"));
    EXPECT_EQ(f[0].real, QStringLiteral("190.25"));
    EXPECT_EQ(f[0].moneda5, QStringLiteral("0"));
    EXPECT_TRUE(f[0].fecha.startsWith(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))))
        << qPrintable(f[0].fecha);
    EXPECT_TRUE(f[0].verificacionNula);
}

TEST_F(ObtenerCotizacionTest, MismosPreciosSoloSellanLaVerificacion)
{
    p.grabarCotizacion(ContextoPrueba::dia(0, "00:00:01"), "1060.5", "1234.5679", "190.25");
    ServidorHttps s(servicio("1060.50", "1234.56789", "190.25"));
    usarServicio(s);
    const ResultadoCotizacion r = ObtenerCotizacion(*p.ctx, web);
    EXPECT_FALSE(r.grabada);
    const auto f = filas();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_FALSE(f[0].verificacionNula);
    EXPECT_TRUE(f[0].verificacion.startsWith(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))))
        << qPrintable(f[0].verificacion);
}

TEST_F(ObtenerCotizacionTest, SoloCambiaElRealYSeGrabanLosTres)
{
    p.grabarCotizacion(ContextoPrueba::dia(0, "00:00:01"), "1060.5", "1234.5679", "190.25");
    ServidorHttps s(servicio("1060.5", "1234.56789", "191"));
    usarServicio(s);
    EXPECT_TRUE(ObtenerCotizacion(*p.ctx, web).grabada);
    const auto f = filas();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[1].dolar, QStringLiteral("1060.5"));
    EXPECT_EQ(f[1].euro, QStringLiteral("1234.5679"));
    EXPECT_EQ(f[1].real, QStringLiteral("191"));
}

TEST_F(ObtenerCotizacionTest, SeComparaSoloLaFilaDeMayorId)
{
    p.grabarCotizacion(ContextoPrueba::dia(0, "00:00:01"), "1060.5", "1234.5679", "190.25");  // equal to the service
    p.grabarCotizacion(ContextoPrueba::dia(0, "00:00:02"), "1000", "1234.5679", "190.25");    // latest: different
    ServidorHttps s(servicio("1060.5", "1234.56789", "190.25"));
    usarServicio(s);
    EXPECT_TRUE(ObtenerCotizacion(*p.ctx, web).grabada);
    EXPECT_EQ(filas().size(), 3u);

    // Now the latest equals the service: only that row is stamped.
    EXPECT_FALSE(ObtenerCotizacion(*p.ctx, web).grabada);
    const auto f = filas();
    ASSERT_EQ(f.size(), 3u);
    EXPECT_TRUE(f[0].verificacionNula);
    EXPECT_TRUE(f[1].verificacionNula);
    EXPECT_FALSE(f[2].verificacionNula);
}

TEST_F(ObtenerCotizacionTest, UnaFilaDeAyerNoImpideGrabarLaDeHoy)
{
    p.grabarCotizacion(ContextoPrueba::dia(-1, "12:00:00"), "1060.5", "1234.5679", "190.25");
    ServidorHttps s(servicio("1060.5", "1234.56789", "190.25"));
    usarServicio(s);
    EXPECT_TRUE(ObtenerCotizacion(*p.ctx, web).grabada);
    const auto f = filas();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_TRUE(f[0].verificacionNula);
}

TEST_F(ObtenerCotizacionTest, UnImporteNuloDeHoyCuentaComoDistinto)
{
    p.grabarCotizacion(ContextoPrueba::dia(0, "00:00:01"), "1060.5", "1234.5679", "190.25");
    p.ejecutar(QStringLiteral("UPDATE TA_COTIZACION SET Moneda4 = NULL"));
    ServidorHttps s(servicio("1060.5", "1234.56789", "190.25"));
    usarServicio(s);
    EXPECT_TRUE(ObtenerCotizacion(*p.ctx, web).grabada);
    EXPECT_EQ(filas().size(), 2u);
}

TEST_F(ObtenerCotizacionTest, LaLecturaYLaGrabacionVanDentroDeUnaTransaccionDeEscritura)
{
    QStringList enviadas;
    p.ctx->sesion().conexion().establecerTraductor([&](const QString& sql) {
        enviadas << sql;
        return traducirParaSqlite(sql);
    });
    ServidorHttps s(servicio("1060.5", "1234.56789", "190.25"));
    usarServicio(s);
    EXPECT_TRUE(ObtenerCotizacion(*p.ctx, web).grabada);
    const QString hoy = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The price checks read before the lock; the recording's own statements keep
    // their texts and the transaction wraps them.
    ASSERT_GE(enviadas.size(), 2);
    EXPECT_EQ(enviadas.takeFirst(), QStringLiteral("select  getDate() as fecha"));
    EXPECT_TRUE(
        enviadas.takeFirst().startsWith(QStringLiteral("SELECT TOP 1 * FROM TA_COTIZACION WHERE FECHA_HORA <= ")));
    // Whether the origin is kept is asked before the lock; its row goes in with the rate.
    EXPECT_EQ(enviadas.takeFirst(), QStringLiteral("SELECT COUNT(*) AS n FROM TA_COTIZACION_PROCEDENCIA WHERE 1 = 0"));
    ASSERT_EQ(enviadas.size(), 8);
    EXPECT_EQ(enviadas.mid(0, 5),
              (QStringList{QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("select  getDate() as fecha"),
                           sentenciaCotizacionesDeHoy(hoy), QStringLiteral("select  getDate() as fecha"),
                           QStringLiteral("{CALL sp_grabarCotizacion(?,?,?,?,?)}")}));
    EXPECT_EQ(enviadas[5], sentenciaCotizacionesDeHoy(hoy));
    EXPECT_TRUE(enviadas[6].startsWith(QStringLiteral("INSERT INTO TA_COTIZACION_PROCEDENCIA ")));
    EXPECT_EQ(enviadas[7], QStringLiteral("COMMIT"));

    enviadas.clear();
    EXPECT_FALSE(ObtenerCotizacion(*p.ctx, web).grabada);
    ASSERT_EQ(enviadas.size(), 10);
    EXPECT_EQ(enviadas[3], QStringLiteral("BEGIN IMMEDIATE"));
    EXPECT_TRUE(enviadas[7].startsWith(QStringLiteral("UPDATE TA_COTIZACION SET FH_VERIFICACION=")));
    EXPECT_TRUE(enviadas[8].startsWith(QStringLiteral("INSERT INTO TA_COTIZACION_PROCEDENCIA ")));
    EXPECT_EQ(enviadas.back(), QStringLiteral("COMMIT"));
}

TEST_F(ObtenerCotizacionTest, UnaGrabacionFallidaDeshaceLaTransaccion)
{
    ServidorHttps s(servicio("1060.5", "1234.56789", "190.25"));
    usarServicio(s);
    p.ejecutar(QStringLiteral("DROP TRIGGER sp_grabarCotizacion_ejecutar"));
    EXPECT_NE(numeroDeError([&] { ObtenerCotizacion(*p.ctx, web); }), 0);
    // No transaction is left open: another one begins, and another connection writes.
    p.ejecutar(QStringLiteral("BEGIN IMMEDIATE"));
    p.ejecutar(QStringLiteral("ROLLBACK"));
    cSesionDatos otra(p.carpeta());
    otra.BaseDatos = QStringLiteral("cotizaciones");
    otra.Conectar(false, 3, QString(), true, true);
    otra.conexion().establecerTiempoEsperaComando(1);
    long filas = 0;
    EXPECT_EQ(
        numeroDeError([&] { otra.Ejecutar(QStringLiteral("INSERT INTO TA_USUARIOS (Nombre) VALUES ('x')"), filas); }),
        0);
}

TEST_F(ObtenerCotizacionTest, OtraCorridaNoSeMeteEntreLaLecturaYLaGrabacion)
{
    ServidorHttps s(servicio("1060.5", "1234.56789", "190.25"));
    usarServicio(s);
    // A second run on its own connection to the same file, started at the worst
    // moment: after this run read today's row and before it records.
    Contexto otro(p.carpeta(), std::make_unique<OperadorGuionado>(), regionalEspanolArgentina());
    otro.sesion().BaseDatos = QStringLiteral("cotizaciones");
    otro.sesion().Conectar(false, 3, QString(), true, true);
    ASSERT_TRUE(otro.sesion().Conectado());
    otro.sesion().conexion().establecerTiempoEsperaComando(1);
    int errorDelOtro = -1;
    const ResultadoCotizacion r =
        ObtenerCotizacion(*p.ctx, web, [&] { errorDelOtro = numeroDeError([&] { ObtenerCotizacion(otro, web); }); });
    EXPECT_TRUE(r.grabada);
    // It waited for the lock (and here gave up after its time-out) instead of
    // reading the old state and recording the same prices again.
    EXPECT_EQ(errorDelOtro, err::ErrorProveedor);
    EXPECT_EQ(filas().size(), 1u);
    // Once the first run is done, the second finds its row and only stamps it.
    EXPECT_FALSE(ObtenerCotizacion(otro, web).grabada);
    EXPECT_EQ(filas().size(), 1u);
}

TEST(BloqueoGrabacionTest, EnSqlServerEsUnBloqueoDeAplicacionDeLaTransaccion)
{
    const QString inicio = BloqueoGrabacion::sentenciaInicio(PlataformaDatos::SqlServer, 90);
    EXPECT_TRUE(inicio.startsWith(QStringLiteral("BEGIN TRANSACTION\n")));
    EXPECT_TRUE(
        inicio.contains(QStringLiteral("EXEC @resultado = sp_getapplock @Resource = N'CotizacionAuto.TA_COTIZACION', "
                                       "@LockMode = N'Exclusive', @LockOwner = N'Transaction', "
                                       "@LockTimeout = 45000")))
        << qPrintable(inicio);
    EXPECT_TRUE(inicio.contains(QStringLiteral("IF @resultado < 0 RAISERROR(")));
    EXPECT_TRUE(
        BloqueoGrabacion::sentenciaInicio(PlataformaDatos::SqlServer, 0).contains(QStringLiteral("@LockTimeout = -1")));
    EXPECT_EQ(BloqueoGrabacion::sentenciaInicio(PlataformaDatos::Sqlite, 90), QStringLiteral("BEGIN IMMEDIATE"));
    EXPECT_TRUE(BloqueoGrabacion::sentenciaInicio(PlataformaDatos::Oracle, 90).isEmpty());
}

// Each failure of one currency: nothing is written and the error names it.
struct CasoFallo {
    const char* nombre;
    RutaPrueba euro;
    const char* causa;
};

void PrintTo(const CasoFallo& c, std::ostream* os) { *os << c.nombre; }

class FalloServicioTest : public ObtenerCotizacionTest, public ::testing::WithParamInterface<CasoFallo> {};

TEST_P(FalloServicioTest, NoEscribeNadaYNombraLaMoneda)
{
    p.grabarCotizacion(ContextoPrueba::dia(0, "00:00:01"), "1060.5", "1234.5679", "190.25");
    const auto antes = filas();
    auto rutas = servicio("1060.5", "1", "190.25");
    rutas[QStringLiteral("/v1/cotizaciones/eur")] = GetParam().euro;
    ServidorHttps s(rutas);
    usarServicio(s);
    web.TiempoEsperaWeb = 1;
    try {
        ObtenerCotizacion(*p.ctx, web);
        FAIL() << "sin error";
    } catch (const ErrorEjecucion& e) {
        EXPECT_TRUE(e.descripcion().contains(QStringLiteral("euro"))) << qPrintable(e.descripcion());
        EXPECT_TRUE(e.descripcion().contains(QString::fromUtf8(GetParam().causa), Qt::CaseInsensitive))
            << qPrintable(e.descripcion());
    }
    const auto despues = filas();
    ASSERT_EQ(despues.size(), antes.size());
    EXPECT_TRUE(despues[0].verificacionNula);
}

INSTANTIATE_TEST_SUITE_P(Fallos, FalloServicioTest,
                         ::testing::Values(CasoFallo{"estado500", {500, QStringLiteral(R"({"venta": 5})")}, "500"},
                                           CasoFallo{
                                               "noJson", {200, QStringLiteral("<html>mantenimiento</html>")}, "JSON"},
                                           CasoFallo{"sinVenta", {200, QStringLiteral(R"({"compra": 5})")}, "venta"},
                                           CasoFallo{"ventaNula", {200, QStringLiteral(R"({"venta": null})")}, "nulo"},
                                           CasoFallo{"ventaCero", {200, QStringLiteral(R"({"venta": 0})")}, "positivo"},
                                           CasoFallo{"tiempoAgotado", {200, QString(), 0, true}, "tiempo"}),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(ObtenerCotizacionTest, CertificadoNoConfiableNoEscribeNada)
{
    ServidorHttps s(servicio("1060.5", "1234.56789", "190.25"));
    usarServicio(s);
    web.ArchivoCA = s.archivoCAAjeno();
    EXPECT_THROW(ObtenerCotizacion(*p.ctx, web), ErrorEjecucion);
    EXPECT_TRUE(filas().empty());
}

TEST(SentenciasCotizacion, TextosExactos)
{
    EXPECT_EQ(sentenciaCotizacionesDeHoy(QStringLiteral("08/12/2026")),
              QStringLiteral("SELECT * FROM TA_COTIZACION WHERE CONVERT(VARCHAR(10), FECHA_HORA, 103)= '08/12/2026'  "
                             "order by id desc "));
    EXPECT_EQ(sentenciaVerificacion(QStringLiteral("'2026-12-08T14:05:33'"), QStringLiteral("17")),
              QStringLiteral("UPDATE TA_COTIZACION SET FH_VERIFICACION='2026-12-08T14:05:33' WHERE ID=17"));
}

TEST(SentenciasCotizacion, ParametrosDelProcedimiento)
{
    const FechaHora fecha = FechaHora::desde(QDateTime(QDate(2026, 12, 8), QTime(14, 5, 33)));
    const auto ps = parametrosGrabarCotizacion(fecha, Moneda::desdeUnidades(10605000), Moneda::desdeUnidades(12345679),
                                               Moneda::desdeUnidades(1902500));
    ASSERT_EQ(ps.size(), 5u);
    const char* nombres[] = {"@Fecha", "@Moneda2", "@Moneda3", "@Moneda4", "@Moneda5"};
    const int tamanios[] = {250, 250, 250, 150, 250};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ps[i].nombre, QLatin1String(nombres[i]));
        EXPECT_EQ(ps[i].tamanio, tamanios[i]);
        EXPECT_EQ(ps[i].tipo, i == 0 ? TipoParametro::TextoVariable : TipoParametro::Moneda);
    }
    EXPECT_EQ(ps[0].valor.toString(), QStringLiteral("2026-12-08T14:05:33"));
    EXPECT_EQ(ps[1].valor.value<Moneda>().unidades(), 10605000);
    EXPECT_EQ(ps[2].valor.value<Moneda>().unidades(), 12345679);
    EXPECT_EQ(ps[3].valor.value<Moneda>().unidades(), 1902500);
    EXPECT_EQ(ps[4].valor.value<Moneda>().unidades(), 0);
}

}  // namespace
