#pragma once
// Whether a display can be reached to show windows and prompts on. A variable
// that names a display does not count: the display must answer (the Wayland
// compositor's socket accepts a connection, or the X server accepts the client),
// because Qt aborts the process when its platform cannot reach one.

// The displays that answer; asking changes nothing.
enum class PantallaAlcanzable { Ninguna, Wayland, X, WaylandYX };
PantallaAlcanzable pantallaAlcanzable();

inline bool hayPantalla(PantallaAlcanzable pantalla) { return pantalla != PantallaAlcanzable::Ninguna; }
inline bool hayPantalla() { return hayPantalla(pantallaAlcanzable()); }

// Sends Qt to the display that answers when only one of them does, rather than
// letting it try the dead one first; an explicit QT_QPA_PLATFORM is kept. Call
// before the application is made.
void elegirPlataformaQt(PantallaAlcanzable pantalla);
