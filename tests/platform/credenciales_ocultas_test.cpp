// No user name or password of an address reaches a message, whatever quoted it:
// libcurl's own errors quote a proxy whole, with a raw "@" or "/" in its password.
#include "platform/credenciales_ocultas.h"
#include "platform/texto_visible.h"

#include <gtest/gtest.h>

namespace {

TEST(CredencialesOcultas, CadaDireccionDeUnTextoPierdeUsuarioYClave)
{
    const struct {
        const char* texto;
        const char* queda;
    } casos[] = {
        // libcurl 7.88's words for the environment's malformed proxies.
        {"Unsupported proxy syntax in 'http://ana:Secr3t@127.0.0.1:99999': Port number was not a decimal number",
         "Unsupported proxy syntax in 'http://127.0.0.1:99999': Port number was not a decimal number"},
        {"Unsupported proxy syntax in 'http://ana:Se@cr3t@127.0.0.1:3128': Bad hostname",
         "Unsupported proxy syntax in 'http://127.0.0.1:3128': Bad hostname"},
        {"Unsupported proxy scheme for 'gopher://ana:Secr3t@127.0.0.1:3128'",
         "Unsupported proxy scheme for 'gopher://127.0.0.1:3128'"},
        {"Unsupported proxy syntax in 'http://ana:Secr3t@[::1:3128'", "Unsupported proxy syntax in 'http://[::1:3128'"},
        // A password with "/" or ":", and an address in double quotes.
        {"proxy \"https://u:s3/cr:t@host:8443\" (variable)", "proxy \"https://host:8443\" (variable)"},
        {"Revise https://u:s3cr@t@host/v1", "Revise https://host/v1"},
        // Without a scheme, "usuario:clave@servidor" only.
        {"ana:Secr3t@proxy:3128 no responde", "proxy:3128 no responde"},
        // What is not an address's credentials stays.
        {"@DbName=EMPRESA; @Usuario=ANA;", "@DbName=EMPRESA; @Usuario=ANA;"},
        {"escriba a soporte@empresa.com", "escriba a soporte@empresa.com"},
        {"https://servidor:8443/v1/dolares/oficial", "https://servidor:8443/v1/dolares/oficial"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(direccionesSinCredenciales(QString::fromUtf8(c.texto)), QString::fromUtf8(c.queda)) << c.texto;
        // Every line of standard error, standard output and the log goes through it.
        EXPECT_EQ(enUnaLinea(QString::fromUtf8(c.texto)), QString::fromUtf8(c.queda)) << c.texto;
    }
}

TEST(CredencialesOcultas, LasCredencialesDeUnaDireccionYSuClaveSola)
{
    EXPECT_EQ(credencialesDe(QStringLiteral("http://ana:Se@cr3t@proxy:3128")), QStringLiteral("ana:Se@cr3t"));
    EXPECT_EQ(credencialesDe(QStringLiteral("ana:clave@proxy:3128")), QStringLiteral("ana:clave"));
    EXPECT_TRUE(credencialesDe(QStringLiteral("http://proxy:3128")).isEmpty());
    // A secret that a message quotes in a form of its own, the password alone included.
    const QString texto = QStringLiteral("usuario ana, clave 'Secr3t', par ana:Secr3t");
    EXPECT_EQ(secretosOcultos(texto, {QStringLiteral("ana:Secr3t")}),
              QStringLiteral("usuario ana, clave '***', par ***"));
    // A one- or two-letter password would mask ordinary words: only the pair goes.
    EXPECT_EQ(secretosOcultos(QStringLiteral("a ana:ab ab"), {QStringLiteral("ana:ab")}), QStringLiteral("a *** ab"));
}

}  // namespace
