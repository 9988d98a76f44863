#pragma once
// What the access dialog's routines read and write on the dialog: its text boxes
// and its list of registered connections. frmAcceso implements it over its
// widgets; tests use a plain one.
#include <QString>
#include <QStringList>

enum class CajaAcceso { Usuario, Clave, BaseDatos, Servidor, Puerto };

class VistaAcceso {
public:
    virtual ~VistaAcceso() = default;
    virtual QString texto(CajaAcceso caja) const = 0;
    virtual void escribir(CajaAcceso caja, const QString& texto) = 0;
    // Empties the list and fills it with these entries, in order, none selected.
    virtual void llenarLista(const QStringList& entradas) = 0;
    // Selects the first entry without running the list's selection handler.
    virtual void seleccionarPrimera() = 0;
    // The selected entry's text; empty when none is selected.
    virtual QString textoLista() const = 0;
};
