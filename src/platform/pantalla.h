#pragma once
// Whether a display is there to show windows and prompts on. Qt aborts when its
// usual platform finds none, so the program asks first.
bool HayPantalla();

// Makes Qt run on a platform that needs no display (call before QApplication).
void UsarPlataformaSinPantalla();
