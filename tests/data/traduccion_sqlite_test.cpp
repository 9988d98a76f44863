// The SQLite translation of the statements that the program sends, checked as
// text and then run for real on a new embedded database.
#include "data/traduccion_sqlite.h"
#include "data/cSesionDatos.h"
#include "data/esquema_sqlite.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "sesion_embebida_prueba.h"

namespace {

// Checks the function that rewrites SQL Server idioms for SQLite, first by comparing its output
// with exact expected text and then by running the statements through an embedded session that
// applies the translation itself. The table-driven tests cover TOP turned into LIMIT, dropped
// locking hints, getDate(), day comparisons written with CONVERT, transaction words and a
// five-argument procedure call. They also check that quoted text is left alone and where compared
// columns get folded. Another group checks the error text and character position for statements
// that cannot be read whole. The last tests check that the schema script splits into whole
// statements and that a day lookup goes through the date index.
const QString Ahora = QStringLiteral("strftime('%Y-%m-%d %H:%M:%f','now','localtime')");

// The folded sides of a comparison: "=" ignores trailing blanks, LIKE does not.
QString F(const char* x) { return plegarParaComparar(QString::fromUtf8(x), true); }
// Expected strings are built with the same folding function the translator uses, so these tests
// pin down where folding is applied, not what the folded expression looks like; L gives the LIKE
// form, where trailing blanks stay significant.
QString L(const char* x) { return plegarParaComparar(QString::fromUtf8(x), false); }

// One program statement: the exact text sent, the exact translation expected, and whether the run
// step opens a recordset or only executes it.
struct Caso {
    const char* nombre;
    QString original;
    QString traducido;
    bool devuelveFilas;  // run as a query (else as a statement)
};

// Statements as the program sends them, with spacing kept character for character. Removing a
// with(nolock) hint deletes only the hint, so 'ta_usuarios  with(nolock)  where' ends up with four
// blanks between the two words. A day compared through CONVERT(..., 103) becomes a half-open
// range: '08/12/2026' gives FECHA_HORA >= '2026-12-08' AND FECHA_HORA < '2026-12-09'. TOP 1 moves
// to a trailing LIMIT 1.
std::vector<Caso> casosDelPrograma()
{
    return {
        {"cotizacion_del_dia_ventana",
         "SELECT TOP 1 * FROM TA_COTIZACION WHERE  CONVERT(VARCHAR(10), FECHA_HORA, 103)='08/12/2026' ORDER BY "
         "FECHA_HORA DESC",
         "SELECT * FROM TA_COTIZACION WHERE  (FECHA_HORA >= '2026-12-08' AND FECHA_HORA < '2026-12-09') ORDER BY "
         "FECHA_HORA "
         "DESC LIMIT 1",
         true},
        {"filas_de_hoy",
         "SELECT * FROM TA_COTIZACION WHERE CONVERT(VARCHAR(10), FECHA_HORA, 103)= '08/12/2026'  order by id desc ",
         "SELECT * FROM TA_COTIZACION WHERE (FECHA_HORA >= '2026-12-08' AND FECHA_HORA < '2026-12-09')  order by id "
         "desc ",
         true},
        {"sello_de_verificacion", "UPDATE TA_COTIZACION SET FH_VERIFICACION='2026-12-08 14:05:33' WHERE ID=5",
         "UPDATE TA_COTIZACION SET FH_VERIFICACION='2026-12-08 14:05:33' WHERE ID=5", false},
        {"hora_del_servidor", "select  getDate() as fecha", "select  " + Ahora + " as fecha", true},
        {"ultima_cotizacion",
         "SELECT TOP 1 * FROM TA_COTIZACION WHERE FECHA_HORA <= '2026-12-08 14:05:33' ORDER BY FECHA_HORA DESC, id "
         "DESC",
         "SELECT * FROM TA_COTIZACION WHERE FECHA_HORA <= '2026-12-08 14:05:33' ORDER BY FECHA_HORA DESC, id DESC "
         "LIMIT 1",
         true},
        {"clave_guardada", "Select * from ta_usuarios  with(nolock)  where Nombre = 'admin'",
         "Select * from ta_usuarios    where " + F("Nombre") + " = " + F("'admin'"), true},
        {"validar_usuario",
         "SELECT * FROM TA_USUARIOS WHERE NOMBRE = 'admin' AND (SISTEMA = 'rk204mx' OR SISTEMA = 'VELT') ",
         "SELECT * FROM TA_USUARIOS WHERE " + F("NOMBRE") + " = " + F("'admin'") + " AND (" + F("SISTEMA") + " = " +
             F("'rk204mx'") + " OR " + F("SISTEMA") + " = " + F("'VELT'") + ") ",
         true},
        {"tarea_del_usuario",
         "SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre  FROM TA_TAREAS  with(nolock) "
         "INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave  WHERE (TA_TAREAS.USUARIO = 'admin ') AND "
         "(TA_MENU.Proceso LIKE '%CotizacionAuto%')",
         "SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre  FROM TA_TAREAS   "
         "INNER JOIN TA_MENU ON " +
             F("TA_TAREAS.TAREA") + " = " + F("TA_MENU.Clave") + "  WHERE (" + F("TA_TAREAS.USUARIO") + " = " +
             F("'admin '") + ") AND (" + L("TA_MENU.Proceso") + " LIKE " + L("'%CotizacionAuto%'") + ")",
         true},
        {"registro_de_acceso",
         "INSERT INTO Control_Acceso (Maquina,Usuario,Formulario,Tarea,Ingreso,NombreUsuario) VALUES "
         "('PC1','ADMIN','COTIZACIONAUTO','COTIZACIONAUTO','08/12/26 14:05','admin')",
         "INSERT INTO Control_Acceso (Maquina,Usuario,Formulario,Tarea,Ingreso,NombreUsuario) VALUES "
         "('PC1','ADMIN','COTIZACIONAUTO','COTIZACIONAUTO','08/12/26 14:05','admin')",
         false},
        {"inicio_de_lote", "BEGIN TRANSACTION ", "BEGIN", false},
        {"fin_de_lote", "COMMIT TRANSACTION", "COMMIT", false},
        {"tabla_de_errores", "select  top 1 * from AUX_ERR  with(nolock) ", "select  * from AUX_ERR LIMIT 1", true},
        {"auditoria",
         " INSERT INTO V_MV_CPTEACCIONES (TC,IdComprobante,IdComplemento,Tipo_accion,FECHAHORA,Usuario,PC,SYSTEMUSER,"
         "Proceso,ProcesoLote,Cuenta) VALUES ('    ','',0,'A','8/12/2026 14:05:33','admin','PC1',"
         "'Intento de inicio de sesion fallido','CotizacionAuto ','','')",
         " INSERT INTO V_MV_CPTEACCIONES (TC,IdComprobante,IdComplemento,Tipo_accion,FECHAHORA,Usuario,PC,SYSTEMUSER,"
         "Proceso,ProcesoLote,Cuenta) VALUES ('    ','',0,'A','8/12/2026 14:05:33','admin','PC1',"
         "'Intento de inicio de sesion fallido','CotizacionAuto ','','')",
         false},
        {"cfg", "SELECT VALOR, valoraux FROM ta_configuracion with(nolock)  WHERE CLAVE = 'THEME'",
         "SELECT VALOR, valoraux FROM ta_configuracion   WHERE " + F("CLAVE") + " = " + F("'THEME'"), true},
        {"cfg_fecha_en_mayusculas",
         "SELECT VALOR, VALORAUX FROM TA_CONFIGURACION WITH(NOLOCK)  WHERE CLAVE = '[FECHA HASTA]'",
         "SELECT VALOR, VALORAUX FROM TA_CONFIGURACION   WHERE " + F("CLAVE") + " = " + F("'[FECHA HASTA]'"), true},
        {"graba_cfg_kv", "SELECT * FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'TimeOut'",
         "SELECT * FROM TA_CONFIGURACION   WHERE " + F("CLAVE") + " = " + F("'TimeOut'"), true},
        {"unidad_de_negocio", "SELECT * FROM v_ta_unidadNegocio with(nolock) WHERE codigo = '   1'",
         "SELECT * FROM v_ta_unidadNegocio  WHERE " + F("codigo") + " = " + F("'   1'"), true},
        {"procedimiento", "{CALL sp_grabarCotizacion(?,?,?,?,?)}",
         "INSERT INTO sp_grabarCotizacion (Fecha, Moneda2, Moneda3, Moneda4, Moneda5) VALUES (?,?,?,?,?)", false},
    };
}

// Empty fixture: the tests use the sesion member that SesionEmbebidaPrueba provides.
class TraduccionSqliteTest : public SesionEmbebidaPrueba {};

TEST_F(TraduccionSqliteTest, CadaSentenciaDelProgramaSeTraduceYCorreEnLaBaseEmbebida)
{
    // Each case is first compared as text and then run. The run passes c.original, not
    // c.traducido, so it exercises the translation the session applies on its own.
    for (const Caso& c : casosDelPrograma()) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(traducirParaSqlite(c.original), c.traducido);
        if (QString(c.nombre) == QStringLiteral("procedimiento")) { continue; }  // needs its parameters
        if (QString(c.nombre) == QStringLiteral("fin_de_lote")) { continue; }    // runs after the start
        // A throw from the session is reported as a failure of this case only, so the loop goes on
        // to the remaining statements.
        try {
            if (c.devuelveFilas) {
                // A query only has to open without error; its rows are not checked here.
                auto rs = sesion.AbrirRecordset(c.original, nullptr, 0, 1);
                EXPECT_TRUE(rs->abierto());
            } else {
                long filas = 0;
                sesion.Ejecutar(c.original, filas);
                // The BEGIN is closed at once so the embedded database is not left inside an open
                // transaction for the rest of the loop; this is also why fin_de_lote is never run
                // by itself.
                if (QString(c.nombre) == QStringLiteral("inicio_de_lote")) {
                    sesion.Ejecutar(QStringLiteral("COMMIT TRANSACTION"), filas);
                }
            }
        } catch (const ErrorEjecucion& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST(TraduccionSqlite, LaHoraDelServidorLlevaMilisegundosYLaConsultaDelDiaLaFechaDelDia)
{
    // This test builds its own session in a temporary folder instead of using the fixture, so the
    // day query below works on a database created in that folder.
    QTemporaryDir dir;
    cSesionDatos sesion(dir.path() + u'/');
    sesion.Conectar(false, 3, QString(), true, true);
    ASSERT_TRUE(sesion.Conectado());
    auto rs = sesion.AbrirRecordset(QStringLiteral("select  getDate() as fecha"), nullptr, 0, 1);
    ASSERT_FALSE(rs->bof());
    // getDate() becomes strftime with %f, which gives seconds with three decimals; the pattern
    // demands exactly that shape, e.g. 2026-12-08 14:05:33.417.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}$)"))
                    .match(rs->campo(QStringLiteral("fecha")).texto)
                    .hasMatch())
        << rs->campo(QStringLiteral("fecha")).texto.toStdString();
    const QDateTime leida = rs->campo(QStringLiteral("fecha")).aFechaHora().aQDateTime();
    // The 'localtime' modifier in the translation is what lets the value read agree with
    // QDateTime::currentDateTime(), which is also local time; five seconds covers the delay
    // between the two readings.
    EXPECT_LT(std::llabs(leida.secsTo(QDateTime::currentDateTime())), 5);

    long filas = 0;
    sesion.Ejecutar(
        QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda2) VALUES ('2026-12-08 14:05:33', '1')"), filas);
    sesion.Ejecutar(
        QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda2) VALUES ('2026-12-08 18:00:00', '2')"), filas);
    sesion.Ejecutar(
        QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda2) VALUES ('2026-12-09 09:00:00', '3')"), filas);
    // Two of the three rows fall on 8 December. ORDER BY FECHA_HORA DESC with LIMIT 1 picks the
    // 18:00 row (Moneda2 '2'), and the 9 December row lies outside the range.
    auto dia = sesion.AbrirRecordset(
        QStringLiteral("SELECT TOP 1 * FROM TA_COTIZACION WHERE  CONVERT(VARCHAR(10), FECHA_HORA, 103)='08/12/2026' "
                       "ORDER BY FECHA_HORA DESC"),
        nullptr, 0, 1);
    ASSERT_FALSE(dia->bof());
    EXPECT_EQ(dia->campo(QStringLiteral("Moneda2")).texto, QStringLiteral("2"));
    // Moving past the single row must reach eof, which shows the LIMIT took effect.
    dia->moverSiguiente();
    EXPECT_TRUE(dia->eof()) << "TOP 1 gives one row";
}

TEST(TraduccionSqlite, LoQueEstaEntreComillasNoSeToca)
{
    // Each pair is exact input and output: literals, bracketed names and comments are skipped as
    // whole tokens before any idiom is sought. The doubled '' in 'it''s TOP 1' is an escaped quote
    // inside one literal, so only the first TOP becomes LIMIT 5. Nested CONVERTs are each
    // rewritten once, and a CONVERT with a fourth argument is left as written.
    const struct {
        QString original, traducido;
    } casos[] = {
        {"SELECT 'top 5 with(nolock) getDate()' AS t", "SELECT 'top 5 with(nolock) getDate()' AS t"},
        {"SELECT TOP 5 'it''s TOP 1' AS t FROM x", "SELECT 'it''s TOP 1' AS t FROM x LIMIT 5"},
        {"SELECT [top] FROM [with(nolock)]", "SELECT [top] FROM [with(nolock)]"},
        {"SELECT * FROM t WHERE a = 'CONVERT(VARCHAR(10), x, 103)'",
         "SELECT * FROM t WHERE " + F("a") + " = " + F("'CONVERT(VARCHAR(10), x, 103)'")},
        {"SELECT TOP (3) a FROM t;", "SELECT a FROM t LIMIT 3;"},
        {"select  GETDATE ( ) ", "select  " + Ahora + " "},
        {"SELECT * FROM t WITH ( NOLOCK ) WHERE 1=1", "SELECT * FROM t  WHERE 1=1"},
        {"ROLLBACK TRANSACTION", "ROLLBACK"},
        {"begin tran", "BEGIN"},
        // Not one of the idioms: left for SQLite to judge.
        {"SELECT CONVERT(VARCHAR(20), x, 120) FROM t", "SELECT CONVERT(VARCHAR(20), x, 120) FROM t"},
        // A day compared as text stays text when it is not a valid date or not compared for equality.
        {"SELECT * FROM t WHERE CONVERT(VARCHAR(10), f, 103) = '31/02/2026'",
         "SELECT * FROM t WHERE strftime('%d/%m/%Y', f) = '31/02/2026'"},
        {"SELECT * FROM t WHERE CONVERT(VARCHAR(10), f, 103) <> '08/12/2026'",
         "SELECT * FROM t WHERE strftime('%d/%m/%Y', f) <> '08/12/2026'"},
        {"SELECT * FROM t WHERE CONVERT(VARCHAR(10), f, 103) = '31/12/2026'",
         "SELECT * FROM t WHERE (f >= '2026-12-31' AND f < '2027-01-01')"},
        {"{CALL otroProcedimiento(?)}", "{CALL otroProcedimiento(?)}"},
        {"{CALL sp_grabarCotizacion(?,?)}", "{CALL sp_grabarCotizacion(?,?)}"},
        // LIMIT goes before a comment that ends the statement, which would swallow it.
        {"SELECT TOP 1 a FROM t -- nota", "SELECT a FROM t LIMIT 1 -- nota"},
        {"SELECT TOP 1 a FROM t /* nota */ ;", "SELECT a FROM t LIMIT 1 /* nota */ ;"},
        {"SELECT TOP 2 a -- columna\nFROM t", "SELECT a -- columna\nFROM t LIMIT 2"},
        // SQL Server's Unicode literal: SQLite has no prefix, and its texts are all Unicode.
        {"INSERT INTO t (a, b) VALUES (N'ñandú', n'it''s')", "INSERT INTO t (a, b) VALUES ('ñandú', 'it''s')"},
        {"SELECT 'N''x' AS t, [N'y] FROM t", "SELECT 'N''x' AS t, [N'y] FROM t"},
        // Nested CONVERTs, each translated once.
        {"SELECT CONVERT(VARCHAR(10), CONVERT(VARCHAR(10), f, 103), 103) FROM t",
         "SELECT strftime('%d/%m/%Y', strftime('%d/%m/%Y', f)) FROM t"},
        {"SELECT CONVERT(VARCHAR(10), coalesce(f, g), 103), CONVERT(VARCHAR(10), f, 103, 1) FROM t",
         "SELECT strftime('%d/%m/%Y', coalesce(f, g)), CONVERT(VARCHAR(10), f, 103, 1) FROM t"},
    };
    for (const auto& c : casos) { EXPECT_EQ(traducirParaSqlite(c.original), c.traducido) << c.original.toStdString(); }
}

TEST(TraduccionSqlite, SoloSePliegaUnaColumnaComparadaConUnTextoOConOtraColumnaEnUnaCondicion)
{
    // These cases fold only an =, <> or != inside a WHERE or ON condition whose two sides are a
    // column or a text literal, with at least one column. Assignments, select-list expressions,
    // parameters, >= and <=, function calls, concatenations, NULL and literal-to-literal
    // comparisons stay untouched. When a subquery's parenthesis closes, the clause open before it
    // resumes. In the UPDATE case d = 'y' is still an assignment, while e = 'z' after WHERE gets
    // folded.
    const struct {
        QString original, traducido;
    } casos[] = {
        // Assignments, inserted values, numbers, parameters and expressions stay as they are.
        {"UPDATE t SET a = 'x' WHERE id = 5", "UPDATE t SET a = 'x' WHERE id = 5"},
        {"UPDATE t SET a = 'x' WHERE b <> 'y'", "UPDATE t SET a = 'x' WHERE " + F("b") + " <> " + F("'y'")},
        {"SELECT a = 'x' FROM t", "SELECT a = 'x' FROM t"},
        {"SELECT * FROM t WHERE a = ?", "SELECT * FROM t WHERE a = ?"},
        {"SELECT * FROM t WHERE a >= 'x' AND b<='y'", "SELECT * FROM t WHERE a >= 'x' AND b<='y'"},
        {"SELECT * FROM t WHERE upper(a) = 'X'", "SELECT * FROM t WHERE upper(a) = 'X'"},
        {"SELECT * FROM t WHERE a = 'x' || b", "SELECT * FROM t WHERE a = 'x' || b"},
        {"SELECT * FROM t WHERE a = NULL", "SELECT * FROM t WHERE a = NULL"},
        {"SELECT * FROM t WHERE 'x' = 'y'", "SELECT * FROM t WHERE 'x' = 'y'"},
        {"SELECT * FROM t WHERE [a b]!='x' ORDER BY a",
         "SELECT * FROM t WHERE " + F("[a b]") + "!=" + F("'x'") + " ORDER BY a"},
        {"SELECT * FROM t WHERE 'x' = a", "SELECT * FROM t WHERE " + F("'x'") + " = " + F("a")},
        {"SELECT * FROM t WHERE a = N'x' OR b LIKE N'%y%'",
         "SELECT * FROM t WHERE " + F("a") + " = " + F("'x'") + " OR " + L("b") + " LIKE " + L("'%y%'")},
        // A subquery has its own clauses; the condition around it goes on after it.
        {"SELECT * FROM t WHERE a IN (SELECT b FROM u WHERE c = 'x') AND d = 'y'",
         "SELECT * FROM t WHERE a IN (SELECT b FROM u WHERE " + F("c") + " = " + F("'x'") + ") AND " + F("d") + " = " +
             F("'y'")},
        {"SELECT * FROM t WHERE EXISTS (SELECT 1 FROM u WHERE u.a = t.a ORDER BY 1) OR b <> 'z'",
         "SELECT * FROM t WHERE EXISTS (SELECT 1 FROM u WHERE " + F("u.a") + " = " + F("t.a") + " ORDER BY 1) OR " +
             F("b") + " <> " + F("'z'")},
        {"UPDATE t SET a = (SELECT b FROM u WHERE c = 'x'), d = 'y' WHERE e = 'z'",
         "UPDATE t SET a = (SELECT b FROM u WHERE " + F("c") + " = " + F("'x'") + "), d = 'y' WHERE " + F("e") + " = " +
             F("'z'")},
    };
    for (const auto& c : casos) { EXPECT_EQ(traducirParaSqlite(c.original), c.traducido) << c.original.toStdString(); }
}

TEST(TraduccionSqlite, LoQueNoSePuedeLeerEnteroSeRechazaDiciendoQueYDonde)
{
    // Each motive ends with the 1-based position of the character that opened the unclosed
    // construct. In the first case 'SELECT TOP 1 a FROM t WHERE b = ' has 32 characters, so the
    // quote is character 33. With N'x the position is the quote's, 28, not the N's. In the CONVERT
    // case the open parenthesis is CONVERT's at 15, because VARCHAR(10) closed its own.
    const struct {
        QString original, motivo;
    } casos[] = {
        {"SELECT TOP 1 a FROM t WHERE b = 'x", "un texto entre comillas sin cerrar (desde el carácter 33)"},
        {"SELECT a FROM t WHERE b = N'x", "un texto entre comillas sin cerrar (desde el carácter 28)"},
        {"SELECT [a FROM t", "un nombre entre corchetes sin cerrar (desde el carácter 8)"},
        {"SELECT \"a FROM t", "un nombre entre comillas sin cerrar (desde el carácter 8)"},
        {"SELECT TOP 1 a FROM t /* nota", "un comentario sin cerrar (desde el carácter 23)"},
        {"SELECT CONVERT(VARCHAR(10), f, 103 FROM t", "un paréntesis sin cerrar (desde el carácter 15)"},
        {"SELECT a) FROM t", "un paréntesis que cierra sin haber abierto (desde el carácter 9)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(qPrintable(c.original));
        try {
            const QString traducido = traducirParaSqlite(c.original);
            ADD_FAILURE() << "translated as " << qPrintable(traducido);
        } catch (const ErrorEjecucion& e) {
            // The whole description is the fixed prefix, the motive and a final period, so any
            // change in wording breaks these checks.
            EXPECT_EQ(e.descripcion(), "No se puede leer la sentencia para la base embebida: " + c.motivo + ".");
        }
    }
    // A long run of unclosed CONVERT( is refused as well (it once took seconds).
    EXPECT_THROW(traducirParaSqlite("SELECT " + QString("CONVERT(VARCHAR(10), ").repeated(8000) + "f"), ErrorEjecucion);
    // Nesting as deep as SQLite takes is translated; deeper is refused, not taken into the stack.
    const auto anidados = [](int n) {
        // anidados(n) nests n CONVERTs. Each adds two open parentheses, and the one after VARCHAR
        // closes at once, so the deepest level is n + 1. With 999 CONVERTs that is 1000 levels,
        // which is translated; with 1000 it is 1001, which is refused.
        return "SELECT " + QString("CONVERT(VARCHAR(10), ").repeated(n) + "f" + QString(", 103)").repeated(n);
    };
    EXPECT_EQ(traducirParaSqlite(anidados(999)),
              "SELECT " + QString("strftime('%d/%m/%Y', ").repeated(999) + "f" + QString(")").repeated(999));
    try {
        // The expected position counts 'SELECT ' as 7 characters and each earlier
        // 'CONVERT(VARCHAR(10), ' as 21. Inside the 1000th, 'CONVERT(VARCHAR' is 15 characters, so
        // its '(' is character 7 + 999*21 + 15 + 1 = 21002.
        traducirParaSqlite(anidados(1000));
        ADD_FAILURE() << "1000 nested CONVERTs translated";
    } catch (const ErrorEjecucion& e) {
        // The 1001st "(" is that of the innermost VARCHAR(10).
        EXPECT_EQ(e.descripcion(),
                  "No se puede leer la sentencia para la base embebida: más de 1000 paréntesis "
                  "anidados (desde el carácter " +
                      QString::number(7 + 999 * 21 + 15 + 1) + ").");
    }
}

TEST_F(TraduccionSqliteTest, UnaSentenciaRechazadaFallaComoUnaQueRechazaElDriver)
{
    // A statement the translator rejects must surface the way a driver rejection does:
    // ErrorEjecucion is thrown, and the connection's error list holds one entry carrying the
    // translator's motive.
    long filas = 0;
    EXPECT_THROW(sesion.Ejecutar(QStringLiteral("UPDATE TA_USUARIOS SET Password = 'x' WHERE Nombre = 'a"), filas),
                 ErrorEjecucion);
    ASSERT_EQ(sesion.conexion().errores().cantidad(), 1);
    EXPECT_TRUE(sesion.conexion().errores().item(0).descripcion.contains(QStringLiteral("sin cerrar")));
    EXPECT_THROW(sesion.AbrirRecordset(QStringLiteral("SELECT (1"), nullptr, 0, 1), ErrorEjecucion);
    // After a second rejection the count is still 1, so errors from the earlier call do not pile
    // up in the list.
    ASSERT_EQ(sesion.conexion().errores().cantidad(), 1);
    EXPECT_TRUE(sesion.conexion().errores().item(0).descripcion.contains(QStringLiteral("paréntesis")));
}

class ComparacionSqliteTest : public SesionEmbebidaPrueba {
protected:
    // Collects one column's text from every row in the order returned; the bof check keeps an
    // empty result from being read.
    std::vector<QString> valores(const QString& sql, const char* columna)
    {
        std::vector<QString> salida;
        auto rs = sesion.AbrirRecordset(sql, nullptr, 0, 1);
        for (; !rs->bof() && !rs->eof(); rs->moverSiguiente()) {
            salida.push_back(rs->campo(QString::fromUtf8(columna)).texto);
        }
        return salida;
    }
    // Runs a statement whose affected-row count is not needed.
    void ejecutar(const QString& sql)
    {
        long filas = 0;
        sesion.Ejecutar(sql, filas);
    }
};

// The rows SQL Server returns with a case-insensitive, accent-sensitive collation.
TEST_F(ComparacionSqliteTest, LasBusquedasDevuelvenLasFilasDeUnaIntercalacionSinMayusculas)
{
    // Six names that differ only in case, accent, or trailing or leading blanks; each row's
    // Password serves as its tag in the expected lists.
    ejecutar(QStringLiteral("INSERT INTO TA_USUARIOS (Nombre, Password) VALUES ('MUÑOZ', '1')"));
    ejecutar(QStringLiteral("INSERT INTO TA_USUARIOS (Nombre, Password) VALUES ('ADMIN  ', '2')"));
    ejecutar(QStringLiteral("INSERT INTO TA_USUARIOS (Nombre, Password) VALUES ('Muñoz', '3')"));
    ejecutar(QStringLiteral("INSERT INTO TA_USUARIOS (Nombre, Password) VALUES ('MUNOZ', '4')"));
    ejecutar(QStringLiteral("INSERT INTO TA_USUARIOS (Nombre, Password) VALUES ('JOSÉ', '5')"));
    ejecutar(QStringLiteral("INSERT INTO TA_USUARIOS (Nombre, Password) VALUES (' ADMIN', '6')"));

    const auto claves = [&](const char* nombre) {
        // FormatoSQL builds the quoted literal from the name, and the query is the text the
        // program sends, locking hint included.
        return valores(QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = ") +
                           sesion.FormatoSQL(QString::fromUtf8(nombre), QStringLiteral("'")),
                       "Password");
    };
    // 'muñoz' matches 'MUÑOZ' and 'Muñoz' but not 'MUNOZ'. 'admin' matches 'ADMIN  ' but not '
    // ADMIN', because accents and leading blanks still count.
    EXPECT_EQ(claves("muñoz"), (std::vector<QString>{"1", "3"}));
    EXPECT_EQ(claves("admin "), (std::vector<QString>{"2"})) << "trailing blanks ignored on both sides";
    EXPECT_EQ(claves("admin"), (std::vector<QString>{"2"}));
    EXPECT_EQ(claves("josé"), (std::vector<QString>{"5"}));
    EXPECT_EQ(claves("jose"), (std::vector<QString>{})) << "accents count";
    // <> against the folded value excludes both spellings of Muñoz despite the trailing blank,
    // which leaves rows 2, 4, 5 and 6.
    EXPECT_EQ(
        valores(QStringLiteral("SELECT * FROM TA_USUARIOS WHERE Nombre <> 'muñoz ' ORDER BY Password"), "Password"),
        (std::vector<QString>{"2", "4", "5", "6"}));
}

TEST_F(ComparacionSqliteTest, DentroYDespuesDeUnaSubconsultaYConTextosUnicodeTambien)
{
    ejecutar(QStringLiteral("INSERT INTO TA_USUARIOS (Nombre, Password, SISTEMA) VALUES ('PEÑA', '1', 'RK204MX')"));
    ejecutar(QStringLiteral("INSERT INTO TA_USUARIOS (Nombre, Password, SISTEMA) VALUES ('ANA', '2', 'VELT')"));
    ejecutar(QStringLiteral("INSERT INTO TA_USUARIOS (Nombre, Password, SISTEMA) VALUES ('LUIS', '3', 'rk204mx')"));
    ejecutar(QStringLiteral("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('PEÑA', 'COT01')"));
    ejecutar(QStringLiteral("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('LUIS', 'COT01 ')"));
    ejecutar(QStringLiteral("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('ANA', 'cot01')"));
    // The subquery's N'cot01' matches 'COT01', 'COT01 ' and 'cot01', so all three users qualify.
    // The outer SISTEMA = 'rk204mx ' then keeps PEÑA and LUIS and drops ANA, whose SISTEMA is
    // 'VELT'.
    EXPECT_EQ(valores(QStringLiteral("SELECT * FROM TA_USUARIOS WHERE Nombre IN (SELECT USUARIO FROM TA_TAREAS WHERE "
                                     "TAREA = N'cot01') AND SISTEMA = 'rk204mx ' ORDER BY Password"),
                      "Password"),
              (std::vector<QString>{"1", "3"}));
    // Case folding also covers non-ASCII letters: N'peña' finds 'PEÑA'.
    EXPECT_EQ(valores(QStringLiteral("SELECT * FROM TA_USUARIOS WHERE Nombre = N'peña'"), "Password"),
              (std::vector<QString>{"1"}));
}

TEST_F(ComparacionSqliteTest, LaTareaDelUsuarioSeEncuentraConBlancosYMayusculasComoEnElServidor)
{
    ejecutar(QStringLiteral("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('PEÑA', 'cot01 ')"));
    // The C++ '\\' stores a single backslash in Proceso.
    ejecutar(QStringLiteral(
        "INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES ('COT01', 'MENU\\COTIZACIONAUTO.EXE', 'Cotizaciones')"));
    const QString sql = QStringLiteral(
        "SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre  FROM TA_TAREAS  with(nolock) "
        "INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave  WHERE (TA_TAREAS.USUARIO = 'peña ') AND "
        "(TA_MENU.Proceso LIKE '%CotizacionAuto%')");
    // The join needs 'cot01 ' to equal 'COT01' and 'peña ' to equal 'PEÑA'. The LIKE on the
    // L-folded side finds 'CotizacionAuto' inside the upper-case process name, so one row comes
    // back.
    EXPECT_EQ(valores(sql, "Nombre"), (std::vector<QString>{"Cotizaciones"}));
}

TEST(EsquemaSqlite, ElScriptSeDivideEnSentenciasConLosDisparadoresEnteros)
{
    // Each statement from the schema script must come out on one line with leading comments
    // dropped. Each CREATE TRIGGER must stay whole up to its END, so the split never breaks a
    // trigger body apart.
    const auto sentencias = sentenciasDeScript(esquemaSqlite());
    int disparadores = 0;
    for (const QString& s : sentencias) {
        EXPECT_FALSE(s.contains(u'\n')) << s.toStdString();
        EXPECT_FALSE(s.startsWith(QStringLiteral("--"))) << s.toStdString();
        if (s.contains(QStringLiteral("CREATE TRIGGER"))) {
            ++disparadores;
            EXPECT_TRUE(s.endsWith(QStringLiteral("END"))) << s.toStdString();
        }
    }
    // The schema holds two triggers, so adding or removing one changes this count.
    EXPECT_EQ(disparadores, 2);
    // A ';' inside a quoted default does not split the text. A -- comment running to the end of
    // the line is dropped together with the ';' inside it, which gives exactly two statements.
    const auto partes = sentenciasDeScript(QStringLiteral("CREATE TABLE a (x TEXT DEFAULT ';'); -- c; d\nSELECT 1;"));
    ASSERT_EQ(partes.size(), 2u);
    EXPECT_EQ(partes[0], QStringLiteral("CREATE TABLE a (x TEXT DEFAULT ';')"));
    EXPECT_EQ(partes[1], QStringLiteral("SELECT 1"));
}

TEST(TraduccionSqlite, ElDiaSeBuscaPorRangoConLasMismasFilasYConElIndice)
{
    QTemporaryDir dir;
    cSesionDatos sesion(dir.path() + u'/');
    sesion.Conectar(false, 3, QString(), true, true);
    ASSERT_TRUE(sesion.Conectado());
    long filas = 0;
    // Six rows around 8 December 2026 get ids 1 to 6 in insertion order. The last second of the
    // 7th, the first second of the 9th and the same day a year later must all be excluded.
    for (const char* fh : {"2026-12-07 23:59:59", "2026-12-08 00:00:00", "2026-12-08 12:00:00", "2026-12-08 23:59:59",
                           "2026-12-09 00:00:00", "2027-12-08 10:00:00"}) {
        sesion.Ejecutar(
            QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda2) VALUES ('%1', '1')").arg(QLatin1String(fh)),
            filas);
    }
    auto ids = [&](const QString& sql) {
        QStringList lista;
        for (auto rs = sesion.AbrirRecordset(sql, nullptr, 0, 1); !rs->eof(); rs->moverSiguiente()) {
            lista << rs->campo(QStringLiteral("id")).texto;
        }
        return lista;
    };
    const QString porTexto = QStringLiteral(
        "SELECT id FROM TA_COTIZACION WHERE strftime('%d/%m/%Y', FECHA_HORA) = "
        "'08/12/2026' ORDER BY id");
    const QString delPrograma = QStringLiteral(
        "SELECT * FROM TA_COTIZACION WHERE CONVERT(VARCHAR(10), FECHA_HORA, "
        "103)= '08/12/2026'  order by id ");
    // The range rewrite must return the same rows as the literal text comparison through strftime:
    // ids 2, 3 and 4.
    EXPECT_EQ(ids(delPrograma), ids(porTexto));
    EXPECT_EQ(ids(delPrograma), (QStringList{u"2"_qs, u"3"_qs, u"4"_qs}));

    // The window's query reads one row through the index, whatever the table's size.
    QStringList plan;
    const QString ventana = QStringLiteral(
        "SELECT TOP 1 * FROM TA_COTIZACION WHERE  CONVERT(VARCHAR(10), FECHA_HORA, "
        "103)='08/12/2026' ORDER BY FECHA_HORA DESC");
    // EXPLAIN QUERY PLAN is prefixed to the untranslated query, so the plan checked is that of the
    // text the session actually runs. Its detail texts are joined with '|' so a single
    // contains-check can look across every step.
    for (auto rs = sesion.AbrirRecordset(QStringLiteral("EXPLAIN QUERY PLAN ") + ventana, nullptr, 0, 1); !rs->eof();
         rs->moverSiguiente()) {
        plan << rs->campo(QStringLiteral("detail")).texto;
    }
    const QString todo = plan.join(u'|');
    // The plan must search the FECHA_HORA index, with neither a plain table scan nor a temporary
    // B-tree for the ORDER BY.
    EXPECT_TRUE(todo.contains(QStringLiteral("IX_TA_COTIZACION_FECHA_HORA"))) << qPrintable(todo);
    EXPECT_FALSE(todo.contains(QStringLiteral("SCAN TA_COTIZACION "))) << qPrintable(todo);
    EXPECT_FALSE(todo.contains(QStringLiteral("TEMP B-TREE"))) << qPrintable(todo);
}

}  // namespace
