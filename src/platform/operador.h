#pragma once
// The operator: every message box, the wait window and the report of an
// unhandled error go through this interface. The Qt implementation shows them;
// without a display nothing is shown and nobody is asked; tests script the answers.
#include "platform/error_ejecucion.h"

#include <QString>
#include <QUrl>
#include <memory>

// Answer codes of a message box.
namespace respuesta {
constexpr int Ok = 1, Cancelar = 2, Abortar = 3, Reintentar = 4, Ignorar = 5, Si = 6, No = 7;
}

// Message-box style codes: buttons (low nibble) plus icon.
namespace estilo {
constexpr int SoloOk = 0, OkCancelar = 1, AbortarReintentarIgnorar = 2, SiNoCancelar = 3, SiNo = 4,
              ReintentarCancelar = 5;
constexpr int IconoCritico = 16, IconoPregunta = 32, IconoExclamacion = 48, IconoInformacion = 64;
}  // namespace estilo

class Operador {
public:
    virtual ~Operador() = default;
    // A modal message box; returns the answer code of the button pressed.
    virtual int mensaje(const QString& texto, int estilo, const QString& titulo) = 0;
    // The report of an error that no routine handled; the program ends after it.
    virtual void errorNoManejado(const ErrorEjecucion& error) = 0;
    // The start-up's wait window.
    virtual void mostrarEspera(const QString& leyenda, const QString& titulo, const QString& mensaje) = 0;
    virtual void cerrarEspera() = 0;
    // True when somebody can see and answer prompts.
    virtual bool interactivo() const = 0;
    // Opens a document or web address with the desktop's associated program; false
    // when nothing was opened (always, without a display).
    virtual bool abrirDocumento(const QUrl&) { return false; }
};

// The answer that a prompt nobody can see gets: Cancel or Abort when the box has
// them, otherwise the box's first button.
int respuestaSinOperador(int estilo);

// Without a display: never prompts; writes each text to standard error.
class OperadorSinPantalla : public Operador {
public:
    int mensaje(const QString& texto, int estilo, const QString& titulo) override;
    void errorNoManejado(const ErrorEjecucion& error) override;
    void mostrarEspera(const QString&, const QString&, const QString&) override {}
    void cerrarEspera() override {}
    bool interactivo() const override { return false; }
};

// An unattended run: a display may be there, but nobody waits at it (a scheduler,
// a user's crontab). The wait window is still shown on the display's operator;
// every box is answered as without a display, so the run never waits for a click.
class OperadorDesatendido : public OperadorSinPantalla {
public:
    explicit OperadorDesatendido(std::unique_ptr<Operador> pantalla) : pantalla_(std::move(pantalla)) {}
    void mostrarEspera(const QString& leyenda, const QString& titulo, const QString& mensaje) override;
    void cerrarEspera() override;

private:
    std::unique_ptr<Operador> pantalla_;
};

// Text of the platform's report of an unhandled error: "Run-time error 'n':" and the description.
QString textoErrorNoManejado(const ErrorEjecucion& error);
// The same report as one line for standard error, naming the routine where it is
// known: what a scheduler's log shows the administrator.
QString lineaErrorNoManejado(const ErrorEjecucion& error);
