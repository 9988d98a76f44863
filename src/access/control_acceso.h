#pragma once
// The access dialog's routines without its widgets: the list of registered
// connections from BASES.TXT, the copy of a chosen one into the boxes, the
// registration of the typed connection and its test. The dialog's state (the
// found entry and the port) lives here, one instance for the whole run.
#include "access/vista_acceso.h"

#include <QString>
#include <functional>

class Contexto;

// The test connection's text: "PROVIDER=...;Server=...;Database =...;UId=...;Pwd=...;".
// A value holding ";", a quote or blanks at its ends is quoted, so that a typed
// text cannot add an attribute of its own.
QString textoConexionPrueba(const QString& Servidor, const QString& Dbname, const QString& Usuario,
                            const QString& Password, const QString& Proveedor);

// The record that DatosBase found last.
struct EntradaRegistro {
    QString Servidor, Dbname, Usuario, Password;
};

class ControlAcceso {
public:
    ControlAcceso(Contexto& ctx, VistaAcceso& vista);

    // Refills the list from BASES.TXT (keys in file order, blank keys skipped) and
    // copies the first entry into the boxes. Read errors are reported as "FormLoad":
    // Retry repeats the failed step, Ignore goes on, any other answer ends the fill.
    void llenarlist();
    // Makes the first record whose trimmed key equals the trimmed Nombre (letter
    // case counts) the found entry; nothing found leaves it as it was. A read
    // error is reported as "DatosBase" and ends the lookup. A password that does
    // not decipher is taken as empty.
    void DatosBase(const QString& Nombre);
    // Looks up the list's selected key and copies the found entry into the boxes:
    // server (upper case and without the port when it carries one), database and
    // port; the user and password boxes are emptied.
    void AsignarDatosBase();
    // Run by "Conectar": registers the typed connection when BASES.TXT does not
    // exist yet. Returns true when a registration ran.
    bool RegistrarBases();
    // "Registrar": checks that the typed connection is new, tests it and appends it
    // to BASES.TXT, then starts the suite's ODBC program, closes the session's
    // connection and refreshes the list.
    void Registrar();
    // Opens the session's connection with a test text built from these values and
    // closes it again; true when it opened. Never raises.
    bool ExisteBaseDeDatos(const QString& Servidor, const QString& Dbname, const QString& Usuario,
                           const QString& Password, const QString& Proveedor);

    const EntradaRegistro& encontrada() const { return encontrada_; }
    const QString& Puerto() const { return puerto_; }
    const QString& rutaRegistro() const { return ruta_; }

private:
    // The registration up to the record written; false when it ended there
    // (already registered, or nothing could connect).
    bool registrarHastaGrabar();
    // Steps after the record: the ODBC program, closing the connection, the list.
    void pasosFinales();
    // Runs one step of the registration: true when it went on (ended well, or
    // with an error that the registration ignores); otherwise the error was shown.
    bool pasoRegistro(const std::function<void()>& paso);

    Contexto& ctx_;
    VistaAcceso& vista_;
    EntradaRegistro encontrada_;
    QString puerto_;
    QString ruta_;
    QString servidorRecordado_;
};
