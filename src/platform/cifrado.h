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
    // The 32-byte key is derived from the key text (UTF-8) with PBKDF2-HMAC-SHA256,
    // the fixed salt SalClave and RondasClave rounds: the key text is a site
    // secret shared by every workstation, so the salt need not vary; the rounds
    // make each guess of a weak key text costly. Texts enciphered before under the
    // SHA-256 of the key text are still deciphered.
    explicit Cifrado(const QString& textoClave);
    static constexpr const char* SalClave = "CotizacionAuto/ClaveCifrado/PBKDF2-SHA256/1";
    static constexpr int RondasClave = 100000;

    // Never empty: even the empty text gives a token (nonce and tag).
    QString cifrar(const QString& textoPlano) const;
    // nullopt when the text is not Base64, too short, or fails authentication
    // (another key, a changed character, a text that cifrar did not make).
    std::optional<QString> descifrar(const QString& textoCifrado) const;

private:
    static std::optional<QString> descifrarCon(const QByteArray& clave, const QByteArray& datos);
    QByteArray clave_;
    QByteArray claveAnterior_;  // SHA-256 of the key text: texts written before the derivation
};
