// The list of registered connections and the copy of a chosen one into the boxes.
#include "access/control_acceso.h"

#include "access/registro_bases.h"
#include "data/cadenas_conexion.h"
#include "data/contexto.h"
#include "data/estilos_fallo.h"
#include "platform/operador.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <optional>

ControlAcceso::ControlAcceso(Contexto& ctx, VistaAcceso& vista)
    : ctx_(ctx), vista_(vista), ruta_(rutaRegistroBases(ctx))
{
}

void ControlAcceso::llenarlist()
{
    const QString rutina = QStringLiteral("FormLoad");
    QStringList entradas;
    ruta_ = rutaRegistroBases(ctx_);
    if (!ExisteArchivo(ruta_)) {
        vista_.llenarLista({});
        return;
    }
    vista_.llenarLista({});
    std::optional<LectorRegistro> lector;
    if (!pasoReportado(ctx_, rutina, [&] { lector.emplace(leerRegistroBases(ruta_)); })) { return; }
    if (lector) {
        CamposRegistro campos;
        while (!lector->fin()) {
            if (!pasoReportado(ctx_, rutina, [&] { lector->leer(campos); })) {
                vista_.llenarLista(entradas);
                return;
            }
            // The key as read; a blank one is no entry.
            if (!campos[campo::Nombre].trimmed().isEmpty()) { entradas << campos[campo::Nombre]; }
        }
    }
    vista_.llenarLista(entradas);
    if (!entradas.isEmpty()) {
        vista_.seleccionarPrimera();
        AsignarDatosBase();
    }
}

void ControlAcceso::DatosBase(const QString& Nombre)
{
    if (!ExisteArchivo(ruta_)) { return; }
    const QString buscado = Nombre.trimmed();
    try {
        LectorRegistro lector(leerRegistroBases(ruta_));
        CamposRegistro campos;
        while (!lector.fin()) {
            lector.leer(campos);
            if (campos[campo::Nombre].trimmed() != buscado) { continue; }
            encontrada_.Servidor = campos[campo::Servidor];
            encontrada_.Dbname = campos[campo::Dbname];
            encontrada_.Usuario = campos[campo::Usuario];
            // A record copied from another installation, or typed by hand, has a
            // password that this key cannot decipher: nothing shows it, so it is
            // simply taken as empty.
            encontrada_.Password.clear();
            pasoSaltado([&] { encontrada_.Password = ctx_.utilidades().Desencriptar(campos[campo::Password]); });
            return;
        }
    } catch (const ErrorEjecucion& e) {
        ReportarError(ctx_, e, EstiloReportePredeterminado, QStringLiteral("DatosBase"));
    }
}

void ControlAcceso::AsignarDatosBase()
{
    DatosBase(vista_.textoLista().trimmed());
    const qsizetype dosPuntos = encontrada_.Servidor.indexOf(u':');
    if (dosPuntos >= 0) {
        puerto_ = encontrada_.Servidor.mid(dosPuntos + 1);
        const QString sinBlancos = encontrada_.Servidor.trimmed().toUpper();
        encontrada_.Servidor = sinBlancos.left(sinBlancos.indexOf(u':'));
    }
    // The stored user and password are never shown: the user types them.
    vista_.escribir(CajaAcceso::Servidor, encontrada_.Servidor);
    vista_.escribir(CajaAcceso::Usuario, QString());
    vista_.escribir(CajaAcceso::Clave, QString());
    vista_.escribir(CajaAcceso::BaseDatos, encontrada_.Dbname);
    vista_.escribir(CajaAcceso::Puerto, puerto_);
}

bool ControlAcceso::RegistrarBases()
{
    ruta_ = rutaRegistroBases(ctx_);
    if (ExisteArchivo(ruta_)) { return false; }
    Registrar();
    return true;
}

// Registration of the connection typed in the access dialog: the "already
// registered" check, the test connection, the fallback through the shared data
// session, the new record, the suite's ODBC program and the list refresh.
namespace {

// Errors that the registration passes over, going on with the next step.
bool esErrorIgnorado(int numero)
{
    switch (numero) {
        case err::ObjetoCerrado:
        case err::ErrorRpc:
        case err::Error1056:
        case err::Error440:
        case err::Error20480:
            return true;
        default:
            return false;
    }
}

// Key of a connection: DATABASE / SERVER, the port left out.
QString claveConexion(const QString& baseDatos, const QString& servidor)
{
    const QString s = servidor.toUpper().trimmed();
    return baseDatos.toUpper().trimmed() + QStringLiteral(" / ") +
           s.left(s.indexOf(u':') < 0 ? s.size() : s.indexOf(u':'));
}

// The suite's ODBC program in the application folder: "ODBC.exe", or "ODBC" on
// this platform. Empty when there is none.
QString programaOdbc(const QString& carpeta)
{
    for (const char* nombre : {"ODBC.exe", "ODBC"}) {
        const QFileInfo info(QDir(carpeta).filePath(QLatin1String(nombre)));
        if (info.isFile()) { return info.absoluteFilePath(); }
    }
    return QString();
}

}  // namespace

QString textoConexionPrueba(const QString& Servidor, const QString& Dbname, const QString& Usuario,
                            const QString& Password, const QString& Proveedor)
{
    return QStringLiteral("PROVIDER=") + valorOleDb(Proveedor) + QStringLiteral(";Server=") + valorOleDb(Servidor) +
           QStringLiteral(";Database =") + valorOleDb(Dbname) + QStringLiteral(";UId=") + valorOleDb(Usuario) +
           QStringLiteral(";Pwd=") + valorOleDb(Password) + u';';
}

bool ControlAcceso::pasoRegistro(const std::function<void()>& paso)
{
    try {
        paso();
        return true;
    } catch (const ErrorEjecucion& e) {
        if (esErrorIgnorado(e.numero())) { return true; }
        const QString numero = (e.numero() >= 0 ? QStringLiteral(" ") : QString()) + QString::number(e.numero());
        ctx_.operador().mensaje(QStringLiteral("SQL Server start failed.  ") + u'\r' +
                                    QStringLiteral("SQL-DMO error:  ") + numero + u' ' + e.descripcion(),
                                estilo::SoloOk, QCoreApplication::applicationName());
        return false;
    }
}

void ControlAcceso::Registrar()
{
    if (registrarHastaGrabar()) { pasosFinales(); }
}

bool ControlAcceso::registrarHastaGrabar()
{
    // An error that is not passed over is shown and the registration goes on with
    // the steps after the record (true).
    QString clave;
    if (!pasoRegistro(
            [&] { clave = claveConexion(vista_.texto(CajaAcceso::BaseDatos), vista_.texto(CajaAcceso::Servidor)); })) {
        return true;
    }

    // Cleared first: the found entry of an earlier list choice must not count.
    bool yaExiste = false;
    if (!pasoRegistro([&] {
            encontrada_.Servidor.clear();
            DatosBase(clave);
            yaExiste = !encontrada_.Servidor.trimmed().isEmpty();
        })) {
        return true;
    }
    if (yaExiste) {
        ctx_.operador().mensaje(QStringLiteral("La conexion que intenta registrar ya existe "),
                                estilo::IconoInformacion, QStringLiteral("Atencion"));
        return false;
    }

    if (!pasoRegistro([&] {
            const Moneda valor = ctx_.utilidades().ValorMoneda(vista_.texto(CajaAcceso::Puerto));
            puerto_ = valor == Moneda() ? QStringLiteral("1433") : valor.aTexto();
        })) {
        return true;
    }

    if (!pasoRegistro([&] {
            for (CajaAcceso caja :
                 {CajaAcceso::Servidor, CajaAcceso::Usuario, CajaAcceso::Clave, CajaAcceso::BaseDatos}) {
                vista_.escribir(caja, vista_.texto(caja).trimmed());
            }
        })) {
        return true;
    }
    servidorRecordado_ = vista_.texto(CajaAcceso::Servidor);

    // The test uses the database login: named after the database, its password a
    // setting (the database name unless set).
    bool conecto = false;
    if (!pasoRegistro([&] {
            const QString base = vista_.texto(CajaAcceso::BaseDatos).toUpper();
            const QString claveBase = ctx_.aplicacion.ClaveBaseDatos.isEmpty() ? base : ctx_.aplicacion.ClaveBaseDatos;
            conecto = ExisteBaseDeDatos(vista_.texto(CajaAcceso::Servidor), base, base, claveBase,
                                        QStringLiteral("SQLOLEDB"));
        })) {
        return true;
    }

    auto grabar = [&] {
        const QString base = vista_.texto(CajaAcceso::BaseDatos);
        GrabarConexion(ctx_, clave, base, base, base, vista_.texto(CajaAcceso::Servidor));
    };
    if (conecto) {
        pasoRegistro(grabar);
        return true;
    }

    // The test failed: the shared session with the typed user and password.
    cSesionDatos& sesion = ctx_.sesion();
    if (!pasoRegistro([&] {
            if (sesion.Conectado()) { sesion.conexion().cerrar(); }
        })) {
        return true;
    }
    sesion.Servidor = vista_.texto(CajaAcceso::Servidor);
    sesion.Usuario = vista_.texto(CajaAcceso::Usuario);
    sesion.Password = vista_.texto(CajaAcceso::Clave);
    sesion.BaseDatos = vista_.texto(CajaAcceso::BaseDatos);
    if (!pasoRegistro([&] { sesion.Conectar(false, 3, QString(), true, true); })) { return true; }
    if (sesion.Conectado()) {
        pasoRegistro(grabar);
        return true;
    }
    ctx_.operador().mensaje(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + vista_.texto(CajaAcceso::Servidor) +
                                QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"),
                            estilo::IconoInformacion, QStringLiteral("AVISO AL OPERADOR"));
    return false;
}

void ControlAcceso::pasosFinales()
{
    // Each step's own failure is shown once and the next step still runs, so the
    // connection is always closed and the list refreshed.
    pasoRegistro([&] {
        const QString programa = programaOdbc(ctx_.carpetaAplicacion());
        if (programa.isEmpty()) { return; }
        // One argument, never through a shell: the texts come from the dialog.
        const QString argumento =
            QStringLiteral("Server=") + servidorRecordado_ + QStringLiteral(";DB=") + ctx_.sesion().BaseDatos + u';';
        if (!QProcess::startDetached(programa, {argumento}, QFileInfo(programa).absolutePath())) {
            throw ErrorEjecucion(err::ArgumentoInvalido, QStringLiteral("No se pudo iniciar ") + programa,
                                 QStringLiteral("frmAcceso"));
        }
    });
    pasoRegistro([&] { ctx_.sesion().conexion().cerrar(); });
    pasoRegistro([&] { llenarlist(); });
}

bool ControlAcceso::ExisteBaseDeDatos(const QString& Servidor, const QString& Dbname, const QString& Usuario,
                                      const QString& Password, const QString& Proveedor)
{
    bool resultado = true;
    try {
        cSesionDatos& sesion = ctx_.sesion();
        auto paso = [&](const std::function<void()>& f) {
            try {
                f();
            } catch (...) {
                // Any failure of a step is the answer "no", and the next step still runs.
                resultado = false;
            }
        };
        paso([&] {
            if (sesion.Conectado()) { sesion.conexion().cerrar(); }
        });
        const QString texto = textoConexionPrueba(Servidor, Dbname, Usuario, Password, Proveedor);
        paso([&] {
            // No server: the embedded database, which must exist already (the
            // driver would create an empty file).
            if (Servidor.trimmed().isEmpty() && !QFileInfo(sesion.archivoBaseEmbebida(Dbname)).isFile()) {
                throw ErrorEjecucion(err::ArgumentoInvalido, QStringLiteral("La base de datos no existe"));
            }
            sesion.conexion().abrir(sesion.cadenaOdbc(texto), sesion.plataformaPara(texto));
        });
        if (resultado) {
            paso([&] { sesion.conexion().cerrar(); });
        }
    } catch (...) {
        // Whatever failed, the database cannot be reached: the answer is "no".
        resultado = false;
    }
    return resultado;
}
