#pragma once
// Whether a display can be reached to show windows and prompts on. A variable
// that names a display does not count: the display must answer (the Wayland
// compositor's socket accepts a connection, or the X server accepts the client),
// because Qt aborts the process when its platform cannot reach one.
bool HayPantalla();

// Makes Qt run on a platform that needs no display (call before QApplication).
void UsarPlataformaSinPantalla();
