// A rate typed by the administrator: what is read from the text, and that the row
// and its audit row are written together or not at all.
#include "app/cotizacion_manual.h"
#include "app/consulta_web.h"

#include "contexto_prueba.h"

#include <gtest/gtest.h>

namespace {

// Reading rules: the keys ignore case and accents ("DÓLAR", "Euro", "dólar"), the order is free,
// spaces around keys and values are allowed, a trailing ";" is allowed, and the decimal mark is a
// comma or a dot. Amounts are rounded to four decimals with halves going to even. 0.00015 becomes
// 0.0002 because the digit before the 5 is odd.
TEST(CotizacionManual, LeeLosTresPreciosConComaOPunto)
{
    const struct {
        const char* texto;
        const char* dolar;
        const char* euro;
        const char* real;
    } casos[] = {
        {"dolar=1060,50; euro=1234,5; real=190,25", "1060.5", "1234.5", "190.25"},
        {"  real = 190.25 ;DÓLAR=1060.5;Euro=1234;  ", "1060.5", "1234", "190.25"},
        {"dólar=0,00015; euro=1; real=1,23456", "0.0002", "1", "1.2346"},  // four decimals, halves to even
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const CotizacionManual m = leerCotizacionManual(QString::fromUtf8(c.texto));
        EXPECT_EQ(m.dolar.aTexto(), QLatin1String(c.dolar));
        EXPECT_EQ(m.euro.aTexto(), QLatin1String(c.euro));
        EXPECT_EQ(m.real.aTexto(), QLatin1String(c.real));
    }
}

// Every rejection must throw ErrorEjecucion with ArgumentoInvalido. Some reasons are not obvious.
// "0,00004" rounds to 0.0000, so positivity is judged after rounding. "1.060,50" is refused
// because dot and comma are not read as a thousands mark plus a decimal mark. An exponent is not a
// number here.
TEST(CotizacionManual, RechazaLoQueNoSonTresPreciosPositivos)
{
    const struct {
        const char* texto;
        const char* motivo;  // part of the message
    } casos[] = {
        {"dolar=1060,50; euro=1234,5", "falta el precio de real"},
        {"", "falta el precio de dolar, euro, real"},
        {"dolar=0; euro=1234,5; real=190,25", "dolar debe ser un precio positivo"},
        {"dolar=1060,5; euro=-1234,5; real=190,25", "euro debe ser un precio positivo"},
        {"dolar=1060,5; euro=1234,5; real=0,00004", "real debe ser un precio positivo"},
        {"dolar=1.060,50; euro=1234,5; real=190,25", "dolar no es un número"},
        {"dolar=mil; euro=1234,5; real=190,25", "dolar no es un número"},
        {"dolar=; euro=1234,5; real=190,25", "dolar no es un número"},
        {"dolar=1e3; euro=1234,5; real=190,25", "dolar no es un número"},
        {"dolar=99999999999999999999; euro=1234,5; real=190,25", "fuera de rango"},
        {"dolar=1; dolar=2; euro=1234,5; real=190,25", "dolar está más de una vez"},
        {"dolar=1; euro=2; real=3; yen=4", "moneda desconocida \"yen\""},
        {"dolar 1; euro=2; real=3", "falta \"=\""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        try {
            leerCotizacionManual(QString::fromUtf8(c.texto));
            // Reaching this line means leerCotizacionManual returned instead of throwing.
            ADD_FAILURE() << "accepted";
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.numero(), err::ArgumentoInvalido);
            EXPECT_TRUE(e.descripcion().contains(QString::fromUtf8(c.motivo))) << qPrintable(e.descripcion());
        }
    }
}

// Each test gets a fresh database. UsuarioActual is set to "ANA" because the audit row records the
// user, and its text names them.
class GrabarCotizacionManualTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.abrirBase();
        p.ctx->globales.UsuarioActual = QStringLiteral("ANA");
    }

    // Collects the first column of every row as text. The bof/eof test also ends at once on an
    // empty result.
    QStringList columna(const QString& sql)
    {
        QStringList textos;
        auto rs = p.ctx->sesion().AbrirRecordset(sql, nullptr, 0, 1);
        for (; !rs->bof() && !rs->eof(); rs->moverSiguiente()) {
            textos << rs->campo(rs->nombresCampos().front()).texto;
        }
        return textos;
    }

    ContextoPrueba p;
    const CotizacionManual cotizacion{*Moneda::desdeTextoInvariante(QStringLiteral("1060.5")),
                                      *Moneda::desdeTextoInvariante(QStringLiteral("1234.5")),
                                      *Moneda::desdeTextoInvariante(QStringLiteral("190.25"))};
};

TEST_F(GrabarCotizacionManualTest, GrabaLaFilaYSuAuditoria)
{
    // Today's latest row holds the same prices: a rate by hand is recorded anyway.
    p.grabarCotizacion(ContextoPrueba::dia(0, "00:00:01"), "1060.5", "1234.5", "190.25");
    // grabada is true even though the row just written holds identical prices.
    const ResultadoCotizacion r = grabarCotizacionManual(*p.ctx, cotizacion);
    EXPECT_TRUE(r.grabada);
    auto rs =
        p.ctx->sesion().AbrirRecordset(QStringLiteral("SELECT * FROM TA_COTIZACION ORDER BY id DESC"), nullptr, 0, 1);
    QStringList fila;
    for (const char* columna : {"Moneda2", "Moneda3", "Moneda4", "Moneda5"}) {
        fila << rs->campo(QLatin1String(columna)).aMoneda().aTexto();
    }
    fila << rs->campo(QStringLiteral("FECHA_HORA")).aFechaHora().aIso8601();
    // Moneda5 is written as 0, and FECHA_HORA must equal the date reported back in r.fecha.
    EXPECT_EQ(fila.join(u'|'), QStringLiteral("1060.5|1234.5|190.25|0|") + r.fecha.aIso8601());
    // The audit row holds the user, action type "A", and the descriptive text in SYSTEMUSER.
    EXPECT_EQ(
        columna(QStringLiteral("SELECT Usuario || '|' || Tipo_accion || '|' || SYSTEMUSER FROM V_MV_CPTEACCIONES")),
        QStringList{QStringLiteral("ANA|A|Cotizacion grabada a mano por ANA: dolar 1060.5, euro 1234.5, real 190.25")});
}

TEST_F(GrabarCotizacionManualTest, SinAuditoriaNoQuedaLaFila)
{
    // Without the audit view, the audit insert cannot succeed. The error must mention "auditoría",
    // and the cotización row must not remain either.
    p.ejecutar(QStringLiteral("DROP VIEW V_MV_CPTEACCIONES"));
    try {
        grabarCotizacionManual(*p.ctx, cotizacion);
        ADD_FAILURE() << "recorded without its audit row";
    } catch (const ErrorEjecucion& e) {
        EXPECT_TRUE(e.descripcion().contains(QStringLiteral("auditoría"))) << qPrintable(e.descripcion());
    }
    EXPECT_EQ(columna(QStringLiteral("SELECT COUNT(*) FROM TA_COTIZACION")), QStringList{QStringLiteral("0")});
    // The lock was released: the next recording goes through.
    p.grabarCotizacion(ContextoPrueba::dia(0, "00:00:01"), "1", "2", "3");
    EXPECT_EQ(columna(QStringLiteral("SELECT COUNT(*) FROM TA_COTIZACION")), QStringList{QStringLiteral("1")});
}

}  // namespace

// A price the service gives and one typed by hand are read alike: the same
// rounding, once, from every digit, and the same bounds.
TEST(CotizacionManual, ElServicioYLaOpcionAcotanIgual)
{
    // Each text must give the same result from both readers. Either both reject it or both give
    // the same amount. For example, 1060.00014999… must give 1060.0001, which requires rounding
    // once from every digit and never through 1060.00015.
    const char* casos[] = {
        "1060.00014999999999999999999999999",
        "1060.000150000000000000000000000001",
        "922337203685477.5807",
        "922337203685477.5808",
        "0.00005",
        "0.0000500000001",
        "0.00015",
        "1",
    };
    for (const char* texto : casos) {
        SCOPED_TRACE(texto);
        std::optional<Moneda> delServicio, aMano;
        // A rejection is swallowed and leaves the optional empty. So a text refused by only one
        // reader makes the comparison fail.
        try {
            delServicio = precioVentaDeRespuesta(QStringLiteral(R"({"venta": %1})").arg(QLatin1String(texto)),
                                                 QStringLiteral("dólar"));
        } catch (const ErrorEjecucion&) {
        }
        try {
            aMano = leerCotizacionManual(QStringLiteral("dolar=%1; euro=1; real=1").arg(QLatin1String(texto))).dolar;
        } catch (const ErrorEjecucion&) {
        }
        EXPECT_EQ(delServicio, aMano);
    }
    // Pins the value itself, so both readers agreeing on a wrong rounding cannot pass.
    EXPECT_EQ(leerCotizacionManual(QStringLiteral("dolar=1060.00014999999999999999999999999; euro=1; real=1")).dolar,
              *Moneda::desdeTextoInvariante(QStringLiteral("1060.0001")));
}
