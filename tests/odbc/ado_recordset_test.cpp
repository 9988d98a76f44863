// Recordsets over the real SQLite ODBC driver: reading, fields by name, null
// against empty, and the updating recordset's add and update of a row.
#include "ado_prueba.h"

namespace {

class RecordsetTest : public ConexionSqlitePrueba {
protected:
    void SetUp() override
    {
        ConexionSqlitePrueba::SetUp();
        // Activo defaults to 7 so later tests can tell that a column left unset on insert is read
        // back from the table.
        conexion.ejecutar(
            QStringLiteral("CREATE TABLE cfg (id INTEGER PRIMARY KEY AUTOINCREMENT, CLAVE TEXT, "
                           "VALOR TEXT, Importe TEXT, Activo INTEGER DEFAULT 7)"));
        conexion.ejecutar(QStringLiteral("CREATE VIEW v_cfg AS SELECT CLAVE, VALOR FROM cfg"));
    }

    // leer passes the raw cursor and lock numbers 0 and 1, which the read-only test expects to
    // refuse agregarNuevo and asignar. editar asks for the dynamic, optimistic recordset that
    // adding and updating rows need.
    std::unique_ptr<Recordset> leer(const QString& sql) { return conexion.abrirRecordset(sql, 0, 1); }
    std::unique_ptr<Recordset> editar(const QString& sql)
    {
        return conexion.abrirRecordset(sql, cursor::Dinamico, bloqueo::Optimista);
    }
};

TEST_F(RecordsetTest, SinFilasEstaEnBofYEof)
{
    auto rs = leer(QStringLiteral("SELECT * FROM cfg"));
    EXPECT_TRUE(rs->bof());
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(numeroDeError([&] { rs->campo(QStringLiteral("CLAVE")); }), ErrorSinRegistroActual);
    EXPECT_EQ(numeroDeError([&] { rs->moverSiguiente(); }), ErrorSinRegistroActual);
    // With no current row, field access and moving forward both fail, yet the column names still
    // come back from the result, in table order.
    EXPECT_EQ(rs->nombresCampos(), (std::vector<QString>{"id", "CLAVE", "VALOR", "Importe", "Activo"}));
}

TEST_F(RecordsetTest, RecorreLasFilasYLeeLosCamposSinDistinguirMayusculas)
{
    // Statements separated by \r run as one batch. The second row leaves VALOR null so the test
    // can tell null apart from the first row's empty text.
    conexion.ejecutar(
        QStringLiteral("INSERT INTO cfg (CLAVE, VALOR, Importe) VALUES ('A', '', '1060.5')\r"
                       "INSERT INTO cfg (CLAVE, VALOR, Importe) VALUES ('B', NULL, '1234.5679')"));
    auto rs = leer(QStringLiteral("SELECT * FROM cfg ORDER BY id"));
    ASSERT_FALSE(rs->bof());
    EXPECT_EQ(rs->campo(QStringLiteral("clave")).texto, QStringLiteral("A"));
    EXPECT_EQ(rs->campo(QStringLiteral("CLAVE")).nombre, QStringLiteral("CLAVE"));
    EXPECT_FALSE(rs->campo(QStringLiteral("Valor")).nulo) << "an empty text is not null";
    EXPECT_EQ(rs->campo(QStringLiteral("Valor")).texto, QString());
    // Moneda::desdeUnidades counts ten-thousandths: 1060.5 is 10605000 units, and 1234.5679 on the
    // next row is 12345679.
    EXPECT_EQ(rs->campo(QStringLiteral("importe")).aMoneda(), Moneda::desdeUnidades(10'605'000));
    EXPECT_EQ(rs->campo(QStringLiteral("Activo")).texto, QStringLiteral("7"));
    EXPECT_TRUE(rs->campo(QStringLiteral("Activo")).esNumerico());
    EXPECT_EQ(numeroDeError([&] { rs->campo(QStringLiteral("NoEsta")); }), err::CampoInexistente);
    rs->moverSiguiente();
    EXPECT_TRUE(rs->campo(QStringLiteral("VALOR")).nulo);
    // aTexto turns a null field into an empty string, while aMoneda on the same null field throws
    // ErrorUsoNulo.
    EXPECT_EQ(rs->campo(QStringLiteral("VALOR")).aTexto(), QString());
    EXPECT_EQ(numeroDeError([&] { rs->campo(QStringLiteral("VALOR")).aMoneda(); }), ErrorUsoNulo);
    EXPECT_EQ(rs->campo(QStringLiteral("Importe")).aMoneda(), Moneda::desdeUnidades(12'345'679));
    rs->moverSiguiente();
    EXPECT_TRUE(rs->eof());
    // Past the last row eof is true but bof is not. moverPrimero then goes back to row A.
    EXPECT_FALSE(rs->bof());
    rs->moverPrimero();
    EXPECT_EQ(rs->campo(QStringLiteral("CLAVE")).texto, QStringLiteral("A"));
    // After cerrar, even bof throws ObjetoCerrado rather than answering.
    rs->cerrar();
    EXPECT_FALSE(rs->abierto());
    EXPECT_EQ(numeroDeError([&] { (void)rs->bof(); }), err::ObjetoCerrado);
}

TEST_F(RecordsetTest, ConMaxRegistrosSoloSeLeenLasPrimerasFilas)
{
    conexion.ejecutar(
        QStringLiteral("INSERT INTO cfg (CLAVE) VALUES ('A')\rINSERT INTO cfg (CLAVE) VALUES ('B')\r"
                       "INSERT INTO cfg (CLAVE) VALUES ('C')"));
    // Both kinds of recordset get 1 as their last argument, a row limit. Ordered by id descending,
    // only C is seen, and the next move reaches eof.
    for (const bool actualizable : {false, true}) {
        SCOPED_TRACE(actualizable ? "actualizable" : "de solo lectura");
        auto rs = conexion.abrirRecordset(QStringLiteral("SELECT * FROM cfg ORDER BY id DESC"),
                                          actualizable ? cursor::Dinamico : cursor::SoloAdelante,
                                          actualizable ? bloqueo::Optimista : bloqueo::SoloLectura, 1);
        ASSERT_FALSE(rs->bof());
        EXPECT_EQ(rs->campo(QStringLiteral("CLAVE")).texto, QStringLiteral("C"));
        rs->moverSiguiente();
        EXPECT_TRUE(rs->eof());
    }
    // The rows left unread do not disturb the connection's next statement.
    EXPECT_EQ(conexion.ejecutar(QStringLiteral("UPDATE cfg SET VALOR = 'x'")), 3);
    // The update above set all three rows to x, so reading whichever row comes first is enough to
    // check it.
    EXPECT_EQ(leer(QStringLiteral("SELECT * FROM cfg"))->campo(QStringLiteral("VALOR")).texto, QStringLiteral("x"));

    // Nor are they read at all: the driver never reaches a later row that it
    // could not compute (json() of a text that is no JSON fails as it is read).
    conexion.ejecutar(QStringLiteral("UPDATE cfg SET VALOR = CASE WHEN CLAVE = 'C' THEN '[1]' ELSE 'no es JSON' END"));
    // Row C holds valid JSON and comes first in descending order, so the one-row limit succeeds.
    // The same query without a limit, at 494, reaches A or B, where json() fails.
    auto rs = conexion.abrirRecordset(QStringLiteral("SELECT json(VALOR) AS j FROM cfg ORDER BY id DESC"),
                                      cursor::SoloAdelante, bloqueo::SoloLectura, 1);
    EXPECT_EQ(rs->campo(QStringLiteral("j")).texto, QStringLiteral("[1]"));
    EXPECT_NE(numeroDeError([&] { leer(QStringLiteral("SELECT json(VALOR) AS j FROM cfg ORDER BY id DESC")); }), 0);
}

TEST_F(RecordsetTest, UnTextoLargoSeLeeEntero)
{
    // The trailing "fin" after 6000 non-ASCII characters shows that the whole text came back, not
    // a cut-off prefix.
    const QString largo = QString(6000, u'ñ') + QStringLiteral("fin");
    conexion.ejecutar(QStringLiteral("INSERT INTO cfg (VALOR) VALUES ('") + largo + QStringLiteral("')"));
    EXPECT_EQ(leer(QStringLiteral("SELECT VALOR FROM cfg"))->campo(QStringLiteral("VALOR")).texto, largo);
}

TEST_F(RecordsetTest, UnRecordsetDeSoloLecturaNoSeModifica)
{
    conexion.ejecutar(QStringLiteral("INSERT INTO cfg (CLAVE) VALUES ('A')"));
    auto rs = leer(QStringLiteral("SELECT * FROM cfg"));
    EXPECT_EQ(numeroDeError([&] { rs->agregarNuevo(); }), ErrorNoActualizable);
    EXPECT_EQ(numeroDeError([&] { rs->asignar(QStringLiteral("CLAVE"), QStringLiteral("B")); }), ErrorNoActualizable);
}

TEST_F(RecordsetTest, AgregaUnaFilaConParametrosYLaReleeConSuId)
{
    // The WHERE matches no row, so the recordset starts at bof. agregarNuevo gives it a current
    // row to fill.
    auto rs = editar(QStringLiteral("SELECT * FROM cfg WHERE CLAVE = 'NUEVA'"));
    ASSERT_TRUE(rs->bof());
    rs->agregarNuevo();
    EXPECT_FALSE(rs->bof());
    rs->asignar(QStringLiteral("clave"), QStringLiteral("NUEVA"));
    // A value carrying a quote and statement syntax. Reading it back unchanged at 532 shows it was
    // stored as data, not run as SQL.
    rs->asignar(QStringLiteral("valor"), QStringLiteral("x'); DROP TABLE cfg; --"));
    rs->asignar(QStringLiteral("Importe"), QVariant::fromValue(Moneda::desdeUnidades(12'345'679)));
    EXPECT_EQ(rs->campo(QStringLiteral("CLAVE")).texto, QStringLiteral("NUEVA"));
    EXPECT_EQ(numeroDeError([&] { rs->asignar(QStringLiteral("NoEsta"), 1); }), err::CampoInexistente);
    rs->actualizar();
    // After actualizar the new row is read back, so the generated id 1 and the column default 7
    // appear.
    EXPECT_EQ(rs->campo(QStringLiteral("id")).texto, QStringLiteral("1"));
    EXPECT_EQ(rs->campo(QStringLiteral("Activo")).texto, QStringLiteral("7")) << "the column default is read back";
    EXPECT_EQ(rs->nombresCampos().size(), 5u) << "the rowid stays hidden";

    // The new row can be changed at once.
    rs->asignar(QStringLiteral("Activo"), false);
    // A second actualizar on the same row stores the boolean false, which reads back as 0.
    rs->actualizar();
    auto leido = leer(QStringLiteral("SELECT * FROM cfg"));
    EXPECT_EQ(leido->campo(QStringLiteral("VALOR")).texto, QStringLiteral("x'); DROP TABLE cfg; --"));
    EXPECT_EQ(leido->campo(QStringLiteral("Importe")).texto, QStringLiteral("1234.5679"));
    EXPECT_EQ(leido->campo(QStringLiteral("Activo")).texto, QStringLiteral("0"));
}

TEST_F(RecordsetTest, ModificaSoloLaFilaActualAunqueOtraTengaLosMismosValores)
{
    conexion.ejecutar(
        QStringLiteral("INSERT INTO cfg (CLAVE, VALOR) VALUES ('K', 'igual')\r"
                       "INSERT INTO cfg (CLAVE, VALOR) VALUES ('K', 'igual')"));
    // Only CLAVE and VALOR are selected, and both rows share them, so the update can tell the two
    // rows apart only by a hidden row identity.
    auto rs = editar(QStringLiteral("SELECT CLAVE, VALOR FROM cfg WHERE CLAVE = 'K'"));
    rs->moverSiguiente();
    rs->asignar(QStringLiteral("VALOR"), QStringLiteral("segunda"));
    rs->moverPrimero();  // moving saves the change
    rs->asignar(QStringLiteral("VALOR"), QStringLiteral("primera"));
    rs->actualizar();
    auto leido = leer(QStringLiteral("SELECT VALOR FROM cfg ORDER BY id"));
    EXPECT_EQ(leido->campo(QStringLiteral("VALOR")).texto, QStringLiteral("primera"));
    leido->moverSiguiente();
    EXPECT_EQ(leido->campo(QStringLiteral("VALOR")).texto, QStringLiteral("segunda"));

    // A row deleted meanwhile is reported, not silently lost.
    rs->asignar(QStringLiteral("VALOR"), QStringLiteral("otra vez"));
    conexion.ejecutar(QStringLiteral("DELETE FROM cfg"));
    // The DELETE ran on the same connection, so the pending change has no row left to match.
    EXPECT_EQ(numeroDeError([&] { rs->actualizar(); }), ErrorFilaNoEncontrada);
}

TEST_F(RecordsetTest, SinConexionNoSeGuarda)
{
    conexion.ejecutar(QStringLiteral("INSERT INTO cfg (CLAVE) VALUES ('A')"));
    auto rs = editar(QStringLiteral("SELECT * FROM cfg"));
    rs->asignar(QStringLiteral("VALOR"), QStringLiteral("b"));
    conexion.cerrar();
    // Closing the connection before actualizar leaves the pending change unwritten and raises
    // ObjetoCerrado.
    EXPECT_EQ(numeroDeError([&] { rs->actualizar(); }), err::ObjetoCerrado);
}

}  // namespace
