/*
 * Checks the reading and writing of BASES.TXT. LectorRegistro splits bytes into five-field records
 * under its quoting, line-end and length rules; ExisteArchivo and leerRegistroBases accept only an
 * ordinary file. GrabarConexion appends one trimmed record in Windows-1252 with CR LF, enciphering
 * the password, creating the file for its owner only and refusing links and FIFOs. Errors are
 * compared by number through numeroDeError.
 */
#include "access/registro_bases.h"

#include "contexto_prueba.h"
#include "errores_prueba.h"
#include "platform/windows1252.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <chrono>
#include <future>
#include <vector>

namespace {

// A failed open is flagged, and the empty result then fails the comparison that follows.
QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void escribirArchivo(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Reads until fin(); each leer fills one record of five fields, so the count shows how many
// records the bytes make.
std::vector<CamposRegistro> todos(const QByteArray& contenido)
{
    LectorRegistro lector(contenido);
    std::vector<CamposRegistro> registros;
    while (!lector.fin()) {
        CamposRegistro c;
        lector.leer(c);
        registros.push_back(c);
    }
    return registros;
}

struct CasoLectura {
    const char* nombre;
    QByteArray contenido;
    std::vector<CamposRegistro> esperado;
};

// Five UTF-8 literals in file order: the key first, the server last.
CamposRegistro R(const char* a, const char* b, const char* c, const char* d, const char* e)
{
    return {QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(c), QString::fromUtf8(d),
            QString::fromUtf8(e)};
}

TEST(LectorRegistro, ReglasDeLectura)
{
    // Cases worth tracing: leading blanks are skipped, trailing ones kept ("  K " gives "K ");
    // text after a closing quote is dropped; a three-field line takes two fields from the next
    // line; a six-field line shifts every later record by one, so "1433" becomes the next key;
    // lone CR or LF ends a line; blank trailing lines make no record; bytes are read as
    // Windows-1252.
    const std::vector<CasoLectura> casos{
        {"simple",
         "EMPRESA / SRV01,Empresa,Empresa,XYZ=,srv01\r\n",
         {R("EMPRESA / SRV01", "Empresa", "Empresa", "XYZ=", "srv01")}},
        {"sin fin de linea al final", "K,d,u,p,s", {R("K", "d", "u", "p", "s")}},
        {"blancos iniciales saltados, finales conservados", "  K ,  d,u,p,   s \r\n", {R("K ", "d", "u", "p", "s ")}},
        {"campo entre comillas con coma",
         "\"E / S,1433\",E,E,P,\"srv01,1433\"\r\n",
         {R("E / S,1433", "E", "E", "P", "srv01,1433")}},
        {"lo que sigue a la comilla de cierre se descarta", "\"K\"xx,d,u,p,s\r\n", {R("K", "d", "u", "p", "s")}},
        {"linea corta toma campos de la siguiente",
         "K1,d1,u1\r\np1,s1\r\nK2,d2,u2,p2,s2\r\n",
         {R("K1", "d1", "u1", "p1", "s1"), R("K2", "d2", "u2", "p2", "s2")}},
        {"seis campos corren los registros",
         "K1,d1,u1,p1,srv,1433\r\nK2,d2,u2,p2,s2\r\nK3,d3,u3,p3\r\n",
         {R("K1", "d1", "u1", "p1", "srv"), R("1433", "K2", "d2", "u2", "p2"), R("s2", "K3", "d3", "u3", "p3")}},
        {"fines de linea CR o LF solos",
         "K1,d1,u1,p1,s1\nK2,d2,u2,p2,s2\rK3,d3,u3,p3,s3",
         {R("K1", "d1", "u1", "p1", "s1"), R("K2", "d2", "u2", "p2", "s2"), R("K3", "d3", "u3", "p3", "s3")}},
        {"lineas vacias al final no son un registro", "K,d,u,p,s\r\n\r\n  \r\n", {R("K", "d", "u", "p", "s")}},
        {"Windows-1252", "A\xd1O,Compa\xf1ia,u,p,#ORA\r\n", {R("AÑO", "Compañia", "u", "p", "#ORA")}},
        {"archivo vacio", "", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(todos(c.contenido), c.esperado);
    }
}

// Blank lines before a record are read as empty fields, five to a record, and
// each one is looked at once: a long run of them (a megabyte of line ends) must
// not be walked again for every record it makes.
TEST(LectorRegistro, UnaLargaSerieDeLineasVaciasSeRecorreUnaVez)
{
    // The 200000 line feeds make 200000 empty fields, which is 40000 empty records, plus one
    // record on each side: 40002.
    const std::vector<CamposRegistro> leidos =
        todos(QByteArray("K1,d1,u1,p1,s1\r\n") + QByteArray(200000, '\n') + QByteArray("K2,d2,u2,p2,s2\r\n"));
    ASSERT_EQ(leidos.size(), 40002U);
    EXPECT_EQ(leidos.front(), R("K1", "d1", "u1", "p1", "s1"));
    EXPECT_EQ(leidos[1], R("", "", "", "", ""));
    EXPECT_EQ(leidos.back(), R("K2", "d2", "u2", "p2", "s2"));
}

TEST(LectorRegistro, FinDentroDeUnRegistroLanza62ConLosCamposLeidos)
{
    // The line holds three fields, so the fourth is read past the end of the input.
    LectorRegistro lector("K,d,u\r\n");
    CamposRegistro c{QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("viejo"),
                     QStringLiteral("viejo")};
    // leer fills the three fields it found, throws EntradaPasadoFin, leaves the old values in the
    // rest, and the reader stays at its end.
    EXPECT_EQ(numeroDeError([&] { lector.leer(c); }), err::EntradaPasadoFin);
    EXPECT_EQ(c[0], QStringLiteral("K"));
    EXPECT_EQ(c[2], QStringLiteral("u"));
    EXPECT_EQ(c[3], QStringLiteral("viejo"));
    EXPECT_TRUE(lector.fin());
}

TEST(ExisteArchivo, SoloUnArchivoQueSePuedeAbrir)
{
    ContextoPrueba p;
    const QString ruta = p.carpeta() + QStringLiteral("BASES.TXT");
    EXPECT_FALSE(ExisteArchivo(ruta));
    escribirArchivo(ruta, "x");
    EXPECT_TRUE(ExisteArchivo(ruta));
    // A path wrapped in double quotes is accepted as the same file.
    EXPECT_TRUE(ExisteArchivo(u'"' + ruta + u'"'));
    // A folder by that name cannot be read as a file.
    const QString carpeta = p.carpeta() + QStringLiteral("OTRO.TXT");
    ASSERT_TRUE(QDir().mkpath(carpeta));
    // A folder at the path is not an ordinary file, so the answer is false.
    EXPECT_FALSE(ExisteArchivo(carpeta));
}

// Runs `accion` on another thread. When it blocks on the FIFO at `fifo`, the
// FIFO is opened here for writing, which releases it, and the test fails.
template <typename Accion>
auto sinBloquearEn(const QString& fifo, Accion accion)
{
    // The future from std::async waits in its destructor, so on timeout the FIFO is opened for
    // writing without blocking, which lets a reader stuck in its open return; get() then gives the
    // result.
    auto futuro = std::async(std::launch::async, accion);
    if (futuro.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        ADD_FAILURE() << "bloqueado en el FIFO " << qPrintable(fifo);
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) { ::close(fd); }
    }
    return futuro.get();
}

// A symbolic link, a dangling one or a FIFO planted at BASES.TXT counts as no
// file: nothing opens it in a way that blocks, nothing reads or writes through it.
TEST(ExisteArchivo, SoloUnArchivoComunSinSeguirEnlacesNiBloquearse)
{
    ContextoPrueba p;
    const QString ruta = p.carpeta() + QStringLiteral("BASES.TXT");
    const QString destino = p.carpeta() + QStringLiteral("destino.txt");
    escribirArchivo(destino, "K,d,u,p,s\r\n");

    // A link to a real file: ExisteArchivo answers false, and reading fails with 75 instead of
    // following it.
    ASSERT_TRUE(QFile::link(destino, ruta));
    EXPECT_FALSE(ExisteArchivo(ruta));
    EXPECT_EQ(numeroDeError([&] { leerRegistroBases(ruta); }), 75);
    ASSERT_TRUE(QFile::remove(ruta));

    // A dangling link counts as no file either.
    ASSERT_TRUE(QFile::link(p.carpeta() + QStringLiteral("no-esta.txt"), ruta));
    EXPECT_FALSE(ExisteArchivo(ruta));
    ASSERT_TRUE(QFile::remove(ruta));

    // A FIFO at the path: each call runs through sinBloquearEn, so a blocking open fails the case
    // instead of hanging it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(ruta).constData(), 0600), 0);
    EXPECT_FALSE(sinBloquearEn(ruta, [&] { return ExisteArchivo(ruta); }));
    EXPECT_EQ(sinBloquearEn(ruta, [&] { return numeroDeError([&] { leerRegistroBases(ruta); }); }), 75);
}

// A record longer than a few kilobytes is refused as unreadable, with no field
// kept; the next record is read.
TEST(LectorRegistro, UnRegistroDemasiadoLargoSeRechazaYSeSigueConElProximo)
{
    // The server field is 10 MiB: leer throws LargoRegistroIncorrecto, keeps no field, and the
    // reader is not at its end, so the next record comes out whole.
    const QByteArray enorme = "K1,d,u,p," + QByteArray(10 * 1024 * 1024, 'x') + "\r\nK2,d2,u2,p2,s2\r\n";
    LectorRegistro lector(enorme);
    CamposRegistro c;
    EXPECT_EQ(numeroDeError([&] { lector.leer(c); }), err::LargoRegistroIncorrecto);
    EXPECT_EQ(c, CamposRegistro{});
    ASSERT_FALSE(lector.fin());
    lector.leer(c);
    EXPECT_EQ(c, R("K2", "d2", "u2", "p2", "s2"));
    // A record of ordinary length passes.
    EXPECT_EQ(todos("K," + QByteArray(3000, 'd') + ",u,p,s\r\n").size(), 1u);
}

class GrabarConexionTest : public ::testing::Test {
protected:
    QString ruta() const { return p.carpeta() + QStringLiteral("BASES.TXT"); }
    ContextoPrueba p;
};

TEST_F(GrabarConexionTest, EscribeCincoCamposRecortadosEnWindows1252ConCrLf)
{
    // The padded fields come out trimmed, letters outside ASCII as single Windows-1252 bytes, the
    // password enciphered and deciphering back, and exactly one CR LF.
    GrabarConexion(*p.ctx, QStringLiteral(" AÑO / SRV01 "), QStringLiteral(" Año "), QStringLiteral("Año"),
                   QStringLiteral("clave secreta"), QStringLiteral(" srv01:1433 "));
    const QByteArray bytes = leer(ruta());
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    const QList<QByteArray> campos = bytes.chopped(2).split(',');
    ASSERT_EQ(campos.size(), 5);
    EXPECT_EQ(campos[0], QByteArray("A\xd1O / SRV01"));
    EXPECT_EQ(campos[1], QByteArray("A\xf1o"));
    EXPECT_EQ(campos[2], QByteArray("A\xf1o"));
    EXPECT_EQ(campos[4], QByteArray("srv01:1433"));
    EXPECT_FALSE(campos[3].contains("clave"));
    EXPECT_EQ(p.ctx->utilidades().Desencriptar(QString::fromLatin1(campos[3])), QStringLiteral("clave secreta"));
    EXPECT_EQ(bytes.count("\r\n"), 1);
}

TEST_F(GrabarConexionTest, UnCampoConComaVaEntreComillasYSeLeeEntero)
{
    // A field with a comma is written in double quotes; reading gives it back whole, and the
    // following record starts clean.
    GrabarConexion(*p.ctx, QStringLiteral("EMPRESA / SRV01,1433"), QStringLiteral("Empresa"), QStringLiteral("Empresa"),
                   QStringLiteral("Empresa"), QStringLiteral("srv01,1433"));
    GrabarConexion(*p.ctx, QStringLiteral("OTRA / SRV02"), QStringLiteral("Otra"), QStringLiteral("Otra"),
                   QStringLiteral("Otra"), QStringLiteral("srv02"));
    const QByteArray bytes = leer(ruta());
    EXPECT_TRUE(bytes.startsWith("\"EMPRESA / SRV01,1433\",Empresa,Empresa,"));
    EXPECT_TRUE(bytes.contains(",\"srv01,1433\"\r\nOTRA / SRV02,Otra,Otra,"));
    const auto registros = todos(bytes);
    ASSERT_EQ(registros.size(), 2u);
    EXPECT_EQ(registros[0][campo::Servidor], QStringLiteral("srv01,1433"));
    EXPECT_EQ(registros[1][campo::Nombre], QStringLiteral("OTRA / SRV02"));
}

TEST_F(GrabarConexionTest, UnaUltimaLineaSinFinRecibeElSuyoAntes)
{
    // The last line has no line end: GrabarConexion adds CR LF first, else the two records would
    // join into one line of ten fields.
    escribirArchivo(ruta(), "A / S,A,A,P,s");
    GrabarConexion(*p.ctx, QStringLiteral("B / S"), QStringLiteral("B"), QStringLiteral("B"), QStringLiteral("B"),
                   QStringLiteral("s"));
    const QByteArray bytes = leer(ruta());
    EXPECT_TRUE(bytes.startsWith("A / S,A,A,P,s\r\nB / S,B,B,"));
    const auto registros = todos(bytes);
    ASSERT_EQ(registros.size(), 2u);
    EXPECT_EQ(registros[1][campo::Nombre], QStringLiteral("B / S"));
}

TEST_F(GrabarConexionTest, UnCampoQueNingunLectorLeeriaNoSeEscribe)
{
    escribirArchivo(ruta(), "A / S,A,A,P,s\r\n");
    // The database holds both a quote and a comma, which no reader would give back:
    // ArgumentoInvalido is raised and the file is left as it was.
    EXPECT_EQ(numeroDeError([&] {
                  GrabarConexion(*p.ctx, QStringLiteral("K"), QStringLiteral("a\"b,c"), QStringLiteral("u"),
                                 QStringLiteral("p"), QStringLiteral("s"));
              }),
              err::ArgumentoInvalido);
    EXPECT_EQ(leer(ruta()), QByteArray("A / S,A,A,P,s\r\n"));
}

// BASES.TXT holds the database login's password, enciphered: a new one is
// readable by its owner only, an existing one keeps its mode, and a link planted
// at its path is never written through.
TEST_F(GrabarConexionTest, SeCreaSoloParaSuDuenioYNuncaAtraviesaUnEnlace)
{
    auto grabar = [&] {
        GrabarConexion(*p.ctx, QStringLiteral("E / S"), QStringLiteral("E"), QStringLiteral("E"), QStringLiteral("E"),
                       QStringLiteral("s"));
    };
    // The first write creates the file with mode 0600.
    grabar();
    struct stat datos {};
    ASSERT_EQ(::stat(QFile::encodeName(ruta()).constData(), &datos), 0);
    EXPECT_EQ(datos.st_mode & 0777, 0600u);

    // After the mode is changed to 0640, a second append keeps it, and the file then holds two
    // records.
    ASSERT_EQ(::chmod(QFile::encodeName(ruta()).constData(), 0640), 0);
    grabar();
    ASSERT_EQ(::stat(QFile::encodeName(ruta()).constData(), &datos), 0);
    EXPECT_EQ(datos.st_mode & 0777, 0640u);
    EXPECT_EQ(leer(ruta()).count("\r\n"), 2);
    ASSERT_TRUE(QFile::remove(ruta()));

    const QString destino = p.carpeta() + QStringLiteral("destino.txt");
    escribirArchivo(destino, "antes\r\n");
    // A link to an existing file and a dangling one: each write fails with 75, the target keeps
    // its text and the missing one is not created.
    for (const QString& apunta : {destino, p.carpeta() + QStringLiteral("no-esta.txt")}) {
        SCOPED_TRACE(qPrintable(apunta));
        ASSERT_TRUE(QFile::link(apunta, ruta()));
        EXPECT_EQ(numeroDeError(grabar), 75);
        ASSERT_TRUE(QFile::remove(ruta()));
    }
    EXPECT_EQ(leer(destino), QByteArray("antes\r\n"));
    EXPECT_FALSE(QFile::exists(p.carpeta() + QStringLiteral("no-esta.txt")));

    // A FIFO at the path also gives 75, and the write must return within the wait instead of
    // blocking.
    ASSERT_EQ(::mkfifo(QFile::encodeName(ruta()).constData(), 0600), 0);
    EXPECT_EQ(sinBloquearEn(ruta(), [&] { return numeroDeError(grabar); }), 75);
}

}  // namespace
