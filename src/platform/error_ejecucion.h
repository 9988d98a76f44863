#pragma once
// The runtime error of the program: a number, a description and a source, like
// the error object that the suite's routines catch, report and pass on.
#include <QString>
#include <exception>
#include <string>

namespace err {
// Numbers the program reacts to or raises.
constexpr int ArgumentoInvalido = 5;     // invalid procedure call or argument
constexpr int Desbordamiento = 6;        // overflow
constexpr int TiposNoCoinciden = 13;     // type mismatch (e.g. text that is not a number)
constexpr int ClaveDuplicada = 457;      // key already present in a collection
constexpr int CampoInexistente = 3265;   // no field of that name in the recordset
constexpr int ObjetoCerrado = 3704;      // operation not allowed on a closed object
constexpr int ErrorProveedor = -2147467259;  // generic provider error (statement failed)
constexpr int Error440 = 440;
constexpr int Error1056 = 1056;
constexpr int ErrorRpc = -2147023840;
constexpr int Error20480 = 20480;
constexpr int ErrorWeb = 20481;          // a rate could not be fetched from the web service
}  // namespace err

class ErrorEjecucion : public std::exception {
public:
    ErrorEjecucion(int numero, QString descripcion, QString origen = QString())
        : numero_(numero), descripcion_(std::move(descripcion)), origen_(std::move(origen)),
          texto_(descripcion_.toStdString()) {}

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
