// The suite's small components: text and number helpers, the password cipher as
// the program uses it, the INI reader and the wait window's forwarding.
#include "data/cArchivoIni.h"
#include "data/cEquipo.h"
#include "data/cUtilidades.h"
#include "data/cVentanaEspera.h"
#include "platform/windows1252.h"
#include "support/contexto_prueba.h"
#include "support/operador_guionado.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace {
// Runs the step and passes only if it throws ErrorEjecucion carrying the given number and a
// non-empty description. A step that returns normally is recorded as a failure, and an exception
// of any other type is not caught here, so it reaches gtest.
void esperarError(const std::function<void()>& paso, int numero)
{
    try {
        paso();
        // Reached only when the step returned without throwing.
        ADD_FAILURE() << "no error raised, expected " << numero;
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.numero(), numero) << qPrintable(e.descripcion());
        // A reported error must carry readable text as well as its number.
        EXPECT_FALSE(e.descripcion().isEmpty());
    }
}
}  // namespace

TEST(Utilidades, AgregarBarra)
{
    const cUtilidades u;
    // The separator that is added follows the style already in the path: a path holding
    // backslashes gets a backslash, and any other path gets '/'. A trailing separator of either
    // kind is kept as it is, and the empty string becomes "/" on its own.
    const std::vector<std::pair<QString, QString>> casos = {
        {u"C:\\Programas\\Suite"_qs, u"C:\\Programas\\Suite\\"_qs},
        {u"C:\\Programas\\Suite\\"_qs, u"C:\\Programas\\Suite\\"_qs},
        {u"/opt/suite/"_qs, u"/opt/suite/"_qs},
        {u"/opt/suite"_qs, u"/opt/suite/"_qs},
        {u"carpeta"_qs, u"carpeta/"_qs},
        {u"."_qs, u"./"_qs},
        {u""_qs, u"/"_qs},
    };
    for (const auto& [entrada, esperado] : casos) {
        EXPECT_EQ(u.AgregarBarra(entrada), esperado) << qPrintable(entrada);
    }
}

TEST(Utilidades, QuitarCaracterQuitaTodas)
{
    const cUtilidades u;
    // Only the given character goes; the blank after '=' stays, so nothing is trimmed.
    EXPECT_EQ(u.QuitarCaracter(u"= VENTAS"_qs, u"="_qs), u" VENTAS"_qs);
    EXPECT_EQ(u.QuitarCaracter(u"=a=b=="_qs, u"="_qs), u"ab"_qs);
    EXPECT_EQ(u.QuitarCaracter(u"srv|01|"_qs, u"|"_qs), u"srv01"_qs);
    EXPECT_EQ(u.QuitarCaracter(u"a,b,c"_qs, u","_qs), u"abc"_qs);
    EXPECT_EQ(u.QuitarCaracter(u"sin cambio"_qs, u"="_qs), u"sin cambio"_qs);
    EXPECT_EQ(u.QuitarCaracter(u""_qs, u"="_qs), u""_qs);
}

TEST(Utilidades, CompletarLargoJustificaALaDerecha)
{
    const cUtilidades u;
    // Padding goes on the left with blanks up to the width, for example "12" at width 4 gets two
    // blanks and becomes "  12". An empty text becomes all blanks.
    EXPECT_EQ(u.CompletarLargo(u"1"_qs, 4), u"   1"_qs);
    EXPECT_EQ(u.CompletarLargo(u"12"_qs, 4), u"  12"_qs);
    EXPECT_EQ(u.CompletarLargo(u"1234"_qs, 4), u"1234"_qs);
    EXPECT_EQ(u.CompletarLargo(u""_qs, 4), u"    "_qs);
    EXPECT_EQ(u.CompletarLargo(u"123456"_qs, 4), u"1234"_qs);  // never wider than the column
}

TEST(Utilidades, CortarTexto)
{
    const cUtilidades u;
    // The first n characters are kept, so 300 'a's cut to 250 give exactly 250. Shorter text comes
    // back unchanged, zero gives empty, and a negative length is rejected with ArgumentoInvalido
    // rather than treated as zero.
    EXPECT_EQ(u.CortarTexto(QString(300, u'a'), 250), QString(250, u'a'));
    EXPECT_EQ(u.CortarTexto(u"corto"_qs, 250), u"corto"_qs);
    EXPECT_EQ(u.CortarTexto(u"abc"_qs, 0), u""_qs);
    esperarError([&] { u.CortarTexto(u"abc"_qs, -1); }, err::ArgumentoInvalido);
}

TEST(Utilidades, ValorMoneda)
{
    const cUtilidades u;
    // Units are ten-thousandths: "1060.5" × 10000 = 10605000, and "1234.56789" rounds at the
    // fourth decimal to 12345679. Ties go to the even unit, so 0.5 units gives 0 and 1.5 gives 2.
    // Blank text is 0 and surrounding blanks are ignored. A lone comma is decimal; when both
    // separators appear, the last one is the decimal mark and the other groups thousands.
    const std::vector<std::pair<QString, int64_t>> casos = {
        {u""_qs, 0},
        {u"   "_qs, 0},
        {u"1060.5"_qs, 10605000},
        {u"  12 "_qs, 120000},
        {u"-3.25"_qs, -32500},
        {u"1234.56789"_qs, 12345679},
        {u"0.00005"_qs, 0},  // half to even
        {u"0.00015"_qs, 2},
        {u"1060,50"_qs, 10605000},  // decimal comma
        {u"1.060,50"_qs, 10605000},
        {u"1,060.50"_qs, 10605000},
        {u"1433"_qs, 14330000},
    };
    for (const auto& [texto, unidades] : casos) {
        EXPECT_EQ(u.ValorMoneda(texto).unidades(), unidades) << qPrintable(texto);
    }
    // Letters, a currency sign, repeated commas or separators that form no valid number all fail
    // with TiposNoCoinciden, not with a partial value.
    for (const QString& malo : {u"abc"_qs, u"12abc"_qs, u"1,2,3"_qs, u"1.06.50,2"_qs, u"$5"_qs}) {
        SCOPED_TRACE(qPrintable(malo));
        esperarError([&] { u.ValorMoneda(malo); }, err::TiposNoCoinciden);
    }
    // The value lies outside the int64 range of the units, so it is reported as overflow instead
    // of wrapping.
    esperarError([&] { u.ValorMoneda(u"99999999999999999999"_qs); }, err::Desbordamiento);
}

TEST(Utilidades, ValorCampoNuncaNulo)
{
    const cUtilidades u;
    // A default Campo is null, yet ValorCampo returns a string that is empty and also not null;
    // the next two checks test these separately because QString tells null and empty apart.
    Campo nulo;
    nulo.nombre = u"Valor"_qs;
    EXPECT_EQ(u.ValorCampo(nulo), u""_qs);
    EXPECT_FALSE(u.ValorCampo(nulo).isNull());
    Campo lleno{u"Valor"_qs, false, u"1060.5"_qs, 0};
    EXPECT_EQ(u.ValorCampo(lleno), u"1060.5"_qs);

    EXPECT_EQ(u.ValorCampo(QVariant()), u""_qs);
    // A null variant that is typed as QString also reads as empty.
    EXPECT_EQ(u.ValorCampo(QVariant(QMetaType::fromType<QString>())), u""_qs);
    EXPECT_EQ(u.ValorCampo(QVariant(u"texto"_qs)), u"texto"_qs);
    EXPECT_EQ(u.ValorCampo(QVariant(1060.5)), u"1060.5"_qs);
    EXPECT_EQ(u.ValorCampo(QVariant(qint64(-7))), u"-7"_qs);
    // Date-times come out as "yyyy-MM-dd HH:mm:ss", with zero-padded fields.
    EXPECT_EQ(u.ValorCampo(QVariant(QDateTime(QDate(2024, 12, 31), QTime(23, 5, 9)))), u"2024-12-31 23:05:09"_qs);
}

TEST(Utilidades, EncriptarYDesencriptarIdaYVuelta)
{
    const cUtilidades u;
    // The texts cover empty input, accented letters, 5000 characters, the registry's separators
    // (comma, quote, CR/LF, blanks) and a character outside the BMP.
    const std::vector<QString> textos = {
        u""_qs,
        u"contraseña"_qs,
        u"ñandú ÁÉÍÓÚ"_qs,
        u"Korvane"_qs,
        u"pardelo"_qs,
        QString(5000, u'x'),
        u"con,comas,y \"comillas\""_qs,
        u"  blancos  "_qs,
        u"línea\r\nnueva"_qs,
        u"emoji \U0001F600"_qs,
    };
    for (const QString& t : textos) {
        SCOPED_TRACE(qPrintable(t.left(40)));
        const QString cifrado = u.Encriptar(t);
        // Survives the registry's comma-separated record and its trimming.
        EXPECT_FALSE(cifrado.isEmpty());
        // With none of these characters the cipher text can sit unquoted in a comma-separated
        // record. Comparing it with trimmed() also rules out leading or trailing whitespace of any
        // other kind.
        EXPECT_FALSE(cifrado.contains(u',') || cifrado.contains(u'"') || cifrado.contains(u'\n') ||
                     cifrado.contains(u'\r') || cifrado.contains(u' '));
        EXPECT_EQ(cifrado, cifrado.trimmed());
        // Even the empty text encrypts to something non-empty and different from itself.
        EXPECT_NE(cifrado, t);
        EXPECT_EQ(u.Desencriptar(cifrado), t);
        // A fresh nonce each time: the same text never looks the same twice.
        const QString otraVez = u.Encriptar(t);
        EXPECT_NE(otraVez, cifrado);
        EXPECT_EQ(u.Desencriptar(otraVez), t);
    }
}

TEST(Utilidades, DesencriptarRechazaLoQueNoHizo)
{
    const cUtilidades u;
    QString cifrado = u.Encriptar(u"pardelo"_qs);
    QString alterado = cifrado;
    // Character 10 is set to 'A', or to 'B' if it was already 'A', so the text always really
    // changes.
    alterado[10] = alterado[10] == u'A' ? u'B' : u'A';
    for (const QString& malo :
         {alterado, cifrado.left(cifrado.size() - 4), u"pardelo"_qs, u"no es base64!"_qs, u"QUJD"_qs, u"ñ"_qs}) {
        SCOPED_TRACE(qPrintable(malo));
        esperarError([&] { u.Desencriptar(malo); }, err::ArgumentoInvalido);
    }
    // Another key cannot read it; the same key text can.
    esperarError([&] { cUtilidades(u"otra clave"_qs).Desencriptar(cifrado); }, err::ArgumentoInvalido);
    // A cUtilidades built from the text of ClaveCifradoPredeterminada reads what the
    // default-constructed one wrote, so both use the same key.
    EXPECT_EQ(cUtilidades(QString::fromLatin1(cUtilidades::ClaveCifradoPredeterminada)).Desencriptar(cifrado),
              u"pardelo"_qs);
    // The empty field (no password stored) reads as the empty password.
    EXPECT_EQ(u.Desencriptar(u""_qs), u""_qs);
}

// Each test gets its own QTemporaryDir, removed with the fixture. escribir writes raw bytes, so
// each test controls the exact encoding and line endings.
class ArchivoIniTest : public ::testing::Test {
protected:
    void escribir(const QString& nombre, const QByteArray& contenido)
    {
        QFile f(dir.filePath(nombre));
        // An ASSERT inside a void helper returns only from escribir; the test body goes on after
        // it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
    QTemporaryDir dir;
};

TEST_F(ArchivoIniTest, LeeComoWindows)
{
    // The file is written in lower case but looked up as RK204MX.INI, and sections and keys use
    // other cases, so every lookup ignores case. The blanks around '=' are trimmed, ';' lines are
    // comments, a line without '=' is skipped, and the Usuario value is in single-byte
    // Windows-1252.
    escribir(u"rk204mx.ini"_qs,
             "; comentario\r\n"
             "[PC01|ANA]\r\n"
             "FlatToolbars=0\r\n"
             "[pc01|anaBaseDeDatos]\r\n"
             "  Servidor   =   srv01:1433  \r\n"
             ";DbName=comentada\r\n"
             "Vacia=\r\n"
             "Usuario=Jos\xE9 Mu\xF1oz\r\n"
             "linea sin igual\r\n"
             "[Otra]\r\n"
             "DbName=NoEsEsta\r\n");
    // The folder is given with a trailing '/' here and without one in the next test; both must
    // resolve.
    const cArchivoIni ini(dir.path() + u'/');
    const QString archivo = u"RK204MX.INI"_qs;
    const QString seccion = u"PC01|ANABaseDeDatos"_qs;
    EXPECT_EQ(ini.LeerValor(archivo, u"pc01|ana"_qs, u"flattoolbars"_qs, u"1"_qs), u"0"_qs);
    EXPECT_EQ(ini.LeerValor(archivo, seccion, u"SERVIDOR"_qs, u""_qs), u"srv01:1433"_qs);
    EXPECT_EQ(ini.LeerValor(archivo, seccion, u"DbName"_qs, u"pred"_qs),
              u"pred"_qs);  // only in a comment and another section
    // A key that is present but empty returns "", not the default.
    EXPECT_EQ(ini.LeerValor(archivo, seccion, u"Vacia"_qs, u"pred"_qs), u""_qs);  // present but empty
    EXPECT_EQ(ini.LeerValor(archivo, seccion, u"Usuario"_qs, u""_qs), u"José Muñoz"_qs);
    EXPECT_EQ(ini.LeerValor(archivo, u"NoExiste"_qs, u"Usuario"_qs, u"pred"_qs), u"pred"_qs);
    // A file that does not exist yields the default rather than an error.
    EXPECT_EQ(ini.LeerValor(u"OTRO.INI"_qs, seccion, u"Servidor"_qs, u"pred"_qs), u"pred"_qs);
    // A full path is used as given.
    EXPECT_EQ(cArchivoIni().LeerValor(dir.filePath(u"RK204MX.INI"_qs), seccion, u"Servidor"_qs, u""_qs),
              u"srv01:1433"_qs);
}

TEST_F(ArchivoIniTest, UnArchivoQueApareceOSeRenombraSeVeEnLaLecturaSiguiente)
{
    // The same reader keeps the folder's listing between keys; a file that
    // appears, is renamed or goes away in between must still be seen as it is.
    const cArchivoIni ini(dir.path());
    // Looked up before the file exists, the key gives the default. The rename that follows changes
    // only the case, so a case-insensitive match must still find the file under its new name.
    EXPECT_EQ(ini.LeerValor(u"RK204MX.INI"_qs, u"S"_qs, u"Clave"_qs, u"pred"_qs), u"pred"_qs);
    escribir(u"rk204mx.ini"_qs, "[S]\nClave=uno\n");
    EXPECT_EQ(ini.LeerValor(u"RK204MX.INI"_qs, u"S"_qs, u"Clave"_qs, u"pred"_qs), u"uno"_qs);
    ASSERT_TRUE(QFile::rename(dir.filePath(u"rk204mx.ini"_qs), dir.filePath(u"Rk204Mx.Ini"_qs)));
    EXPECT_EQ(ini.LeerValor(u"RK204MX.INI"_qs, u"S"_qs, u"Clave"_qs, u"pred"_qs), u"uno"_qs);
    ASSERT_TRUE(QFile::remove(dir.filePath(u"Rk204Mx.Ini"_qs)));
    EXPECT_EQ(ini.LeerValor(u"RK204MX.INI"_qs, u"S"_qs, u"Clave"_qs, u"pred"_qs), u"pred"_qs);
}

TEST_F(ArchivoIniTest, CadaCodificacionQueGuardaUnEditor)
{
    // The euro sign is not in Latin-1, so the ANSI file tells Windows-1252 apart from Latin-1.
    const QString texto = u"[S]\r\nClave=ñandú €\r\n"_qs;
    const auto utf16 = [&](QStringEncoder::Encoding codificacion) {
        // WriteBom puts a byte-order mark first, as the editor does, and the reader has to take
        // the byte order from it.
        QStringEncoder codificador(codificacion, QStringEncoder::Flag::WriteBom);
        return QByteArray(codificador.encode(texto));
    };
    escribir(u"utf8_con_marca.ini"_qs, "\xEF\xBB\xBF" + texto.toUtf8());
    escribir(u"utf8.ini"_qs, texto.toUtf8());
    // Neither utf8.ini nor ansi.ini has a mark, so the reader must tell UTF-8 from Windows-1252 by
    // content alone.
    escribir(u"ansi.ini"_qs, aWindows1252(texto));
    // What a Windows editor saves as "Unicode" (and as "Unicode big endian").
    escribir(u"utf16le.ini"_qs, utf16(QStringEncoder::Utf16LE));
    escribir(u"utf16be.ini"_qs, utf16(QStringEncoder::Utf16BE));
    // Checks the setup itself: the little-endian mark FF FE comes before '['.
    ASSERT_TRUE(utf16(QStringEncoder::Utf16LE).startsWith("\xFF\xFE[\0"));
    const cArchivoIni ini(dir.path());
    for (const QString& nombre :
         {u"utf8_con_marca.ini"_qs, u"utf8.ini"_qs, u"ansi.ini"_qs, u"utf16le.ini"_qs, u"utf16be.ini"_qs}) {
        EXPECT_EQ(ini.LeerValor(nombre, u"s"_qs, u"clave"_qs, u"pred"_qs), u"ñandú €"_qs) << qPrintable(nombre);
    }
}

TEST(Equipo, DatosDelPuesto)
{
    // NombrePC and UsuarioEquipo must not be empty, and CarpetaSistema must be a folder where a
    // file can be created; the probe file is removed afterwards.
    const cEquipo e;
    EXPECT_FALSE(e.NombrePC().isEmpty());
    EXPECT_FALSE(e.UsuarioEquipo().isEmpty());
    const QString carpeta = e.CarpetaSistema();
    ASSERT_FALSE(carpeta.isEmpty());
    QFile prueba(QDir(carpeta).filePath(u"cotizacion_prueba_escritura.tmp"_qs));
    EXPECT_TRUE(prueba.open(QIODevice::WriteOnly));
    prueba.remove();
}

TEST(VentanaEspera, PasaAlOperador)
{
    OperadorGuionado op;
    // The window gets a function that returns the operator, not the operator itself, and calls it
    // each time it has something to show.
    cVentanaEspera v([&op]() -> Operador& { return op; });
    v.MostrarMensaje(u"Conectando Base de Datos"_qs, false);
    EXPECT_EQ(v.mensaje(), u"Conectando Base de Datos"_qs);
    // A message on its own is stored but shows no wait.
    EXPECT_FALSE(op.esperaVisible);
    v.MostrarEspera(false, u"Iniciando Aplicacion"_qs, u"CotizacionAuto"_qs, u"Espere por favor"_qs);
    EXPECT_TRUE(op.esperaVisible);
    // The operator receives the first text of MostrarEspera as the wait's caption.
    ASSERT_EQ(op.esperas.size(), 1u);
    EXPECT_EQ(op.esperas[0], u"Iniciando Aplicacion"_qs);
    // The message kept before is shown, above the window's own line; a new one in place.
    EXPECT_EQ(op.mensajesEspera, std::vector<QString>{u"Conectando Base de Datos\nEspere por favor"_qs});
    v.MostrarMensaje(u"Verificando usuario"_qs, false);
    // A later message replaces the upper part, and "Espere por favor" stays below it.
    EXPECT_EQ(op.mensajesEspera.back(), u"Verificando usuario\nEspere por favor"_qs);
    v.Cerrar();
    v.MostrarMensaje(u"Otro"_qs, false);
    EXPECT_EQ(op.mensajesEspera.size(), 2u) << "a closed window is not shown again";
    EXPECT_FALSE(op.esperaVisible);

    // Built without an operator source, every call must simply do nothing.
    cVentanaEspera sinOperador;  // nothing to show on: no failure
    sinOperador.MostrarEspera(false, u"a"_qs, u"b"_qs, u"c"_qs);
    sinOperador.Cerrar();
}

// The context's wait window reaches the operator in place when it is used, not
// the one that was there when the window was made (which is gone by then).
TEST(VentanaEspera, SigueAlOperadorQueReemplazaAlPrimero)
{
    ContextoPrueba p;
    cVentanaEspera& v = p.ctx->ventanaEspera();
    auto nuevo = std::make_unique<OperadorGuionado>();
    OperadorGuionado* segundo = nuevo.get();
    // v stays a reference into the context across the replacement.
    p.ctx->reemplazarOperador(std::move(nuevo));  // frees the first operator
    v.MostrarEspera(false, u"Iniciando Aplicacion"_qs, u"CotizacionAuto"_qs, u"Espere por favor"_qs);
    // The wait shows on the second operator, so the window asks the context for its operator at
    // call time.
    EXPECT_TRUE(segundo->esperaVisible);
    v.Cerrar();
    EXPECT_FALSE(segundo->esperaVisible);
}
