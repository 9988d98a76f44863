#pragma once
// How a component reaches the operator: through the program context each time,
// never through a pointer kept from the day it was made.
#include <functional>

class Operador;

using AccesoOperador = std::function<Operador&()>;
