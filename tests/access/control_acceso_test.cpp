/*
 * Exercises ControlAcceso against a BASES.TXT in the test folder and a recording view. llenarlist
 * fills the list from the file and copies the selected record into the boxes; AsignarDatosBase and
 * DatosBase look a key up and copy its record, kept in encontrada(). Read errors reach the
 * operator as boxes whose titles name FormLoad or DatosBase, and the answers queued on the
 * operator drive the Abort, Retry and Ignore paths.
 */
#include "access/control_acceso.h"
#include "access/registro_bases.h"

#include "contexto_prueba.h"
#include "vista_prueba.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

namespace {

class ControlAccesoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The boxes start with known values so each case can tell which ones the control
        // overwrote, cleared or left alone.
        vista.cajas = {{CajaAcceso::Usuario, QStringLiteral("ana")},
                       {CajaAcceso::Clave, QStringLiteral("secreto")},
                       {CajaAcceso::BaseDatos, QStringLiteral("sin tocar")},
                       {CajaAcceso::Servidor, QStringLiteral("sin tocar")},
                       {CajaAcceso::Puerto, QStringLiteral("1433")}};
    }
    QString ruta() const { return p.carpeta() + QStringLiteral("BASES.TXT"); }
    // Passwords sit enciphered in the file; a record built with this helper deciphers back to the
    // given text.
    QString cifrada(const char* clave) { return p.ctx->utilidades().Encriptar(QString::fromUtf8(clave)); }
    void archivo(const QString& contenido)
    {
        QFile f(ruta());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Written as Latin-1 bytes to keep the file single-byte; the file is closed when f leaves
        // scope, before the control reads it.
        f.write(contenido.toLatin1());
    }
    // Sets the view's selection, then runs the handler the list calls when the choice changes.
    void elegir(int fila)
    {
        vista.seleccion = fila;
        control.AsignarDatosBase();
    }
    QString caja(CajaAcceso c) const { return vista.texto(c); }

    ContextoPrueba p;
    VistaPrueba vista;
    // Declared after p and vista, so both are built before the control takes them by reference.
    ControlAcceso control{*p.ctx, vista};
};

TEST_F(ControlAccesoTest, SinArchivoLaListaQuedaVaciaYLasCajasIntactas)
{
    control.llenarlist();
    EXPECT_TRUE(vista.lista.isEmpty());
    EXPECT_EQ(caja(CajaAcceso::Servidor), QStringLiteral("sin tocar"));
    EXPECT_EQ(caja(CajaAcceso::Usuario), QStringLiteral("ana"));
    // A folder by that name counts as no file.
    ASSERT_TRUE(QDir().mkpath(ruta()));
    control.llenarlist();
    EXPECT_TRUE(vista.lista.isEmpty());
    EXPECT_TRUE(p.operador->cajas.empty());
}

TEST_F(ControlAccesoTest, UnRegistroSeEligeAlCargarYVaciaUsuarioYClave)
{
    // A lone record is selected at once: server and database fill their boxes, user and password
    // boxes are emptied, and the deciphered password is kept in encontrada().
    archivo(QStringLiteral("EMPRESA / SRV01,Empresa,Empresa,%1,srv01\r\n").arg(cifrada("Empresa")));
    control.llenarlist();
    EXPECT_EQ(vista.lista, QStringList{QStringLiteral("EMPRESA / SRV01")});
    EXPECT_EQ(vista.seleccion, 0);
    EXPECT_EQ(caja(CajaAcceso::Servidor), QStringLiteral("srv01"));
    EXPECT_EQ(caja(CajaAcceso::BaseDatos), QStringLiteral("Empresa"));
    EXPECT_EQ(caja(CajaAcceso::Usuario), QString());
    EXPECT_EQ(caja(CajaAcceso::Clave), QString());
    EXPECT_EQ(control.encontrada().Password, QStringLiteral("Empresa"));
}

TEST_F(ControlAccesoTest, ClavesDuplicadasMayusculasPuertoYAlmohadilla)
{
    // Five lines: a key with a port, a blank key, a duplicate, a lower-case variant and a server
    // starting with #. The blank key is left out of the list; the duplicate and the lower-case
    // variant are kept exactly as read.
    archivo(QStringLiteral("EMPRESA / SRV01,Primera,u,%1,srv01:2000\r\n"
                           "  ,Blanca,u,%1,nada\r\n"
                           "EMPRESA / SRV01,Segunda,u,%1,otro\r\n"
                           "empresa / srv01,Minuscula,u,%1,srv09\r\n"
                           "ORA / #ORA,Ora,u,%1,#ORA\r\n")
                .arg(cifrada("x")));
    control.llenarlist();
    EXPECT_EQ(vista.lista, (QStringList{QStringLiteral("EMPRESA / SRV01"), QStringLiteral("EMPRESA / SRV01"),
                                        QStringLiteral("empresa / srv01"), QStringLiteral("ORA / #ORA")}));
    // The first entry carries a port: upper case without it in the server box.
    EXPECT_EQ(caja(CajaAcceso::Servidor), QStringLiteral("SRV01"));
    // The part after the colon goes to the port box and to Puerto().
    EXPECT_EQ(caja(CajaAcceso::Puerto), QStringLiteral("2000"));
    EXPECT_EQ(control.Puerto(), QStringLiteral("2000"));

    elegir(1);  // the duplicate shows the first one's data
    EXPECT_EQ(caja(CajaAcceso::BaseDatos), QStringLiteral("Primera"));

    elegir(2);  // the list shows the key as read, so it is found; no port: case kept, port kept
    EXPECT_EQ(caja(CajaAcceso::BaseDatos), QStringLiteral("Minuscula"));
    EXPECT_EQ(caja(CajaAcceso::Servidor), QStringLiteral("srv09"));
    EXPECT_EQ(caja(CajaAcceso::Puerto), QStringLiteral("2000"));

    elegir(3);
    EXPECT_EQ(caja(CajaAcceso::Servidor), QStringLiteral("#ORA"));

    // Letter case counts: the upper-case key never finds the lower-case record.
    control.DatosBase(QStringLiteral("  empresa / srv01 "));
    EXPECT_EQ(control.encontrada().Dbname, QStringLiteral("Minuscula"));
    control.DatosBase(QStringLiteral("EMPRESA / SRV09"));
    EXPECT_EQ(control.encontrada().Dbname, QStringLiteral("Minuscula"));  // nothing found: unchanged
    EXPECT_TRUE(p.operador->cajas.empty());
}

TEST_F(ControlAccesoTest, UnaClaveQueNoSeDescifraQuedaVaciaSinAviso)
{
    // The first password is not valid cipher text: it deciphers to empty with no box, while the
    // second deciphers normally; looking each one up again gives the same results.
    archivo(QStringLiteral("A / S,A,u,escrita-a-mano,s\r\nB / S,B,u,%1,s\r\n").arg(cifrada("buena")));
    control.llenarlist();
    EXPECT_EQ(control.encontrada().Password, QString());
    EXPECT_EQ(caja(CajaAcceso::BaseDatos), QStringLiteral("A"));
    control.DatosBase(QStringLiteral("B / S"));
    EXPECT_EQ(control.encontrada().Password, QStringLiteral("buena"));
    control.DatosBase(QStringLiteral("A / S"));
    EXPECT_EQ(control.encontrada().Password, QString());
    EXPECT_TRUE(p.operador->cajas.empty());
}

TEST_F(ControlAccesoTest, ErrorDeLecturaDeLaListaSeInformaComoFormLoad)
{
    // The second line holds only two fields, so reading it runs past the end of the file.
    archivo(QStringLiteral("A / S,A,u,p,s\r\nB / S,B\r\n"));
    struct Caso {
        const char* nombre;
        std::deque<int> respuestas;
        QStringList lista;
        size_t cajas;
    };
    // Each case gives the queued answers, the expected list and the box count. Abort keeps the
    // records read before the error; Ignore adds the key read from the short line; Retry rereads,
    // meets the same error and the second box is answered Cancel. Every first box names FormLoad
    // and carries 62 in its text.
    const std::vector<Caso> casos{
        {"Abortar deja lo leido", {respuesta::Abortar}, {QStringLiteral("A / S")}, 1},
        {"Ignorar sigue con la clave leida",
         {respuesta::Ignorar},
         {QStringLiteral("A / S"), QStringLiteral("B / S")},
         1},
        {"Reintentar repite la lectura", {respuesta::Reintentar, respuesta::Cancelar}, {QStringLiteral("A / S")}, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        p.operador->cajas.clear();
        p.operador->respuestas = c.respuestas;
        control.llenarlist();
        EXPECT_EQ(vista.lista, c.lista);
        ASSERT_EQ(p.operador->cajas.size(), c.cajas);
        EXPECT_TRUE(p.operador->cajas[0].titulo.contains(QStringLiteral(" - FormLoad ")));
        EXPECT_TRUE(p.operador->cajas[0].texto.contains(QStringLiteral("(62)")));
    }
}

TEST_F(ControlAccesoTest, ErrorDeLecturaDeLaBusquedaSeInformaComoDatosBaseYTermina)
{
    // The list loads from a good file first; the file is then replaced, so only the later lookup
    // meets the short record.
    archivo(QStringLiteral("A / S,A,u,p,s\r\n"));
    control.llenarlist();
    archivo(QStringLiteral("X / S,X,u,p,s\r\nB / S,B\r\n"));
    // Retry is queued, yet only one box appears: the lookup's error ends the search, and
    // encontrada() keeps the record llenarlist found.
    p.operador->respuestas = {respuesta::Reintentar};
    control.DatosBase(QStringLiteral("B / S"));
    ASSERT_EQ(p.operador->cajas.size(), 1u);
    EXPECT_TRUE(p.operador->cajas[0].titulo.contains(QStringLiteral(" - DatosBase ")));
    EXPECT_EQ(control.encontrada().Dbname, QStringLiteral("A"));
}

// A 10 MB line is one refused record: reported as a read error of the list, it
// never reaches the list, and Ignore goes on with the next record.
TEST_F(ControlAccesoTest, UnRegistroEnormeSeInformaYNoLlegaALaLista)
{
    QFile f(ruta());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The middle record's key alone is 10 MiB of X, between two ordinary records.
    f.write("A / S,A,u,p,s\r\n" + QByteArray(10 * 1024 * 1024, 'X') + ",d,u,p,s\r\nB / S,B,u,p,s\r\n");
    f.close();
    // One Ignore skips the refused record; the box carries 59, not the short-line error's 62.
    p.operador->respuestas = {respuesta::Ignorar};
    control.llenarlist();
    EXPECT_EQ(vista.lista, (QStringList{QStringLiteral("A / S"), QStringLiteral("B / S")}));
    ASSERT_EQ(p.operador->cajas.size(), 1u);
    EXPECT_TRUE(p.operador->cajas[0].titulo.contains(QStringLiteral(" - FormLoad ")));
    EXPECT_TRUE(p.operador->cajas[0].texto.contains(QStringLiteral("(59)"))) << qPrintable(p.operador->cajas[0].texto);
}

}  // namespace
