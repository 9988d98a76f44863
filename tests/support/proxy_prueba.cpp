/*
 * Builds the command line for proxy_connect.py from the constructor's options and starts it
 * through iniciarGuionPython, which returns the port the script reports. tuneles() reads back the
 * log the script writes into the object's temporary folder, and the destructor kills the process.
 */
#include "support/proxy_prueba.h"

#include "support/servidor_https.h"

#include <QFile>
#include <stdexcept>

ProxyPrueba::ProxyPrueba(const QString& usuario, const QString& clave, bool cortaElTunel)
{
    if (!carpeta_.isValid()) { throw std::runtime_error("no se pudo crear la carpeta temporal"); }
    // Port 0 lets the system choose a free port, which the script then prints as its first line.
    QStringList argumentos = {"--port", "0", "--log", carpeta_.filePath("tuneles.txt")};
    if (!usuario.isEmpty()) { argumentos << "--user" << usuario << "--password" << clave; }
    if (cortaElTunel) { argumentos << "--drop"; }
    puerto_ = iniciarGuionPython(proceso_, QStringLiteral("proxy_connect.py"), argumentos);
}

ProxyPrueba::~ProxyPrueba()
{
    proceso_.kill();
    proceso_.waitForFinished(5000);
}

QString ProxyPrueba::direccion() const { return QStringLiteral("http://127.0.0.1:%1").arg(puerto_); }

QStringList ProxyPrueba::tuneles() const
{
    QFile registro(carpeta_.filePath("tuneles.txt"));
    // The file is read again on each call, so it holds every line logged so far; while there is no
    // log, the list is empty.
    if (!registro.open(QIODevice::ReadOnly)) { return {}; }
    return QString::fromUtf8(registro.readAll()).split(u'\n', Qt::SkipEmptyParts);
}
