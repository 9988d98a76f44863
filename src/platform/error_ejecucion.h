#pragma once
// The runtime error of the program: a number, a description and a source, like
// the error object that the suite's routines catch, report and pass on.
#include "platform/numeros_error.h"

#include <QString>
#include <exception>
#include <string>

class ErrorEjecucion : public std::exception {
public:
    ErrorEjecucion(int numero, QString descripcion, QString origen = QString())
        : numero_(numero),
          descripcion_(std::move(descripcion)),
          origen_(std::move(origen)),
          texto_(descripcion_.toStdString())
    {
    }

    int numero() const { return numero_; }
    const QString& descripcion() const { return descripcion_; }
    const QString& origen() const { return origen_; }
    const char* what() const noexcept override { return texto_.c_str(); }

private:
    int numero_;
    QString descripcion_;
    QString origen_;
    std::string texto_;
};

// The error of a number of the table with its text, followed by ": " and the
// detail when there is one.
inline ErrorEjecucion errorDe(const err::NumeroError& numero, const QString& origen, const QString& detalle = QString())
{
    QString descripcion = QString::fromUtf8(numero.texto);
    if (!detalle.isEmpty()) { descripcion += QStringLiteral(": ") + detalle; }
    return ErrorEjecucion(numero.numero, std::move(descripcion), origen);
}
