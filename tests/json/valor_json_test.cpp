// Reading members and elements of a tree, and its conversion to currency, the way
// the web query uses them.
#include "json/json.h"
#include "platform/error_ejecucion.h"

#include "errores_prueba.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(ValorJson, MiembrosElementosYValorVacio)
{
    const ValorJson arbol = JsonLeer(R"({"venta":1060.5,"lista":[10,"x"],"texto":"1","nulo":null})");
    EXPECT_EQ(arbol["venta"].aMoneda(), Moneda::desdeUnidades(10'605'000));
    EXPECT_TRUE(arbol.miembro("VENTA").esVacio());  // keys match exactly
    EXPECT_TRUE(arbol["falta"].esVacio());
    EXPECT_TRUE(arbol["venta"]["venta"].esVacio());  // a member of a number
    EXPECT_TRUE(JsonLeer("5")["venta"].esVacio());   // a member of nothing

    const ValorJson& lista = arbol["lista"];
    EXPECT_EQ(lista.cantidad(), 2);
    EXPECT_EQ(lista.elemento(1).numero().aTexto(), QStringLiteral("10"));
    EXPECT_EQ(lista.elemento(2).texto(), QStringLiteral("x"));
    EXPECT_TRUE(lista.elemento(0).esVacio());
    EXPECT_TRUE(lista.elemento(3).esVacio());

    // The conversion to currency: absent is 0, Booleans are -1 and 0, the rest fail.
    EXPECT_EQ(arbol["falta"].aMoneda(), Moneda());
    EXPECT_EQ(JsonLeer("[true]").elemento(1).aMoneda(), Moneda::desdeUnidades(-10'000));
    EXPECT_EQ(numeroDeError([&] { arbol["texto"].aMoneda(); }), err::TiposNoCoinciden);
    EXPECT_EQ(numeroDeError([&] { arbol["nulo"].aMoneda(); }), err::TiposNoCoinciden);
    EXPECT_EQ(numeroDeError([&] { arbol.aMoneda(); }), err::TiposNoCoinciden);
    EXPECT_EQ(numeroDeError([&] { arbol["venta"].texto(); }), err::TiposNoCoinciden);
    EXPECT_EQ(numeroDeError([&] { JsonLeer("[1e20]").elemento(1).aMoneda(); }), err::Desbordamiento);
}

TEST(ValorJson, MiembrosEnElOrdenDelTexto)
{
    const ValorJson arbol = JsonLeer("{z:1, a:2, m:3}");
    QStringList claves;
    for (const auto& miembro : arbol.diccionario()->miembros()) { claves << miembro.first; }
    EXPECT_EQ(claves, QStringList({"z", "a", "m"}));
}

}  // namespace
