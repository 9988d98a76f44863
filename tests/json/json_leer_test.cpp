// The JSON reader against texts: each case gives the text, the tree it yields
// (as jsonVolcado writes it) and the whole error text left behind.
#include "json/json.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>

namespace {

// One row of the table below. nombre also becomes the gtest case name through the lambda at the
// instantiation, so each nombre must be unique and made only of letters, digits and underscores.
// The expected texts are compared whole, so any change in message wording or dump format breaks
// the matching rows.
struct CasoLectura {
    const char* nombre;
    QString texto;
    QString arbol;    // jsonVolcado of the result; "empty" when nothing is returned
    QString errores;  // the exact error text
};

// gtest finds this overload by argument-dependent lookup when it prints a failing parameter.
// Printing only nombre replaces its default dump of the struct's raw bytes.
void PrintTo(const CasoLectura& caso, std::ostream* os) { *os << caso.nombre; }

const QString servicioDolar =
    QStringLiteral(R"({"moneda":"USD","casa":"oficial","nombre":"Oficial","compra":1010.5,"venta":1060.5,)"
                   R"("fechaActualizacion":"2026-12-11T14:57:00.000Z"})");

// Positions in messages count from 1, and each message ends in \r\n, except the bare "Invalid
// JSON" given when no value comes back. A text that is not closed is quoted whole up to 20
// characters and by its last 20 beyond that, so the 25-character text of
// objeto_sin_cerrar_ultimos_20 is quoted from "eda". In clave_duplicada reading stops at the
// repeated key, which keeps the first value and loses "b". In clave_sin_dos_puntos, position 6 is
// the 1 in {"a" 1}, where ':' was expected.
const CasoLectura casos[] = {
    {"servicio", servicioDolar, servicioDolar, ""},
    {"servicio_en_lista", "[" + servicioDolar + "]", "[" + servicioDolar + "]", ""},
    {"lista_de_un_objeto", R"([{"a":1}])", R"([{"a":1}])", ""},
    {"objeto_vacio", "{}", "{}", ""},
    {"lista_vacia", " [ ] ", "[]", ""},
    {"clave_sin_comillas", "{venta: 5}", R"({"venta":5})", ""},
    {"clave_comillas_simples", "{'venta': 5}", R"({"venta":5})", ""},
    {"clave_con_blancos", "{nombre compuesto: 1, \"otro\tnombre\r\n dos\": 2}",
     R"({"nombrecompuesto":1,"otronombredos":2})", ""},
    {"dos_puntos_entre_comillas", R"({"a:b":1})", R"({"a:b":1})", ""},
    {"mayusculas_distintas", R"({"a":1,"A":2})", R"({"a":1,"A":2})", ""},
    {"sin_comas", R"({"a":1 "b":[1 2 3] "c":"x"})", R"({"a":1,"b":[1,2,3],"c":"x"})", ""},
    {"clave_duplicada", R"({"a":1,"a":2,"b":3})", R"({"a":1})",
     "Esta clave ya está asociada a un elemento de esta colección: a\r\n"},
    {"texto_sin_cerrar", R"({"a":"abc)", R"({"a":"abc"})", "Missing '}': {\"a\":\"abc\r\n"},
    {"lista_sin_cerrar", "[1, 2", "[1,empty]", "Missing ']': [1, 2\r\n"},
    {"objeto_sin_cerrar_ultimos_20", R"({"moneda":"USD","venta":1)", R"({"moneda":"USD","venta":empty})",
     "Missing '}': eda\":\"USD\",\"venta\":1\r\n"},
    {"coma_final_en_objeto", R"({"a":1,})", R"({"a":1,"}":empty})", "Missing '}': {\"a\":1,}\r\n"},
    {"coma_final_en_lista", "[1,]", "[1]", "No coinciden los tipos: ]\r\n"},
    {"comentarios_y_parentesis",
     "/* inicio */ {\"a\": // resto de la linea\n 1, ((\"b\")): (2), /* ** */ \"c\" : [1 /* dos */ 2]}",
     R"({"a":1,"b":2,"c":[1,2]})", ""},
    {"barra_suelta", "[/1, * 2]", "[1,2]", ""},
    {"comentario_de_linea_hasta_el_final", "[1 // ]", "[1]", "Missing ']': [1 // ]\r\n"},
    {"escapes", R"(["a\"b\\c\/d\'e\qf\n\r\t\b\f"])", R"(["a\"b\\c/d'eqf\u000a\u000d\u0009\u0008\u000c"])", ""},
    {"unicode", R"(["\u00e9", "\u00E9x", "\u0041\u00f1"])", "[\"\u00e9\",\"\u00e9x\",\"A\u00f1\"]", ""},
    {"unicode_no_hexadecimal", R"(["\uzzzzab", "\u4zzzb"])", R"(["\u0000ab","\u0004b"])", ""},
    {"unicode_cortado", R"(["\u00e)", R"(["\u000e"])", "Missing ']': [\"\\u00e\r\n"},
    {"comillas_simples", R"(['di"ce', "it's"])", R"(["di\"ce","it's"])", ""},
    {"numeros", "[1e3, 1.5E-2, -2.5e+1, 0.10, +7, .5, 5., 00012.3400]", "[1000,0.015,-25,0.1,7,0.5,5,12.34]", ""},
    {"menos_solo", "[-]", "[]", "No coinciden los tipos: ]\r\n"},
    {"dos_puntos_decimales", R"({"a":1.2.3})", "{}", "No coinciden los tipos: a\r\n"},
    {"palabra_True", R"({"a":True})", "{}", "No coinciden los tipos: a\r\n"},
    {"palabra_True_en_lista", "[1, True, 2]", "[1]", "No coinciden los tipos: True, 2]\r\n"},
    {"desborde", "[1e29]", "[]", "Desbordamiento: ]\r\n"},
    {"logicos_y_nulo", "[true,false,null]", "[true,false,null]", ""},
    {"no_empieza_con_llave", "  \"venta\": 5", "empty", "Invalid JSON"},
    {"texto_vacio", "", "empty", "Invalid JSON"},
    {"solo_comentario", "/* [1] */", "empty", "Invalid JSON"},
    {"clave_sin_dos_puntos", R"({"a" 1})", R"({"a":1})", "Invalid Key at position 6 : a\r\n"},
    {"lista_tru", "[tru]", "[]", "Invalid Boolean at position 2 : tru]\r\n"},
    {"lista_nul", "[nul]", "[]", "Invalid null value at position 2 : nul]\r\n"},
    // The inner list stops at the word; the outer one goes on and meets it too.
    {"lista_tru_anidada", "[[tru],1]", "[[]]",
     "Invalid Boolean at position 3 : tru],1]\r\nInvalid Boolean at position 3 : tru],1]\r\n"},
    // In an object the failed word stays as False and the next key is read from it.
    {"objeto_tru", R"({"a":tru,"b":1})", R"({"a":false,"tru,b":1})",
     "Invalid Boolean at position 6 : tru,\"b\":1}\r\n"},
    {"objeto_nul", R"({"a":nul})", R"({"a":empty,"nul}":empty})",
     "Invalid null value at position 6 : nul}\r\nMissing '}': {\"a\":nul}\r\n"},
    {"falso_mayusculas", "[False]", "[]", "No coinciden los tipos: False]\r\n"},
    // Positions count 16-bit units: the emoji takes two.
    {"posicion_tras_no_ascii", "[\"\U0001F600\u00f1\", tru]", "[\"\U0001F600\u00f1\"]",
     "Invalid Boolean at position 9 : tru]\r\n"},
    {"nada_despues_del_primer_valor", "[1] basura {", "[1]", ""},
};

class LecturaJson : public ::testing::TestWithParam<CasoLectura> {};

// JsonErrores holds the messages of the latest read only (see ErroresSeVacianEnCadaLectura), so it
// is checked right after this one read. Both sides go through toStdString so that a failure prints
// readable text.
TEST_P(LecturaJson, ArbolYErrores)
{
    const CasoLectura& caso = GetParam();
    const ValorJson arbol = JsonLeer(caso.texto);
    EXPECT_EQ(jsonVolcado(arbol).toStdString(), caso.arbol.toStdString());
    EXPECT_EQ(JsonErrores().toStdString(), caso.errores.toStdString());
}

// The lambda names each instance after nombre, so a failure reads as
// Casos/LecturaJson.ArbolYErrores/<nombre>.
INSTANTIATE_TEST_SUITE_P(Casos, LecturaJson, ::testing::ValuesIn(casos),
                         [](const auto& info) { return std::string(info.param.nombre); });

// The strict reading: the same tree as the lenient one, and a message for the
// first place where the text is not JSON as it stands.
struct CasoEstricto {
    const char* nombre;
    QString texto;
    QString errores;  // the exact error text
};

void PrintTo(const CasoEstricto& caso, std::ostream* os) { *os << caso.nombre; }

// Each expected message names one deviation, with its 1-based position and the text from there to
// the end. In precio_con_coma_decimal the comma after 1.060 ends the number, so the 50 at position
// 17 is met where a quoted key belongs. In clave_sin_dos_puntos_tras_blancos the blank is skipped,
// and the comment at position 6 is what stands where ':' belongs.
const CasoEstricto casosEstrictos[] = {
    {"servicio", servicioDolar, ""},
    {"servicio_en_lista_con_blancos", "\r\n\t [ " + servicioDolar + " ]\r\n ", ""},
    {"escapes_validos", R"(["a\"b\\c\/d\n\r\t\b\f\u00e9\u00E9"])", ""},
    {"numeros_validos", "[0, -0, 1.5, -2.5e+1, 1E3, 0.001e-2, 10, 123456789.125]", ""},
    // Taken as most JSON readers take them.
    {"escapes_de_mas", R"(["it\'s \q"])", ""},
    {"caracteres_de_control", "[\"a\tb\r\nc\"]", ""},
    {"numeros_sin_entero_o_sin_decimales", "[.5, 5., -.5, 1.e3]", ""},
    {"anidados", R"({"a":[{"b":null,"c":[true,false]},[]],"d":{}})", ""},
    {"blancos_entre_clave_y_valor", "{\"a\"\r\n :\t1 , \"b\" : 2 }", ""},
    {"texto_no_ascii", "[\"\U0001F600\u00f1\"]", ""},
    {"clave_sin_comillas", "{venta: 5}", "Text not in double quotes at position 2 : venta: 5}\r\n"},
    {"clave_comillas_simples", "{'venta': 5}", "Text not in double quotes at position 2 : 'venta': 5}\r\n"},
    {"texto_comillas_simples", "['x']", "Text not in double quotes at position 2 : 'x']\r\n"},
    {"unicode_no_hexadecimal", R"(["\u00g9"])", "Invalid escape in text at position 3 : \\u00g9\"]\r\n"},
    {"clave_sin_cerrar", R"({"a":1,"f\":2})", "Text not closed at position 8 : \"f\\\":2}\r\n"},
    {"unicode_en_la_clave", R"({"\u12": 1})", "Invalid escape in text at position 3 : \\u12\": 1}\r\n"},
    {"comentario", "[1 /* uno */]", "Comment or character outside JSON at position 4 : /* uno */]\r\n"},
    {"comentario_al_principio", "// x\n[1]", "Comment or character outside JSON at position 1 : // x\n[1]\r\n"},
    {"parentesis", "[(1)]", "Comment or character outside JSON at position 2 : (1)]\r\n"},
    {"sin_coma_en_objeto", R"({"a":1 "b":2})", "Missing ',' at position 8 : \"b\":2}\r\n"},
    {"sin_coma_en_lista", "[1 2]", "Missing ',' at position 4 : 2]\r\n"},
    {"coma_inicial_en_objeto", R"({,"a":1})", "Missing member before ',' at position 2 : ,\"a\":1}\r\n"},
    {"coma_inicial_en_lista", "[,1]", "Missing element before ',' at position 2 : ,1]\r\n"},
    {"coma_final_en_objeto", R"({"a":1,})", "Missing '}': {\"a\":1,}\r\n"},  // the lenient reader's own
    {"precio_con_coma_decimal", R"({"venta": 1.060,50, "fecha": "x"})",
     "Text not in double quotes at position 17 : 50, \"fecha\": \"x\"}\r\n"},
    {"clave_sin_dos_puntos_tras_blancos", R"({"a" /**/ : 1})", "Missing ':' at position 6 : /**/ : 1}\r\n"},
    {"numero_con_mas", "[+1]", "Invalid number at position 2 : +1]\r\n"},
    {"numero_con_ceros_a_la_izquierda", "[012]", "Invalid number at position 2 : 012]\r\n"},
    {"negativo_con_ceros_a_la_izquierda", "[-00.5]", "Invalid number at position 2 : -00.5]\r\n"},
    {"texto_tras_el_valor", R"({"venta": 1060.5}garbage)", "Text after the JSON value at position 18 : garbage\r\n"},
    {"segundo_valor", "[1] [2]", "Text after the JSON value at position 5 : [2]\r\n"},
    // A message of the lenient reader comes alone: it already says the text is not to be trusted.
    {"cortado", R"({"venta": 1060.5)", "Missing '}': {\"venta\": 1060.5\r\n"},
    {"no_empieza_con_llave", "  \"venta\": 5", "Invalid JSON"},
    {"clave_duplicada", R"({"a":1,"a":2})", "Esta clave ya está asociada a un elemento de esta colección: a\r\n"},
};

class LecturaJsonEstricta : public ::testing::TestWithParam<CasoEstricto> {};

TEST_P(LecturaJsonEstricta, MismoArbolYElPrimerDesvio)
{
    const CasoEstricto& caso = GetParam();
    // The lenient read runs first because each read replaces JsonErrores. Reading strictly second
    // leaves the strict messages for the check below, while the lenient tree is kept as text to
    // compare with the strict one.
    const QString arbolLeniente = jsonVolcado(JsonLeer(caso.texto));
    const ValorJson arbol = JsonLeerEstricto(caso.texto);
    EXPECT_EQ(JsonErrores().toStdString(), caso.errores.toStdString());
    EXPECT_EQ(jsonVolcado(arbol).toStdString(), arbolLeniente.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Casos, LecturaJsonEstricta, ::testing::ValuesIn(casosEstrictos),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST(LecturaJson, ErroresSeVacianEnCadaLectura)
{
    // The failed word leaves a message. The next read succeeds and must leave none, so messages
    // never carry over from one read to the next.
    JsonLeer("[tru]");
    ASSERT_FALSE(JsonErrores().isEmpty());
    JsonLeer("[true]");
    EXPECT_TRUE(JsonErrores().isEmpty());
}

TEST(LecturaJson, NumerosConPuntoCualquieraSeaLaConfiguracionRegional)
{
    // Copies Qt's current default locale so it can be put back after the read.
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Copied into a std::string because the pointer setlocale returns can be overwritten by the
    // next setlocale call.
    const std::string cLocaleAnterior = std::setlocale(LC_ALL, nullptr);
    // Not every machine has these; the Qt default above changes in any case.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) { std::setlocale(LC_ALL, "es_AR.UTF-8"); }

    // Both German and Argentine locales write a comma as the decimal separator, so the reader must
    // not parse through either one. 1060.5 is 10'605'000 units at four decimals, and 1.234e3 is
    // 1234, which gives 12'340'000.
    const ValorJson arbol = JsonLeer(R"({"venta": 1060.5, "compra": 1.234e3})");
    const Moneda venta = arbol["venta"].aMoneda();
    const Moneda compra = arbol["compra"].aMoneda();

    // The locales are restored before the checks so that later tests in the same process run with
    // the original ones, whatever this test's result.
    std::setlocale(LC_ALL, cLocaleAnterior.c_str());
    QLocale::setDefault(anterior);
    EXPECT_EQ(venta, Moneda::desdeUnidades(10'605'000));
    EXPECT_EQ(compra, Moneda::desdeUnidades(12'340'000));
    EXPECT_EQ(JsonErrores(), QString());
}

// Depth of the first-child chain of nested containers.
int profundidad(const ValorJson& v)
{
    // Counts each list or object on the chain, the innermost empty one included: [[]] gives 2 and
    // a scalar gives 0.
    int n = 0;
    for (const ValorJson* p = &v; p->esLista() || p->esDiccionario();) {
        ++n;
        if (p->cantidad() == 0) { break; }
        // Lists index from 1, so elemento(1) is the first element; an object follows its first
        // member in text order.
        p = p->esLista() ? &p->elemento(1) : &p->diccionario()->miembros().front().second;
    }
    return n;
}

TEST(LecturaJson, AnidamientoProfundoSeCortaYDevuelveLoLeido)
{
    // Only 500 lists are built. The 501st '[' at position 501 is refused, and the lists read so
    // far come back instead of nothing.
    const ValorJson listas = JsonLeer(QString(100000, u'['));
    EXPECT_EQ(profundidad(listas), 500);
    EXPECT_EQ(JsonErrores(), QStringLiteral("Nesting too deep at position 501\r\n"));

    QString objetos;
    for (int k = 0; k < 20000; ++k) { objetos += QStringLiteral("{\"a\":"); }
    // Each {"a": is five characters, so the 500 accepted objects take positions 1 to 2500 and the
    // refused '{' is at 2501.
    const ValorJson arbol = JsonLeer(objetos);
    EXPECT_EQ(profundidad(arbol), 500);
    EXPECT_EQ(JsonErrores(), QStringLiteral("Nesting too deep at position 2501\r\n"));

    // Exactly at the limit nothing is refused.
    const ValorJson justo = JsonLeer(QString(500, u'[') + QString(500, u']'));
    EXPECT_EQ(profundidad(justo), 500);
    EXPECT_EQ(JsonErrores(), QString());
}

TEST(LecturaJson, ObjetoGrandeDetectaClaveDuplicada)
{
    // Builds 1000 members k0 to k999, each with its own index as value, then k500 once more with
    // the value 1.
    QString texto = QStringLiteral("{");
    for (int k = 0; k < 1000; ++k) { texto += QStringLiteral("\"k%1\":%1,").arg(k); }
    texto += QStringLiteral("\"k500\":1}");
    const ValorJson arbol = JsonLeer(texto);
    // The repeated key is refused: the count stays 1000, k500 keeps its first value 500, and one
    // message names it.
    EXPECT_EQ(arbol.cantidad(), 1000);
    EXPECT_EQ(arbol["k999"].numero().aTexto(), QStringLiteral("999"));
    EXPECT_EQ(arbol["k500"].numero().aTexto(), QStringLiteral("500"));
    EXPECT_EQ(JsonErrores(), QStringLiteral("Esta clave ya está asociada a un elemento de esta colección: k500\r\n"));
}

// Each failed word in an object quotes the rest of the text; on a long text with
// many of them the error text is cut instead of growing with their product.
TEST(LecturaJson, MuchosErroresNoCrecenSinLimite)
{
    QString texto = QStringLiteral("{");
    // Each pair a<k>:t fails on the word t. As objeto_tru shows, the failed word then starts the
    // next key, and blanks in keys are dropped. The keys are therefore a0, ta1 to ta1999 and a
    // last t with no value, 2001 in all.
    for (int k = 0; k < 2000; ++k) { texto += QStringLiteral("a%1:t ").arg(k); }
    const ValorJson arbol = JsonLeer(texto);
    EXPECT_EQ(arbol.cantidad(), 2001);  // the last word's "t" is read as a key
    EXPECT_EQ(arbol["ta1999"].logico(), false);
    const QString errores = JsonErrores();
    // The first message points at position 5, the t after '{', 'a', '0' and ':', and quotes the
    // rest of the text from there.
    EXPECT_TRUE(errores.startsWith(QStringLiteral("Invalid Boolean at position 5 : t a1:t a2:t")));
    EXPECT_TRUE(errores.endsWith(QStringLiteral("\r\nFurther errors omitted\r\n")));
    // The bound allows twice the text, a fixed margin and the closing 24-character notice, rather
    // than one quoted tail per failed word.
    EXPECT_LE(errores.size(), 2 * texto.size() + 4096 + 24);
}

}  // namespace
