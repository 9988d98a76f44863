// The rate history: the latest row of each day, a day without a row, the change
// from the latest earlier price (the window's first day included), both layouts.
#include "app/historial_cotizaciones.h"

#include "contexto_prueba.h"

#include <gtest/gtest.h>
#include <set>

namespace {

Moneda m(const char* texto) { return *Moneda::desdeTextoInvariante(QLatin1String(texto)); }

TEST(HistorialCotizaciones, LaVariacionSeRedondeaALaCentesimaExacta)
{
    const struct {
        const char* anterior;
        const char* actual;
        std::optional<int64_t> centesimas;
    } casos[] = {
        {"1050", "1060.5", 100},
        {"1250", "1234.5", -124},
        {"190", "190.25", 13},
        {"990", "1000", 101},
        {"100", "100", 0},
        {"366.5", "565.4", 5427},
        {"0.0001", "1000", 99999990000},
        {"8", "8.0001", 0},  // 0.00125 %
        {"8", "8.0004", 0},  // 0.005 %: half a hundredth, to the even 0.00
        {"8", "8.0012", 2},  // 0.015 %: to the even 0.02
        {"8", "7.9996", 0},
        {"0", "5", std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.anterior) + " -> " + c.actual);
        EXPECT_EQ(VariacionCentesimas(m(c.anterior), m(c.actual)), c.centesimas);
    }
}

class HistorialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.abrirBase();
        // A row before the window: the first day's change is measured from it.
        p.grabarCotizacion(ContextoPrueba::dia(-6, "11:00:00"), "990", "1300", "200");
        p.grabarCotizacion(ContextoPrueba::dia(-4, "09:00:00"), "950", "1150", "170");
        p.grabarCotizacion(ContextoPrueba::dia(-4, "15:30:00"), "1000", "1200", "180");
        // No row three days ago.
        p.grabarCotizacion(ContextoPrueba::dia(-2, "10:00:00"), "1050", "1250", "190");
        p.ejecutar(QStringLiteral("UPDATE TA_COTIZACION SET FH_VERIFICACION = '%1' WHERE id = 4")
                       .arg(ContextoPrueba::dia(-2, "16:00:00").replace(u'T', u' ')));
        p.grabarCotizacion(ContextoPrueba::dia(-1, "10:00:00"), "1050", "1250", "190");
        p.grabarCotizacion(ContextoPrueba::dia(0, "00:00:01"), "1060.5", "1234.5", "190.25");
    }

    static QString fecha(int desdeHoy, const QString& formato)
    {
        return QDate::currentDate().addDays(desdeHoy).toString(formato);
    }

    ContextoPrueba p;
};

TEST_F(HistorialTest, CadaDiaConSuUltimaFilaYSuVariacion)
{
    const std::vector<DiaHistorial> dias = leerHistorial(*p.ctx, 5);
    ASSERT_EQ(dias.size(), 5u);
    EXPECT_EQ(dias.front().fecha, QDate::currentDate());
    EXPECT_EQ(dias.back().fecha, QDate::currentDate().addDays(-4));
    EXPECT_FALSE(dias[3].conCotizacion());

    const QString d = QStringLiteral("dd/MM/yyyy");
    const QStringList esperado = {
        QStringLiteral(
            "Fecha       Grabada     Dólar  Var. %     Euro  Var. %    Real  Var. %  Verificada  Procedencia"),
        fecha(0, d) +
            QStringLiteral("  00:00:01  1060,50   +1,00  1234,50   -1,24  190,25   +0,13              sin procedencia"),
        fecha(-1, d) +
            QStringLiteral("  10:00:00  1050,00    0,00  1250,00    0,00  190,00    0,00              sin procedencia"),
        fecha(-2, d) +
            QStringLiteral("  10:00:00  1050,00   +5,00  1250,00   +4,17  190,00   +5,56  16:00:00    sin procedencia"),
        fecha(-3, d) + QStringLiteral("  sin cotización"),
        fecha(-4, d) +
            QStringLiteral("  15:30:00  1000,00   +1,01  1200,00   -7,69  180,00  -10,00              sin procedencia"),
    };
    EXPECT_EQ(historialEnColumnas(dias, p.ctx->regional).toStdString(), (esperado.join(u'\n') + u'\n').toStdString());

    const QString iso = QStringLiteral("yyyy-MM-dd");
    const QStringList csv = {
        QStringLiteral(
            "fecha,hora_grabacion,dolar,variacion_dolar,euro,variacion_euro,real,variacion_real,verificacion,"
            "procedencia"),
        fecha(0, iso) + QStringLiteral(",00:00:01,1060.5,1.00,1234.5,-1.24,190.25,0.13,,sin procedencia"),
        fecha(-1, iso) + QStringLiteral(",10:00:00,1050,0.00,1250,0.00,190,0.00,,sin procedencia"),
        fecha(-2, iso) + QStringLiteral(",10:00:00,1050,5.00,1250,4.17,190,5.56,") + fecha(-2, iso) +
            QStringLiteral("T16:00:00,sin procedencia"),
        fecha(-3, iso) + QStringLiteral(",,,,,,,,,"),
        fecha(-4, iso) + QStringLiteral(",15:30:00,1000,1.01,1200,-7.69,180,-10.00,,sin procedencia"),
    };
    EXPECT_EQ(historialEnCsv(dias).toStdString(), (csv.join(u'\n') + u'\n').toStdString());
}

TEST_F(HistorialTest, UnSoloDiaYUnaBaseSinFilasAnteriores)
{
    const std::vector<DiaHistorial> hoy = leerHistorial(*p.ctx, 1);
    ASSERT_EQ(hoy.size(), 1u);
    EXPECT_EQ(hoy[0].precios[0].variacionCentesimas, 100);

    p.ejecutar(QStringLiteral("DELETE FROM TA_COTIZACION WHERE id < 6"));
    const std::vector<DiaHistorial> solo = leerHistorial(*p.ctx, 3);
    ASSERT_EQ(solo.size(), 3u);
    EXPECT_EQ(solo[0].precios[1].precio, m("1234.5"));
    EXPECT_EQ(solo[0].precios[1].variacionCentesimas, std::nullopt);
    EXPECT_FALSE(solo[1].conCotizacion());
    EXPECT_FALSE(solo[2].conCotizacion());
}

}  // namespace

// Prices with four decimals beside prices with two, and dates whose day has one
// digit: the decimal separators of each price column still stand in one line.
TEST_F(HistorialTest, LosDecimalesQuedanAlineadosConDiasDeUnDigito)
{
    p.grabarCotizacion(ContextoPrueba::dia(0, "12:00:00"), "1060.1234", "1234.5", "190.255");
    p.ctx->regional.formatoFechaCorta = QStringLiteral("d/M/yyyy");
    const QStringList lineas = historialEnColumnas(leerHistorial(*p.ctx, 12), p.ctx->regional).split(u'\n');
    std::set<qsizetype> comas;
    for (const QString& linea : lineas) {
        if (linea.isEmpty() || linea.startsWith(QStringLiteral("Fecha")) ||
            linea.contains(QStringLiteral("sin cotización"))) {
            continue;
        }
        // The first comma of a line is the dollar's decimal separator (dates use
        // "/" and times ":"); the variations always have two decimals.
        comas.insert(linea.indexOf(u','));
    }
    EXPECT_EQ(comas.size(), 1u) << qPrintable(lineas.join(u'\n'));
    EXPECT_TRUE(lineas[1].contains(QStringLiteral("1060,1234"))) << qPrintable(lineas[1]);
}

// The CSV for a Spanish-language spreadsheet: ";" between fields, a decimal
// comma, CR LF; the plain CSV is unchanged.
TEST_F(HistorialTest, ElCsvParaUnaPlanillaEnCastellano)
{
    const QString texto = historialEnCsv(leerHistorial(*p.ctx, 5), CsvEspanol);
    const QString iso = QStringLiteral("yyyy-MM-dd");
    EXPECT_TRUE(texto.startsWith(QStringLiteral(
        "fecha;hora_grabacion;dolar;variacion_dolar;euro;variacion_euro;real;variacion_real;verificacion;"
        "procedencia\r\n")));
    EXPECT_TRUE(texto.contains(fecha(0, iso) +
                               QStringLiteral(";00:00:01;1060,5;1,00;1234,5;-1,24;190,25;0,13;;sin procedencia\r\n")))
        << qPrintable(texto);
    EXPECT_TRUE(texto.contains(fecha(-3, iso) + QStringLiteral(";;;;;;;;;\r\n"))) << qPrintable(texto);
    EXPECT_EQ(texto.count(QStringLiteral("\r\n")), 6);
    EXPECT_EQ(texto.count(u'\n'), 6);
}
