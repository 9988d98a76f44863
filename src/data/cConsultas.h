#pragma once
// The suite's search catalogue settings: the platform, whether it is on, its file.
#include <QString>

class cConsultas {
public:
    QString Plataforma;
    bool Habilitado = false;
    QString ArchivoConsultas;
};
