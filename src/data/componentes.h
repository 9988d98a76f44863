#pragma once
// The suite's small components: text, number and path utilities with the password
// cipher, the INI file, the workstation, the wait window, the search catalogue and
// the application folder. One shared instance of each lives in the Contexto.
#include "platform/ado.h"
#include "platform/cifrado.h"
#include "platform/moneda.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class Operador;

// How a component reaches the operator: through the program context each time,
// never through a pointer kept from the day it was made.
using AccesoOperador = std::function<Operador&()>;

class cUtilidades {
public:
    // Key text used when the setting ClaveCifrado (COTIZACION_CLAVECIFRADO) is empty.
    static constexpr const char* ClaveCifradoPredeterminada = "RK204MX-CotizacionAuto-Clave-2024";

    // Key of the password cipher (a setting; see README). Empty: the built-in default.
    explicit cUtilidades(QString claveCifrado = QString());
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
    QString clave_;
    Cifrado cifrado_;
};

class cArchivoIni {
public:
    explicit cArchivoIni(QString carpeta = QString());  // where RK204MX.INI lives
    QString LeerValor(const QString& archivo, const QString& seccion, const QString& clave,
                      const QString& predeterminado) const;
    // The sections of the file, each with its keys, in the file's order; none when
    // the file is missing or cannot be read.
    struct SeccionIni {
        QString nombre;
        QStringList claves;
    };
    std::vector<SeccionIni> Secciones(const QString& archivo) const;

private:
    // The names last listed in a folder, kept while the folder is unchanged (same
    // modification and change times), so that a missing file's lookups do not
    // list the folder again for every key.
    struct Listado {
        QString carpeta;
        qint64 modificada = -1;
        qint64 cambiada = -1;
        QStringList nombres;
    };
    QString buscarArchivo(const QString& ruta) const;
    // The file's text, null when it is missing or cannot be read.
    QString leerTexto(const QString& archivo) const;

    QString carpeta_;
    mutable Listado listado_;
};

class cEquipo {
public:
    explicit cEquipo(AccesoOperador operador = {}) : operador_(std::move(operador)) {}
    QString NombrePC() const;
    QString UsuarioEquipo() const;
    QString CarpetaSistema() const;
    void EjecutarArchivo(long ventana, const QString& operacion, const QString& archivo,
                         const QString& parametros, const QString& carpeta, long modo, long& resultado) const;

private:
    AccesoOperador operador_;
};

class cVentanaEspera {
public:
    explicit cVentanaEspera(AccesoOperador operador = {}) : operador_(std::move(operador)) {}
    void MostrarMensaje(const QString& texto, bool flag);
    void MostrarEspera(bool flag, const QString& leyenda, const QString& titulo, const QString& mensaje);
    void Cerrar();
    const QString& mensaje() const { return mensaje_; }

private:
    void mostrar();

    AccesoOperador operador_;
    QString mensaje_;
    // What the window shows while it is up; a new message is shown in place.
    bool visible_ = false;
    QString leyenda_, titulo_, espera_;
};

class cConsultas {
public:
    QString Plataforma;
    bool Habilitado = false;
    QString ArchivoConsultas;
};

class cRutaAplicacion {
public:
    void Inicializar(const QString& carpeta) { carpeta_ = carpeta; }
    const QString& carpeta() const { return carpeta_; }

private:
    QString carpeta_;
};
