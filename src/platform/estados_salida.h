#pragma once
// Every exit status of the two programs, in one place (the README and --help
// list them). Only the program's dispatcher ends the process with them; the
// start-up names the status it ends with when it throws TerminarProceso.
// Error numbers (platform/numeros_error.h) are another thing: error 5 (invalid
// argument) is err::ArgumentoInvalido, exit status 5 is salida::FalloInicio.
namespace salida {
constexpr int Correcta = 0;           // the run did its job, the window closed, --help, --version...
constexpr int ErrorNoManejado = 1;    // the recording failed: web, database or any error after the start-up
constexpr int SinPantalla = 2;        // the window was asked for and no display answers
constexpr int SesionNoAbierta = 3;    // the start-up could not open the database session
constexpr int UsuarioRechazado = 4;   // the user check refused
constexpr int FalloInicio = 5;        // any other failure that ends the start-up, a setting or an option
constexpr int PrecioRetenido = 6;     // a price was held back for review: nothing written
constexpr int AvisoVerificacion = 7;  // --verificar-servidor found something to warn about
}  // namespace salida
