#pragma once
// Every runtime error number the program raises or reacts to, in one place. The
// numbers are the platform's own, so the suite's reports and logs read the same.
namespace err {
// Numbers the program reacts to or raises.
constexpr int ArgumentoInvalido = 5;         // invalid procedure call or argument
constexpr int Desbordamiento = 6;            // overflow
constexpr int TiposNoCoinciden = 13;         // type mismatch (e.g. text that is not a number)
constexpr int ClaveDuplicada = 457;          // key already present in a collection
constexpr int CampoInexistente = 3265;       // no field of that name in the recordset
constexpr int ObjetoCerrado = 3704;          // operation not allowed on a closed object
constexpr int ErrorProveedor = -2147467259;  // generic provider error (statement failed)
constexpr int Error440 = 440;
constexpr int Error1056 = 1056;
constexpr int ErrorRpc = -2147023840;
constexpr int Error20480 = 20480;
constexpr int ErrorWeb = 20481;                // a rate could not be fetched from the web service
constexpr int ObjetoNoEstablecido = 91;        // object variable not set (a recordset that could not be opened)
constexpr int UsoNulo = 94;                    // invalid use of Null
constexpr int SinRegistroActual = 3021;        // BOF or EOF: no current row
constexpr int NoActualizable = 3251;           // the recordset does not allow the operation
constexpr int ObjetoAbierto = 3705;            // the connection is already open
constexpr int FilaNoEncontrada = -2147217864;  // the row to update is no longer there
}  // namespace err
