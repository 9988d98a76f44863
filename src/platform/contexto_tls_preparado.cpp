/*
 * Keeps one process-wide slot, under a mutex, for a TLS context made ahead of time. Announcing
 * empties the slot and marks it in progress; storing fills it only while the same file is still
 * announced. Taking waits on the condition variable until making ends, then empties the slot.
 * Discarding resets everything and wakes any waiter.
 */
#include "platform/contexto_tls_preparado.h"

#include <condition_variable>
#include <mutex>

namespace {

// The context made ahead of time, and whether it is still being made.
struct ContextoPreparado {
    std::mutex mutex;
    std::condition_variable hecho;
    QString archivoCA;
    bool enCamino = false;
    ContextoTls contexto;
};

ContextoPreparado& preparado()
{
    static ContextoPreparado p;
    return p;
}

}  // namespace

void AnunciarContextoTlsPreparado(const QString& archivoCA)
{
    ContextoPreparado& p = preparado();
    std::lock_guard<std::mutex> cierre(p.mutex);
    p.archivoCA = archivoCA;
    p.enCamino = true;
    p.contexto.reset();
}

void GuardarContextoTlsPreparado(const QString& archivoCA, ContextoTls contexto)
{
    ContextoPreparado& p = preparado();
    {
        std::lock_guard<std::mutex> cierre(p.mutex);
        // A context for a file that is no longer announced is not kept; it is freed when this
        // function returns.
        if (p.enCamino && p.archivoCA == archivoCA) { p.contexto = std::move(contexto); }
        p.enCamino = false;
    }
    p.hecho.notify_all();
}

ContextoTls TomarContextoTlsPreparado(const QString& archivoCA)
{
    ContextoPreparado& p = preparado();
    std::unique_lock<std::mutex> cierre(p.mutex);
    if (p.archivoCA != archivoCA) { return {}; }
    p.hecho.wait(cierre, [&] { return !p.enCamino; });
    // Clearing the file makes a second taker for the same file get null at once.
    p.archivoCA.clear();
    return std::move(p.contexto);
}

void DescartarContextoTlsPreparado()
{
    ContextoPreparado& p = preparado();
    std::lock_guard<std::mutex> cierre(p.mutex);
    p.contexto.reset();
    p.enCamino = false;
    p.archivoCA.clear();
    p.hecho.notify_all();
}
