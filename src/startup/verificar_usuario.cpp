#include "startup/verificar_usuario.h"

#include "data/contexto.h"
#include "data/registro_errores.h"
#include "platform/operador.h"
#include "startup/politica_inicio.h"

namespace {

// Hints that the access dialog shows in an empty box: such a box holds no value.
const QString PistaServidor = QStringLiteral("ingrese el nombre del servidor e instancia");
const QString PistaBaseDatos = QStringLiteral("ingrese el nombre de la base de datos");

bool igualesSinCaso(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString sinPista(const QString& texto, const QString& pista) { return texto == pista ? QString() : texto; }

QString literal(Contexto& ctx, const QString& texto) { return ctx.sesion().FormatoSQL(texto, QStringLiteral("'")); }

// The stored password of a row, deciphered; nullopt when it was not made by the
// cipher (copied from another installation, typed into the table by hand).
std::optional<QString> claveDeFila(Contexto& ctx, const Recordset& rs)
{
    try {
        return ctx.utilidades().Desencriptar(ctx.utilidades().ValorCampo(rs.campo(QStringLiteral("Password"))));
    } catch (const ErrorEjecucion&) {
        return std::nullopt;
    }
}

bool esBaseEmbebidaSinNombre(cSesionDatos& sesion)
{
    return sesion.Servidor.trimmed().isEmpty() && sesion.BaseDatos.trimmed().isEmpty() && sesion.Conectado() &&
           sesion.conexion().plataforma() == PlataformaDatos::Sqlite;
}

// The user named after the database passes with the database login's password
// (exactly when the installation set it, letter case ignored for the database's
// name), or with the launch line's marker. A blank name is the database's login
// only on the embedded database without a name, which has no login to protect.
bool pasaComoLoginDeBase(Contexto& ctx, const QString& nombre, const QString& clave, const LoginBaseDatos& login)
{
    cSesionDatos& sesion = ctx.sesion();
    if (!igualesSinCaso(nombre, sesion.BaseDatos)) { return false; }
    if (nombre.trimmed().isEmpty()) { return esBaseEmbebidaSinNombre(sesion); }
    if (login.marcaDeLanzamiento) { return true; }
    return login.claveExacta ? clave == login.clave : igualesSinCaso(clave, login.clave);
}

[[noreturn]] void terminar(const QString& motivo)
{
    terminarInicio(salida::UsuarioRechazado, QStringLiteral("Verificacion de usuario"), motivo);
}

// One showing of the dialog; the accepted texts, or the end of the process. With
// the launch line's marker the password box starts empty: "* *" is no password to
// show, and the stored one must never reach a box.
RespuestaAcceso pedirAcceso(Contexto& ctx, DialogoAcceso& dialogo, bool marcaDeLanzamiento)
{
    cSesionDatos& sesion = ctx.sesion();
    const DatosAcceso iniciales{sesion.BaseDatos, sesion.Servidor, ctx.globales.UsuarioActual,
                                marcaDeLanzamiento ? QString() : ctx.globales.ClaveActual, 0};
    std::optional<RespuestaAcceso> respuesta = dialogo.pedir(iniciales);
    if (!respuesta) {
        terminar(
            ctx.operador().interactivo()
                ? QStringLiteral("se dejó el diálogo de acceso sin Conectar.")
                : QStringLiteral("el usuario o la clave no son válidos y nadie puede responder el diálogo de acceso "
                                 "(no hay pantalla, o la corrida es desatendida)."));
    }
    respuesta->datos.servidor = sinPista(respuesta->datos.servidor, PistaServidor);
    respuesta->datos.baseDatos = sinPista(respuesta->datos.baseDatos, PistaBaseDatos);
    return *respuesta;
}

}  // namespace

QString condicionSistema(const QString& nombreEjecutable)
{
    if (igualesSinCaso(nombreEjecutable, QStringLiteral("GORVEN"))) { return QStringLiteral("SISTEMA = 'GORVEN'"); }
    return QStringLiteral("(SISTEMA = 'rk204mx' OR SISTEMA = 'VELT')");
}

std::optional<QString> claveGuardada(Contexto& ctx, const QString& usuario)
{
    cSesionDatos& sesion = ctx.sesion();
    std::unique_ptr<Recordset> rs = sesion.AbrirRecordset(
        QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = ") + literal(ctx, usuario), nullptr,
        cursor::SoloAdelante, bloqueo::SoloLectura);
    std::optional<QString> clave;
    if (!rs->bof()) { clave = claveDeFila(ctx, *rs); }
    sesion.CerrarRecordset(rs);
    return clave;
}

bool ValidarUsuario(Contexto& ctx, const QString& nombre, const QString& clave, const LoginBaseDatos& login,
                    const QString& nombreEjecutable)
{
    if (pasaComoLoginDeBase(ctx, nombre, clave, login)) {
        ctx.globales.UsuarioActual = nombre;
        return true;
    }
    cSesionDatos& sesion = ctx.sesion();
    std::unique_ptr<Recordset> rs = sesion.AbrirRecordset(
        QStringLiteral("SELECT * FROM TA_USUARIOS WHERE NOMBRE = ") + literal(ctx, nombre.trimmed()) +
            QStringLiteral(" AND ") + condicionSistema(nombreEjecutable) + u' ',
        &sesion.conexion(), cursor::SoloAdelante, bloqueo::SoloLectura);
    bool valido = false;
    if (!rs->bof()) {
        ctx.globales.UsuarioActual = nombre;
        const std::optional<QString> guardada = claveDeFila(ctx, *rs);
        valido = guardada && igualesSinCaso(*guardada, clave);
    }
    sesion.CerrarRecordset(rs);
    return valido;
}

void verificarUsuario(Contexto& ctx, ServiciosVerificacion& servicios, bool marcaDeLanzamiento,
                      const QString& nombreEjecutable)
{
    GlobalesSesion& g = ctx.globales;
    cSesionDatos& sesion = ctx.sesion();
    Operador& operador = ctx.operador();
    // Any failure of the check is a failed check, never a pass nor a skipped step;
    // its cause goes to the error log for the administrator.
    auto validar = [&](const QString& clave, bool marca) {
        try {
            return ValidarUsuario(ctx, g.UsuarioActual, clave,
                                  LoginBaseDatos{servicios.claveBaseDatos(), marca, servicios.claveBaseDatosFijada},
                                  nombreEjecutable);
        } catch (const ErrorEjecucion& e) {
            anotarEnRegistro(ctx, QStringLiteral("ValidarUsuario"), e.descripcion());
            return false;
        }
    };
    // The stored password stands in for the marker during the first check only.
    auto validarPrimero = [&](bool marca) {
        if (!marca) { return validar(g.ClaveActual, false); }
        std::optional<QString> guardada;
        try {
            guardada = claveGuardada(ctx, g.UsuarioActual);
        } catch (const ErrorEjecucion& e) {
            anotarEnRegistro(ctx, QStringLiteral("ClaveGuardada"), e.descripcion());
        }
        return validar(guardada.value_or(MarcaClaveGuardada), true);
    };

    bool marca = marcaDeLanzamiento;
    for (;;) {
        if (validarPrimero(marca)) { return; }
        operador.mensaje(
            QStringLiteral("El usuario o clave en la base de datos es incorrecto!\r\nIntentelo nuevamente"),
            estilo::SoloOk + estilo::IconoCritico, QStringLiteral("Atencion!"));

        bool reiniciar = false;
        for (int intento = 1; intento <= 3 && !reiniciar; ++intento) {
            const RespuestaAcceso respuesta = pedirAcceso(ctx, servicios.dialogo, marca);
            const DatosAcceso& d = respuesta.datos;
            g.UsuarioActual = d.usuario;
            g.ClaveActual = d.clave;
            // What the dialog gives is typed: "* *" there is an ordinary password,
            // and no stored password is taken again, even after a reconnection.
            marca = false;

            // A registration closes the shared session or leaves it on the typed
            // login: open it again on the accepted values before checking.
            if (!sesion.Conectado() || respuesta.huboRegistro) { servicios.reconectar(d.servidor, d.baseDatos); }

            if (validar(g.ClaveActual, false)) {
                if (igualesSinCaso(d.baseDatos, sesion.BaseDatos) && igualesSinCaso(d.servidor, sesion.Servidor)) {
                    return;
                }
                servicios.reconectar(d.servidor, d.baseDatos);
                reiniciar = true;
                continue;
            }
            operador.mensaje(QStringLiteral("Usuario o Clave incorrecta"), estilo::SoloOk + estilo::IconoInformacion,
                             QStringLiteral("Atencion"));
            servicios.registrarIntentoFallido();
        }
        if (reiniciar) { continue; }

        operador.mensaje(QStringLiteral("Demasiados intentos para iniciar sesión!\r\n"
                                        "Comuniquese con el administrador de sistemas"),
                         estilo::SoloOk + estilo::IconoCritico, QStringLiteral("Atencion!"));
        terminar(QStringLiteral("demasiados intentos fallidos en el diálogo de acceso."));
    }
}
