// The start-up on SQL Server through FreeTDS, in this process with a scripted
// operator and access dialog: what the operator is shown, and what reaches the
// server, when the launch user fails, a dialog attempt fails (the audit row) and
// the access log's batch fails.
#include "contexto_prueba.h"
#include "dialogo_guionado.h"
#include "startup/iniciar_sistema.h"
#include "support/guion_empresa.h"
#include "support/servidor_tds.h"

#include <gtest/gtest.h>
#include <QJsonDocument>

namespace {

TEST(InicioSqlServer, ElDialogoLaAuditoriaYElAvisoDelAccesoFallido)
{
    ContextoPrueba p;
    Contexto& ctx = *p.ctx;
    // The script answers in the clear; encryption is tested on its own.
    ctx.aplicacion.CifradoSqlServer = CifradoSql::No;
    ctx.sesion().CifradoSqlServer = CifradoSql::No;
    const char* const duplicada =
        "Violation of PRIMARY KEY constraint 'PK_Control_Acceso'. Cannot insert duplicate "
        "key in object 'dbo.Control_Acceso'. The duplicate key value is (VM).";
    const QByteArray fallo = QStringLiteral(R"j([{"messages": [
        {"number": 2627, "class": 14, "state": 1, "line": 4, "message": "%1"},
        {"number": 3621, "class": 0, "state": 0, "line": 4, "message": "The statement has been terminated."}]}])j")
                                 .arg(QLatin1String(duplicada))
                                 .toUtf8();
    ServidorTds tds(guionEmpresa(
        ctx.utilidades().Encriptar(QStringLiteral("Secreto")),
        {patron(QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES .*"), R"j([{"count": 1}])j"),
         patron(QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT INTO Control_Acceso .*\r"), fallo.constData()),
         exacta(QStringLiteral("ROLLBACK TRANSACTION"), "[{}]"),
         exacta(QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) "),
                R"j([{"columns": [["Proceso", "varchar(50)"], ["fecha", "varchar(20)"], ["Error", "int"],
                    ["Descripcion", "varchar(250)"], ["SQL", "varchar(4000)"], ["PC", "varchar(50)"],
                    ["Usuario", "varchar(50)"]], "rows": []}])j"),
         patron(QStringLiteral("INSERT INTO AUX_ERR .*"), R"j([{"count": 1}])j")}));
    auto dialogo = std::make_shared<DialogoGuionado>();
    // A wrong password, then the right one in other letter case, on the same server and database.
    dialogo->respuestas = {
        RespuestaAcceso{{QStringLiteral("EMPRESA"), tds.servidor(), QStringLiteral("ANA"), QStringLiteral("otra")}},
        RespuestaAcceso{{QStringLiteral("EMPRESA"), tds.servidor(), QStringLiteral("ANA"), QStringLiteral("SECRETO")}}};
    ctx.usarDialogoAcceso(dialogo);
    QString cadena;
    IniciarSistema(ctx, false,
                   // An attended run: an unattended one never shows the dialog.
                   QStringLiteral("@Server=%1; @DbName=EMPRESA; @Usuario=ANA; @Password=mala;").arg(tds.servidor()),
                   cadena, 3);
    EXPECT_TRUE(ctx.sesion().Conectado());
    EXPECT_EQ(ctx.globales.UsuarioActual, QStringLiteral("ANA"));
    EXPECT_TRUE(tds.entradas(QStringLiteral("unmatched")).isEmpty())
        << QJsonDocument(tds.entradas(QStringLiteral("unmatched"))).toJson().constData();

    ASSERT_EQ(dialogo->mostrados.size(), 2u);
    EXPECT_EQ(dialogo->mostrados[0].servidor, tds.servidor());
    EXPECT_EQ(dialogo->mostrados[0].clave, QStringLiteral("mala"));
    const std::vector<QString> cajas = p.operador->textosCajas();
    ASSERT_EQ(cajas.size(), 3u);
    EXPECT_EQ(cajas[0],
              QStringLiteral("El usuario o clave en la base de datos es incorrecto!\r\nIntentelo nuevamente"));
    EXPECT_EQ(cajas[1], QStringLiteral("Usuario o Clave incorrecta"));
    EXPECT_EQ(cajas[2],
              QStringLiteral("2627 : [FreeTDS][SQL Server]") + QLatin1String(duplicada) + QStringLiteral("\r\n"));
    EXPECT_EQ(p.operador->cajas[2].titulo, QStringLiteral("Aviso al Operador!"));
    EXPECT_EQ(p.operador->cajas[2].estilo, 16);

    // One audit row for the failed dialog attempt; the
    // access row rolled back and recorded in AUX_ERR.
    const QStringList recibidas = tds.peticiones();
    QStringList auditoria;
    for (const QString& r : recibidas) {
        if (r.startsWith(QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES "))) { auditoria << r; }
    }
    ASSERT_EQ(auditoria.size(), 1) << qPrintable(recibidas.join(u'\n'));
    EXPECT_TRUE(auditoria[0].contains(QStringLiteral("'Intento de inicio de sesion fallido'")))
        << qPrintable(auditoria[0]);
    EXPECT_TRUE(auditoria[0].contains(QStringLiteral("'ANA'"))) << qPrintable(auditoria[0]);
    EXPECT_TRUE(enOrden(
        recibidas,
        {QStringLiteral(
             "SELECT * FROM TA_USUARIOS WHERE NOMBRE = 'ANA' AND (SISTEMA = 'rk204mx' OR SISTEMA = 'VELT') "),
         QStringLiteral(
             "SELECT * FROM TA_USUARIOS WHERE NOMBRE = 'ANA' AND (SISTEMA = 'rk204mx' OR SISTEMA = 'VELT') "),
         auditoria[0],
         QStringLiteral(
             "SELECT * FROM TA_USUARIOS WHERE NOMBRE = 'ANA' AND (SISTEMA = 'rk204mx' OR SISTEMA = 'VELT') "),
         QStringLiteral("ROLLBACK TRANSACTION"), QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) ")}));
    EXPECT_FALSE(recibidas.contains(QStringLiteral("COMMIT TRANSACTION")));
}

}  // namespace
