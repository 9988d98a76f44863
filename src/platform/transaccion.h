#pragma once
// A transaction opened by hand on a connection. It is rolled back when the guard
// goes out of scope without confirmar(), so every way out (an exception, an early
// return, a report the operator abandons) closes it.
//
//     Transaccion t(conexion);
//     conexion.ejecutar(...);
//     t.confirmar();
#include "platform/ado.h"

class Transaccion {
public:
    // Opens the transaction; raises as Conexion::ejecutar does when it cannot.
    explicit Transaccion(Conexion& conexion);
    // Rolls back unless confirmed. Never raises; the connection's error list keeps
    // the errors of the statement that failed, not those of the rollback.
    ~Transaccion();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;

    // Commits; raises when the commit fails (the destructor then rolls back).
    void confirmar();
    bool abierta() const { return abierta_; }

private:
    Conexion& conexion_;
    bool abierta_ = false;
};
