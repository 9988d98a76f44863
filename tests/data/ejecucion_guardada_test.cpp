// Guarded batches on the embedded database through its real ODBC driver: the text
// sent, commit and rollback, the error text, the error table and the box, and the
// transaction closed on every way out.
#include "data/ejecucion_guardada.h"
#include "contexto_prueba.h"
#include "data/contexto.h"
#include "data/formatos_fecha.h"
#include "data/nombre_ejecutable.h"

#include <gtest/gtest.h>

// Lets gtest print QString values in failure messages as quoted text.
inline void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }

namespace {

// Each field starts with a value that GActualizarDatoScript would not leave behind (error true,
// native -1, texts "antes"), so a test can tell which outputs the call wrote and which it left
// untouched.
struct Resultado {
    bool huboError = true;
    long errorNativo = -1;
    QString textoEjecutado = QStringLiteral("antes");
    QString textoError = QStringLiteral("antes");
};

class EjecucionGuardadaTest : public ::testing::Test {
protected:
    // Opens the embedded base and fixes the clock at 2024-12-31 18:05:07 so the AUX_ERR date is
    // known. It sets "ana" as the user for the Usuario column and creates claves with a primary
    // key, which lets a test provoke duplicates.
    void SetUp() override
    {
        p.abrirBase();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a closed
        // session.
        ASSERT_TRUE(p.ctx->sesion().Conectado());
        p.ctx->usarReloj(std::make_unique<RelojFijo>(QDateTime(QDate(2024, 12, 31), QTime(18, 5, 7))));
        p.ctx->globales.UsuarioActual = QStringLiteral("ana");
        p.ejecutar(QStringLiteral("CREATE TABLE claves (k TEXT PRIMARY KEY, v TEXT)"));
    }

    // Hands the Resultado fields over as the call's out-parameters, in the order that
    // GActualizarDatoScript takes them. avisar defaults to true, so the failure box is expected
    // unless a test turns it off.
    Resultado correr(const ListaSentenciasSQL& lista, bool duplicado = false, bool relacion = false, bool avisar = true)
    {
        Resultado r;
        GActualizarDatoScript(*p.ctx, lista, r.huboError, r.errorNativo, duplicado, relacion, r.textoEjecutado,
                              r.textoError, avisar);
        return r;
    }

    std::vector<QString> fila(const QString& sql, std::initializer_list<const char*> columnas)
    {
        std::vector<QString> salida;
        // Reads only the first row's named columns, as text; an empty result gives an empty
        // vector.
        auto rs = p.ctx->sesion().AbrirRecordset(sql, nullptr, 0, 1);
        if (rs->bof()) { return salida; }
        for (const char* c : columnas) { salida.push_back(rs->campo(QLatin1String(c)).aTexto()); }
        return salida;
    }

    int contar(const QString& tabla)
    {
        // COUNT(*) always returns one row, so at(0) finds a value.
        return fila(QStringLiteral("SELECT COUNT(*) AS n FROM ") + tabla, {"n"}).at(0).toInt();
    }

    // A new transaction can start: none was left open.
    void sinTransaccionAbierta()
    {
        // The embedded base refuses a BEGIN inside an open transaction, so a throw here means the
        // batch left one open.
        EXPECT_NO_THROW({
            p.ejecutar(QStringLiteral("BEGIN TRANSACTION"));
            p.ejecutar(QStringLiteral("ROLLBACK TRANSACTION"));
        });
    }

    ContextoPrueba p;
};

TEST_F(EjecucionGuardadaTest, UnLoteBuenoSeEnviaEnmarcadoConCrSolosYSeConfirma)
{
    const Resultado r =
        correr({"", "INSERT INTO claves VALUES ('a', '1')", "   ", " INSERT INTO claves VALUES ('b', '2') ", ""});
    EXPECT_EQ(r.textoEjecutado, QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT INTO claves VALUES ('a', '1')"
                                               "\r INSERT INTO claves VALUES ('b', '2') \r"));
    EXPECT_FALSE(r.huboError);
    // Success writes 0 here; a blank list leaves the -1 untouched.
    EXPECT_EQ(r.errorNativo, 0);
    EXPECT_EQ(r.textoError, QStringLiteral("antes")) << "left as the caller set it";
    EXPECT_EQ(contar(QStringLiteral("claves")), 2);
    // AUX_ERR already exists in the fresh base and gets no row on success.
    EXPECT_EQ(contar(QStringLiteral("AUX_ERR")), 0);
    EXPECT_TRUE(p.operador->cajas.empty());
    sinTransaccionAbierta();
}

TEST_F(EjecucionGuardadaTest, UnaListaEnBlancoNoEnviaNadaYNoTocaLasSalidas)
{
    // Blanks and tabs count as an empty list: nothing is sent, huboError becomes false and every
    // other output keeps its starting value.
    const Resultado r = correr({"", "  ", "\t"});
    EXPECT_FALSE(r.huboError);
    EXPECT_EQ(r.errorNativo, -1);
    EXPECT_EQ(r.textoEjecutado, QStringLiteral("antes"));
    EXPECT_EQ(r.textoError, QStringLiteral("antes"));
}

TEST_F(EjecucionGuardadaTest, ErroresViejosDeLaConexionNoHacenFallarUnLoteBueno)
{
    // A stale error put in the connection's list before the batch; the batch must judge only its
    // own errors.
    p.ctx->sesion().conexion().errores().agregar(
        {208, QStringLiteral("Invalid object name 'V_X'."), QStringLiteral("42S02")});
    const Resultado r = correr({"INSERT INTO claves VALUES ('a', '1')", ""});
    EXPECT_FALSE(r.huboError);
    EXPECT_EQ(contar(QStringLiteral("claves")), 1);
}

TEST_F(EjecucionGuardadaTest, UnaClaveDuplicadaDeshaceElLoteLoRegistraYLoMuestra)
{
    p.ejecutar(QStringLiteral("INSERT INTO claves VALUES ('a', '0')"));
    // The first insert works and the second collides with 'a', so the rollback must also remove
    // 'b'.
    const Resultado r = correr({"INSERT INTO claves VALUES ('b', '1')", "INSERT INTO claves VALUES ('a', '2')", ""});
    EXPECT_TRUE(r.huboError);
    EXPECT_EQ(r.errorNativo, 2627);
    // Each error line reads "<number> : <description>\r\n", as the ErroresDelLote table below also
    // expects.
    EXPECT_TRUE(r.textoError.startsWith(QStringLiteral("2627 : "))) << r.textoError.toStdString();
    EXPECT_TRUE(r.textoError.contains(QStringLiteral("UNIQUE"))) << r.textoError.toStdString();
    EXPECT_TRUE(r.textoError.endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(contar(QStringLiteral("claves")), 1) << "the first insert was rolled back";
    ASSERT_EQ(p.operador->cajas.size(), 1u);
    EXPECT_EQ(p.operador->cajas[0].texto, r.textoError);
    EXPECT_EQ(p.operador->cajas[0].estilo, 16);
    EXPECT_EQ(p.operador->cajas[0].titulo, QStringLiteral("Aviso al Operador!"));

    const auto aux = fila(QStringLiteral("SELECT * FROM AUX_ERR"),
                          {"Proceso", "fecha", "Error", "Descripcion", "SQL", "PC", "Usuario"});
    ASSERT_EQ(aux.size(), 7u);
    EXPECT_EQ(aux[0], nombreEjecutable());
    // The fecha column uses the suite's short pattern: 2024-12-31 18:05:07 becomes "31/12/24
    // 18:05", without seconds.
    EXPECT_EQ(aux[1], QStringLiteral("31/12/24 18:05"));
    EXPECT_EQ(aux[2], QStringLiteral("2627"));
    EXPECT_EQ(aux[3], r.textoError);
    // The SQL column holds the whole text sent, BEGIN TRANSACTION included.
    EXPECT_EQ(aux[4], r.textoEjecutado);
    EXPECT_EQ(aux[5], p.ctx->equipo().NombrePC());
    EXPECT_EQ(aux[6], QStringLiteral("ana"));
    sinTransaccionAbierta();
}

TEST_F(EjecucionGuardadaTest, ConControlarDuplicadoSoloLaDescripcionSinCajaYSinDescripcionEnLaTabla)
{
    p.ejecutar(QStringLiteral("INSERT INTO claves VALUES ('a', '0')"));
    // With duplicado set, the batch still fails and records a row. Yet textoError holds only the
    // driver's description with no number, no box appears although avisar is true, and the
    // recorded Descripcion is empty.
    const Resultado r = correr({"INSERT INTO claves VALUES ('a', '2')"}, true, false, true);
    EXPECT_TRUE(r.huboError);
    EXPECT_EQ(r.errorNativo, 2627);
    EXPECT_FALSE(r.textoError.startsWith(QStringLiteral("2627")));
    EXPECT_TRUE(r.textoError.contains(QStringLiteral("UNIQUE constraint failed"))) << r.textoError.toStdString();
    EXPECT_TRUE(p.operador->cajas.empty());
    EXPECT_EQ(fila(QStringLiteral("SELECT Descripcion FROM AUX_ERR"), {"Descripcion"}), (std::vector<QString>{""}));
}

TEST_F(EjecucionGuardadaTest, UnaReferenciaRotaEs547YSinAvisoNoHayCaja)
{
    p.ejecutar(QStringLiteral("CREATE TABLE padres (id INTEGER PRIMARY KEY)"));
    p.ejecutar(QStringLiteral("CREATE TABLE hijos (id INTEGER, padre INTEGER REFERENCES padres(id))"));
    // relacion is true here and false in the next call; both report 547, and neither shows a box
    // because avisar is false. Both failures are recorded, giving two AUX_ERR rows.
    Resultado r = correr({"INSERT INTO hijos VALUES (1, 99)"}, false, true, false);
    EXPECT_EQ(r.errorNativo, 547);
    EXPECT_TRUE(r.textoError.contains(QStringLiteral("FOREIGN KEY"))) << r.textoError.toStdString();
    r = correr({"INSERT INTO hijos VALUES (1, 98)"}, false, false, false);
    EXPECT_TRUE(r.textoError.startsWith(QStringLiteral("547 : ")));
    EXPECT_TRUE(p.operador->cajas.empty());
    EXPECT_EQ(contar(QStringLiteral("AUX_ERR")), 2);
    EXPECT_EQ(contar(QStringLiteral("hijos")), 0);
}

TEST_F(EjecucionGuardadaTest, UnInformeAbandonadoNoDejaLaTransaccionAbierta)
{
    // A deferred reference fails only at COMMIT: the report is answered Abort.
    p.ejecutar(QStringLiteral("CREATE TABLE padres (id INTEGER PRIMARY KEY)"));
    p.ejecutar(QStringLiteral(
        "CREATE TABLE hijos (id INTEGER, padre INTEGER REFERENCES padres(id) DEFERRABLE INITIALLY DEFERRED)"));
    // The scripted operator answers the first report with Retry and the second with Abort.
    p.operador->respuestas = {respuesta::Reintentar, respuesta::Abortar};
    const Resultado r = correr({"INSERT INTO claves VALUES ('a', '1')", "INSERT INTO hijos VALUES (1, 99)"});
    ASSERT_EQ(p.operador->cajas.size(), 2u) << "reported, retried, reported again";
    // The report of the failed COMMIT names the routine in its title, which tells it apart from
    // the batch's own failure box.
    EXPECT_TRUE(p.operador->cajas[0].titulo.contains(QStringLiteral("GActualizarDatoScript")));
    // A failed COMMIT is a failed batch, whatever the answer.
    EXPECT_TRUE(r.huboError);
    EXPECT_GT(r.errorNativo, 0);
    sinTransaccionAbierta();
    EXPECT_EQ(contar(QStringLiteral("claves")), 0) << "rolled back, not left to a later COMMIT";
    // The shared connection works on: the next batch commits.
    EXPECT_FALSE(correr({"INSERT INTO claves VALUES ('b', '1')"}).huboError);
    EXPECT_EQ(contar(QStringLiteral("claves")), 1);
}

// The report of a failed COMMIT answered Ignore goes on with the batch's failure:
// the data is rolled back, so the caller is told so, and the batch is recorded.
TEST_F(EjecucionGuardadaTest, UnCommitFallidoIgnoradoEsUnLoteFallido)
{
    p.ejecutar(QStringLiteral("CREATE TABLE padres (id INTEGER PRIMARY KEY)"));
    p.ejecutar(QStringLiteral(
        "CREATE TABLE hijos (id INTEGER, padre INTEGER REFERENCES padres(id) DEFERRABLE INITIALLY DEFERRED)"));
    // A single Ignore answer; the second box is then the batch's own failure box.
    p.operador->respuestas = {respuesta::Ignorar};
    const Resultado r = correr({"INSERT INTO claves VALUES ('a', '1')", "INSERT INTO hijos VALUES (1, 99)"});
    EXPECT_TRUE(r.huboError);
    EXPECT_GT(r.errorNativo, 0);
    EXPECT_NE(r.textoError, QStringLiteral("antes"));
    EXPECT_EQ(contar(QStringLiteral("claves")), 0);
    // The batch is recorded once, not once per box.
    EXPECT_EQ(contar(QStringLiteral("AUX_ERR")), 1);
    ASSERT_EQ(p.operador->cajas.size(), 2u);
    EXPECT_EQ(p.operador->cajas[1].titulo, QStringLiteral("Aviso al Operador!"));
    sinTransaccionAbierta();
}

// A transaction that the caller opened stays the caller's: the batch fails (the
// embedded database opens no transaction inside another) but its guard undoes
// nothing of the caller's work, which the caller's own COMMIT then keeps.
TEST_F(EjecucionGuardadaTest, LaTransaccionDelLlamadorNoSeDeshace)
{
    // The caller opens its own transaction and inserts a row before the batch runs.
    p.ejecutar(QStringLiteral("BEGIN TRANSACTION"));
    p.ejecutar(QStringLiteral("INSERT INTO claves VALUES ('del llamador', '1')"));
    EXPECT_TRUE(p.ctx->sesion().conexion().transaccionAbierta());
    // With avisar false the failure adds no box.
    const Resultado r = correr({"INSERT INTO claves VALUES ('a', '1')"}, false, false, false);
    EXPECT_TRUE(r.huboError);
    // This COMMIT works only if the caller's transaction is still open after the failed batch.
    EXPECT_NO_THROW(p.ejecutar(QStringLiteral("COMMIT TRANSACTION")));
    EXPECT_EQ(fila(QStringLiteral("SELECT k FROM claves"), {"k"}),
              std::vector<QString>{QStringLiteral("del llamador")});
    EXPECT_FALSE(p.ctx->sesion().conexion().transaccionAbierta());
    // Nothing open: the batch guards its own transaction again.
    EXPECT_FALSE(correr({"INSERT INTO claves VALUES ('b', '2')"}).huboError);
    EXPECT_EQ(contar(QStringLiteral("claves")), 2);
}

TEST_F(EjecucionGuardadaTest, UnaDescripcionLargaSeCortaA250YElSqlVaEntero)
{
    const QString largo(300, u'x');
    // Descripcion must equal the first 250 characters of textoError, while the SQL column keeps
    // the whole sent text with its 300-character literal.
    const Resultado r = correr({"INSERT INTO tabla_que_no_existe VALUES ('" + largo + "')"}, false, false, false);
    EXPECT_TRUE(r.huboError);
    const auto aux = fila(QStringLiteral("SELECT Descripcion, SQL FROM AUX_ERR"), {"Descripcion", "SQL"});
    ASSERT_EQ(aux.size(), 2u);
    EXPECT_EQ(aux[0], r.textoError.left(250));
    EXPECT_EQ(aux[1], r.textoEjecutado);
}

TEST_F(EjecucionGuardadaTest, SinTablaDeErroresElFalloSeMuestraIgual)
{
    // Without AUX_ERR the record cannot be written; the batch must still fail and show exactly one
    // box.
    p.ejecutar(QStringLiteral("DROP TABLE AUX_ERR"));
    p.ejecutar(QStringLiteral("INSERT INTO claves VALUES ('a', '0')"));
    const Resultado r = correr({"INSERT INTO claves VALUES ('a', '2')"});
    EXPECT_TRUE(r.huboError);
    EXPECT_EQ(p.operador->cajas.size(), 1u) << "only the batch's own box; the lost record is not reported";
}

// The error list as SQL Server leaves it: an error is followed by "The statement
// has been terminated."; informational records come with successes.
TEST(ErroresDelLote, ElTextoTomaTodosMenosElUltimoYPasaPorAltoLoInformativo)
{
    const ErrorConexion e2627{2627, QStringLiteral("Violation of PRIMARY KEY constraint."), QStringLiteral("23000")};
    const ErrorConexion e547{547, QStringLiteral("The INSERT statement conflicted."), QStringLiteral("23000")};
    const ErrorConexion fin{3621, QStringLiteral("The statement has been terminated."), QStringLiteral("01000")};
    const ErrorConexion contexto{5701, QStringLiteral("Changed database context to 'EMPRESA'."),
                                 QStringLiteral("01000")};
    const QString l2627 = QStringLiteral("2627 : Violation of PRIMARY KEY constraint.\r\n");
    const QString l547 = QStringLiteral("547 : The INSERT statement conflicted.\r\n");
    // Across the cases, informational records never reach the text and never set huboError. The
    // native number is that of the first real error, and each real error adds one "<number> :
    // <description>\r\n" line. A controlled duplicate leaves the bare description and nothing to
    // record, while any other error under the same flag is treated as usual.
    const struct {
        const char* nombre;
        std::vector<ErrorConexion> lista;
        bool duplicado;
        bool hubo;
        long nativo;
        QString textoError, textoRegistro;
    } casos[] = {
        {"ninguno", {}, false, false, 0, "", ""},
        {"solo informativos", {contexto, contexto}, false, false, 0, "", ""},
        {"uno", {e2627}, false, true, 2627, l2627, l2627},
        {"dos: el ultimo no se toma", {e2627, fin}, false, true, 2627, l2627, l2627},
        {"tres: los dos primeros", {e2627, e547, fin}, false, true, 2627, l2627 + l547, l2627 + l547},
        {"informativo delante", {contexto, e547, fin}, false, true, 547, l547, l547},
        {"duplicado controlado", {e2627, fin}, true, true, 2627, e2627.descripcion, ""},
        {"otro error con duplicado controlado", {e547, fin}, true, true, 547, l547, l547},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        ListaErrores lista;
        for (const auto& e : c.lista) { lista.agregar(e); }
        const ErroresDelLote r = leerErroresDelLote(lista, c.duplicado, false);
        EXPECT_EQ(r.huboError, c.hubo);
        EXPECT_EQ(r.nativo, c.nativo);
        EXPECT_EQ(r.textoError, c.textoError);
        EXPECT_EQ(r.textoRegistro, c.textoRegistro);
    }
}

TEST(FormatosFecha, LosPatronesDeLaSuiteConLosSeparadoresDelPuesto)
{
    const QDateTime fh(QDate(2024, 12, 31), QTime(18, 5, 7));
    // The regional settings are those of Spanish (Argentina), as the helper's name shows.
    ConfiguracionRegional ar = regionalEspanolArgentina();
    EXPECT_EQ(formatearConPatron(fh, FormatoFechaHora(), ar), QStringLiteral("31/12/24 18:05"));
    EXPECT_EQ(formatearConPatron(fh, FormatoFecha() + u' ' + FormatoHora(), ar), QStringLiteral("31/12/24 18:05"));
    // Single-digit day, month, hour and minute are padded with zeros.
    EXPECT_EQ(formatearConPatron(QDateTime(QDate(2025, 3, 4), QTime(7, 9)), FormatoFechaHora(), ar),
              QStringLiteral("04/03/25 07:09"));
    // Only the separators come from the station's formats: with "dd-MM-yyyy" and "HH.mm.ss" the
    // fields stay fixed, with a two-digit year and no seconds, and give "31-12-24 18.05".
    ConfiguracionRegional otra = ar;
    otra.formatoFechaCorta = QStringLiteral("dd-MM-yyyy");
    otra.formatoHoraLarga = QStringLiteral("HH.mm.ss");
    EXPECT_EQ(formatearConPatron(fh, FormatoFechaHora(), otra), QStringLiteral("31-12-24 18.05"));
    // The general format keeps the four-digit year and the seconds, and at exactly midnight it
    // gives the date alone.
    EXPECT_EQ(formatoGeneralFecha(fh, ar), QStringLiteral("31/12/2024 18:05:07"));
    EXPECT_EQ(formatoGeneralFecha(QDateTime(QDate(2024, 12, 31), QTime(0, 0)), ar), QStringLiteral("31/12/2024"));
}

}  // namespace
