// The start-up's access dialog as the program context holds it.
#include "startup/dialogo_acceso.h"
#include "contexto_prueba.h"

#include <gtest/gtest.h>

namespace {

// Accepts with the texts it is given.
class DialogoQueAcepta : public DialogoAcceso {
public:
    // Keeps each set of initial data it receives and accepts them unchanged except for the user,
    // which it sets to "ANA", so a test can see both what was shown and what came back.
    std::optional<RespuestaAcceso> pedir(const DatosAcceso& iniciales) override
    {
        vistos.push_back(iniciales);
        RespuestaAcceso r;
        r.datos = iniciales;
        r.datos.usuario = QStringLiteral("ANA");
        return r;
    }
    std::vector<DatosAcceso> vistos;
};

// With no dialog set in the context, every call declines; the second call shows this holds on
// repeats.
TEST(DialogoAcceso, SinDialogoDelProgramaNadieAceptaNunca)
{
    ContextoPrueba p;
    DatosAcceso d;
    d.usuario = QStringLiteral("ANA");
    EXPECT_FALSE(dialogoAccesoDe(*p.ctx).pedir(d).has_value());
    EXPECT_FALSE(dialogoAccesoDe(*p.ctx).pedir(d).has_value());
}

// The dialog given to usarDialogoAcceso is the one asked. It receives the initial data exactly
// once and its answer comes back as given.
TEST(DialogoAcceso, ElDialogoPuestoEnElContextoEsElQueSeMuestra)
{
    ContextoPrueba p;
    auto dialogo = std::make_shared<DialogoQueAcepta>();
    p.ctx->usarDialogoAcceso(dialogo);
    DatosAcceso d;
    d.baseDatos = QStringLiteral("EMPRESA");
    const auto r = dialogoAccesoDe(*p.ctx).pedir(d);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->datos.baseDatos, QStringLiteral("EMPRESA"));
    EXPECT_EQ(r->datos.usuario, QStringLiteral("ANA"));
    EXPECT_EQ(dialogo->vistos.size(), 1u);
}

}  // namespace
