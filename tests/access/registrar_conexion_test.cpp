/*
 * Exercises ControlAcceso::Registrar from the boxes to the file. It checks whether the typed
 * connection is already listed, tries it against an embedded database made through the session,
 * appends it to BASES.TXT, starts a program named ODBC from the test folder and refreshes the
 * list. ExisteBaseDeDatos and the connection text textoConexionPrueba builds are checked too. A
 * shell script writes the arguments it receives to a file, so the started program's command line
 * can be inspected.
 */
#include "access/control_acceso.h"
#include "access/registro_bases.h"

#include "contexto_prueba.h"
#include "vista_prueba.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

class RegistrarConexionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Default boxes: server, database, user and password, with port 1433; each case overwrites
        // what it needs.
        escribirCajas(QStringLiteral("srv01"), QStringLiteral("Empresa"), QStringLiteral("ana"),
                      QStringLiteral("secreto"));
    }

    void escribirCajas(const QString& servidor, const QString& base, const QString& usuario, const QString& clave,
                       const QString& puerto = QStringLiteral("1433"))
    {
        vista.cajas = {{CajaAcceso::Servidor, servidor},
                       {CajaAcceso::BaseDatos, base},
                       {CajaAcceso::Usuario, usuario},
                       {CajaAcceso::Clave, clave},
                       {CajaAcceso::Puerto, puerto}};
    }
    QString ruta() const { return p.carpeta() + QStringLiteral("BASES.TXT"); }
    // Empty when the file cannot be opened, so a case can check that nothing was written.
    QByteArray registro() const
    {
        QFile f(ruta());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // An embedded database file made through the session, then closed.
    void crearBase(const QString& nombre)
    {
        // The connection is closed and the session's database name cleared: the file exists on
        // disk while each case starts unconnected and without a name.
        cSesionDatos& s = p.crearBase(nombre);
        ASSERT_TRUE(s.Conectado());
        s.conexion().cerrar();
        s.BaseDatos.clear();
    }
    // The suite's ODBC program stand-in: writes each argument on its own line.
    QString programaFalso(const char* nombre = "ODBC")
    {
        // The script writes to a .tmp file and renames it, so a reader waiting for argumentos.txt
        // never sees it half-written.
        const QString salida = p.carpeta() + QStringLiteral("argumentos.txt");
        QFile f(p.carpeta() + QLatin1String(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.tmp'\nmv '%1.tmp' '%1'\n")
                .arg(salida)
                .toUtf8());
        f.close();
        // Without the owner's execute bit the script could not be started as a program.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return salida;
    }
    // The detached program's record, once it has written it.
    static QByteArray esperarArchivo(const QString& ruta)
    {
        // The program runs detached, so this polls every 20 ms for up to 30 s; on timeout the
        // result is empty and the comparison fails.
        QDeadlineTimer limite(30000);
        while (!QFileInfo::exists(ruta) && !limite.hasExpired()) { QThread::msleep(20); }
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    ContextoPrueba p;
    VistaPrueba vista;
    ControlAcceso control{*p.ctx, vista};
};

TEST_F(RegistrarConexionTest, UnaConexionYaRegistradaNoSeGrabaOtraVez)
{
    QFile f(ruta());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The record's key is EMPRESA / SRV01, with port 1433 in its server field.
    f.write("EMPRESA / SRV01,Empresa,Empresa,x,srv01:1433\r\n");
    f.close();
    control.llenarlist();
    // The boxes differ from the record in blanks, port, letter case and login, yet the key still
    // comes out as EMPRESA / SRV01: upper case, trimmed, port dropped. One informational box
    // titled Atencion appears and the file is left as it was.
    escribirCajas(QStringLiteral(" srv01:2000 "), QStringLiteral("empresa"), QStringLiteral("otro"),
                  QStringLiteral("otra"));
    control.Registrar();
    ASSERT_EQ(p.operador->cajas.size(), 1u);
    EXPECT_EQ(p.operador->cajas[0].texto, QStringLiteral("La conexion que intenta registrar ya existe "));
    EXPECT_EQ(p.operador->cajas[0].titulo, QStringLiteral("Atencion"));
    EXPECT_EQ(p.operador->cajas[0].estilo, estilo::IconoInformacion);
    EXPECT_EQ(registro(), QByteArray("EMPRESA / SRV01,Empresa,Empresa,x,srv01:1433\r\n"));
}

TEST_F(RegistrarConexionTest, LaPruebaConElNombreDeLaBaseGrabaSinUsarLoEscrito)
{
    crearBase(QStringLiteral("EMPRESA"));
    // A record with the same key and no server does not count as registered.
    QFile f(ruta());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("EMPRESA /,Vieja,Vieja,x,\r\n");
    f.close();
    control.llenarlist();
    // Blank server, padded database, port 0: the key is "EMPRESA /", which the old record holds,
    // but without a server it is no match. The test logs in with the database's own name, so the
    // new line is EMPRESA / with EMPRESA as database and user and an empty server field; the typed
    // user and password appear nowhere, and the port falls back to 1433.
    escribirCajas(QStringLiteral("  "), QStringLiteral(" EMPRESA "), QStringLiteral(" ana "), QStringLiteral("secreto"),
                  QStringLiteral("0"));
    control.Registrar();
    // The test left the connection closed: closing it again (3704) is passed over.
    EXPECT_TRUE(p.operador->cajas.empty()) << p.operador->cajas[0].texto.toStdString();
    const QByteArray bytes = registro();
    // The file ends in CR LF, so splitting on LF gives the old record, the new one (ending in CR)
    // and an empty tail.
    const QList<QByteArray> lineas = bytes.split('\n');
    ASSERT_EQ(lineas.size(), 3);
    EXPECT_TRUE(lineas[1].startsWith("EMPRESA /,EMPRESA,EMPRESA,"));
    EXPECT_TRUE(lineas[1].endsWith(",\r"));
    EXPECT_FALSE(bytes.contains("ana"));
    EXPECT_FALSE(bytes.contains("secreto"));
    EXPECT_FALSE(p.ctx->sesion().Conectado());
    EXPECT_EQ(control.Puerto(), QStringLiteral("1433"));
    // The list was refreshed and its first entry copied.
    EXPECT_EQ(vista.lista.size(), 2);
    EXPECT_EQ(vista.texto(CajaAcceso::BaseDatos), QStringLiteral("Vieja"));
    EXPECT_EQ(vista.texto(CajaAcceso::Usuario), QString());
}

// Database names ignore letter case: the test with the database login (its name
// in upper case) finds the database typed in lower case and registers it, without
// touching the shared session or making a second file.
TEST_F(RegistrarConexionTest, LaPruebaEncuentraLaBaseAunqueDifieraEnMayusculas)
{
    crearBase(QStringLiteral("empresa"));
    // Only the database is typed, in lower case, with port 2000, which Puerto() must keep after
    // the run.
    escribirCajas(QString(), QStringLiteral("empresa"), QStringLiteral(" ana "), QStringLiteral("secreto"),
                  QStringLiteral("2000"));
    control.Registrar();
    EXPECT_TRUE(p.operador->cajas.empty());
    EXPECT_TRUE(registro().startsWith("EMPRESA /,empresa,empresa,"));
    EXPECT_TRUE(p.ctx->sesion().Usuario.isEmpty()) << "the typed user is not needed";
    EXPECT_FALSE(p.ctx->sesion().Conectado());
    EXPECT_EQ(control.Puerto(), QStringLiteral("2000"));
    EXPECT_FALSE(QFileInfo::exists(p.carpeta() + QStringLiteral("EMPRESA.sqlite")));
}

TEST_F(RegistrarConexionTest, SinConexionNoSeGrabaNiSeIniciaElPrograma)
{
    // The program is prepared here, so a file of arguments would show it had been started.
    const QString argumentos = programaFalso();
    escribirCajas(QStringLiteral("127.0.0.1"), QStringLiteral("EMPRESA"), QStringLiteral("ana"),
                  QStringLiteral("clave-secreta"));
    // A marker entry shows the list is not refilled when the connection fails.
    vista.lista = {QStringLiteral("sin cambios")};
    control.Registrar();
    ASSERT_EQ(p.operador->cajas.size(), 1u);
    // The typed server appears in the message; no file is written, the list is not filled and the
    // program never runs.
    EXPECT_EQ(p.operador->cajas[0].texto, QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR 127.0.0.1 VERIFIQUE EL "
                                                         "NOMBRE DE USUARIO Y PASSWORD INGRESADO"));
    EXPECT_EQ(p.operador->cajas[0].titulo, QStringLiteral("AVISO AL OPERADOR"));
    EXPECT_FALSE(QFileInfo::exists(ruta()));
    EXPECT_EQ(vista.llenados, 0);
    EXPECT_EQ(vista.lista, QStringList{QStringLiteral("sin cambios")});
    EXPECT_FALSE(QFileInfo::exists(argumentos));
}

TEST_F(RegistrarConexionTest, ElProgramaOdbcRecibeUnSoloArgumentoSinShell)
{
    const QString argumentos = programaFalso();
    // The name holds command substitution, backquotes and &&. The script must record exactly one
    // line, an empty Server= and the name verbatim after DB=, and the file the substitution would
    // create must not exist: the name reached the program as one argument with no shell parsing
    // it.
    const QString nombre = QStringLiteral("mi base $(touch pwned) `x` && echo");
    crearBase(nombre);
    p.ctx->sesion().BaseDatos = nombre;  // the program is told the session's database
    escribirCajas(QString(), nombre, QStringLiteral("ana"), QStringLiteral("secreto"));
    control.Registrar();
    EXPECT_TRUE(p.operador->cajas.empty());
    EXPECT_EQ(esperarArchivo(argumentos), (QStringLiteral("Server=;DB=") + nombre + QStringLiteral(";\n")).toUtf8());
    EXPECT_FALSE(QFileInfo::exists(p.carpeta() + QStringLiteral("pwned")));
}

TEST_F(RegistrarConexionTest, UnProgramaQueNoArrancaSeInformaUnaVezYSigue)
{
    crearBase(QStringLiteral("EMPRESA"));
    // A file named ODBC.exe whose bytes are not a program: starting it fails, one box with SoloOk
    // style is shown, and the steps after it still refresh the list with "EMPRESA /".
    QFile f(p.carpeta() + QStringLiteral("ODBC.exe"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("MZ not a program here");
    f.close();
    escribirCajas(QString(), QStringLiteral("EMPRESA"), QStringLiteral("ana"), QStringLiteral("secreto"));
    control.Registrar();
    ASSERT_EQ(p.operador->cajas.size(), 1u);
    EXPECT_TRUE(
        p.operador->cajas[0].texto.startsWith(QStringLiteral("SQL Server start failed.  \rSQL-DMO error:   5 ")));
    EXPECT_EQ(p.operador->cajas[0].estilo, estilo::SoloOk);
    EXPECT_EQ(vista.lista, QStringList{QStringLiteral("EMPRESA /")});
}

TEST_F(RegistrarConexionTest, UnPuertoQueNoEsNumeroSeInformaYSigueEnElPrograma)
{
    // A port of "abc" is not a number: one box carries error 13, nothing is written, and the list
    // refresh after the record step still runs.
    escribirCajas(QStringLiteral("srv01"), QStringLiteral("EMPRESA"), QStringLiteral("ana"), QStringLiteral("secreto"),
                  QStringLiteral("abc"));
    control.Registrar();
    ASSERT_EQ(p.operador->cajas.size(), 1u);
    EXPECT_TRUE(p.operador->cajas[0].texto.contains(QStringLiteral("SQL-DMO error:   13 ")));
    EXPECT_FALSE(QFileInfo::exists(ruta()));
    EXPECT_EQ(vista.llenados, 1);  // the steps after the record still ran
}

TEST_F(RegistrarConexionTest, ExisteBaseDeDatosNoCreaUnaBaseQueNoExiste)
{
    // A database that does not exist answers false and must leave no new file behind.
    EXPECT_FALSE(control.ExisteBaseDeDatos(QString(), QStringLiteral("NOEXISTE"), QStringLiteral("NOEXISTE"),
                                           QStringLiteral("NOEXISTE"), QStringLiteral("SQLOLEDB")));
    EXPECT_FALSE(QFileInfo::exists(p.carpeta() + QStringLiteral("NOEXISTE.sqlite")));
    crearBase(QStringLiteral("EXISTE"));
    // The session is open before the check, so the last line shows the check closes it.
    p.abrirBase();
    EXPECT_TRUE(control.ExisteBaseDeDatos(QString(), QStringLiteral("EXISTE"), QStringLiteral("EXISTE"),
                                          QStringLiteral("EXISTE"), QStringLiteral("SQLOLEDB")));
    EXPECT_FALSE(p.ctx->sesion().Conectado());  // an open session is closed by the test
}

TEST(textoConexionPrueba, ConservaLaFormaYNoDejaAgregarAtributos)
{
    // The text keeps its fixed form, including the space before the = after Database.
    EXPECT_EQ(textoConexionPrueba(QStringLiteral("srv01:1433"), QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA"),
                                  QStringLiteral("EMPRESA"), QStringLiteral("SQLOLEDB")),
              QStringLiteral("PROVIDER=SQLOLEDB;Server=srv01:1433;Database =EMPRESA;UId=EMPRESA;Pwd=EMPRESA;"));
    // Passed through cadenaOdbc, a server holding ";Database=master" and a password holding a
    // quote and a semicolon come out inside braces, so neither adds or overrides an attribute; the
    // port defaults to 1433.
    cSesionDatos s;
    const QString odbc = s.cadenaOdbc(textoConexionPrueba(QStringLiteral("srv01;Database=master"),
                                                          QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA"),
                                                          QStringLiteral("a\";b"), QStringLiteral("SQLOLEDB")));
    EXPECT_EQ(odbc, QStringLiteral("Driver={FreeTDS};Server={srv01;Database=master};Port=1433;Database=EMPRESA;"
                                   "Uid=EMPRESA;Pwd={a\";b};APP=CotizacionAuto;Language=;TDS_Version=7.4;ClientCharset="
                                   "UTF-8;Encryption=require"));
    // With no server, the text selects the Sqlite platform.
    EXPECT_EQ(s.plataformaPara(textoConexionPrueba(QString(), QStringLiteral("E"), QStringLiteral("E"),
                                                   QStringLiteral("E"), QStringLiteral("SQLOLEDB"))),
              PlataformaDatos::Sqlite);
}

}  // namespace
