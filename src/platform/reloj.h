#pragma once
// The workstation's clock behind an interface, so that everything that stamps a
// date (log lines, the error table, the access log, the server clock's fallback)
// reads one clock that tests can fix.
#include <QDateTime>
#include <utility>

class Reloj {
public:
    virtual ~Reloj() = default;
    virtual QDateTime ahora() const = 0;  // local time
};

// The real clock.
class RelojSistema : public Reloj {
public:
    QDateTime ahora() const override { return QDateTime::currentDateTime(); }
};

// A clock that always reads the same instant (tests).
class RelojFijo : public Reloj {
public:
    explicit RelojFijo(QDateTime instante) : instante_(std::move(instante)) {}
    QDateTime ahora() const override { return instante_; }
    void fijar(QDateTime instante) { instante_ = std::move(instante); }

private:
    QDateTime instante_;
};
