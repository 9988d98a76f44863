// The real program on SQL Server as it meets it: unixODBC and FreeTDS against
// the scripted TDS server, the service on the local HTTPS server, no display.
// The server's log shows every statement the program sent, exactly as it
// arrived.
#include "support/corrida_programa.h"
#include "support/guion_empresa.h"
#include "support/servidor_https.h"
#include "support/servidor_tds.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>

namespace {

// The three routes the local HTTPS service answers, each with status 200 and a JSON body whose
// "venta" field is the price. The values 1060.5, 1234.5 and 190.25 are the ones the success line
// of ElInicioYLaGrabacionEnviandoCadaSentenciaExacta reports as dólar, euro and real.
// LosMismosPreciosDeHoySoloSeSellan repeats them in its scripted rows so the run finds them
// unchanged. Each test builds a fresh ServidorHttps from this map.
std::map<QString, RutaPrueba> servicio()
{
    return {{QStringLiteral("/v1/dolares/oficial"), {200, QStringLiteral(R"j({"venta": 1060.5})j")}},
            {QStringLiteral("/v1/cotizaciones/eur"), {200, QStringLiteral(R"j({"venta": 1234.5})j")}},
            {QStringLiteral("/v1/cotizaciones/brl"), {200, QStringLiteral(R"j({"venta": 190.25})j")}}};
}

// Each test gets its own QTemporaryDir holding a copy of the executable. The program runs with
// that directory as its working directory and environment base, so RIZUD.LOG is written there and
// registroErrores reads only this test's runs.
class ProgramaSqlServer : public ::testing::Test {
protected:
    // The order matters: the executable must be copied before cifrar runs it.
    void SetUp() override
    {
        exe = dir.path() + QStringLiteral("/CotizacionAuto");
        // The copy fails if the path is already taken or the built executable is absent. Either
        // way the test stops here, before any run.
        ASSERT_TRUE(QFile::copy(QStringLiteral(COTIZACION_EXE), exe));
        // The encrypted form of the stored password is what guionEmpresa puts in the scripted user
        // table. An empty result means the encrypting run gave no output, so the assert stops
        // every test that would depend on it.
        claveCifrada = cifrar(QStringLiteral("Secreto"));
        ASSERT_FALSE(claveCifrada.isEmpty());
    }

    // Runs the copied executable with --cifrar-clave and writes the password followed by a newline
    // to its standard input. It then waits up to 30 s and returns the trimmed standard output. If
    // the process fails or times out, the result can be empty, which SetUp rejects.
    QString cifrar(const QString& clave)
    {
        QProcess p;
        p.start(exe, {QStringLiteral("--cifrar-clave")});
        p.write(clave.toUtf8() + '\n');
        // Closing the write channel gives the child end of input after the single line, so a read
        // waiting for more input does not block until the 30 s wait runs out.
        p.closeWriteChannel();
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // The unattended run of a scheduler: no display, the launch line of user ANA
    // whose password is the database login's (take the stored one).
    Corrida correr(const ServidorTds& tds, const ServidorHttps* web, const QString& usuario = QStringLiteral("ANA"),
                   const QString& clave = QStringLiteral("EMPRESA"))
    {
        // Passes the scripted server's own address, so every test that uses this shortcut talks to
        // the ServidorTds it built.
        return correrEn(tds.servidor(), web, usuario, clave);
    }

    // variables: set last, over the defaults (CifradoSqlServer "no", since the
    // script answers in the clear unless a test asks it for TLS).
    Corrida correrEn(const QString& servidor, const ServidorHttps* web, const QString& usuario, const QString& clave,
                     const std::map<QString, QString>& variables = {})
    {
        // The environment is built in a fixed order: the base for the temporary directory, then
        // the service settings, then the default "no" encryption, and the caller's variables last.
        // A later insert of the same name replaces an earlier one.
        QProcessEnvironment entorno = entornoCorrida(dir.path());
        entorno.insert(QStringLiteral("COTIZACION_URLSERVICIO"),
                       web ? web->urlBase() : QStringLiteral("https://127.0.0.1:9"));
        // The CA file is set only with a server, so the program can check the local HTTPS server's
        // certificate. Without one, the variable stays as entornoCorrida leaves it.
        if (web) { entorno.insert(QStringLiteral("COTIZACION_ARCHIVOCA"), web->archivoCA()); }
        entorno.insert(QStringLiteral("COTIZACION_CIFRADOSQLSERVER"), QStringLiteral("no"));
        // Worked example: ElCifradoDelAjusteSeExigeAntesDelIngreso passes
        // COTIZACION_CIFRADOSQLSERVER with an empty value for its default cases. That replaces the
        // "no" inserted just above, so the program sees the setting empty and applies its default.
        for (const auto& [nombre, valor] : variables) { entorno.insert(nombre, valor); }
        // The whole launch line is one argument, with server, user and password filled in by
        // position. For example, correr(tds, &web) gives @Usuario=ANA and @Password=EMPRESA. The
        // run may take up to 90 s, and the temporary directory is its working directory.
        return correrPrograma(exe,
                              {QStringLiteral("@Server=%1; @DbName=EMPRESA; @Usuario=%2; @Password=%3; "
                                              "@ParametroAdicional=AUTO;")
                                   .arg(servidor, usuario, clave)},
                              entorno, dir.path(), 90000);
    }

    // --verificar-servidor with the launch line of a run (CifradoSqlServer "no"
    // unless variables say otherwise).
    Corrida verificar(const ServidorTds& tds, const std::map<QString, QString>& variables)
    {
        // Unlike correrEn, no service URL or HTTPS CA is set, and the launch line has no
        // @ParametroAdicional. The user and password are fixed to ANA and EMPRESA.
        QProcessEnvironment entorno = entornoCorrida(dir.path());
        entorno.insert(QStringLiteral("COTIZACION_CIFRADOSQLSERVER"), QStringLiteral("no"));
        for (const auto& [nombre, valor] : variables) { entorno.insert(nombre, valor); }
        return correrPrograma(
            exe,
            {QStringLiteral("--verificar-servidor"),
             QStringLiteral("@Server=%1; @DbName=EMPRESA; @Usuario=ANA; @Password=EMPRESA;").arg(tds.servidor())},
            entorno, dir.path(), 90000);
    }

    // Returns the raw bytes of RIZUD.LOG, or an empty array when the file does not exist. Tests
    // that remove the file before a run can then count CRLF-ended lines, or expect empty, for that
    // run alone.
    QByteArray registroErrores() const
    {
        QFile log(dir.path() + QStringLiteral("/RIZUD.LOG"));
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }

    // QTemporaryDir removes the directory and everything in it when the fixture is destroyed, so
    // copies, logs and keys do not carry from one test to the next.
    QTemporaryDir dir;
    QString exe;
    QString claveCifrada;
};

// The statements of every start-up, in order, from the statistics session to
// the access log.
QStringList sentenciasInicio()
{
    // The texts must match byte for byte what the scripted server records, including the doubled
    // spaces before WHERE and the trailing space in 'ANA '. The list has seven entries, indices 0
    // to 6. ElInicioYLaGrabacionEnviandoCadaSentenciaExacta inserts one more at index 6, which
    // moves the TA_TAREAS join to index 7.
    return {QStringLiteral("USE [RI_RERIROZAZORI]"),
            QStringLiteral("SELECT VALOR, valoraux FROM TA_CONFIGURACION "
                           "with(nolock)  WHERE CLAVE = 'TimeOut'"),
            QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED"),
            QStringLiteral("USE [EMPRESA]"),
            QStringLiteral("SELECT VALOR, valoraux FROM ta_configuracion "
                           "with(nolock)  WHERE CLAVE = 'CantidadDecimales'"),
            QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = 'ANA'"),
            QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, "
                           "TA_MENU.Clave , TA_MENU.Nombre  FROM TA_TAREAS  "
                           "with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = "
                           "TA_MENU.Clave  WHERE "
                           "(TA_TAREAS.USUARIO = 'ANA ') AND (TA_MENU.Proceso "
                           "LIKE '%CotizacionAuto%')")};
}

TEST_F(ProgramaSqlServer, ElInicioYLaGrabacionEnviandoCadaSentenciaExacta)
{
    // The HTTPS server is built before the run and lives until the test ends, so the program can
    // reach the three routes of servicio().
    ServidorHttps web(servicio());
    // guionEmpresa with only the encrypted password gives the default script. The expected success
    // line shows that it has no earlier quotation row and no origin table.
    ServidorTds tds(guionEmpresa(claveCifrada));
    const Corrida c = correr(tds, &web);
    EXPECT_EQ(c.estado, 0) << qPrintable(c.error);
    // The scripted table has no earlier row: the line says that no jump was judged.
    EXPECT_EQ(c.salida.trimmed(), QStringLiteral("Cotización grabada el 2026-12-13T10:30:00 en la base EMPRESA de %1, "
                                                 "usuario ANA: dólar 1060.5, euro 1234.5, real 190.25 (sin cotización "
                                                 "anterior con la que juzgar el cambio de precio)")
                                      .arg(tds.servidor()));
    // The scripted database has no origin table: the run records and says once,
    // on standard error and in the log, that the origin is not kept.
    EXPECT_EQ(registroErrores().count("\r\n"), 1) << registroErrores().constData();
    // RIZUD.LOG must hold exactly one CRLF-ended line, and that line must be the
    // missing-origin-table notice. An extra logged error in a successful run would fail the count.
    EXPECT_TRUE(registroErrores().contains("no tiene la tabla TA_COTIZACION_PROCEDENCIA"))
        << registroErrores().constData();
    EXPECT_EQ(c.error.count(QStringLiteral("no tiene la tabla TA_COTIZACION_PROCEDENCIA")), 1) << qPrintable(c.error);
    // The scripted server logs under "unmatched" each statement no rule answered. An empty list
    // means every statement the program sent was expected by the script.
    EXPECT_TRUE(tds.entradas(QStringLiteral("unmatched")).isEmpty())
        << QJsonDocument(tds.entradas(QStringLiteral("unmatched"))).toJson().constData();

    // Two logins: the company database with its own login, the statistics
    // database with its own.
    const QJsonArray ingresos = tds.entradas(QStringLiteral("login"));
    // Exactly two sessions are opened, one per database, never a reconnection for the same
    // database.
    ASSERT_EQ(ingresos.size(), 2);
    for (const auto& v : ingresos) {
        const QJsonObject o = v.toObject();
        // Both sessions announce the same TDS version string, which the FreeTDS configuration of
        // the run decides.
        EXPECT_EQ(o[QStringLiteral("tds_version")].toString(), QStringLiteral("74000004"));
        // In the default script each database's login has the database's own name as both user and
        // password. This holds for EMPRESA and for the statistics database alike.
        EXPECT_EQ(o[QStringLiteral("user")].toString(), o[QStringLiteral("database")].toString());
        EXPECT_EQ(o[QStringLiteral("password")].toString(), o[QStringLiteral("database")].toString());
    }

    // Index 6 puts the SISTEMA check between the ta_usuarios select (index 5) and the TA_TAREAS
    // join, which becomes index 7. Index 7 is used below to place the access row.
    QStringList esperadas = sentenciasInicio();
    // The user check: the stored password, then the check against both systems.
    esperadas.insert(6, QStringLiteral("SELECT * FROM TA_USUARIOS WHERE NOMBRE = "
                                       "'ANA' AND (SISTEMA = 'rk204mx' OR "
                                       "SISTEMA = 'VELT') "));
    // After start-up the recording follows in order: the commit, the server clock, the latest row,
    // the lock, the clock again, today's rows, the clock once more, the procedure call and the
    // final commit.
    esperadas << QStringLiteral("COMMIT TRANSACTION") << QStringLiteral("select  getDate() as fecha") << SentenciaUltima
              << SentenciaBloqueo << QStringLiteral("select  getDate() as fecha") << SentenciaHoy
              << QStringLiteral("select  getDate() as fecha") << LlamadaGrabar << QStringLiteral("COMMIT TRANSACTION");
    const QStringList recibidas = tds.peticiones();
    EXPECT_TRUE(enOrden(recibidas, esperadas));
    // The access log row as one guarded batch, committed at once.
    qsizetype acceso = 0;
    while (acceso < recibidas.size() &&
           !recibidas[acceso].startsWith(QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT INTO Control_Acceso"))) {
        ++acceso;
    }
    ASSERT_LT(acceso, recibidas.size());
    // QStringList::value returns an empty string past the end, so a batch that is the last
    // statement fails this check instead of reading out of range.
    EXPECT_EQ(recibidas.value(acceso + 1), QStringLiteral("COMMIT TRANSACTION"));
    // The access row must come after the TA_TAREAS join (esperadas[7]) and before the recording
    // lock. It is written during start-up, not during recording.
    EXPECT_GT(acceso, recibidas.indexOf(esperadas[7]));
    EXPECT_LT(acceso, recibidas.indexOf(SentenciaBloqueo));
}

TEST_F(ProgramaSqlServer, LosMismosPreciosDeHoySoloSeSellan)
{
    ServidorHttps web(servicio());
    // Two scripted rows, with the newest (ID 8) first. Row 8 holds exactly the service's prices
    // 1060.5, 1234.5 and 190.25. Row 7 holds different, older ones. ColumnasCotizacion supplies
    // the column list the program reads.
    const QString fila = QStringLiteral(R"j([{"columns": %1, "rows": [
        [8, "2026-12-13T09:00:00", "1060.5", "1234.5", "190.25", "0", null],
        [7, "2026-12-13T08:00:00", "1000", "1200", "180", "0", null]]}])j")
                             .arg(QLatin1String(ColumnasCotizacion));
    const QByteArray respuesta = fila.toUtf8();
    // The stamp only sets the verification time on row 8, the row whose prices match. Nothing new
    // is inserted.
    const QString sello = QStringLiteral(
        "UPDATE TA_COTIZACION SET "
        "FH_VERIFICACION='2026-12-13T10:30:00' WHERE ID=8");
    // Both the latest-row query and today's query get the same rows, so either read finds the
    // prices unchanged. The stamp answers one changed row, which the run treats as success.
    ServidorTds tds(guionEmpresa(
        claveCifrada, {exacta(SentenciaHoy, respuesta.constData()), exacta(SentenciaUltima, respuesta.constData()),
                       exacta(sello, R"j([{"count": 1}])j")}));
    const Corrida c = correr(tds, &web);
    EXPECT_EQ(c.estado, 0) << qPrintable(c.error);
    EXPECT_TRUE(c.salida.contains(QStringLiteral("sin cambios"))) << qPrintable(c.salida);
    const QStringList recibidas = tds.peticiones();
    // The stamp must come after today's read and the last clock read, and before the commit.
    EXPECT_TRUE(enOrden(recibidas,
                        {SentenciaUltima, SentenciaBloqueo, QStringLiteral("select  getDate() as fecha"), SentenciaHoy,
                         QStringLiteral("select  getDate() as fecha"), sello, QStringLiteral("COMMIT TRANSACTION")}));
    // An unchanged price never calls the recording procedure.
    EXPECT_FALSE(recibidas.join(u'\n').contains(QStringLiteral("RPC sp_grabarCotizacion")));
    EXPECT_TRUE(tds.entradas(QStringLiteral("unmatched")).isEmpty());
}

}  // namespace

// The access log's guarded batch on SQL Server: what each failure of its insert
// leaves in the error text, the AUX_ERR row, the transaction and the operator's
// view.
struct CasoLote {
    // Used as the SCOPED_TRACE label, so a failure names the case.
    const char* nombre;
    // The raw JSON the script returns for the batch, which is a sequence of results and messages.
    const char* respuesta;  // the answer to the Control_Acceso batch
    const char* texto;      // the error text shown and recorded ("" = success)
    // Zero marks the success case. Otherwise it is the native error number expected in the AUX_ERR
    // row and in the error text.
    long nativo;
};

TEST_F(ProgramaSqlServer, ElLoteGuardadoFallidoSeDeshaceQuedaEnAuxErrYSeAvisa)
{
    const char* const duplicada =
        "Violation of PRIMARY KEY constraint 'PK_Control_Acceso'. Cannot insert "
        "duplicate "
        "key in object 'dbo.Control_Acceso'. The duplicate key value is (VM).";
    const char* const referencia =
        "The INSERT statement conflicted with the FOREIGN KEY constraint "
        "\"FK_Control_Acceso_TA_USUARIOS\".";
    // The 3621 record SQL Server sends after a failed statement. It is appended as the second
    // message of each failure, and AUX_ERR must leave it out.
    const QString terminada = QStringLiteral(
        R"j({"number": 3621, "class": 0, "state": 0, "line": 4, "message": "The statement has been terminated."})j");
    // The placeholders are %1 for the number, %2 for the class, %3 for the message and %4 for a
    // second message object. Every failure answer shares this shape.
    const QString fallo = QStringLiteral(
        R"j([{"messages": [{"number": %1, "class": %2, "state": 1, "line": 4,
        "message": "%3"}, %4]}])j");
    // QString::arg fills the lowest remaining marker first. arg(2627) fills %1 and arg(14) fills
    // %2. The two-string arg then fills %3 with the duplicate-key text and %4 with the 3621
    // object.
    const QByteArray r2627 = fallo.arg(2627).arg(14).arg(QLatin1String(duplicada), terminada).toUtf8();
    // The reference text holds double quotes around the constraint name. Each one is escaped as \"
    // so the message stays a valid JSON string.
    const QByteArray r547 = fallo.arg(547)
                                .arg(16)
                                .arg(QString::fromLatin1(referencia).replace(u'"', QStringLiteral("\\\"")), terminada)
                                .toUtf8();
    // The batch's first result is a count of no row; the insert after it fails.
    const QByteArray drenaje = (QStringLiteral(R"j([{"count": 0}, )j") +
                                fallo.arg(2627).arg(14).arg(QLatin1String(duplicada), terminada).mid(1))
                                   .toUtf8();
    // A class 10 message with a row count of one. The case expects success, with no rollback and
    // no AUX_ERR row.
    const QByteArray informativo = QByteArrayLiteral(
        R"j([{"messages": [{"number": 50000, "class": 10, "state": 1, "message": "Acceso anotado."}], "count": 1}])j");
    for (const CasoLote& caso : {CasoLote{"2627 y 3621", r2627.constData(), duplicada, 2627},
                                 CasoLote{"547 y 3621", r547.constData(), referencia, 547},
                                 CasoLote{"primer resultado sin filas", drenaje.constData(), duplicada, 2627},
                                 CasoLote{"mensaje informativo", informativo.constData(), "", 0}}) {
        SCOPED_TRACE(caso.nombre);
        ServidorHttps web(servicio());
        // This is a regular expression, not exact text. ".*\r" accepts whatever values the insert
        // carries, up to its last carriage return.
        const QString patronAcceso = QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT INTO Control_Acceso .*\r");
        const QString seleccionAuxErr = QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) ");
        // Besides the batch answer, the script answers the rollback, an AUX_ERR select with its
        // seven columns and no rows, and any AUX_ERR insert with one row. This lets a failure case
        // complete its error record.
        ServidorTds tds(guionEmpresa(
            claveCifrada,
            {patron(patronAcceso, caso.respuesta), exacta(QStringLiteral("ROLLBACK TRANSACTION"), "[{}]"),
             exacta(seleccionAuxErr,
                    R"j([{"columns": [["Proceso", "varchar(50)"], ["fecha", "varchar(20)"], ["Error", "int"],
                 ["Descripcion", "varchar(250)"], ["SQL", "varchar(4000)"], ["PC", "varchar(50)"], ["Usuario", "varchar(50)"]],
                 "rows": []}])j"),
             patron(QStringLiteral("INSERT INTO AUX_ERR .*"), R"j([{"count": 1}])j")}));
        const Corrida c = correr(tds, &web);
        // The start-up goes on after a failed access row; the rate is recorded.
        EXPECT_EQ(c.estado, 0) << qPrintable(c.error);
        EXPECT_TRUE(tds.entradas(QStringLiteral("unmatched")).isEmpty())
            << QJsonDocument(tds.entradas(QStringLiteral("unmatched"))).toJson().constData();
        const QStringList recibidas = tds.peticiones();
        // This is the same scan as in the start-up test, locating the access batch among the
        // received statements.
        qsizetype lote = 0;
        while (lote < recibidas.size() &&
               !recibidas[lote].startsWith(QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT INTO Control_Acceso"))) {
            ++lote;
        }
        ASSERT_LT(lote, recibidas.size());
        // Success path: the batch is committed at once and AUX_ERR is never mentioned. The
        // operator notice is absent. The continue skips the failure checks.
        if (caso.nativo == 0) {
            EXPECT_EQ(recibidas.value(lote + 1), QStringLiteral("COMMIT TRANSACTION"));
            EXPECT_FALSE(recibidas.join(u'\n').contains(QStringLiteral("AUX_ERR")));
            EXPECT_FALSE(c.error.contains(QStringLiteral("Aviso al Operador!"))) << qPrintable(c.error);
            continue;
        }
        // On failure the rollback follows the batch directly, and then comes the AUX_ERR select,
        // before anything else is sent.
        EXPECT_EQ(recibidas.value(lote + 1), QStringLiteral("ROLLBACK TRANSACTION"));
        EXPECT_EQ(recibidas.value(lote + 2), seleccionAuxErr);
        // The row: the executable, the native number, the first error's line only
        // (3621 is the last record and is left out), the whole batch, the user.
        const QJsonArray llamadas = tds.entradas(QStringLiteral("rpc"));
        QJsonObject insercion;
        for (const auto& v : llamadas) {
            const QJsonArray p = v.toObject()[QStringLiteral("params")].toArray();
            if (!p.isEmpty() &&
                p[0].toObject()[QStringLiteral("value")].toString().startsWith(QStringLiteral("INSERT INTO AUX_ERR"))) {
                insercion = v.toObject();
            }
        }
        ASSERT_FALSE(insercion.isEmpty()) << QJsonDocument(tds.registro()).toJson().right(3000).constData();
        QStringList valores;
        const QJsonArray parametros = insercion[QStringLiteral("params")].toArray();
        // Parameters 0 and 1 are skipped; parameter 0 is the statement text. The seven values that
        // remain line up with the scripted AUX_ERR columns: Proceso, fecha, Error, Descripcion,
        // SQL, PC, Usuario. The date (1) and PC (5) are not checked.
        for (qsizetype i = 2; i < parametros.size(); ++i) {
            valores << parametros[i].toObject()[QStringLiteral("value")].toVariant().toString();
        }
        ASSERT_EQ(valores.size(), 7) << qPrintable(valores.join(u'|'));
        // For 547 this gives "547 : [FreeTDS][SQL Server]The INSERT statement conflicted ..."
        // ending in CRLF. Only the first error appears, never the 3621 text.
        const QString textoError =
            QStringLiteral("%1 : [FreeTDS][SQL Server]%2\r\n").arg(caso.nativo).arg(QString::fromUtf8(caso.texto));
        EXPECT_EQ(valores[0], QStringLiteral("CotizacionAuto"));
        EXPECT_EQ(valores[2], QString::number(caso.nativo));
        // left(250) follows the varchar(250) Descripcion column. The texts of these cases are
        // shorter than that, so the whole text is expected.
        EXPECT_EQ(valores[3], textoError.left(250));
        // The SQL value is the whole batch exactly as the server received it, with its carriage
        // returns.
        EXPECT_EQ(valores[4], recibidas[lote]);
        EXPECT_EQ(valores[6], QStringLiteral("ANA"));
        // Without a display the operator's box goes to standard error.
        EXPECT_TRUE(c.error.contains(QStringLiteral("Aviso al Operador!"))) << qPrintable(c.error);
        // trimmed drops the trailing CRLF, so the match on standard error does not depend on how
        // the notice ends its line.
        EXPECT_TRUE(c.error.contains(textoError.trimmed())) << qPrintable(c.error);
    }
}

// A server that refuses the session: status 3, one line naming the server, the
// database, the driver and the server's reason, in standard error and RIZUD.LOG;
// never the password; nothing sent after the refusal.
TEST_F(ProgramaSqlServer, UnaSesionRechazadaTerminaConTresYLaCausa)
{
    // The field escucha false means the run targets a closed port instead of the scripted server.
    // causa is the fragment the error line and the log must contain.
    struct Caso {
        const char* nombre;
        QJsonObject guion;
        bool escucha;
        QString causa;
    };
    // The EMPRESA login expects the password "otra", but the run sends EMPRESA, so the login is
    // refused.
    const QJsonObject sinClave{
        {QStringLiteral("logins"), QJsonObject{{QStringLiteral("EMPRESA"), QStringLiteral("otra")}}},
        {QStringLiteral("databases"), QJsonArray{QStringLiteral("EMPRESA")}}};
    // The login succeeds but the server lists only OTRA, so opening EMPRESA fails after the login.
    const QJsonObject sinBase{
        {QStringLiteral("logins"), QJsonObject{{QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA")}}},
        {QStringLiteral("databases"), QJsonArray{QStringLiteral("OTRA")}}};
    for (const Caso& caso :
         {Caso{"ingreso rechazado", sinClave, true, QStringLiteral("Login failed for user 'EMPRESA'.")},
          Caso{"base inexistente", sinBase, true,
               QStringLiteral("Cannot open database \"EMPRESA\" requested by the login.")},
          Caso{"servidor que no escucha", sinBase, false, QStringLiteral("[FreeTDS]")}}) {
        SCOPED_TRACE(caso.nombre);
        // Removing the log makes the one-line count below apply to this case alone.
        QFile::remove(dir.path() + QStringLiteral("/RIZUD.LOG"));
        ServidorTds tds(caso.guion);
        PuertoCerrado cerrado;
        // The host and the closed port are joined with a comma in the launch line's @Server value.
        const QString servidor = caso.escucha ? tds.servidor() : QStringLiteral("127.0.0.1,%1").arg(cerrado.puerto());
        QElapsedTimer reloj;
        reloj.start();
        const Corrida c = correrEn(servidor, nullptr, QStringLiteral("ANA"), QStringLiteral("EMPRESA"));
        // Under 30 s, well within the 90 s run limit, so a refusal or a closed port ends promptly
        // instead of waiting out long timeouts.
        EXPECT_LT(reloj.elapsed(), 30000);
        EXPECT_EQ(c.estado, 3) << qPrintable(c.error);
        // Empty pieces are skipped, so a trailing newline does not count as a second line.
        const QStringList lineas = c.error.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lineas.size(), 1) << qPrintable(c.error);
        for (const QString& parte :
             {QStringLiteral("No se pudo abrir la base de datos"), servidor, QStringLiteral("base de datos: EMPRESA"),
              QStringLiteral("driver: FreeTDS"), caso.causa}) {
            EXPECT_TRUE(lineas[0].contains(parte)) << qPrintable(parte) << " en: " << qPrintable(lineas[0]);
        }
        const QByteArray log = registroErrores();
        EXPECT_EQ(log.count("\r\n"), 1) << log.constData();
        EXPECT_TRUE(QString::fromLatin1(log).contains(caso.causa)) << log.constData();
        // Neither standard error nor the log may carry the text "Pwd", so no connection string
        // with its password key is shown.
        EXPECT_FALSE(c.error.contains(QStringLiteral("Pwd")) || log.contains("Pwd"));
        // Nothing is sent after a refused session or database. For the closed port, nothing
        // reaches the scripted server at all.
        EXPECT_TRUE(tds.peticiones().isEmpty()) << qPrintable(tds.peticiones().join(u'\n'));
    }
}

// The recording cut short: the connection lost, an answer that never comes, a
// deadlock victim, a refused lock. Status 1 with the cause, the transaction
// rolled back while the connection lives, nothing committed after today's row
// was read, no hang.
TEST_F(ProgramaSqlServer, UnaGrabacionInterrumpidaNoDejaNadaNiCuelga)
{
    // The command time-out is 2 s (the statistics database's TimeOut), the lock's wait half of it.
    const QString bloqueo = SentenciaBloqueo.section(QStringLiteral("@LockTimeout = "), 0, 0) +
                            QStringLiteral("@LockTimeout = 1000") +
                            SentenciaBloqueo.section(QStringLiteral("@LockTimeout = 15000"), 1);
    // This rule matches the procedure call by name, not by text, and answers with a deadlock.
    const QJsonObject llamadaInterbloqueada{{QStringLiteral("rpc"), QStringLiteral("sp_grabarCotizacion")},
                                            {QStringLiteral("answer"), json(R"j([{"deadlock": true}])j")}};
    struct Caso {
        const char* nombre;
        QJsonArray reglas;
        QString causa;
        // An ATTENTION request must come between today's read and the rollback.
        bool cancelada;  // an attention request before the rollback
        bool deshecha;   // the rollback sent (the connection still lives)
        bool llamada;    // the procedure was called
    };
    const QString hoy = SentenciaHoy;
    // The call answers a row count of zero and return status -1, with no error message.
    const QJsonObject llamadaDeshecha{{QStringLiteral("rpc"), QStringLiteral("sp_grabarCotizacion")},
                                      {QStringLiteral("answer"), json(R"j([{"count": 0}])j")},
                                      {QStringLiteral("status"), -1}};
    // Today's latest row holds the service's prices: the run only stamps it.
    const QByteArray mismaFila = QStringLiteral(R"j([{"columns": %1, "rows": [
        [8, "2026-12-13T09:00:00", "1060.5", "1234.5", "190.25", "0", null]]}])j")
                                     .arg(QLatin1String(ColumnasCotizacion))
                                     .toUtf8();
    // The stamp for row 8. Here it answers zero changed rows, which the run must treat as a
    // failure.
    const QString sello = QStringLiteral("UPDATE TA_COTIZACION SET FH_VERIFICACION='2026-12-13T10:30:00' WHERE ID=8");
    for (const Caso& caso : {
             // Today's first row arrives whole (it is all the recording reads), then
             // the connection is gone: the next statement finds it so.
             Caso{"conexión caída",
                  {exacta(hoy, QStringLiteral(R"j([{"columns": %1, "rows": [
                       [8, "2026-12-13T09:00:00", "1000", "1200", "180", "0", null],
                       [7, "2026-12-13T08:00:00", "990", "1190", "179", "0", null]], "close": true}])j")
                                   .arg(QLatin1String(ColumnasCotizacion))
                                   .toUtf8()
                                   .constData())},
                  QStringLiteral("Communication link failure"),
                  false,
                  false,
                  false},
             Caso{"respuesta detenida",
                  {exacta(hoy, R"j([{"stall": true}])j")},
                  QStringLiteral("Timeout expired"),
                  true,
                  true,
                  false},
             Caso{"víctima de un interbloqueo",
                  {llamadaInterbloqueada},
                  QStringLiteral("deadlocked"),
                  false,
                  true,
                  true},
             // A procedure that rolls back and returns -1 without raising an error.
             Caso{"procedimiento que devuelve -1",
                  {llamadaDeshecha},
                  QStringLiteral("sp_grabarCotizacion devolvió el estado -1 sin un mensaje de error: la cotización "
                                 "no se grabó."),
                  false,
                  true,
                  true},
             Caso{"sello que no encuentra la fila",
                  {exacta(hoy, mismaFila.constData()), exacta(SentenciaUltima, mismaFila.constData()),
                   exacta(sello, R"j([{"count": 0}])j")},
                  QStringLiteral("cambió 0 filas en lugar de una; no se grabó nada."),
                  false,
                  true,
                  false},
             Caso{"bloqueo rechazado",
                  {exacta(bloqueo, R"j([{"messages": [{"number": 50000, "class": 16, "state": 1, "line": 4,
                     "message": "No se pudo obtener el bloqueo de la grabación de cotizaciones (-1)."}]}])j")},
                  QStringLiteral("No se pudo obtener el bloqueo de la grabación de cotizaciones (-1)."),
                  false,
                  true,
                  false},
         }) {
        SCOPED_TRACE(caso.nombre);
        QFile::remove(dir.path() + QStringLiteral("/RIZUD.LOG"));
        ServidorHttps web(servicio());
        // The case's rules come first in the array. The TimeOut answer and the 1000 ms lock rule
        // are appended to every case.
        QJsonArray reglas = caso.reglas;
        // The text must equal the TimeOut query sent at start-up. Its answer "2" sets the 2 s
        // command time-out, which is what lets the stalled answer fail within the limit below.
        reglas.append(exacta(
            QStringLiteral("SELECT VALOR, valoraux FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'TimeOut'"),
            R"j([{"columns": [["VALOR", "varchar(250)"], ["valoraux", "varchar(250)"]], "rows": [["2", null]]}])j"));
        // A case that scripts its own answer for this lock statement puts it earlier in the array,
        // as "bloqueo rechazado" does.
        reglas.append(exacta(bloqueo, "[{}]"));
        ServidorTds tds(guionEmpresa(claveCifrada, reglas));
        QElapsedTimer reloj;
        reloj.start();
        const Corrida c = correr(tds, &web);
        // Under 40 s, far below the 90 s run limit, so a stalled answer or lost connection ends
        // through the time-out rather than the run limit.
        EXPECT_LT(reloj.elapsed(), 40000);
        EXPECT_EQ(c.estado, 1) << qPrintable(c.error);
        EXPECT_TRUE(c.error.contains(caso.causa)) << qPrintable(c.error);
        // No success line is printed when the recording fails.
        EXPECT_TRUE(c.salida.isEmpty()) << qPrintable(c.salida);
        EXPECT_TRUE(QString::fromLatin1(registroErrores()).contains(caso.causa)) << registroErrores().constData();
        EXPECT_TRUE(tds.entradas(QStringLiteral("unmatched")).isEmpty());
        const QStringList recibidas = tds.peticiones();
        // The recording lock is found only if the program asked for 1000 ms, half the 2 s
        // time-out. The slice from there holds everything sent during the recording.
        const qsizetype inicio = recibidas.indexOf(bloqueo);
        ASSERT_GE(inicio, 0) << qPrintable(recibidas.join(u'\n'));
        const QStringList grabacion = recibidas.mid(inicio);
        // No commit is sent at any point in the recording, whatever the failure.
        EXPECT_FALSE(grabacion.contains(QStringLiteral("COMMIT TRANSACTION"))) << qPrintable(grabacion.join(u'\n'));
        EXPECT_EQ(grabacion.join(u'\n').contains(QStringLiteral("RPC sp_grabarCotizacion")), caso.llamada);
        const QString deshacer = QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION");
        // The rollback is conditional on an open transaction. It is expected only while the
        // connection lives, so it is absent in the lost-connection case.
        EXPECT_EQ(grabacion.contains(deshacer), caso.deshecha) << qPrintable(grabacion.join(u'\n'));
        if (caso.cancelada) { EXPECT_TRUE(enOrden(grabacion, {hoy, QStringLiteral("ATTENTION"), deshacer})); }
    }
}

// The encryption that CifradoSqlServer asks of the server, through the program,
// against a server that, as SQL Server, always holds a certificate: under
// "obligatorio" (the default) a server whose certificate does not chain to
// ArchivoCASqlServer (or the system's store) or does not name it never receives
// the login and its password, and the message names the setting; SQL Server's own
// self-signed certificate fails even when ArchivoCASqlServer holds it, and the
// message says what works instead; "sin-verificar" accepts any certificate but
// still encrypts; "no" sends the login as the server chooses.
TEST_F(ProgramaSqlServer, ElCifradoDelAjusteSeExigeAntesDelIngreso)
{
    struct Caso {
        const char* nombre;
        // An empty value is passed as an empty variable, which replaces correrEn's "no" and leaves
        // the program's default.
        const char* cifrado;    // empty: the default
        const char* respuesta;  // the script's "encryption": "off" or "required"
        bool conCertificado;    // one of the tests' CA for 127.0.0.1; else SQL Server's self-signed one
        // propio, ajeno and servidor select the file set below. An empty value sets no file,
        // leaving the system's store.
        const char* archivoCA;  // "propio", "ajeno", "servidor" (its own certificate) or "" (the system's store)
        bool recibeIngreso;
        bool ingresoCifrado;
    };
    // Each row gives the setting, the script's encryption answer and the certificate kind. It also
    // gives whether the login reaches the server and whether it arrives encrypted. A login that
    // never arrives is never encrypted.
    const Caso casos[] = {
        {"obligatorio, certificado de su CA", "", "off", true, "propio", true, true},
        {"obligatorio, servidor que exige cifrado", "obligatorio", "required", true, "propio", true, true},
        {"obligatorio, certificado de otra CA", "obligatorio", "off", true, "ajeno", false, false},
        {"obligatorio, certificado fuera del almacén del sistema", "obligatorio", "off", true, "", false, false},
        {"obligatorio, certificado autofirmado de SQL Server en ArchivoCASqlServer", "", "off", false, "servidor",
         false, false},
        {"sin-verificar, certificado autofirmado de SQL Server", "sin-verificar", "off", false, "", true, true},
        {"no, servidor que no exige cifrado", "no", "off", false, "", true, false},
        {"no, servidor que exige cifrado", "no", "required", false, "", false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServidorTds tds(
            QJsonObject{{QStringLiteral("logins"), QJsonObject{{QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA")}}},
                        {QStringLiteral("databases"), QJsonArray{QStringLiteral("EMPRESA")}},
                        {QStringLiteral("encryption"), QLatin1String(c.respuesta)}},
            c.conCertificado);
        std::map<QString, QString> variables{{QStringLiteral("COTIZACION_CIFRADOSQLSERVER"), QLatin1String(c.cifrado)}};
        const QLatin1String archivoCA(c.archivoCA);
        if (archivoCA == QLatin1String("propio")) {
            variables[QStringLiteral("COTIZACION_ARCHIVOCASQLSERVER")] = tds.archivoCA();
        } else if (archivoCA == QLatin1String("ajeno")) {
            variables[QStringLiteral("COTIZACION_ARCHIVOCASQLSERVER")] = tds.archivoCAAjeno();
        } else if (archivoCA == QLatin1String("servidor")) {
            variables[QStringLiteral("COTIZACION_ARCHIVOCASQLSERVER")] = tds.archivoCertificado();
        }
        ServidorHttps web(servicio());
        const Corrida r = correrEn(tds.servidor(), &web, QStringLiteral("ANA"), QStringLiteral("EMPRESA"), variables);
        const QJsonArray ingresos = tds.entradas(QStringLiteral("login"));
        // The first expectation prints the run's error, so a refusal that should not have happened
        // shows its cause.
        EXPECT_EQ(ingresos.isEmpty(), !c.recibeIngreso) << qPrintable(r.error);
        if (!ingresos.isEmpty()) {
            EXPECT_EQ(ingresos.first().toObject()[QStringLiteral("encrypted")].toBool(), c.ingresoCifrado);
        }
        // Whenever the login is withheld, the run ends with status 3 and names the setting to
        // change.
        if (!c.recibeIngreso) {
            EXPECT_EQ(r.estado, 3) << qPrintable(r.error);
            EXPECT_TRUE(r.error.contains(QStringLiteral("CifradoSqlServer="))) << qPrintable(r.error);
            // Under obligatorio: what works with SQL Server's own certificate, never
            // ArchivoCASqlServer alone.
            const bool obligatorio = QLatin1String(c.cifrado) != QLatin1String("no");
            EXPECT_EQ(r.error.contains(QStringLiteral("certificado emitido para el nombre con que se lo escribe")),
                      obligatorio)
                << qPrintable(r.error);
            EXPECT_EQ(r.error.contains(QStringLiteral("CifradoSqlServer=sin-verificar, que cifra pero no protege")),
                      obligatorio)
                << qPrintable(r.error);
            // Checking the certificate through FreeTDS changes the environment, which no
            // other thread may read meanwhile: such a run asks for the prices only after
            // its start-up, so a start-up that fails asked for none.
            const QLatin1String cifrado(c.cifrado);
            // Only the default and "obligatorio" are checked here. A "no" case that is refused has
            // no such expectation.
            if (cifrado.isEmpty() || cifrado == QLatin1String("obligatorio")) {
                EXPECT_EQ(web.estadisticas().peticiones, 0);
            }
        }
        if (QLatin1String(c.cifrado) != QLatin1String("no")) {
            // The client asked for encryption in its pre-login (ENCRYPT_ON).
            const QJsonArray prelogin = tds.entradas(QStringLiteral("prelogin"));
            ASSERT_FALSE(prelogin.isEmpty());
            // Every setting other than "no" announces a client encryption value of 1 in the
            // pre-login, including "sin-verificar".
            EXPECT_EQ(prelogin.first().toObject().value(QStringLiteral("client_encryption")).toInt(), 1);
        }
    }
}

// A Spanish login (its default language Español, DATEFORMAT dmy) on a server whose
// procedure takes its date as a datetime: the session keeps the login's language
// (FreeTDS asks for none), and every date the program writes reads the same
// under it: the procedure's ISO 8601 date and the stamp's literal.
TEST_F(ProgramaSqlServer, UnLoginEnEspanolGrabaYSellaConFechasQueSeLeenIgual)
{
    const QByteArray mismaFila = QStringLiteral(R"j([{"columns": %1, "rows": [
        [8, "2026-12-13T09:00:00", "1060.5", "1234.5", "190.25", "0", null]]}])j")
                                     .arg(QLatin1String(ColumnasCotizacion))
                                     .toUtf8();
    const QString sello = QStringLiteral("UPDATE TA_COTIZACION SET FH_VERIFICACION='2026-12-13T10:30:00' WHERE ID=8");
    // Two passes. The first records through the procedure on the default script. The second
    // scripts today's row with the service's prices, so only the stamp is written.
    for (const bool sellar : {false, true}) {
        SCOPED_TRACE(sellar ? "sello" : "grabación");
        ServidorHttps web(servicio());
        QJsonArray primero;
        if (sellar) {
            primero = {exacta(SentenciaHoy, mismaFila.constData()), exacta(SentenciaUltima, mismaFila.constData()),
                       exacta(sello, R"j([{"count": 1}])j")};
        }
        QJsonObject guion = guionEmpresa(claveCifrada, primero);
        // The login EMPRESA gets Español as its default language, so the session starts under it
        // unless the client asks for another.
        guion[QStringLiteral("languages")] = QJsonObject{{QStringLiteral("EMPRESA"), QStringLiteral("Español")}};
        QJsonObject procedimientos = guion[QStringLiteral("procedures")].toObject();
        // The procedure's parameters are redeclared with @Fecha as datetime, so the date the
        // program sends is read under the session's DATEFORMAT.
        procedimientos[QStringLiteral("sp_grabarCotizacion")] =
            json(R"j([["@Fecha", "datetime"], ["@Moneda2", "money"], ["@Moneda3", "money"], ["@Moneda4", "money"],
                      ["@Moneda5", "money"]])j");
        guion[QStringLiteral("procedures")] = procedimientos;
        ServidorTds tds(guion);
        const Corrida c = correr(tds, &web);
        EXPECT_EQ(c.estado, 0) << qPrintable(c.error);
        EXPECT_TRUE(c.salida.contains(sellar ? QStringLiteral("sin cambios") : QStringLiteral("Cotización grabada")))
            << qPrintable(c.salida);
        // The scripted server records under "refused" whatever it would not accept. Empty means
        // the date of the call and the stamp's literal both read correctly under Español.
        EXPECT_TRUE(tds.entradas(QStringLiteral("refused")).isEmpty())
            << QJsonDocument(tds.entradas(QStringLiteral("refused"))).toJson().constData();
        EXPECT_TRUE(tds.entradas(QStringLiteral("unmatched")).isEmpty())
            << QJsonDocument(tds.entradas(QStringLiteral("unmatched"))).toJson().constData();
        for (const auto& v : tds.entradas(QStringLiteral("login"))) {
            const QJsonObject o = v.toObject();
            // The login packet asks for no language, so the login's default stays in force for the
            // session.
            EXPECT_EQ(o[QStringLiteral("language")].toString(), QString());
            EXPECT_EQ(o[QStringLiteral("app")].toString(), QStringLiteral("CotizacionAuto"));
        }
        // Only the first login is checked for the session language, since it is the one with the
        // Español default.
        EXPECT_EQ(tds.entradas(QStringLiteral("login")).first().toObject()[QStringLiteral("session_language")],
                  QStringLiteral("Español"));
    }
}

// --verificar-servidor against the scripted server: one line per check, OK or
// AVISO, status 0 only when every line is OK (7 otherwise), and nothing written:
// no access-log row, no lock, no procedure, no line in RIZUD.LOG.
TEST_F(ProgramaSqlServer, LaVerificacionDelServidorDiceQueRevisarSinEscribirNada)
{
    // Columns matching what the program writes: varchar dates in AUX_ERR and Control_Acceso, and
    // money prices.
    const char* const columnasReferencia = R"j([["AUX_ERR", "fecha", "varchar"], ["Control_Acceso", "Ingreso",
        "varchar"], ["TA_COTIZACION", "id", "int"], ["TA_COTIZACION", "FECHA_HORA", "datetime"], ["TA_COTIZACION",
        "Moneda2", "money"], ["TA_COTIZACION", "Moneda3", "money"], ["TA_COTIZACION", "Moneda4", "money"],
        ["TA_COTIZACION", "Moneda5", "money"], ["TA_COTIZACION", "FH_VERIFICACION", "datetime"],
        ["V_MV_CPTEACCIONES", "FECHAHORA", "varchar"]])j";
    // Dates as datetime in AUX_ERR and Control_Acceso. Under a dmy login these produce the two
    // warnings of the Spanish case.
    const char* const columnasFecha = R"j([["AUX_ERR", "fecha", "datetime"], ["Control_Acceso", "Ingreso",
        "datetime"], ["TA_COTIZACION", "FECHA_HORA", "datetime"], ["TA_COTIZACION", "Moneda2", "money"],
        ["TA_COTIZACION", "Moneda3", "money"], ["TA_COTIZACION", "Moneda4", "money"], ["TA_COTIZACION", "Moneda5",
        "money"], ["TA_COTIZACION", "FH_VERIFICACION", "datetime"], ["V_MV_CPTEACCIONES", "FECHAHORA", "varchar"]])j";
    const char* const parametrosReferencia =
        R"j([["@Fecha", "varchar"], ["@Moneda2", "money"], ["@Moneda3", "money"], ["@Moneda4", "money"],
            ["@Moneda5", "money"]])j";
    // @Fecha is datetime and there are only three prices, under other names. Positional sending no
    // longer fits them.
    const char* const parametrosOtros =
        R"j([["@Fecha", "datetime"], ["@Dolar", "money"], ["@Euro", "money"], ["@Real", "money"]])j";
    // Every case but one answers with the current time. The late-clock case uses ten minutes
    // earlier (addSecs(-600)).
    const QDateTime ahora = QDateTime::currentDateTime();
    struct Caso {
        const char* nombre;
        const char* idioma;  // the login's default language
        const char* intercalacion;
        const char* columnas;
        const char* parametros;
        QDateTime reloj;
        int estado;
        // Each entry is a fragment one AVISO line must contain. The count of entries must equal
        // the count of AVISO lines.
        QStringList avisos;  // one part of each AVISO line
    };
    for (const Caso& caso : {
             Caso{"servidor compatible",
                  "us_english",
                  "Modern_Spanish_CI_AS",
                  columnasReferencia,
                  parametrosReferencia,
                  ahora,
                  0,
                  {}},
             Caso{"login en español con columnas de fecha",
                  "Español",
                  "Modern_Spanish_CI_AS",
                  columnasFecha,
                  parametrosReferencia,
                  ahora,
                  7,
                  {QStringLiteral("AUX_ERR: fecha es datetime, pero el programa escribe ahí el texto dd/mm/yy hh:mm de "
                                  "la suite, que una columna de fecha lee según el DATEFORMAT de la sesión (dmy "
                                  "ahora)"),
                   QStringLiteral("Control_Acceso: Ingreso es datetime")}},
             Caso{"procedimiento con otros parámetros",
                  "us_english",
                  "Modern_Spanish_CI_AS",
                  columnasReferencia,
                  parametrosOtros,
                  ahora,
                  7,
                  {QStringLiteral("sp_grabarCotizacion: sus parámetros (@Fecha datetime, @Dolar money, @Euro money, "
                                  "@Real money) no son los que el programa envía por posición")}},
             Caso{"intercalación que distingue mayúsculas",
                  "us_english",
                  "Modern_Spanish_CS_AS",
                  columnasReferencia,
                  parametrosReferencia,
                  ahora,
                  7,
                  {QStringLiteral("intercalación: Modern_Spanish_CS_AS: distingue mayúsculas")}},
             Caso{"reloj del servidor atrasado",
                  "us_english",
                  "Modern_Spanish_CI_AS",
                  columnasReferencia,
                  parametrosReferencia,
                  ahora.addSecs(-600),
                  7,
                  {QStringLiteral("reloj: el del servidor marca")}},
         }) {
        SCOPED_TRACE(caso.nombre);
        QFile::remove(dir.path() + QStringLiteral("/RIZUD.LOG"));
        // Wraps patron, so each rule below is written as a regular expression plus a JSON answer
        // built with QString::arg.
        const auto regla = [](const char* expresion, const QString& respuesta) {
            return patron(QLatin1String(expresion), respuesta.toUtf8().constData());
        };
        const QJsonArray reglas = {
            regla(R"(SELECT CAST\(SERVERPROPERTY\('ProductVersion'\).*)",
                  QStringLiteral(R"j([{"columns": [["version", "nvarchar(128)"], ["edicion", "nvarchar(128)"]],
                     "rows": [["16.0.4135.4", "Standard Edition (64-bit)"]]}])j")),
            regla(R"(SELECT @@LANGUAGE AS idioma.*)",
                  QStringLiteral(R"j([{"columns": [["idioma", "nvarchar(128)"], ["formato_fecha", "nvarchar(3)"]],
                     "rows": [["$language", "$dateformat"]]}])j")),
            regla(R"(SELECT CAST\(DATABASEPROPERTYEX.*)",
                  QStringLiteral(R"j([{"columns": [["intercalacion", "nvarchar(128)"]], "rows": [["%1"]]}])j")
                      .arg(QLatin1String(caso.intercalacion))),
            regla(R"(SELECT encrypt_option AS cifrada.*)",
                  QStringLiteral(R"j([{"columns": [["cifrada", "nvarchar(40)"]], "rows": [["$encrypt_option"]]}])j")),
            regla(R"(SELECT TABLE_NAME AS tabla.*)",
                  QStringLiteral(R"j([{"columns": [["tabla", "nvarchar(128)"], ["columna", "nvarchar(128)"],
                     ["tipo", "nvarchar(128)"]], "rows": %1}])j")
                      .arg(QLatin1String(caso.columnas))),
            regla(R"(SELECT PARAMETER_NAME AS nombre.*)",
                  QStringLiteral(R"j([{"columns": [["nombre", "nvarchar(128)"], ["tipo", "nvarchar(128)"]],
                     "rows": %1}])j")
                      .arg(QLatin1String(caso.parametros))),
            regla(R"(SELECT HAS_PERMS_BY_NAME.*)",
                  QStringLiteral(R"j([{"columns": [["grabar", "int"], ["bloqueo", "int"]], "rows": [[1, 1]]}])j")),
            exacta(QStringLiteral("select  getDate() as fecha"),
                   QStringLiteral(R"j([{"columns": [["fecha", "datetime"]], "rows": [["%1"]]}])j")
                       .arg(caso.reloj.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")))
                       .toUtf8()
                       .constData()),
        };
        QJsonObject guion = guionEmpresa(claveCifrada, reglas);
        const QString idioma = QString::fromUtf8(caso.idioma);
        guion[QStringLiteral("languages")] = QJsonObject{{QStringLiteral("EMPRESA"), idioma}};
        // The second argument gives the server the tests' CA certificate. With obligatorio and
        // that CA file, verification succeeds and the encryption line is OK in every case.
        ServidorTds tds(guion, true);
        const Corrida c =
            verificar(tds, {{QStringLiteral("COTIZACION_CIFRADOSQLSERVER"), QStringLiteral("obligatorio")},
                            {QStringLiteral("COTIZACION_ARCHIVOCASQLSERVER"), tds.archivoCA()}});
        EXPECT_EQ(c.estado, caso.estado) << qPrintable(c.salida + c.error);
        const QStringList lineas = c.salida.split(u'\n', Qt::SkipEmptyParts);
        // The check always prints exactly 11 lines, OK or AVISO, whatever the server answers. Only
        // the status and the AVISO lines change.
        ASSERT_EQ(lineas.size(), 11) << qPrintable(c.salida + c.error);
        QStringList avisos;
        for (const QString& l : lineas) {
            EXPECT_TRUE(l.startsWith(QStringLiteral("OK     ")) || l.startsWith(QStringLiteral("AVISO  ")))
                << qPrintable(l);
            if (l.startsWith(QStringLiteral("AVISO  "))) { avisos << l; }
        }
        EXPECT_EQ(avisos.size(), caso.avisos.size()) << qPrintable(c.salida);
        for (const QString& parte : caso.avisos) {
            EXPECT_TRUE(avisos.join(u'\n').contains(parte)) << qPrintable(parte) << "\n" << qPrintable(c.salida);
        }
        // The DATEFORMAT is dmy for Español and mdy for us_english. The line must name both the
        // language and its format.
        EXPECT_TRUE(c.salida.contains(
            QStringLiteral("idioma: %1, DATEFORMAT %2")
                .arg(idioma, idioma == QStringLiteral("Español") ? QStringLiteral("dmy") : QStringLiteral("mdy"))))
            << qPrintable(c.salida);
        EXPECT_TRUE(c.salida.contains(QStringLiteral("OK     cifrado: cifrada, certificado verificado")))
            << qPrintable(c.salida);
        // Nothing written.
        const QString recibidas = tds.peticiones().join(u'\n');
        // None of the write statements, the transaction or the procedure call may appear in what
        // the check sent.
        for (const char* escritura : {"INSERT INTO", "UPDATE ", "BEGIN TRANSACTION", "RPC sp_grabarCotizacion"}) {
            EXPECT_FALSE(recibidas.contains(QLatin1String(escritura))) << escritura;
        }
        EXPECT_TRUE(tds.entradas(QStringLiteral("unmatched")).isEmpty())
            << QJsonDocument(tds.entradas(QStringLiteral("unmatched"))).toJson().constData();
        // The log was removed before the run, so any content here would be something the check
        // itself wrote.
        EXPECT_TRUE(registroErrores().isEmpty()) << registroErrores().constData();
    }
}
