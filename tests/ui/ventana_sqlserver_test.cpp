// The rate window on SQL Server through FreeTDS (offscreen): today's amounts as
// the server's money columns give them, and the button's recording.
#include "app/ajustes_servicio_web.h"
#include "ui/frmCotizacionAuto.h"

#include "contexto_prueba.h"
#include "support/guion_empresa.h"
#include "support/servidor_https.h"
#include "support/servidor_tds.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>

namespace {

TEST(VentanaSqlServer, MuestraLaFilaDeHoyYElBotonGrabaEnElServidor)
{
    // The exact statement expected for 13/12/2026, including the two spaces after WHERE; if the
    // window sends any other text the request lands under "unmatched", which the check below
    // requires to stay empty.
    const QString delDia = QStringLiteral(
        "SELECT TOP 1 * FROM TA_COTIZACION WHERE  CONVERT(VARCHAR(10), FECHA_HORA, "
        "103)='13/12/2026' ORDER BY FECHA_HORA DESC");
    // Builds a one-row answer in the script's JSON form, with the three amounts given as strings,
    // as the server's money columns return them.
    auto fila = [](const char* dolar, const char* euro, const char* real) {
        return QStringLiteral(
                   R"j([{"columns": %1, "rows": [[8, "2026-12-13T09:00:00", "%2", "%3", "%4", "0", null]]}])j")
            .arg(QLatin1String(ColumnasCotizacion), QLatin1String(dolar), QLatin1String(euro), QLatin1String(real))
            .toUtf8();
    };
    const QByteArray antes = fila("1000", "1234.5679", "190");
    const QByteArray despues = fila("1060.5", "1234.5", "190.25");
    // Going by the expected labels, the query before the click gets antes and the one after the
    // recording gets despues.
    ServidorTds tds(
        guionEmpresa(QString(), {exacta(delDia, antes.constData(), 1), exacta(delDia, despues.constData())}));
    ServidorHttps web({{QStringLiteral("/v1/dolares/oficial"), {200, QStringLiteral(R"({"venta": 1060.5})")}},
                       {QStringLiteral("/v1/cotizaciones/eur"), {200, QStringLiteral(R"({"venta": 1234.5})")}},
                       {QStringLiteral("/v1/cotizaciones/brl"), {200, QStringLiteral(R"({"venta": 190.25})")}}});
    AjustesServicioWeb ajustes;
    ajustes.UrlServicio = web.urlBase();
    ajustes.ArchivoCA = web.archivoCA();

    ContextoPrueba p;
    cSesionDatos& s = p.ctx->sesion();
    s.Servidor = tds.servidor();
    s.BaseDatos = s.Usuario = s.Password = QStringLiteral("EMPRESA");
    s.CifradoSqlServer = CifradoSql::No;  // the script answers in the clear; encryption is tested on its own
    s.Conectar(false, 3, QString(), true, true);
    ASSERT_TRUE(s.Conectado());

    frmCotizacionAuto v(*p.ctx, ajustes);
    v.cargarCotizacion();
    // 1234.5679 is shown with two decimals and a comma, rounded up to 1234,57, and 190 is padded
    // to 190,00.
    EXPECT_EQ(v.lblDolar->text(), QStringLiteral("DOLAR  $ 1000,00"));
    EXPECT_EQ(v.lblEuro->text(), QStringLiteral("EURO    $ 1234,57"));
    EXPECT_EQ(v.lblReal->text(), QStringLiteral("REAL     $ 190,00"));
    v.cmdObtenerCot->click();
    EXPECT_EQ(v.lblDolar->text(), QStringLiteral("DOLAR  $ 1060,50"));
    EXPECT_EQ(v.lblEuro->text(), QStringLiteral("EURO    $ 1234,50"));
    EXPECT_EQ(v.lblReal->text(), QStringLiteral("REAL     $ 190,25"));
    EXPECT_TRUE(p.operador->cajas.empty());
    EXPECT_TRUE(tds.entradas(QStringLiteral("unmatched")).isEmpty());
    // The recording must follow this order: today's row is read, the lock and today's statement
    // are sent, the record call is made and committed, and then the row is read again for the
    // labels.
    EXPECT_TRUE(enOrden(tds.peticiones(), {delDia, SentenciaBloqueo, SentenciaHoy, LlamadaGrabar,
                                           QStringLiteral("COMMIT TRANSACTION"), delDia}));
}

}  // namespace
