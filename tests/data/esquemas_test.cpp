// The two schema scripts: the same objects in both, and a SQL Server script that
// only creates what is missing (it runs on company databases that hold the
// suite's own procedure and views).
#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {

QString leerScript(const char* nombre)
{
    QFile f(QStringLiteral(COTIZACION_SOURCE_DIR "/db/") + QLatin1String(nombre));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nombre;
    QString texto = QString::fromUtf8(f.readAll());
    texto.remove(QRegularExpression(QStringLiteral("--[^\n]*")));  // comments
    return texto;
}

// Names created by "CREATE <kind> [IF NOT EXISTS] [dbo.]name", in lower case.
QSet<QString> creados(const QString& script, const QString& clase)
{
    const QRegularExpression re(
        QStringLiteral(R"(\bCREATE\s+(?:UNIQUE\s+)?%1\s+(?:IF\s+NOT\s+EXISTS\s+)?(?:dbo\.)?\[?(\w+))").arg(clase),
        QRegularExpression::CaseInsensitiveOption);
    QSet<QString> nombres;
    for (auto it = re.globalMatch(script); it.hasNext();) { nombres.insert(it.next().captured(1).toLower()); }
    return nombres;
}

TEST(Esquemas, AmbosScriptsDeclaranLosMismosObjetos)
{
    const QString sqlite = leerScript("sqlite_schema.sql");
    const QString sqlServer = leerScript("sqlserver_schema.sql");
    EXPECT_EQ(creados(sqlite, QStringLiteral("TABLE")), creados(sqlServer, QStringLiteral("TABLE")));
    EXPECT_EQ(creados(sqlite, QStringLiteral("INDEX")), creados(sqlServer, QStringLiteral("INDEX")));
    // The embedded database models the procedure as a view with a trigger.
    EXPECT_EQ(creados(sqlite, QStringLiteral("VIEW")),
              creados(sqlServer, QStringLiteral("VIEW")) + creados(sqlServer, QStringLiteral("PROCEDURE")));
    EXPECT_TRUE(creados(sqlServer, QStringLiteral("PROCEDURE")).contains(QStringLiteral("sp_grabarcotizacion")));
    EXPECT_FALSE(creados(sqlite, QStringLiteral("TABLE")).isEmpty());
}

TEST(Esquemas, ElScriptDeSqlServerSoloCreaLoQueFalta)
{
    const QString script = leerScript("sqlserver_schema.sql");
    // Nothing that changes or removes an existing object, nor syntax newer than 2012.
    for (const char* prohibido : {R"(\bALTER\b)", R"(\bDROP\b)", R"(\bOR\s+ALTER\b)", R"(\bTRUNCATE\b)",
                                  R"(\bDELETE\b)", R"(\bUPDATE\b)", R"(\bIF\s+EXISTS\b)"}) {
        EXPECT_FALSE(QRegularExpression(QLatin1String(prohibido), QRegularExpression::CaseInsensitiveOption)
                         .match(script)
                         .hasMatch())
            << prohibido;
    }
    // Each batch that creates an object first checks that the object is missing.
    int lotes = 0;
    for (const QString& lote :
         script.split(QRegularExpression(QStringLiteral(R"(^\s*GO\s*$)"), QRegularExpression::MultilineOption))) {
        const auto creacion =
            QRegularExpression(QStringLiteral(R"(\bCREATE\s+(TABLE|VIEW|PROCEDURE|INDEX)\s+(?:dbo\.)?(\w+))"),
                               QRegularExpression::CaseInsensitiveOption)
                .match(lote);
        if (!creacion.hasMatch()) { continue; }
        ++lotes;
        const QString nombre = creacion.captured(2);
        const QString antes = lote.left(creacion.capturedStart()).simplified();
        const bool esIndice = creacion.captured(1).compare(QStringLiteral("INDEX"), Qt::CaseInsensitive) == 0;
        const QString guarda =
            esIndice ? QStringLiteral("IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'%1'").arg(nombre)
                     : QStringLiteral("IF OBJECT_ID(N'dbo.%1'").arg(nombre);
        EXPECT_TRUE(antes.startsWith(guarda, Qt::CaseInsensitive)) << qPrintable(lote);
        EXPECT_TRUE(antes.contains(QStringLiteral("IS NULL")) || esIndice) << qPrintable(lote);
        // A procedure or a view must start its batch: behind IF it runs through EXEC.
        if (!esIndice && creacion.captured(1).compare(QStringLiteral("TABLE"), Qt::CaseInsensitive) != 0) {
            EXPECT_TRUE(antes.endsWith(QStringLiteral("EXEC(N'"))) << qPrintable(lote);
        }
    }
    EXPECT_EQ(lotes, 16);  // every object of the embedded schema
}

}  // namespace
