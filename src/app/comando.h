#pragma once
// One way of running the program: a run mode or an administrator's option. Each
// command declares its option, its values, its usage line and what it does; the
// dispatcher (app/despachador.h) chooses one from the command line, runs it and
// alone turns its result, or the error it raises, into the exit status and the
// final line.
#include "platform/estados_salida.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdio>

class Contexto;
class InterfazUsuario;
class QCommandLineParser;
struct AjustesServicioWeb;

// How a command ended: its exit status and, for a failure, the step that failed
// and why. The dispatcher writes `motivo` as the run's one final line on standard
// error and, when `registrar`, in RIZUD.LOG under `paso`. An empty `motivo` means
// the command has said everything itself (success, or a report already shown).
struct ResultadoComando {
    int estado = salida::Correcta;
    QString paso;
    QString motivo;
    bool registrar = true;

    static ResultadoComando correcto() { return {}; }
    static ResultadoComando conEstado(int estado) { return {estado, QString(), QString(), true}; }
    static ResultadoComando fallo(int estado, const QString& paso, const QString& motivo)
    {
        return {estado, paso, motivo, true};
    }
    // For the options that work on no database: standard error only.
    static ResultadoComando falloSinRegistro(int estado, const QString& motivo)
    {
        return {estado, QString(), motivo, false};
    }
};

// What a command runs with.
struct EntornoComando {
    Contexto& ctx;
    const AjustesServicioWeb& web;
    // The user-interface library while a display answers; null otherwise.
    InterfazUsuario* interfaz = nullptr;
    // False for cotizacion-auto, whose messages say that it has no windows.
    bool programaConVentanas = true;
    // The command's own option values (as the parser read them) and the values
    // after the option up to the launch line.
    const QCommandLineParser& opciones;
    QStringList valores;
    // The launch line: the arguments from the first "@Key=value;" on, or for a
    // plain run COTIZACION_LINEALANZAMIENTO; empty: the process's own command line.
    QString lineaLanzamiento;
    std::FILE* entrada = stdin;
    // The launch line came from COTIZACION_LINEALANZAMIENTO (a scheduled install):
    // the messages that give a command to run by hand say so.
    bool lineaDelEntorno = false;
};

class ComandoPrograma {
public:
    virtual ~ComandoPrograma() = default;

    // The option that selects it ("historial" for --historial); empty for the
    // run without an option (the window or the unattended recording).
    virtual QString nombre() const = 0;
    // The lines of --help's usage that show how to call it, without the program's name.
    virtual QStringList uso() const = 0;
    // True for the options that work on a database through the start-up.
    virtual bool sobreLaBase() const { return false; }
    // Options that only this command accepts (for example --formato).
    virtual QList<QCommandLineOption> opcionesPropias() const { return {}; }
    // Whether a launch line may follow (true for the options that work on a database).
    virtual bool aceptaLineaLanzamiento() const { return false; }
    // Most values accepted before the launch line; more are an incomplete or
    // unknown option. -1: the command checks them itself.
    virtual int valoresMaximos() const { return 0; }
    virtual int valoresMinimos() const { return 0; }
    // Commands that need nothing of the program (no Qt application, no settings)
    // run before everything else.
    virtual bool sinContexto() const { return false; }
    virtual ResultadoComando ejecutarSinContexto() const { return {}; }

    virtual ResultadoComando ejecutar(EntornoComando& entorno) const = 0;
};
