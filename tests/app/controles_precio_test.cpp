// The price checks: which currencies are held back and what each one says, on
// exact amounts and calendar days; and the latest recorded row they compare with.
#include "app/controles_precio.h"

#include "app/ajustes_servicio_web.h"
#include "contexto_prueba.h"

#include <gtest/gtest.h>

namespace {

// Dereferences the optional from Moneda::desdeTextoInvariante without a check, so every text
// passed here must be one it accepts.
Moneda m(const char* texto) { return *Moneda::desdeTextoInvariante(QLatin1String(texto)); }

// The server's date-time of these cases.
FechaHora ahora() { return FechaHora::desde(QDateTime(QDate(2026, 3, 12), QTime(10, 30))); }

// One row per edge of the two rules. Only the dollar (index 0) varies: the euro and the real are
// 1100 and 200 both in the earlier row and in the new prices, so at most the dollar can be held.
struct Caso {
    const char* nombre;
    const char* anterior;   // the dollar's latest recorded price; nullptr: no row
    const char* precio;     // the dollar's price from the service
    const char* fecha;      // the dollar's fechaActualizacion; nullptr: none
    const char* variacion;  // VariacionMaxima
    const char* retenido;   // "" nothing held; "Salto" or "Antigua"
    qint64 detalle;         // tenths of a percent (Salto) or days (Antigua)
};

// How the expected tenths come out. 1000 to 1250.0001 is a rise of 25.00001% against a maximum of
// 25, so it is held as 250. 366.5 to 565.4 is 198.9/366.5, about 54.27%, so it is held as 543.
// Dates count calendar days from 2026-03-12, whatever the hour: 03-07 at 23:59:59 passes, while
// 03-06 is held as 6. An earlier price of 0, a missing row and a future date are all expected to
// hold nothing.
TEST(controlarPrecios, CadaReglaEnSuBorde)
{
    const Caso casos[] = {
        {"igual", "1000", "1000", "2026-03-12T09:00:00", "25", "", 0},
        {"sube justo el maximo", "1000", "1250", nullptr, "25", "", 0},
        {"sube una diezmilesima mas", "1000", "1250.0001", nullptr, "25", "Salto", 250},
        {"baja justo el maximo", "1000", "750", nullptr, "25", "", 0},
        {"baja una diezmilesima mas", "1000", "749.9999", nullptr, "25", "Salto", -250},
        {"decimal corrido", "366.5", "36650", nullptr, "1000", "Salto", 99000},
        {"maximo con decimales, justo", "800", "900", nullptr, "12.5", "", 0},
        {"maximo con decimales, pasado", "800", "900.0001", nullptr, "12.5", "Salto", 125},
        {"ejemplo de la ventana", "366.5", "565.4", nullptr, "25", "Salto", 543},
        {"sin fila anterior", nullptr, "99999", nullptr, "25", "", 0},
        {"anterior en cero", "0", "1000", nullptr, "25", "", 0},
        {"fecha de hace 5 dias", nullptr, "1000", "2026-03-07T23:59:59", "25", "", 0},
        {"fecha de hace 6 dias", nullptr, "1000", "2026-03-06T12:00:00", "25", "Antigua", 6},
        {"fecha UTC de hace 11 dias", nullptr, "1000", "2026-03-01T15:00:00.000Z", "25", "Antigua", 11},
        {"fecha futura", nullptr, "1000", "2026-04-01T00:00:00", "25", "", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        AjustesServicioWeb ajustes;
        ajustes.VariacionMaxima = DecimalExacto::desdeTexto(QString::fromLatin1(c.variacion));
        std::optional<UltimaCotizacion> ultima;
        // The earlier row is stamped with ahora(), so in these cases it is always recent enough
        // for the jump to be judged.
        if (c.anterior) { ultima = UltimaCotizacion{ahora(), {m(c.anterior), m("1100"), m("200")}}; }
        FechasActualizacion fechas;
        // FechasActualizacion is indexed like the prices, so index 0 is the dollar's date; a "Z"
        // suffix makes Qt read it as UTC.
        if (c.fecha) { fechas[0] = QDateTime::fromString(QLatin1String(c.fecha), Qt::ISODateWithMs); }
        const auto r = controlarPrecios({m(c.precio), m("1100"), m("200")}, fechas, ultima, ahora(), ajustes);
        // An empty retenido means no currency may come back at all, so the per-entry checks are
        // skipped.
        if (QLatin1String(c.retenido).isEmpty()) {
            EXPECT_TRUE(r.empty());
            continue;
        }
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].indice, 0u);
        EXPECT_EQ(r[0].precio, m(c.precio));
        // A Salto entry carries the variation and the price it was compared with; an Antigua entry
        // carries only the days.
        if (QLatin1String(c.retenido) == QLatin1String("Salto")) {
            EXPECT_EQ(r[0].motivo, PrecioRetenido::Motivo::Salto);
            EXPECT_EQ(r[0].variacionDecimas, c.detalle);
            EXPECT_EQ(r[0].anterior, m(c.anterior));
        } else {
            EXPECT_EQ(r[0].motivo, PrecioRetenido::Motivo::Antigua);
            EXPECT_EQ(r[0].dias, c.detalle);
        }
    }
}

// A jump is judged only against a recent row: after a long pause the rate has
// moved for real. What is said when nothing could be judged.
TEST(controlarPrecios, ElSaltoSoloSeJuzgaContraUnaFilaReciente)
{
    AjustesServicioWeb ajustes;
    // With this limit, rows dated 1 and 10 days back are compared and the dollar's doubling (1000
    // to 2000) is held. The row dated 11 days back (2026-03-01) is not compared, so nothing is
    // held, and the message names that date.
    ajustes.DiasComparacionMaxima = 10;
    const struct {
        const char* nombre;
        int diasAtras;  // of the latest row; -1: no row
        bool retenido;
        const char* dice;
    } casos[] = {
        {"ayer", 1, true, ""},
        {"hace 10 dias", 10, true, ""},
        {"hace 11 dias", 11, false, "la última cotización grabada es del 2026-03-01, más de 10 días antes"},
        {"sin fila", -1, false, "sin cotización anterior"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        std::optional<UltimaCotizacion> ultima;
        if (c.diasAtras >= 0) {
            ultima =
                UltimaCotizacion{FechaHora::desde(QDateTime(QDate(2026, 3, 12).addDays(-c.diasAtras), QTime(23, 0))),
                                 {m("1000"), m("1100"), m("200")}};
        }
        const auto r = controlarPrecios({m("2000"), m("1100"), m("200")}, {}, ultima, ahora(), ajustes);
        EXPECT_EQ(r.size(), c.retenido ? 1u : 0u);
        // textoSinComparacion is expected to be empty exactly when a comparison was possible;
        // otherwise it holds the reason.
        const QString texto = textoSinComparacion(ultima, ahora(), ajustes);
        EXPECT_EQ(texto.isEmpty(), QLatin1String(c.dice).isEmpty()) << qPrintable(texto);
        // When dice is empty, contains() is trivially true; the check above then carries the case.
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.dice))) << qPrintable(texto);
    }
}

TEST(controlarPrecios, UnaMonedaPuedeRetenersePorLasDosReglasYLasOtrasNo)
{
    AjustesServicioWeb ajustes;
    // The dollar's date, 03-09, is 3 calendar days before 03-12 and over this limit of 2. The
    // real's date, 03-10, is exactly 2 days old and passes.
    ajustes.DiasAntiguedadMaxima = 2;
    FechasActualizacion fechas{QDateTime(QDate(2026, 3, 9), QTime(8, 0)), std::nullopt,
                               QDateTime(QDate(2026, 3, 10), QTime(8, 0))};
    // The dollar falls from 1000 to 100, which is -90%, or -900 tenths. The euro is unchanged. The
    // real has no earlier price, so it cannot jump. Both entries are therefore the dollar's, with
    // the age entry ahead of the jump entry.
    const UltimaCotizacion ultima{ahora(), {m("1000"), m("1100"), std::nullopt}};
    const auto r = controlarPrecios({m("100"), m("1100"), m("5000")}, fechas, ultima, ahora(), ajustes);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].motivo, PrecioRetenido::Motivo::Antigua);
    EXPECT_EQ(r[0].dias, 3);
    EXPECT_EQ(r[1].motivo, PrecioRetenido::Motivo::Salto);
    EXPECT_EQ(r[1].variacionDecimas, -900);
    // The real has no earlier price and a date two days old: nothing judged, nothing held.
}

TEST(leerUltimaCotizacion, LaUltimaPorFechaHastaAhoraDeCualquierDia)
{
    ContextoPrueba p;
    p.abrirBase();
    const auto ahora = FechaHora::desde(QDateTime::currentDateTime());
    // An empty TA_COTIZACION gives no row rather than an error.
    EXPECT_FALSE(leerUltimaCotizacion(*p.ctx, ahora).has_value());
    p.grabarCotizacion(ContextoPrueba::dia(-3, "10:00:00"), "900", "1000", "180");
    p.grabarCotizacion(ContextoPrueba::dia(-1, "10:00:00"), "1000", "1100", "190.25");
    // Inserted after the day -1 row but dated earlier. The expected result shows that the choice
    // goes by FECHA_HORA, not by insertion order.
    p.grabarCotizacion(ContextoPrueba::dia(-2, "10:00:00"), "950", "1050", "185");  // later id, earlier date
    // Dated after ahora, so the query's "<=" leaves it out.
    p.grabarCotizacion(ContextoPrueba::dia(+1, "10:00:00"), "5", "5", "5");         // not yet
    // This hits only the day -1 row. Its Moneda3 comes back as precios[1], which shows that
    // Moneda2 to Moneda4 map to precios[0] to precios[2] and that NULL becomes an empty optional.
    p.ejecutar(QStringLiteral("UPDATE TA_COTIZACION SET Moneda3 = NULL WHERE Moneda2 = '1000'"));
    const auto u = leerUltimaCotizacion(*p.ctx, ahora);
    ASSERT_TRUE(u.has_value());
    EXPECT_EQ(u->fecha.aIso8601(), ContextoPrueba::dia(-1, "10:00:00"));
    EXPECT_EQ(u->precios[0], m("1000"));
    EXPECT_FALSE(u->precios[1].has_value());
    EXPECT_EQ(u->precios[2], m("190.25"));
}

TEST(sentenciaUltimaCotizacion, TextoExacto)
{
    // The argument is pasted verbatim, quotes included. Rows sharing a FECHA_HORA are ordered by
    // the highest id first.
    EXPECT_EQ(sentenciaUltimaCotizacion(QStringLiteral("'2026-12-08T14:05:33'")),
              QStringLiteral("SELECT TOP 1 * FROM TA_COTIZACION WHERE FECHA_HORA <= '2026-12-08T14:05:33' ORDER BY "
                             "FECHA_HORA DESC, id DESC"));
}

}  // namespace
