#include "app/consulta_web.h"

#include "app/ajustes_servicio_web.h"
#include "contexto_prueba.h"
#include "support/servidor_https.h"

#include <gtest/gtest.h>

namespace {

// Answers of the service, one per case: the price read, or the cause named.
struct CasoRespuesta {
    const char* cuerpo;
    int64_t diezMilesimos;  // expected price; -1: no price
    const char* causa;      // part of the error text when there is no price
};

void PrintTo(const CasoRespuesta& c, std::ostream* os) { *os << c.cuerpo; }

class PrecioVentaTest : public ::testing::TestWithParam<CasoRespuesta> {};

TEST_P(PrecioVentaTest, LeeVentaOFallaNombrandoLaMoneda)
{
    const CasoRespuesta& c = GetParam();
    const QString cuerpo = QString::fromUtf8(c.cuerpo);
    if (c.diezMilesimos >= 0) {
        EXPECT_EQ(precioVentaDeRespuesta(cuerpo, QStringLiteral("euro")).unidades(), c.diezMilesimos);
        return;
    }
    try {
        precioVentaDeRespuesta(cuerpo, QStringLiteral("euro"));
        FAIL() << "sin error para " << c.cuerpo;
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.numero(), err::ErrorWeb);
        EXPECT_TRUE(e.descripcion().contains(QStringLiteral("euro"))) << qPrintable(e.descripcion());
        EXPECT_TRUE(e.descripcion().contains(QString::fromUtf8(c.causa))) << qPrintable(e.descripcion());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Respuestas, PrecioVentaTest,
    ::testing::Values(
        CasoRespuesta{R"({"moneda":"USD","casa":"oficial","nombre":"Oficial","compra":1010.5,"venta":1060.5,)"
                      R"("fechaActualizacion":"2026-12-11T14:57:00.000Z"})",
                      10605000, ""},
        CasoRespuesta{R"([{"venta": 5}])", 50000, ""}, CasoRespuesta{R"({"venta": 1234.56789})", 12345679, ""},
        CasoRespuesta{R"({"venta": 1234.56785})", 12345678, ""},  // halves to even
        // Rounded once, from every digit given: past the 28 digits a decimal keeps,
        // a double rounding would make 1060.0002 of these.
        CasoRespuesta{R"({"venta": 1060.00014999999999999999999999999})", 10600001, ""},
        CasoRespuesta{R"({"venta": 1060.000150000000000000000000000001})", 10600002, ""},
        CasoRespuesta{R"({"venta": 1.06e3})", 10600000, ""}, CasoRespuesta{R"({"compra": 1010.5})", -1, "venta"},
        CasoRespuesta{R"({"venta": null})", -1, "nulo"}, CasoRespuesta{R"({"venta": "1060.5"})", -1, "no es un número"},
        CasoRespuesta{R"({"venta": true})", -1, "no es un número"}, CasoRespuesta{R"({"venta": 0})", -1, "positivo"},
        CasoRespuesta{R"({"venta": -3})", -1, "positivo"}, CasoRespuesta{R"({"venta": 1e20})", -1, "rango"},
        CasoRespuesta{R"({"venta": 1e30})", -1, "JSON"},  // beyond the reader's decimals
        CasoRespuesta{"<html>Service Unavailable</html>", -1, "JSON"}, CasoRespuesta{"", -1, "vacía"},
        // Damaged answers that a lenient reading would turn into a wrong price.
        CasoRespuesta{R"({"venta": 1.060,50, "fecha": "x"})", -1, "no es JSON"},
        CasoRespuesta{R"({"venta": 1060,50})", -1, "Missing '}'"},
        CasoRespuesta{R"({"venta": 1060.5, "venta": 2000})", -1, ": venta"},
        CasoRespuesta{R"({"compra": 1000, "venta")", -1, "no es JSON"},
        CasoRespuesta{R"({"venta": 1060.5)", -1, "no es JSON"},
        CasoRespuesta{R"({"venta": 1060.5}garbage)", -1, "no es JSON"},
        CasoRespuesta{R"({"venta": 1060.5} {"venta": 2})", -1, "no es JSON"},
        CasoRespuesta{R"({venta: 1060.5})", -1, "no es JSON"}, CasoRespuesta{"{\"venta\": 1060.5}\r\n  ", 10605000, ""},
        CasoRespuesta{"   ", -1, "vacía"},
        // The answer is read as it stands: a list member is no harm, a list "venta" is no price.
        CasoRespuesta{R"({"venta":1060.5,"tags":["a","b"]})", 10605000, ""},
        CasoRespuesta{R"([{"venta": 5, "tags": []}, {"venta": 7}])", 50000, ""},
        CasoRespuesta{R"({"venta":[1060.5]})", -1, "no es un número"},
        CasoRespuesta{R"([[{"venta": 5}]])", -1, "no es un objeto JSON"},
        CasoRespuesta{R"([])", -1, "no es un objeto JSON"}, CasoRespuesta{R"([1060.5])", -1, "no es un objeto JSON"}));

// ISO 8601 in its extended and its basic form; anything else is no date (and
// the price is then not judged by its age).
TEST(precioVentaDeRespuesta, LaFechaDeActualizacionEnLasFormasDeIso8601)
{
    const struct {
        const char* texto;
        const char* esperada;  // extended form; nullptr: no date
    } casos[] = {
        {"2026-12-01T10:00:00Z", "2026-12-01T10:00:00Z"},
        {"20261201T100000Z", "2026-12-01T10:00:00Z"},
        {"20261201T1000Z", "2026-12-01T10:00:00Z"},
        {"20261201T100000.250Z", "2026-12-01T10:00:00.250Z"},
        {"20261201T070000-0300", "2026-12-01T10:00:00Z"},
        {"20261201T070000-03", "2026-12-01T10:00:00Z"},
        {"20261201", "2026-12-01T00:00:00"},
        {"2026-12-01T07:00:00-03:00", "2026-12-01T10:00:00Z"},
        {"20261301T100000Z", nullptr},
        {"2026120T100000Z", nullptr},
        {"ayer", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        std::optional<QDateTime> fecha;
        precioVentaDeRespuesta(
            QStringLiteral(R"({"venta": 5, "fechaActualizacion": "%1"})").arg(QLatin1String(c.texto)),
            QStringLiteral("euro"), &fecha);
        if (!c.esperada) {
            EXPECT_FALSE(fecha.has_value());
            continue;
        }
        ASSERT_TRUE(fecha.has_value());
        EXPECT_EQ(*fecha, QDateTime::fromString(QLatin1String(c.esperada), Qt::ISODateWithMs));
    }
}

// The update date is read from the same object as the price, a list's first element included.
TEST(precioVentaDeRespuesta, LaFechaDeActualizacionSaleDelMismoObjeto)
{
    const QDateTime esperada = QDateTime::fromString(QStringLiteral("2026-12-01T14:57:00.000Z"), Qt::ISODateWithMs);
    for (const char* cuerpo : {R"({"venta": 5, "fechaActualizacion": "2026-12-01T14:57:00.000Z"})",
                               R"([{"venta": 5, "fechaActualizacion": "2026-12-01T14:57:00.000Z"}])"}) {
        SCOPED_TRACE(cuerpo);
        std::optional<QDateTime> fecha;
        precioVentaDeRespuesta(QString::fromUtf8(cuerpo), QStringLiteral("euro"), &fecha);
        ASSERT_TRUE(fecha.has_value());
        EXPECT_EQ(*fecha, esperada);
    }
}

TEST(PrecioVentaDeRespuestaLargo, ElMensajeDelLectorSeCorta)
{
    // The reader quotes the rest of the text after a word it cannot read.
    const QString cuerpo = QStringLiteral(R"({"venta": 1060.5, "b": tru)") + QString(100000, u'a') + u'}';
    try {
        precioVentaDeRespuesta(cuerpo, QStringLiteral("real"));
        FAIL() << "sin error";
    } catch (const ErrorEjecucion& e) {
        EXPECT_TRUE(e.descripcion().contains(QStringLiteral("Invalid Boolean")))
            << qPrintable(e.descripcion().left(500));
        EXPECT_LT(e.descripcion().size(), 400) << qPrintable(e.descripcion().left(500));
    }
}

TEST(direccionParaMensajes, SinClaveNiConsulta)
{
    const std::pair<const char*, const char*> casos[] = {
        {"https://api.example.com/v1/dolares/oficial", "https://api.example.com/v1/dolares/oficial"},
        {"https://ana:secreto@api.example.com/v1/x?token=abc#f", "https://ana@api.example.com/v1/x"},
        {"https://ana:secreto@exa mple.com/v1?token=abc", "https://exa mple.com/v1"},
        {"no es una dirección?clave=1", "no es una dirección"},
    };
    for (const auto& [entrada, esperado] : casos) {
        EXPECT_EQ(direccionParaMensajes(QString::fromUtf8(entrada)), QString::fromUtf8(esperado)) << entrada;
    }
}

TEST(ConsultarCotizacionesWebTest, UnaUrlServicioMalFormadaSeNombraSinPedirNada)
{
    for (const char* valor : {"dolarapi.com", "http://dolarapi.com", "https://", "https://exa mple.com"}) {
        SCOPED_TRACE(valor);
        AjustesServicioWeb web;
        web.UrlServicio = QString::fromUtf8(valor);
        Moneda d, e, r;
        try {
            ConsultarCotizacionesWeb(web, d, e, r);
            ADD_FAILURE() << "sin error";
        } catch (const ErrorEjecucion& error) {
            EXPECT_TRUE(error.descripcion().contains(QStringLiteral("UrlServicio"))) << qPrintable(error.descripcion());
            EXPECT_TRUE(error.descripcion().contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(valor))))
                << qPrintable(error.descripcion());
        }
    }
}

TEST(ConsultarCotizacionesWebTest, ElErrorNombraLaDireccionPedida)
{
    AjustesServicioWeb web;
    web.UrlServicio = QStringLiteral("https://127.0.0.1:1/");  // nothing listens
    web.TiempoEsperaWeb = 1;
    Moneda d, e, r;
    try {
        ConsultarCotizacionesWeb(web, d, e, r);
        ADD_FAILURE() << "sin error";
    } catch (const ErrorEjecucion& error) {
        EXPECT_TRUE(error.descripcion().contains(QStringLiteral("https://127.0.0.1:1/v1/dolares/oficial")))
            << qPrintable(error.descripcion());
    }
}

// The message says what failed, whether the other currencies failed too, that
// nothing was written, and what the administrator should look at.
TEST(ConsultarCotizacionesWebTest, ElErrorDiceQueNoSeGraboYQueRevisar)
{
    auto precio = [](const char* venta) {
        return RutaPrueba{200, QStringLiteral("{\"venta\": %1}").arg(QLatin1String(venta))};
    };
    ServidorHttps servidor({{"/bien/v1/dolares/oficial", precio("1060.5")},
                            {"/bien/v1/cotizaciones/eur", RutaPrueba{503, "{}"}},
                            {"/bien/v1/cotizaciones/brl", precio("190.25")},
                            {"/rota/v1/dolares/oficial", RutaPrueba{200, "<html>"}},
                            {"/rota/v1/cotizaciones/eur", precio("1234.5")},
                            {"/rota/v1/cotizaciones/brl", RutaPrueba{200, "{}"}}});
    struct Caso {
        const char* nombre;
        QString url;
        QString archivoCA;
        QStringList dice;
        QStringList noDice;
    };
    const QString falta = QStringLiteral("no se grabó ninguna cotización");
    const Caso casos[] = {
        {"nada escucha",
         QStringLiteral("https://127.0.0.1:1"),
         QString(),
         {"del dólar", "Tampoco las del euro y del real.", "No se grabó ninguna cotización.",
          "conexión rechazada: nada atiende en ese puerto (Failed to connect to 127.0.0.1 port 1",
          "Revise el ajuste UrlServicio (\"https://127.0.0.1:1\", variable COTIZACION_URLSERVICIO): su servidor y su "
          "puerto; si son los correctos, el servicio está detenido y el próximo intento puede lograrlo."},
         {}},
        {"certificado",
         servidor.urlBase() + "/bien",
         QString(),
         {"certificado no confiable", "ca-certificates", "ArchivoCA"},
         {}},
        {"el servicio falla en una",
         servidor.urlBase() + "/bien",
         servidor.archivoCA(),
         {"del euro", "estado HTTP 503", "No se grabó ninguna cotización.", "el próximo intento"},
         {"Tampoco"}},
        {"respuestas que no son precios",
         servidor.urlBase() + "/rota",
         servidor.archivoCA(),
         {"del dólar", "Tampoco la del real.", "no es el servicio de cotizaciones esperado"},
         {"euro"}},
        {"direccion que no existe",
         servidor.urlBase() + "/nada",
         servidor.archivoCA(),
         {"estado HTTP 404", "no conoce esa dirección"},
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        AjustesServicioWeb web;
        web.UrlServicio = c.url;
        web.OrigenUrlServicio = QStringLiteral("variable COTIZACION_URLSERVICIO");
        web.ArchivoCA = c.archivoCA;
        web.TiempoEsperaWeb = 5;
        Moneda d, e, r;
        try {
            ConsultarCotizacionesWeb(web, d, e, r);
            ADD_FAILURE() << "sin error";
        } catch (const ErrorEjecucion& error) {
            EXPECT_EQ(error.numero(), err::ErrorWeb);
            for (const QString& parte : c.dice)
                EXPECT_TRUE(error.descripcion().contains(parte)) << qPrintable(error.descripcion());
            for (const QString& parte : c.noDice)
                EXPECT_FALSE(error.descripcion().contains(parte)) << qPrintable(error.descripcion());
            EXPECT_TRUE(error.descripcion().contains(falta, Qt::CaseInsensitive));
        }
    }
}

std::map<QString, RutaPrueba> servicioCompleto(int demoraMs = 0)
{
    return {{"/v1/dolares/oficial", {200, R"({"venta": 1060.5})", demoraMs}},
            {"/v1/cotizaciones/eur", {200, R"([{"venta": 1234.5}])", demoraMs}},
            {"/v1/cotizaciones/brl", {200, R"({"venta": 190.25})", demoraMs}}};
}

TEST(ConsultarCotizacionesWebTest, LosTresPreciosSePidenALaVez)
{
    // Each answer waits a second: the server sees the three requests together.
    ServidorHttps servidor(servicioCompleto(1000));
    AjustesServicioWeb web;
    web.UrlServicio = servidor.urlBase();
    web.ArchivoCA = servidor.archivoCA();
    web.TiempoEsperaWeb = 20;
    Moneda d, e, r;
    ConsultarCotizacionesWeb(web, d, e, r);
    EXPECT_EQ(d.unidades(), 10605000);
    EXPECT_EQ(e.unidades(), 12345000);
    EXPECT_EQ(r.unidades(), 1902500);
    const EstadisticasServidor est = servidor.estadisticas();
    EXPECT_EQ(est.peticiones, 3);
    EXPECT_EQ(est.simultaneas, 3);
}

// As with curl, the certificate trusted may be the root, an intermediate or the
// server's own: a chain that stops at a trusted certificate is enough.
TEST(ConsultarCotizacionesWebTest, ArchivoCAConLaRaizLaIntermediaOElCertificadoDelServidor)
{
    ServidorHttps servidor(servicioCompleto(), 0, false, CertificadoServidor::Cadena);
    for (const QString& archivo : {servidor.archivoCA(), servidor.archivoIntermedio(), servidor.archivoHoja()}) {
        SCOPED_TRACE(archivo.toStdString());
        AjustesServicioWeb web;
        web.UrlServicio = servidor.urlBase();
        web.ArchivoCA = archivo;
        web.TiempoEsperaWeb = 10;
        Moneda d, e, r;
        EXPECT_NO_THROW(ConsultarCotizacionesWeb(web, d, e, r));
        EXPECT_EQ(d.unidades(), 10605000);
    }
    // A certificate outside the chain is still refused.
    AjustesServicioWeb ajeno;
    ajeno.UrlServicio = servidor.urlBase();
    ajeno.ArchivoCA = servidor.archivoCAAjeno();
    ajeno.TiempoEsperaWeb = 10;
    Moneda d, e, r;
    try {
        ConsultarCotizacionesWeb(ajeno, d, e, r);
        ADD_FAILURE() << "sin error";
    } catch (const ErrorEjecucion& error) {
        EXPECT_TRUE(error.descripcion().contains(QStringLiteral("certificado no confiable")))
            << qPrintable(error.descripcion());
    }
}

}  // namespace
