// The access log's row and the task lookup on the embedded database.
#include "startup/registrar_acceso.h"
#include "contexto_prueba.h"
#include "data/contexto.h"
#include "data/nombre_ejecutable.h"
#include "data/traduccion_sqlite.h"

#include <gtest/gtest.h>

// Lets gtest print QString values as quoted text in failure messages.
inline void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }

namespace {

// Each test gets an open embedded database and a fixed clock, so the Ingreso column is
// predictable. The clock's time is written as day/month/two-digit year and hours:minutes, with
// seconds dropped.
class RegistrarAccesoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.abrirBase();
        // Stops the test in SetUp if the database did not open, before any row is written.
        ASSERT_TRUE(p.ctx->sesion().Conectado());
        p.ctx->usarReloj(std::make_unique<RelojFijo>(QDateTime(QDate(2026, 12, 8), QTime(14, 5, 33))));
    }

    // Maquina, Usuario, Formulario, Tarea, Ingreso, NombreUsuario of every row.
    std::vector<std::vector<QString>> filas()
    {
        std::vector<std::vector<QString>> salida;
        auto rs =
            p.ctx->sesion().AbrirRecordset(QStringLiteral("SELECT * FROM Control_Acceso ORDER BY id"), nullptr, 0, 1);
        // The loop checks bof as well as eof, so an empty table yields no rows.
        for (; !rs->bof() && !rs->eof(); rs->moverSiguiente()) {
            std::vector<QString> f;
            for (const char* c : {"Maquina", "Usuario", "Formulario", "Tarea", "Ingreso", "NombreUsuario"}) {
                f.push_back(rs->campo(QLatin1String(c)).aTexto());
            }
            salida.push_back(f);
        }
        return salida;
    }

    // Matches the Maquina column, which holds the workstation name trimmed and upper-cased.
    QString pc() { return p.ctx->equipo().NombrePC().trimmed().toUpper(); }
    QString programa() { return nombreEjecutable().toUpper(); }

    ContextoPrueba p;
};

// With the session user equal to the database's login and no task, Formulario and Tarea both take
// the upper-cased program name, and UsuarioActual is set to that login.
TEST_F(RegistrarAccesoTest, ElUsuarioDeLaBaseSinTareaQuedaConElNombreDelPrograma)
{
    p.ctx->sesion().Usuario = QStringLiteral("COTIZACIONES");  // the login named after the database
    RegistrarAcceso(*p.ctx, QString());
    EXPECT_EQ(p.ctx->globales.UsuarioActual, QStringLiteral("COTIZACIONES"));
    const std::vector<std::vector<QString>> esperado = {
        {pc(), "COTIZACIONES", programa(), programa(), "08/12/26 14:05", "COTIZACIONES"}};
    EXPECT_EQ(filas(), esperado);
    EXPECT_TRUE(p.operador->cajas.empty());
    EXPECT_EQ(p.ctx->SentenciasSQL.size(), 3u) << "reset to one empty element, the insert, one empty element";
}

// The access row's insert names its columns in the suite's order, whatever the
// embedded database would accept.
TEST_F(RegistrarAccesoTest, ElInsertNombraLasColumnasEnSuOrden)
{
    // The translator sees each statement before it is rewritten for the embedded database, so the
    // captured text is what a server would receive.
    QStringList enviadas;
    p.ctx->sesion().conexion().establecerTraductor([&](const QString& sql) {
        enviadas << sql;
        return traducirParaSqlite(sql);
    });
    p.ctx->sesion().Usuario = QStringLiteral("COTIZACIONES");
    RegistrarAcceso(*p.ctx, QString());
    const QStringList inserts = enviadas.filter(QStringLiteral("Control_Acceso"), Qt::CaseInsensitive)
                                    .filter(QStringLiteral("INSERT"), Qt::CaseInsensitive);
    ASSERT_EQ(inserts.size(), 1) << qPrintable(enviadas.join(u'\n'));
    EXPECT_EQ(inserts[0],
              QStringLiteral("INSERT INTO Control_Acceso (Maquina,Usuario,Formulario,Tarea,Ingreso,NombreUsuario)"
                             " VALUES ('%1','COTIZACIONES','%2','%2','08/12/26 14:05','COTIZACIONES')")
                  .arg(pc(), programa()));
}

// Worked: "muñoz " becomes "MUÑOZ" in Usuario, while NombreUsuario keeps it as typed. Of the
// user's two tasks, only C1's Proceso contains the program name, so Tarea is C1's Nombre trimmed
// and upper-cased.
TEST_F(RegistrarAccesoTest, UnUsuarioConTareaQuedaConElNombreDeLaTareaYEnMayusculas)
{
    p.ctx->sesion().Usuario = QStringLiteral("COTIZACIONES");
    p.ejecutar(QStringLiteral("INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES ('C1', 'MENU\\") + programa() +
               QStringLiteral(".EXE', 'Cotización automática ')"));
    p.ejecutar(QStringLiteral("INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES ('C2', 'OTRO.EXE', 'Otra')"));
    p.ejecutar(QStringLiteral("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('MUÑOZ', 'c1')"));
    p.ejecutar(QStringLiteral("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('MUÑOZ', 'C2')"));
    p.ctx->globales.UsuarioActual = QStringLiteral("muñoz ");  // typed in lower case
    RegistrarAcceso(*p.ctx, QString());
    const std::vector<std::vector<QString>> esperado = {
        {pc(), "MUÑOZ", programa(), "COTIZACIÓN AUTOMÁTICA", "08/12/26 14:05", "muñoz "}};
    EXPECT_EQ(filas(), esperado);
}

TEST_F(RegistrarAccesoTest, OtroUsuarioSinTareaQuedaSinTareaYUnFormularioDadoSeUsa)
{
    p.ctx->sesion().Usuario = QStringLiteral("OTRO");
    p.ctx->globales.UsuarioActual = QStringLiteral("ana");
    RegistrarAcceso(*p.ctx, QStringLiteral("frmPrueba"));
    const std::vector<std::vector<QString>> esperado = {{pc(), "ANA", "FRMPRUEBA", "", "08/12/26 14:05", "ana"}};
    EXPECT_EQ(filas(), esperado);
}

// consultaTareaDelUsuario quotes the user with one trailing blank and puts the process between
// LIKE wildcards. RegistrarAcceso strips apostrophes, so "o'neil') OR ('1'='1" is stored as
// "ONEIL) OR (1=1" and as "oneil) OR (1=1".
TEST_F(RegistrarAccesoTest, LosApostrofesNoCambianLaConsultaYSeQuitanDeLaFila)
{
    p.ctx->sesion().Usuario = QStringLiteral("COTIZACIONES");
    p.ctx->globales.UsuarioActual = QStringLiteral("o'neil') OR ('1'='1");
    EXPECT_EQ(
        consultaTareaDelUsuario(p.ctx->sesion(), QStringLiteral("ana"), QStringLiteral("CotizacionAuto")),
        QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre  FROM TA_TAREAS  "
                       "with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave  WHERE "
                       "(TA_TAREAS.USUARIO = 'ana ') AND (TA_MENU.Proceso LIKE '%CotizacionAuto%')"));
    p.ejecutar(QStringLiteral("INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES ('C1', '") + programa() +
               QStringLiteral("', 'Ajena')"));
    // This task's menu row matches the program but belongs to another user, so the Tarea checked
    // below must fall back to the program name.
    p.ejecutar(QStringLiteral("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('X', 'C1')"));
    RegistrarAcceso(*p.ctx, QString());
    const auto f = filas();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0][1], QStringLiteral("ONEIL) OR (1=1"));
    EXPECT_EQ(f[0][3], programa()) << "no other user's task";
    EXPECT_EQ(f[0][5], QStringLiteral("oneil) OR (1=1"));
}

// Dropping both tables makes the access insert fail, yet the start-up goes on and the operator
// sees one box. The failed batch's text, starting with BEGIN TRANSACTION and three carriage
// returns, lands in AUX_ERR.
TEST_F(RegistrarAccesoTest, UnInsertQueFallaSeMuestraUnaVezYSeRegistraSinCortarElArranque)
{
    p.ctx->sesion().Usuario = QStringLiteral("COTIZACIONES");
    p.ejecutar(QStringLiteral("DROP TABLE Control_Acceso"));
    p.ejecutar(QStringLiteral("DROP TABLE TA_TAREAS"));
    EXPECT_NO_THROW(RegistrarAcceso(*p.ctx, QString()));
    ASSERT_EQ(p.operador->cajas.size(), 1u);
    EXPECT_EQ(p.operador->cajas[0].titulo, QStringLiteral("Aviso al Operador!"));
    EXPECT_TRUE(p.operador->cajas[0].texto.contains(QStringLiteral("Control_Acceso")))
        << p.operador->cajas[0].texto.toStdString();
    auto rs = p.ctx->sesion().AbrirRecordset(QStringLiteral("SELECT SQL FROM AUX_ERR"), nullptr, 0, 1);
    ASSERT_FALSE(rs->bof());
    EXPECT_TRUE(rs->campo(QStringLiteral("SQL"))
                    .texto.startsWith(QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT INTO Control_Acceso (")));
}

// Called with the suite's main program as the third argument, RegistrarAcceso writes no access
// row.
TEST_F(RegistrarAccesoTest, ElProgramaPrincipalDeLaSuiteNoRegistraNada)
{
    RegistrarAcceso(*p.ctx, QString(), QStringLiteral("rk204mx"));
    EXPECT_TRUE(filas().empty());
}

}  // namespace
