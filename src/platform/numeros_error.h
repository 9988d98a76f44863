#pragma once
// Every runtime error number the program raises or reacts to, with its text, in
// one place. The numbers are the platform's own, so the suite's reports and logs
// read the same; the texts are the ones the suite shows in Spanish. A number that
// the program only reacts to (raised by the platform) has no text of its own.
namespace err {

struct NumeroError {
    int numero;
    const char* texto;  // UTF-8
    // A number compares, switches and passes as the plain number it is.
    constexpr operator int() const { return numero; }
};

inline constexpr NumeroError ArgumentoInvalido{5, "Llamada a procedimiento o argumento no válidos"};
inline constexpr NumeroError Desbordamiento{6, "Desbordamiento"};
inline constexpr NumeroError SubindiceFueraDeIntervalo{9, "Subíndice fuera del intervalo"};
inline constexpr NumeroError TiposNoCoinciden{13, "No coinciden los tipos"};
inline constexpr NumeroError ErrorEntradaSalida{57, "Error de E/S de dispositivo"};
inline constexpr NumeroError LargoRegistroIncorrecto{59, "Longitud de registro incorrecta"};
inline constexpr NumeroError EntradaPasadoFin{62, "Entrada más allá del final del archivo"};
inline constexpr NumeroError AccesoArchivo{75, "Error de acceso a la ruta o el archivo"};
inline constexpr NumeroError RutaNoEncontrada{76, "No se encontró la ruta de acceso"};
// A recordset that could not be opened.
inline constexpr NumeroError ObjetoNoEstablecido{91, "Variable de objeto o bloque With no establecido"};
inline constexpr NumeroError UsoNulo{94, "Uso no válido de Null"};
// A key already present in a collection.
inline constexpr NumeroError ClaveDuplicada{457, "Esta clave ya está asociada a un elemento de esta colección"};
inline constexpr NumeroError SinRegistroActual{
    3021, "BOF o EOF es True, o el registro actual se eliminó. La operación solicitada requiere un registro actual."};
inline constexpr NumeroError NoActualizable{3251, "El conjunto de registros actual no admite actualizaciones."};
// No field of that name in the recordset.
inline constexpr NumeroError CampoInexistente{
    3265, "No se encontró el elemento en la colección que corresponde al nombre o al ordinal solicitado"};
inline constexpr NumeroError ObjetoCerrado{3704, "No se permite la operación si el objeto está cerrado."};
inline constexpr NumeroError ObjetoAbierto{3705, "No se permite la operación si el objeto está abierto."};
// A rate could not be fetched from the web service.
inline constexpr NumeroError ErrorWeb{20481, "No se pudo obtener la cotización del servicio web"};
// A statement failed; the driver's own description goes with it when it gives one.
inline constexpr NumeroError ErrorProveedor{-2147467259, "El proveedor de datos informó un error sin descripción."};
// The row to update is no longer there.
inline constexpr NumeroError FilaNoEncontrada{
    -2147217864,
    "No se encuentra la fila para actualizar. Algunos valores pueden haber cambiado desde su última lectura."};

// Only reacted to: the registration of a connection passes over them.
inline constexpr NumeroError Error440{440, ""};
inline constexpr NumeroError Error1056{1056, ""};
inline constexpr NumeroError ErrorRpc{-2147023840, ""};
inline constexpr NumeroError Error20480{20480, ""};

}  // namespace err
