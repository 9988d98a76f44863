#pragma once
// The database server's current date-time, so every workstation dates the rates by
// the same clock. Never raises: the zero date-time when nothing can be read.
#include "platform/fecha_hora.h"

class Contexto;

FechaHora FechaServidor(Contexto& ctx);
