// The workstation's currency decimals, read from the C library's monetary settings.
#include "platform/regional.h"

#include <gtest/gtest.h>
#include <QByteArray>

#include <locale.h>
#include <optional>

namespace {

// Sets the locale variables for one case and puts the old values back.
class LocaleDeEntorno {
public:
    explicit LocaleDeEntorno(const char* valor)
    {
        for (const char* n : Nombres) {
            guardados_.push_back(qEnvironmentVariableIsSet(n) ? std::optional(qgetenv(n)) : std::nullopt);
            qunsetenv(n);
        }
        qputenv("LC_ALL", valor);
    }
    ~LocaleDeEntorno()
    {
        for (size_t i = 0; i < std::size(Nombres); ++i) {
            if (guardados_[i]) {
                qputenv(Nombres[i], *guardados_[i]);
            } else {
                qunsetenv(Nombres[i]);
            }
        }
    }

private:
    static constexpr const char* Nombres[] = {"LC_ALL", "LC_MONETARY", "LANG"};
    std::vector<std::optional<QByteArray>> guardados_;
};

bool localeInstalado(const char* nombre)
{
    locale_t l = newlocale(LC_MONETARY_MASK, nombre, static_cast<locale_t>(nullptr));
    if (l == static_cast<locale_t>(nullptr)) { return false; }
    freelocale(l);
    return true;
}

TEST(DecimalesMoneda, ElLocaleCNoLosDiceYSonCero)
{
    for (const char* nombre : {"C", "POSIX", "C.UTF-8"}) {
        SCOPED_TRACE(nombre);
        LocaleDeEntorno entorno(nombre);
        EXPECT_EQ(decimalesMonedaDelSistema(), 0);
        EXPECT_EQ(regionalDelSistema().decimalesMoneda, 0);
    }
}

TEST(DecimalesMoneda, UnLocaleNoInstaladoNoLosDice)
{
    LocaleDeEntorno entorno("xx_YY.UTF-8");
    EXPECT_EQ(decimalesMonedaDelSistema(), 0);
}

TEST(DecimalesMoneda, LosDelLocaleDelEquipo)
{
    const struct {
        const char* locale;
        int decimales;
    } casos[] = {{"es_AR.UTF-8", 2}, {"ja_JP.UTF-8", 0}, {"ar_BH.UTF-8", 3}};
    // scripts/setup.sh generates es_AR: on every machine the test has one locale to read.
    ASSERT_TRUE(localeInstalado("es_AR.UTF-8")) << "es_AR.UTF-8 is missing: run scripts/setup.sh";
    int probados = 0;
    for (const auto& c : casos) {
        if (!localeInstalado(c.locale)) { continue; }
        SCOPED_TRACE(c.locale);
        LocaleDeEntorno entorno(c.locale);
        EXPECT_EQ(decimalesMonedaDelSistema(), c.decimales);
        ++probados;
    }
    if (probados == 0) { GTEST_SKIP() << "no locale with currency settings is installed on this machine"; }
}

TEST(DecimalesMoneda, LaConfiguracionFijaDeLasPruebasSigueEnDos)
{
    LocaleDeEntorno entorno("C");
    EXPECT_EQ(regionalEspanolArgentina().decimalesMoneda, 2);
}

}  // namespace
