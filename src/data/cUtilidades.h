#pragma once
// The suite's text, number and path utilities, with the password cipher.
#include "odbc/ado.h"
#include "platform/cifrado.h"
#include "platform/moneda.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class cUtilidades {
public:
    // Key text used when the setting ClaveCifrado (COTIZACION_CLAVECIFRADO) is empty.
    static constexpr const char* ClaveCifradoPredeterminada = "RK204MX-CotizacionAuto-Clave-2024";

    // Key of the password cipher (a setting; see README). Empty: the built-in
    // default, and then `alUsarClaveIncorporada` is called once, when a text is
    // first enciphered or deciphered with it.
    explicit cUtilidades(QString claveCifrado = QString(), std::function<void()> alUsarClaveIncorporada = {});
    // The field's value as text, or the value itself; never null ("" for null).
    QString ValorCampo(const Campo& campo) const;
    QString ValorCampo(const QVariant& valor) const;
    // The number that the text holds, four decimals; 0 for an empty text.
    // Raises 13 when the text is not a number, 6 on overflow.
    Moneda ValorMoneda(const QString& texto) const;
    QString CortarTexto(const QString& texto, int largoMaximo) const;
    QString QuitarCaracter(const QString& texto, const QString& caracter) const;
    QString CompletarLargo(const QString& texto, int ancho) const;
    QString Encriptar(const QString& texto) const;
    QString Desencriptar(const QString& texto) const;  // raises 5 for a text Encriptar did not make
    QString AgregarBarra(const QString& carpeta) const;

private:
    // The cipher's key is derived on first use: deriving it costs tens of
    // milliseconds, and most runs never encipher or decipher anything.
    const Cifrado& cifrado() const;

    QString clave_;
    bool claveIncorporada_ = false;
    std::function<void()> alUsarClaveIncorporada_;
    mutable std::optional<Cifrado> cifrado_;
};
