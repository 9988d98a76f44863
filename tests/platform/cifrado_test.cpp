// The password cipher: what it produces and what it refuses.
#include "platform/cifrado.h"
#include "platform/windows1252.h"

#include <gtest/gtest.h>

TEST(Cifrado, FormaDelTextoCifrado)
{
    const Cifrado c(u"clave"_qs);
    for (const QString& plano : {u""_qs, u"a"_qs, u"contraseña con, coma y \"comillas\""_qs}) {
        const QString cifrado = c.cifrar(plano);
        // Base64 of nonce (12) + ciphertext + tag (16).
        const QByteArray datos = QByteArray::fromBase64(cifrado.toLatin1());
        EXPECT_EQ(datos.size(), 12 + plano.toUtf8().size() + 16);
        for (const QChar ch : cifrado) {
            EXPECT_TRUE(ch.isLetterOrNumber() || ch == u'+' || ch == u'/' || ch == u'=') << int(ch.unicode());
            EXPECT_LT(ch.unicode(), 128);
        }
        EXPECT_EQ(c.descifrar(cifrado), plano);
    }
}

TEST(Cifrado, LaClaveSaleDelTexto)
{
    const QString cifrado = Cifrado(u"una clave"_qs).cifrar(u"secreto"_qs);
    EXPECT_EQ(Cifrado(u"una clave"_qs).descifrar(cifrado), u"secreto"_qs);
    EXPECT_FALSE(Cifrado(u"Una clave"_qs).descifrar(cifrado).has_value());
    EXPECT_FALSE(Cifrado(u""_qs).descifrar(cifrado).has_value());
}

TEST(Cifrado, RechazaTextosAjenosOAlterados)
{
    const Cifrado c(u"clave"_qs);
    const QString cifrado = c.cifrar(u"secreto"_qs);
    QByteArray datos = QByteArray::fromBase64(cifrado.toLatin1());
    for (int i : {0, 11, 12, static_cast<int>(datos.size()) - 1}) {  // nonce, ciphertext, tag
        QByteArray alterado = datos;
        alterado[i] = static_cast<char>(alterado[i] ^ 0x01);
        EXPECT_FALSE(c.descifrar(QString::fromLatin1(alterado.toBase64())).has_value()) << i;
    }
    for (const QString& ajeno : {u""_qs, u"secreto"_qs, u"@@@@"_qs, QString::fromLatin1(QByteArray(27, 'x').toBase64()),
                                 cifrado + u"A"_qs, u"á"_qs}) {
        EXPECT_FALSE(c.descifrar(ajeno).has_value()) << qPrintable(ajeno);
    }
}

TEST(Windows1252, IdaYVuelta)
{
    const QString texto = u"Respondió : Sí € ñ Ü “x” — ™"_qs;
    const QByteArray bytes = aWindows1252(texto);
    EXPECT_EQ(bytes, QByteArray("Respondi\xF3 : S\xED \x80 \xF1 \xDC \x93x\x94 \x97 \x99"));
    EXPECT_EQ(desdeWindows1252(bytes), texto);
    // Outside the code page: one "?" per character, also beyond the basic plane.
    EXPECT_EQ(aWindows1252(u"a\u0416b\U0001F600c"_qs), QByteArray("a?b?c"));
    // Every byte reads as one character and writes back as the same byte.
    QByteArray todos;
    for (int b = 0; b < 256; ++b) { todos.append(static_cast<char>(b)); }
    EXPECT_EQ(desdeWindows1252(todos).size(), 256);
    EXPECT_EQ(aWindows1252(desdeWindows1252(todos)), todos);
}

// The key is PBKDF2-HMAC-SHA256 of the key text with the documented salt and
// rounds: a text made outside the program that way deciphers (known answer). Texts
// made before, under the SHA-256 of the key text, still read; nothing else does.
TEST(Cifrado, ClaveDerivadaYTextosAnteriores)
{
    EXPECT_EQ(QByteArray(Cifrado::SalClave), QByteArray("CotizacionAuto/ClaveCifrado/PBKDF2-SHA256/1"));
    EXPECT_EQ(Cifrado::RondasClave, 100000);
    const Cifrado empresa(u"Clave de la Empresa"_qs);
    EXPECT_EQ(empresa.descifrar(u"AAECAwQFBgcICQoLOxCC3blyHjPSoVZsYPDlNI0QMtq2k4g="_qs), u"Secreto"_qs);
    // Enciphered by an earlier version, under that key text and under the built-in one.
    EXPECT_EQ(empresa.descifrar(u"ifjGfhffiDoisor0+LJjKMlpLKjsnf4g915yThC5fOZ1FSQ="_qs), u"Secreto"_qs);
    EXPECT_EQ(Cifrado(u"RK204MX-CotizacionAuto-Clave-2024"_qs)
                  .descifrar(u"J/zzaD+aFLAwKo79UFR6rRluVjTevxRFVfnduFBZXrN2WoQ="_qs),
              u"Secreto"_qs);
    EXPECT_FALSE(Cifrado(u"otra"_qs).descifrar(u"ifjGfhffiDoisor0+LJjKMlpLKjsnf4g915yThC5fOZ1FSQ="_qs).has_value());
}
