// cEquipo: facts about the workstation and opening a document or web address.
#include "data/cEquipo.h"

#include "platform/operador.h"
#include "platform/usuario_sistema.h"

#include <QDir>
#include <QSysInfo>
#include <QUrl>

QString cEquipo::NombrePC() const { return QSysInfo::machineHostName(); }

QString cEquipo::UsuarioEquipo() const
{
    for (const char* variable : {"USERNAME", "USER", "LOGNAME"}) {
        const QString valor = qEnvironmentVariable(variable).trimmed();
        if (!valor.isEmpty()) { return valor; }
    }
    return nombreUsuarioSistema();
}

// The system's temporary folder (TMPDIR or /tmp on Linux, the user's Temp folder
// on Windows): always writable by the signed-on user, unlike the Windows system
// folder. Returned without a final separator.
QString cEquipo::CarpetaSistema() const { return QDir::toNativeSeparators(QDir::tempPath()); }

// Opens the file or address with the workstation's associated program. The window
// handle, operation, parameters, folder and show mode have no counterpart here and
// are ignored. resultado follows the old shell convention: above 32 on success.
void cEquipo::EjecutarArchivo(long, const QString&, const QString& archivo, const QString&, const QString&, long,
                              long& resultado) const
{
    constexpr long Abierto = 33, SinAsociacion = 31;
    resultado = SinAsociacion;
    // Opening needs the desktop, which only the operator on screen has; without a
    // display nothing is opened.
    if (!operador_) { return; }
    // A path with blanks comes between double quotes, as the Windows shell takes it.
    QString texto = archivo.trimmed();
    if (texto.size() >= 2 && texto.startsWith(u'"') && texto.endsWith(u'"')) { texto = texto.mid(1, texto.size() - 2); }
    const QUrl direccion = QUrl::fromUserInput(texto, QDir::currentPath(), QUrl::AssumeLocalFile);
    if (direccion.isValid() && operador_().abrirDocumento(direccion)) { resultado = Abierto; }
}
