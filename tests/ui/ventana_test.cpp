/*
 * Tests the rate window and its helpers against an embedded database prepared by ContextoPrueba,
 * plus a local HTTPS server that stands in for the rate service. They cover loading today's latest
 * row into the three labels, the button that fetches three prices and records them, focus and
 * repeated clicks while recording, the confirmation box when a price is held back, the server date
 * and its fallbacks, the window's design, and the unattended run. The HTTPS server counts
 * requests, and one recording makes three (one per currency), so the counts show how many
 * recordings took place.
 */
#include "app/ajustes_servicio_web.h"
#include "app/cotizacion_del_dia.h"
#include "app/despachador.h"
#include "app/fecha_servidor.h"
#include "data/traduccion_sqlite.h"
#include "ui/frmCotizacionAuto.h"

#include "contexto_prueba.h"
#include "support/servidor_https.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

class CotizacionDelDiaTest : public ::testing::Test {
protected:
    // Every test starts with an open database, so grabarCotizacion and the window's query have
    // tables to work on.
    void SetUp() override { p.abrirBase(); }

    ContextoPrueba p;
    AjustesServicioWeb web;
};

TEST_F(CotizacionDelDiaTest, SinFilaDeHoyQuedanLasLeyendasDeDisenio)
{
    // A row at 23:59:59 yesterday is the closest miss: it must not count as today's.
    p.grabarCotizacion(ContextoPrueba::dia(-1, "23:59:59"), "1000", "1100", "200");
    EXPECT_FALSE(leerCotizacionDelDia(*p.ctx).has_value());
    frmCotizacionAuto v(*p.ctx, web);
    v.cargarCotizacion();
    // With no row for today, the labels keep their design captions.
    EXPECT_EQ(v.lblDolar->text(), QStringLiteral("Dolar $"));
    EXPECT_EQ(v.lblEuro->text(), QStringLiteral("Euro"));
    EXPECT_EQ(v.lblReal->text(), QStringLiteral("Real $"));
}

TEST_F(CotizacionDelDiaTest, MuestraLaUltimaFilaDeHoyConComaDecimal)
{
    // The latest time wins, not the insertion order: the 00:00:03 row is shown even though the
    // 00:00:02 row is inserted after it.
    p.grabarCotizacion(ContextoPrueba::dia(0, "00:00:01"), "999", "999", "999");
    p.grabarCotizacion(ContextoPrueba::dia(0, "00:00:03"), "1050.5", "1234.5679", "190");
    p.grabarCotizacion(ContextoPrueba::dia(0, "00:00:02"), "888", "888", "888");  // higher id, earlier time
    frmCotizacionAuto v(*p.ctx, web);
    v.cargarCotizacion();
    EXPECT_EQ(v.lblDolar->text(), QStringLiteral("DOLAR  $ 1050,50"));
    EXPECT_EQ(v.lblEuro->text(), QStringLiteral("EURO    $ 1234,57"));
    EXPECT_EQ(v.lblReal->text(), QStringLiteral("REAL     $ 190,00"));
}

// Routes for the three currencies; only the dollar is set by the caller, so a test can make it
// stray from the recorded rate.
std::map<QString, RutaPrueba> servicio(const char* dolar)
{
    return {
        {QStringLiteral("/v1/dolares/oficial"), {200, QStringLiteral(R"({"venta": %1})").arg(QLatin1String(dolar))}},
        {QStringLiteral("/v1/cotizaciones/eur"), {200, QStringLiteral(R"({"venta": 1234.5})")}},
        {QStringLiteral("/v1/cotizaciones/brl"), {200, QStringLiteral(R"({"venta": 190})")}}};
}

TEST_F(CotizacionDelDiaTest, TrasGrabarLasLeyendasMuestranLoGrabado)
{
    p.grabarCotizacion(ContextoPrueba::dia(0, "00:00:01"), "1000", "1100", "200");
    ServidorHttps s(servicio("1060.5"));
    web.UrlServicio = s.urlBase();
    web.ArchivoCA = s.archivoCA();
    frmCotizacionAuto v(*p.ctx, web);
    v.cargarCotizacion();
    EXPECT_EQ(v.lblDolar->text(), QStringLiteral("DOLAR  $ 1000,00"));
    // The label first shows the loaded row, then what was recorded with the fetched 1060.5.
    v.cmdObtenerCot->click();
    EXPECT_EQ(v.lblDolar->text(), QStringLiteral("DOLAR  $ 1060,50"));
    EXPECT_EQ(v.lblEuro->text(), QStringLiteral("EURO    $ 1234,50"));
    // The button is enabled again once the recording is over.
    EXPECT_TRUE(v.cmdObtenerCot->isEnabled());
}

TEST_F(CotizacionDelDiaTest, TrasGrabarElBotonConservaElFoco)
{
    ServidorHttps s(servicio("1060.5"));
    web.UrlServicio = s.urlBase();
    web.ArchivoCA = s.archivoCA();
    frmCotizacionAuto v(*p.ctx, web);
    v.mostrar();
    v.activateWindow();
    // Pending events are processed so that the window's activation and focus settle before focus
    // is checked.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), v.cmdObtenerCot);
    v.cmdObtenerCot->click();  // returns when the recording has ended
    QApplication::processEvents();
    // Three requests: exactly one recording.
    EXPECT_EQ(s.estadisticas().peticiones, 3);
    EXPECT_EQ(QApplication::focusWidget(), v.cmdObtenerCot);
    // Space on the focused button records again.
    QKeyEvent espacio(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QKeyEvent soltar(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    // If no widget has focus, the key goes to the window instead; the check after it expects 6
    // requests, that is, one more recording started from the keyboard.
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &v, &espacio);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &v, &soltar);
    QApplication::processEvents();
    EXPECT_EQ(s.estadisticas().peticiones, 6);
}

TEST_F(CotizacionDelDiaTest, UnClicEnEsperaNoIniciaOtraGrabacion)
{
    ServidorHttps s(servicio("1060.5"));
    web.UrlServicio = s.urlBase();
    web.ArchivoCA = s.archivoCA();
    frmCotizacionAuto v(*p.ctx, web);
    v.show();
    // Two clicks queued: the second arrives while the first processes the window's
    // events just before recording.
    QMetaObject::invokeMethod(v.cmdObtenerCot, "click", Qt::QueuedConnection);
    QMetaObject::invokeMethod(v.cmdObtenerCot, "click", Qt::QueuedConnection);
    QApplication::processEvents();
    QApplication::processEvents();
    // Three requests in all prove that the second click did not start another recording.
    EXPECT_EQ(s.estadisticas().peticiones, 3);  // one recording: three requests
    EXPECT_TRUE(v.cmdObtenerCot->isEnabled());
}

TEST_F(CotizacionDelDiaTest, UnFalloDelBotonSeInformaComoErrorNoManejado)
{
    // Nothing is expected on port 1, and the short TiempoEsperaWeb keeps the failure quick.
    web.UrlServicio = QStringLiteral("https://127.0.0.1:1");
    web.TiempoEsperaWeb = 1;
    frmCotizacionAuto v(*p.ctx, web);
    QString descripcion;
    QObject::connect(&v, &frmCotizacionAuto::errorNoManejado,
                     [&](int, const QString& d, const QString&) { descripcion = d; });
    v.cmdObtenerCot->click();
    // The failure reaches the errorNoManejado signal with a description that names the dollar, and
    // the label keeps its design caption.
    EXPECT_TRUE(descripcion.contains(QStringLiteral("dólar"))) << qPrintable(descripcion);
    EXPECT_EQ(v.lblDolar->text(), QStringLiteral("Dolar $"));
}

// A price far from the latest recorded one: the window asks once, No by default.
class PrecioRetenidoVentanaTest : public CotizacionDelDiaTest {
protected:
    void SetUp() override
    {
        CotizacionDelDiaTest::SetUp();
        // Latest recorded dollar 366.5; a fetched 565.4 is (565.4 − 366.5) / 366.5 ≈ 0.5427, shown
        // as 54,3 %.
        p.grabarCotizacion(ContextoPrueba::dia(0, "00:00:01"), "366.5", "1234.5", "190");
    }

    int filas()
    {
        auto rs =
            p.ctx->sesion().AbrirRecordset(QStringLiteral("SELECT COUNT(*) AS n FROM TA_COTIZACION"), nullptr, 0, 1);
        return rs->campo(QStringLiteral("n")).texto.toInt();
    }

    QStringList auditoria()
    {
        QStringList filas;
        auto rs =
            p.ctx->sesion().AbrirRecordset(QStringLiteral("SELECT SYSTEMUSER FROM V_MV_CPTEACCIONES"), nullptr, 0, 1);
        // Rows are read until eof; the bof check also stops the loop on an empty result.
        for (; !rs->bof() && !rs->eof(); rs->moverSiguiente()) {
            filas << rs->campo(QStringLiteral("SYSTEMUSER")).texto;
        }
        return filas;
    }
};

TEST_F(PrecioRetenidoVentanaTest, ConNoNoGrabaYLasLeyendasQuedanComoEstaban)
{
    ServidorHttps s(servicio("565.4"));
    web.UrlServicio = s.urlBase();
    web.ArchivoCA = s.archivoCA();
    frmCotizacionAuto v(*p.ctx, web);
    v.cargarCotizacion();
    // The scripted operator answers No to the single question.
    p.operador->respuestas = {respuesta::No};
    v.cmdObtenerCot->click();
    ASSERT_EQ(p.operador->cajas.size(), 1u);
    EXPECT_EQ(p.operador->cajas[0].texto,
              QStringLiteral("La cotización del dólar cambió 54,3 % desde la última grabada "
                             "(366,50 → 565,40). ¿Grabarla igualmente?"));
    // The style must match exactly: SiNo plus IconoPregunta plus 256.
    EXPECT_EQ(p.operador->cajas[0].estilo, estilo::SiNo + estilo::IconoPregunta + 256);
    // Still one row, so nothing was recorded.
    EXPECT_EQ(filas(), 1);
    EXPECT_EQ(v.lblDolar->text(), QStringLiteral("DOLAR  $ 366,50"));
    EXPECT_TRUE(auditoria().isEmpty());
    EXPECT_TRUE(v.cmdObtenerCot->isEnabled());
}

TEST_F(PrecioRetenidoVentanaTest, ConSiGrabaYDejaUnaFilaDeAuditoria)
{
    // Two currencies held back, the euro for two reasons: one box for all of them.
    auto rutas = servicio("565.4");
    // The euro comes back as 123.45 dated 11 days ago, which gives two reasons: the stale date and
    // a change of 123.45 / 1234.5 − 1 = −0.90, shown as -90,0 %. All three reasons share one box.
    rutas[QStringLiteral("/v1/cotizaciones/eur")].cuerpo =
        QStringLiteral(R"({"venta": 123.45, "fechaActualizacion": "%1"})")
            .arg(QDate::currentDate().addDays(-11).toString(Qt::ISODate) + QStringLiteral("T12:00:00"));
    ServidorHttps s(rutas);
    web.UrlServicio = s.urlBase();
    web.ArchivoCA = s.archivoCA();
    p.ctx->globales.UsuarioActual = QStringLiteral("ANA");
    frmCotizacionAuto v(*p.ctx, web);
    v.cargarCotizacion();
    p.operador->respuestas = {respuesta::Si};
    v.cmdObtenerCot->click();
    ASSERT_EQ(p.operador->cajas.size(), 1u);
    const QString hace11 = QDate::currentDate().addDays(-11).toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(
        p.operador->cajas[0].texto,
        QStringLiteral("La cotización del dólar cambió 54,3 % desde la última grabada (366,50 → 565,40).\n"
                       "La cotización del euro (123,45) tiene fecha %1: el servicio no la actualiza hace 11 días.\n"
                       "La cotización del euro cambió -90,0 % desde la última grabada (1234,50 → 123,45).\n"
                       "¿Grabarlas igualmente?")
            .arg(hace11));
    // Accepted: a second row in TA_COTIZACION.
    EXPECT_EQ(filas(), 2);
    EXPECT_EQ(v.lblDolar->text(), QStringLiteral("DOLAR  $ 565,40"));
    // The single audit row names the user set before the click and lists the reasons separated by
    // commas.
    EXPECT_EQ(auditoria(), QStringList{QStringLiteral("Cotización retenida aceptada por ANA: dólar cambió 54,3 %, euro "
                                                      "con fecha de hace 11 días, euro cambió -90,0 %")});
}

TEST(sentenciaCotizacionDelDia, TextoExacto)
{
    // Style 103 gives dd/mm/yyyy, so the date is passed in that form and compared as text.
    EXPECT_EQ(
        sentenciaCotizacionDelDia(QStringLiteral("08/12/2026")),
        QStringLiteral("SELECT TOP 1 * FROM TA_COTIZACION WHERE  CONVERT(VARCHAR(10), FECHA_HORA, 103)='08/12/2026' "
                       "ORDER BY FECHA_HORA DESC"));
}

TEST(FechaServidorTest, DescartaLaFraccionDeSegundo)
{
    ContextoPrueba p;
    p.abrirBase();
    // One second earlier, with its milliseconds dropped below, because FechaServidor returns whole
    // seconds.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    const QDateTime fh = FechaServidor(*p.ctx).aQDateTime();
    EXPECT_EQ(fh.time().msec(), 0);
    EXPECT_GE(fh, antes.addMSecs(-antes.time().msec()));
    EXPECT_LE(fh, QDateTime::currentDateTime());
}

TEST(FechaServidorTest, ConsultaFallidaDaLaFechaCero)
{
    ContextoPrueba p;  // never connected: the query fails
    // A failed query gives the zero date and opens no box.
    EXPECT_TRUE(FechaServidor(*p.ctx).esCero());
    EXPECT_TRUE(p.operador->cajas.empty());
}

// A server that gives no date: the clock falls back on the setting FECHAOPERHASTA.
class FechaServidorSinFilaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.abrirBase();
        p.ejecutar(
            QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('FECHAOPERHASTA', '31/10/2026')"));
        // Any statement that contains getDate() is replaced by one that returns no rows (WHERE 0
        // is false in SQLite); every other statement goes through the usual translation.
        p.ctx->sesion().conexion().establecerTraductor([](const QString& sql) {
            return sql.contains(QStringLiteral("getDate()")) ? QStringLiteral("SELECT 1 AS fecha WHERE 0")
                                                             : traducirParaSqlite(sql);
        });
    }
    ContextoPrueba p;
};

TEST_F(FechaServidorSinFilaTest, ConUTILIZARFECHADIATomaFECHAOPERHASTA)
{
    p.ctx->ajustes.UTILIZARFECHADIA = true;
    // '31/10/2026' is read as day/month/year, at midnight.
    EXPECT_EQ(FechaServidor(*p.ctx).aQDateTime(), QDateTime(QDate(2026, 10, 31), QTime(0, 0)));
}

TEST_F(FechaServidorSinFilaTest, SinUTILIZARFECHADIATomaElRelojDelEquipo)
{
    p.ctx->ajustes.UTILIZARFECHADIA = false;
    const QDateTime reloj(QDate(2025, 3, 14), QTime(9, 26, 53));
    // A fixed clock makes the fallback value exact.
    p.ctx->usarReloj(std::make_unique<RelojFijo>(reloj));
    EXPECT_EQ(FechaServidor(*p.ctx).aQDateTime(), reloj);
}

TEST_F(FechaServidorSinFilaTest, UnaFechaNoValidaTomaElRelojDelEquipo)
{
    // 31/02/2026 is not a valid date, so even with UTILIZARFECHADIA the fixed clock is used; only
    // the date is compared.
    p.ejecutar(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '31/02/2026' WHERE CLAVE = 'FECHAOPERHASTA'"));
    p.ctx->ajustes.UTILIZARFECHADIA = true;
    p.ctx->usarReloj(std::make_unique<RelojFijo>(QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53))));
    EXPECT_EQ(FechaServidor(*p.ctx).aQDateTime().date(), QDate(2025, 3, 14));
}

TEST(VentanaTest, DisenioLeyendasYFoco)
{
    ContextoPrueba p;
    frmCotizacionAuto v(*p.ctx, AjustesServicioWeb());
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Cotizacion Actual"));
    // The window has a fixed client size, and the geometries below are relative to their parents.
    EXPECT_EQ(v.size(), QSize(280, 199));
    EXPECT_EQ(v.Frame1->title(), QStringLiteral("Cotización Actual segun BNA"));
    EXPECT_EQ(v.Frame1->geometry(), QRect(32, 8, 209, 129));
    EXPECT_EQ(v.lblDolar->geometry(), QRect(16, 24, 177, 25));
    EXPECT_EQ(v.lblEuro->geometry(), QRect(16, 56, 177, 25));
    EXPECT_EQ(v.lblReal->geometry(), QRect(16, 88, 177, 25));
    EXPECT_EQ(v.cmdObtenerCot->geometry(), QRect(72, 152, 129, 41));
    EXPECT_EQ(v.cmdObtenerCot->text(), QStringLiteral("Obtener Cotización"));
    for (QLabel* l : {v.lblDolar, v.lblEuro, v.lblReal}) {
        EXPECT_EQ(l->font().family(), QStringLiteral("Arial"));
        EXPECT_EQ(l->font().pointSize(), 12);
        EXPECT_TRUE(l->font().bold());
        EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(0, 128, 0));
        EXPECT_EQ(l->palette().color(QPalette::Window), QColor(Qt::black));
        EXPECT_EQ(l->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(v.Frame1->focusPolicy(), Qt::NoFocus);
    v.show();
    v.activateWindow();
    v.cmdObtenerCot->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), v.cmdObtenerCot);
    // Tab keeps the focus on the button: nothing else takes it.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // Tab is sent straight to the button; with the labels and the frame set to NoFocus, the focus
    // must stay on it.
    QApplication::sendEvent(v.cmdObtenerCot, &tab);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), v.cmdObtenerCot);
}

TEST(VentanaTest, LasLeyendasUsanArialOUnaLetraDeSusMismasMedidas)
{
    ContextoPrueba p;
    frmCotizacionAuto v(*p.ctx, AjustesServicioWeb());
    // Liberation Sans (fonts-liberation2, installed by scripts/setup.sh) has
    // Arial's metrics; any other face changes the width of the figures.
    const QString familia = QFontInfo(v.lblDolar->font()).family();
    // Either Arial or Liberation Sans is accepted as the resolved family.
    EXPECT_TRUE(familia == QStringLiteral("Arial") || familia == QStringLiteral("Liberation Sans"))
        << qPrintable(familia);
}

TEST(ModosEjecucion, ElModoDesatendidoNuncaMuestraLaVentana)
{
    ContextoPrueba p;
    AjustesServicioWeb web;
    web.UrlServicio = QStringLiteral("https://127.0.0.1:1");  // nothing listens
    web.TiempoEsperaWeb = 1;
    // The AUTO parameter together with the final true runs the command unattended; with nothing
    // listening, the fetch fails.
    const int estado = ejecutarComando(*p.ctx, web, {QStringLiteral("@ParametroAdicional=AUTO;")}, nullptr, true);
    EXPECT_EQ(estado, salida::ErrorNoManejado);
    // Every top-level widget must be hidden, and the message names any that is not.
    for (QWidget* w : QApplication::topLevelWidgets()) { EXPECT_FALSE(w->isVisible()) << qPrintable(w->objectName()); }
    // Nobody waits at an unattended run: the error goes to standard error and the
    // log, never to a box.
    EXPECT_TRUE(p.operador->noManejados.empty());
    EXPECT_TRUE(p.operador->cajas.empty());
}

}  // namespace
