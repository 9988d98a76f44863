#pragma once
// A plain access-dialog view for the routines' tests: boxes and a list, no widgets.
#include "access/vista_acceso.h"

#include <map>

class VistaPrueba : public VistaAcceso {
public:
    std::map<CajaAcceso, QString> cajas;
    QStringList lista;
    int seleccion = -1;
    int llenados = 0;

    QString texto(CajaAcceso caja) const override
    {
        const auto it = cajas.find(caja);
        return it == cajas.end() ? QString() : it->second;
    }
    void escribir(CajaAcceso caja, const QString& texto) override { cajas[caja] = texto; }
    void llenarLista(const QStringList& entradas) override
    {
        lista = entradas;
        seleccion = -1;
        ++llenados;
    }
    void seleccionarPrimera() override { seleccion = lista.isEmpty() ? -1 : 0; }
    QString textoLista() const override { return seleccion < 0 ? QString() : lista.value(seleccion); }
};
