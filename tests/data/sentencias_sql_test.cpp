// The statement builders: the exact texts they produce and what they leave in the
// shared lists, with the literals of a real embedded session.
#include "data/sentencias_sql.h"
#include "errores_prueba.h"
#include "sesion_embebida_prueba.h"

#include <gtest/gtest.h>

// Gives gtest a printer for QString, so a failed comparison shows the quoted text of each side.
inline void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }

namespace {

class SentenciasSqlTest : public SesionEmbebidaPrueba {
protected:
    // Adds one name/value pair quoted with an apostrophe. With nuevo true the list starts over,
    // which is why each statement below opens with a true call: the empty pair left by the
    // previous statement is then not carried into the next one.
    void campo(const char* nombre, QString valor, bool nuevo)
    {
        AgregarCampoSQL(sesion, campos, QString::fromUtf8(nombre), valor, QStringLiteral("'"), nuevo);
    }

    ListaCamposSQL campos;
    // Starts with one empty entry. Each AgregarSentencia appends its statement followed by an
    // empty string, so two calls give five entries: "", INSERT, "", INSERT, "".
    ListaSentenciasSQL sentencias{QString()};
};

TEST_F(SentenciasSqlTest, InsertConUnParYConVarios)
{
    QString condicion;
    campo("a", QStringLiteral("x"), true);
    // The false fourth argument chooses INSERT, and the false last argument clears the pairs,
    // leaving a single empty pair. With one pair, the column and value lists get no separators.
    AgregarSentencia(campos, sentencias, QStringLiteral("t"), false, condicion, false);
    campo("a", QStringLiteral("x"), true);
    campo("b", QStringLiteral("y z"), false);
    // An empty value still becomes a quoted '' literal, not Null.
    campo("c", QStringLiteral(""), false);
    AgregarSentencia(campos, sentencias, QStringLiteral("t"), false, condicion, false);
    EXPECT_EQ(sentencias, (ListaSentenciasSQL{"", "INSERT INTO t (a) VALUES ('x')", "",
                                              "INSERT INTO t (a,b,c) VALUES ('x','y z','')", ""}));
    ASSERT_EQ(campos.size(), 1u) << "one empty pair is left";
    EXPECT_TRUE(campos[0].Nombre.isEmpty() && campos[0].Valor.isEmpty());
}

TEST_F(SentenciasSqlTest, NullEnCualquierCasoEsLaPalabraYLosApostrofesSeQuitan)
{
    QString nulo = QStringLiteral("nUlL");
    QString conApostrofes = QStringLiteral("O'Brien's");
    // Both values are passed by reference and rewritten in place. "nUlL" matches null in any
    // letter case and is stored unquoted as Null. Every apostrophe is removed before the value is
    // wrapped in the quote, so O'Brien's becomes 'OBriens'.
    AgregarCampoSQL(sesion, campos, QStringLiteral("a"), nulo, QStringLiteral("'"), true);
    AgregarCampoSQL(sesion, campos, QStringLiteral("b"), conApostrofes, QStringLiteral("'"), false);
    EXPECT_EQ(campos[0].Valor, QStringLiteral("Null"));
    EXPECT_EQ(campos[1].Valor, QStringLiteral("'OBriens'"));
    EXPECT_EQ(conApostrofes, QStringLiteral("OBriens")) << "the caller's variable loses them too";
    // "'NULL'" loses its apostrophes first and only then matches the null word.
    campo("c", QStringLiteral("'NULL'"), false);
    EXPECT_EQ(campos[2].Valor, QStringLiteral("Null")) << "apostrophes go first";
}

TEST_F(SentenciasSqlTest, UpdateConYSinLaPalabraWhere)
{
    // Each case holds the condition given, the condition after the call (the caller's string is
    // rewritten), the expected statement, and whether the pairs are kept. A condition without
    // WHERE gets " WHERE " in front, so two spaces precede WHERE. One already starting with where
    // is kept as it is. An empty one becomes a bare " WHERE ".
    const struct {
        QString condicion, condicionDespues, sentencia;
        bool conservar;
    } casos[] = {
        {"id = 5", " WHERE id = 5", "UPDATE t SET a = 'x',b = Null  WHERE id = 5", false},
        {"where id = 5", "where id = 5", "UPDATE t SET a = 'x',b = Null where id = 5", true},
        {"", " WHERE ", "UPDATE t SET a = 'x',b = Null  WHERE ", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.condicion.toStdString());
        ListaSentenciasSQL lista;
        QString condicion = c.condicion;
        campo("a", QStringLiteral("x"), true);
        campo("b", QStringLiteral("null"), false);
        AgregarSentencia(campos, lista, QStringLiteral("t"), true, condicion, c.conservar);
        EXPECT_EQ(lista, (ListaSentenciasSQL{c.sentencia, ""}));
        EXPECT_EQ(condicion, c.condicionDespues);
        // Keeping the pairs leaves both a and b; otherwise only the empty pair remains.
        EXPECT_EQ(campos.size(), c.conservar ? 2u : 1u);
    }
    campo("a", QStringLiteral("x"), true);
    QString condicion = QStringLiteral("id = 1");
    ListaSentenciasSQL lista;
    AgregarSentencia(campos, lista, QStringLiteral("t"), true, condicion, false);
    EXPECT_EQ(lista[0], QStringLiteral("UPDATE t SET a = 'x'  WHERE id = 1")) << "one pair, no trailing comma";
}

TEST_F(SentenciasSqlTest, ArmarInsertCompletaElTextoYVaciaLaLista)
{
    // ArmarInsert appends "(names) VALUES (values)" straight after the given text, so the trailing
    // space of " INSERT INTO v " serves as the separator. False keeps the pairs; true empties the
    // list.
    QString sentencia = QStringLiteral(" INSERT INTO v ");
    campo("a", QStringLiteral("1"), true);
    campo("b", QStringLiteral("dos"), false);
    ArmarInsert(sentencia, campos, false);
    EXPECT_EQ(sentencia, QStringLiteral(" INSERT INTO v (a,b) VALUES ('1','dos')"));
    EXPECT_EQ(campos.size(), 2u);
    QString otra;
    ArmarInsert(otra, campos, true);
    EXPECT_TRUE(campos.empty());
    // With no pairs left, both builders fail with SubindiceFueraDeIntervalo instead of producing a
    // statement.
    EXPECT_EQ(numeroDeError([&] { ArmarInsert(otra, campos, true); }), err::SubindiceFueraDeIntervalo);
    QString condicion;
    EXPECT_EQ(
        numeroDeError([&] { AgregarSentencia(campos, sentencias, QStringLiteral("t"), false, condicion, false); }),
        err::SubindiceFueraDeIntervalo);
}

}  // namespace
