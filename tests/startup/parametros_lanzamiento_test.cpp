// Keyed values of the launch line as the suite extracts them.
#include "errores_prueba.h"
#include "startup/parametros_lanzamiento.h"

#include <gtest/gtest.h>

namespace {

struct Caso {
    const char* linea;
    const char* clave;
    std::optional<QString> esperado;
};

TEST(ExtraerClave, TablaDeLineas)
{
    const std::vector<Caso> casos = {
        {"@DbName=EMPRESA;@Usuario=ANA;", "@DbName", QStringLiteral("EMPRESA")},
        {"@dbname = EMPRESA ;", "@DbName", QStringLiteral("EMPRESA")},          // case ignored, blanks trimmed
        {"@Servidor=srv\\inst;@DbName=X;", "@Servidor", QStringLiteral("srv\\inst")},
        {"@Usuario=;", "@Usuario", QStringLiteral("")},                         // present and empty
        {"@Password=a=b;", "@Password", QStringLiteral("ab")},                  // every "=" goes
        {"@Usuario=ANA;", "@DbName", std::nullopt},                             // absent
        {"", "@DbName", std::nullopt},
        {"@ParametroAdicional=AUTO;", "@ParametroAdicional", QStringLiteral("AUTO")},
        // Without ";" the additional parameter takes the 19 characters after its key.
        {"@ParametroAdicional=AUTOMATICO", "@ParametroAdicional", QStringLiteral("AUTOMATICO")},
        {"@ParametroAdicional=12345678901234567890", "@ParametroAdicional", QStringLiteral("123456789012345678")},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(ExtraerClave(QString::fromUtf8(c.linea), QString::fromUtf8(c.clave)), c.esperado)
            << c.linea << " / " << c.clave;
    }
}

TEST(ExtraerClave, OtraClaveSinPuntoYComaEsArgumentoInvalido)
{
    EXPECT_EQ(numeroDeError([] { ExtraerClave(QStringLiteral("@DbName=EMPRESA"), QStringLiteral("@DbName")); }),
              err::ArgumentoInvalido);
}

}  // namespace
