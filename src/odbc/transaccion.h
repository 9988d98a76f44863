#pragma once
// A transaction on a connection, closed on every way out: it is rolled back when
// the guard goes out of scope without confirmar(), so an exception, an early
// return or a report the operator abandons never leaves it open on the shared
// connection for later statements to run inside.
//
//     Transaccion t(conexion);          // sends BEGIN
//     conexion.ejecutar(...);
//     t.confirmar();
//
// A batch that opens its transaction with its own first line is guarded with
// Transaccion(conexion, Transaccion::YaAbierta{}).
#include "odbc/ado.h"

class Transaccion {
public:
    struct YaAbierta {};

    // Opens the transaction; raises as Conexion::ejecutar does when it cannot.
    explicit Transaccion(Conexion& conexion);
    // Guards a transaction that the caller has opened (or is about to open).
    Transaccion(Conexion& conexion, YaAbierta) : conexion_(conexion), abierta_(true) {}
    // Rolls back unless confirmed.
    ~Transaccion() { deshacer(); }
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;

    // Commits; raises when the commit fails (the guard then still rolls back).
    void confirmar();
    // Rolls back once. Never raises; the connection's error list keeps the errors
    // of the statement that failed, not those of the rollback.
    void deshacer() noexcept;
    bool abierta() const { return abierta_; }

private:
    Conexion& conexion_;
    bool abierta_ = false;
};
