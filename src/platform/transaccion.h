#pragma once
// A transaction guard: once a transaction is open on a connection, it is closed
// on every way out. confirmar() commits; leaving the scope without it (an early
// return, an exception, an abandoned report) rolls back, so that no transaction
// stays open on the shared connection for later statements to run inside.
#include "platform/ado.h"

class GuardaTransaccion {
public:
    // The transaction is opened by the caller (the suite's batches open it with
    // their own first line); the guard only makes sure it is closed.
    explicit GuardaTransaccion(Conexion& conexion) : conexion_(conexion) {}
    ~GuardaTransaccion() { deshacer(); }
    GuardaTransaccion(const GuardaTransaccion&) = delete;
    GuardaTransaccion& operator=(const GuardaTransaccion&) = delete;

    // Sends "COMMIT TRANSACTION". A failure raises and leaves the guard active,
    // so the transaction is still rolled back when the scope is left.
    void confirmar();
    // Sends "ROLLBACK TRANSACTION" once, failures ignored.
    void deshacer() noexcept;
    bool activa() const { return activa_; }

private:
    Conexion& conexion_;
    bool activa_ = true;
};
