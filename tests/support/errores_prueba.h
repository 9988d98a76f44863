#pragma once
// The runtime error number a step raises; 0 when it raises none.
#include "platform/error_ejecucion.h"

#include <functional>

inline int numeroDeError(const std::function<void()>& paso)
{
    try {
        paso();
    } catch (const ErrorEjecucion& e) {
        return e.numero();
    }
    return 0;
}
