/*
 * Derives two keys from one key text at construction, enciphers with AES-256-GCM under the newer
 * key, and deciphers by trying the newer key and then the older SHA-256 key. Each token is Base64
 * of one buffer laid out as nonce, ciphertext and tag, so decoding splits it by fixed lengths
 * alone. Any OpenSSL failure while enciphering throws ErrorEjecucion; deciphering never throws and
 * reports every failure as nullopt.
 */
#include "platform/cifrado.h"

#include "platform/error_ejecucion.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <memory>

namespace {
// The nonce and tag lengths in bytes; together they are the 28 bytes every token carries beyond
// its text.
constexpr int LargoNonce = 12;
constexpr int LargoEtiqueta = 16;

using ContextoCifrado = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The context is freed when its owner leaves scope, including during the throw from falloCifrado.
ContextoCifrado nuevoContexto() { return ContextoCifrado(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free); }

auto bytes(const QByteArray& a) { return reinterpret_cast<const unsigned char*>(a.constData()); }
auto bytes(QByteArray& a) { return reinterpret_cast<unsigned char*>(a.data()); }

[[noreturn]] void falloCifrado()
{
    // Only a broken OpenSSL installation gets here.
    throw ErrorEjecucion(err::ArgumentoInvalido, QStringLiteral("No se pudo cifrar el texto (OpenSSL)"),
                         QStringLiteral("cUtilidades"));
}
}  // namespace

Cifrado::Cifrado(const QString& textoClave)
{
    const QByteArray utf8 = textoClave.toUtf8();
    const QByteArray sal(SalClave);
    // The buffer is sized to 32 bytes first so that PBKDF2 writes the key in place.
    clave_.resize(SHA256_DIGEST_LENGTH);
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), static_cast<int>(utf8.size()), bytes(sal), static_cast<int>(sal.size()),
                          RondasClave, EVP_sha256(), static_cast<int>(clave_.size()), bytes(clave_)) != 1) {
        falloCifrado();
    }
    claveAnterior_.resize(SHA256_DIGEST_LENGTH);
    SHA256(bytes(utf8), static_cast<size_t>(utf8.size()), bytes(claveAnterior_));
}

QString Cifrado::cifrar(const QString& textoPlano) const
{
    const QByteArray plano = textoPlano.toUtf8();
    // One buffer holds the whole token: a text of 5 bytes gives 12 + 5 + 16 = 33 bytes, nonce
    // first and tag last.
    QByteArray salida(LargoNonce + plano.size() + LargoEtiqueta, '\0');
    unsigned char* nonce = bytes(salida);
    unsigned char* cifrado = nonce + LargoNonce;
    if (RAND_bytes(nonce, LargoNonce) != 1) { falloCifrado(); }

    ContextoCifrado ctx = nuevoContexto();
    int largo = 0;
    // GCM adds no padding, so the ciphertext is exactly as long as the plain text, and the tag
    // goes right after it.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, LargoNonce, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(clave_), nonce) != 1 ||
        EVP_EncryptUpdate(ctx.get(), cifrado, &largo, bytes(plano), static_cast<int>(plano.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), cifrado + largo, &largo) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, LargoEtiqueta, cifrado + plano.size()) != 1) {
        falloCifrado();
    }
    return QString::fromLatin1(salida.toBase64());
}

std::optional<QString> Cifrado::descifrar(const QString& textoCifrado) const
{
    // Base64 is pure ASCII: any other character means the text is not ours.
    for (const QChar c : textoCifrado) {
        if (c.unicode() > 127) { return std::nullopt; }
    }
    const auto decodificado =
        QByteArray::fromBase64Encoding(textoCifrado.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decodificado) { return std::nullopt; }
    const QByteArray& datos = *decodificado;
    // At least 28 bytes keep the ciphertext length in descifrarCon from going negative; exactly 28
    // is an empty text.
    if (datos.size() < LargoNonce + LargoEtiqueta) { return std::nullopt; }
    // The tag tells which key made the text: only that one authenticates it.
    if (std::optional<QString> plano = descifrarCon(clave_, datos)) { return plano; }
    return descifrarCon(claveAnterior_, datos);
}

std::optional<QString> Cifrado::descifrarCon(const QByteArray& clave, const QByteArray& datosCifrados)
{
    // A copy, because the nonce and tag pointers below must be non-const for the OpenSSL calls.
    QByteArray datos = datosCifrados;

    // The tag is the last 16 bytes: for 33 bytes of data the ciphertext is 5 bytes and the tag
    // starts at offset 17.
    const int largoCifrado = static_cast<int>(datos.size()) - LargoNonce - LargoEtiqueta;
    unsigned char* nonce = bytes(datos);
    unsigned char* cifrado = nonce + LargoNonce;
    unsigned char* etiqueta = cifrado + largoCifrado;
    QByteArray plano(largoCifrado, '\0');

    ContextoCifrado ctx = nuevoContexto();
    int largo = 0;
    // The expected tag must be set before DecryptFinal, which is where GCM compares it and fails
    // on any mismatch.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, LargoNonce, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytes(clave), nonce) != 1 ||
        EVP_DecryptUpdate(ctx.get(), bytes(plano), &largo, cifrado, largoCifrado) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, LargoEtiqueta, etiqueta) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), bytes(plano) + largo, &largo) != 1) {
        return std::nullopt;  // the tag does not match: not made with this key
    }
    return QString::fromUtf8(plano);
}
