#pragma once
// The password cipher: AES-256-GCM (OpenSSL libcrypto) with a fresh random 12-byte
// nonce per text. The enciphered form is Base64 (standard alphabet) of
// nonce | ciphertext | tag, so it holds no ",", no double quote, no blank and no
// line break, and survives a comma-separated record unchanged.
#include <QByteArray>
#include <QString>
#include <optional>

class Cifrado {
public:
    // The 32-byte key is the SHA-256 of the key text (UTF-8).
    explicit Cifrado(const QString& textoClave);

    // Never empty: even the empty text gives a token (nonce and tag).
    QString cifrar(const QString& textoPlano) const;
    // nullopt when the text is not Base64, too short, or fails authentication
    // (another key, a changed character, a text that cifrar did not make).
    std::optional<QString> descifrar(const QString& textoCifrado) const;

private:
    QByteArray clave_;
};
