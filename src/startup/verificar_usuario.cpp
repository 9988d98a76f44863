#include "startup/verificar_usuario.h"

#include "data/registro_errores.h"
#include "data/sesion.h"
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
std::optional<QString> claveGuardada(Contexto& ctx, const Recordset& rs)
{
    try {
        return ctx.utilidades().Desencriptar(ctx.utilidades().ValorCampo(rs.campo(QStringLiteral("Password"))));
    } catch (const ErrorEjecucion&) {
        return std::nullopt;
    }
}

bool esBaseEmbebidaSinNombre(cSesionDatos& sesion)
{
    return sesion.Servidor.trimmed().isEmpty() && sesion.BaseDatos.trimmed().isEmpty() &&
           sesion.Conectado() && sesion.conexion().plataforma() == PlataformaDatos::Sqlite;
}

// The user named after the database passes with the database login's password,
// or with the launch line's "* *". A blank name is the database's login only on
// the embedded database without a name, which has no login to protect.
bool pasaComoLoginDeBase(Contexto& ctx, const QString& nombre, const QString& clave, const LoginBaseDatos& login)
{
    cSesionDatos& sesion = ctx.sesion();
    if (!igualesSinCaso(nombre, sesion.BaseDatos)) { return false; }
    if (nombre.trimmed().isEmpty()) { return esBaseEmbebidaSinNombre(sesion); }
    if (login.marcaDeLanzamiento && clave == MarcaClaveGuardada) { return true; }
    return igualesSinCaso(clave, login.clave);
}

[[noreturn]] void terminar(const QString& motivo)
{
    terminarInicio(salida::UsuarioRechazado, QStringLiteral("Verificacion de usuario"), motivo);
}

// One showing of the dialog; the accepted texts, or the end of the process.
RespuestaAcceso pedirAcceso(Contexto& ctx, DialogoAcceso& dialogo)
{
    cSesionDatos& sesion = ctx.sesion();
    const DatosAcceso iniciales{sesion.BaseDatos, sesion.Servidor, ctx.globales.UsuarioActual,
                                ctx.globales.ClaveActual, 0};
    std::optional<RespuestaAcceso> respuesta = dialogo.pedir(iniciales);
    if (!respuesta) {
        terminar(ctx.operador().interactivo()
                     ? QStringLiteral("se dejó el diálogo de acceso sin Conectar.")
                     : QStringLiteral("el usuario o la clave no son válidos y nadie puede responder el diálogo de acceso "
                                      "(no hay pantalla, o la corrida es desatendida)."));
    }
    respuesta->datos.servidor = sinPista(respuesta->datos.servidor, PistaServidor);
    respuesta->datos.baseDatos = sinPista(respuesta->datos.baseDatos, PistaBaseDatos);
    return *respuesta;
}

}  // namespace

QString CondicionSistema(const QString& nombreEjecutable)
{
    if (igualesSinCaso(nombreEjecutable, QStringLiteral("GORVEN"))) { return QStringLiteral("SISTEMA = 'GORVEN'"); }
    return QStringLiteral("(SISTEMA = 'rk204mx' OR SISTEMA = 'VELT')");
}

void AplicarClaveGuardada(Contexto& ctx)
{
    GlobalesSesion& g = ctx.globales;
    if (g.ClaveActual != MarcaClaveGuardada) { return; }
    cSesionDatos& sesion = ctx.sesion();
    std::unique_ptr<Recordset> rs = sesion.AbrirRecordset(
        QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = ") + literal(ctx, g.UsuarioActual),
        nullptr, cursor::SoloAdelante, bloqueo::SoloLectura);
    if (!rs->bof()) {
        if (const std::optional<QString> clave = claveGuardada(ctx, *rs)) { g.ClaveActual = *clave; }
    }
    sesion.CerrarRecordset(rs);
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
            QStringLiteral(" AND ") + CondicionSistema(nombreEjecutable) + u' ',
        &sesion.conexion(), cursor::SoloAdelante, bloqueo::SoloLectura);
    bool valido = false;
    if (!rs->bof()) {
        ctx.globales.UsuarioActual = nombre;
        const std::optional<QString> guardada = claveGuardada(ctx, *rs);
        valido = guardada && igualesSinCaso(*guardada, clave);
    }
    sesion.CerrarRecordset(rs);
    return valido;
}

void VerificarUsuario(Contexto& ctx, ServiciosVerificacion& servicios, bool marcaDeLanzamiento,
                      const QString& nombreEjecutable)
{
    GlobalesSesion& g = ctx.globales;
    cSesionDatos& sesion = ctx.sesion();
    Operador& operador = ctx.operador();
    // Any failure of the check is a failed check, never a pass nor a skipped step;
    // its cause goes to the error log for the administrator.
    auto validar = [&](bool marca) {
        try {
            return ValidarUsuario(ctx, g.UsuarioActual, g.ClaveActual,
                                  LoginBaseDatos{servicios.claveBaseDatos(), marca}, nombreEjecutable);
        } catch (const ErrorEjecucion& e) {
            anotarEnRegistro(ctx, QStringLiteral("ValidarUsuario"), e.descripcion());
            return false;
        }
    };

    bool marca = marcaDeLanzamiento;
    for (;;) {
        if (validar(marca)) { return; }
        operador.mensaje(QStringLiteral("El usuario o clave en la base de datos es incorrecto!\r\nIntentelo nuevamente"),
                         estilo::SoloOk + estilo::IconoCritico, QStringLiteral("Atencion!"));

        bool reiniciar = false;
        for (int intento = 1; intento <= 3 && !reiniciar; ++intento) {
            const RespuestaAcceso respuesta = pedirAcceso(ctx, servicios.dialogo);
            const DatosAcceso& d = respuesta.datos;
            g.UsuarioActual = d.usuario;
            g.ClaveActual = d.clave;
            // A "* *" typed in the dialog, or left there pre-filled, is not the launch line's.
            marca = false;

            // A registration closes the shared session or leaves it on the typed
            // login: open it again on the accepted values before checking.
            if (!sesion.Conectado() || respuesta.huboRegistro) { servicios.reconectar(d.servidor, d.baseDatos); }

            if (validar(marca)) {
                if (igualesSinCaso(d.baseDatos, sesion.BaseDatos) && igualesSinCaso(d.servidor, sesion.Servidor)) {
                    return;
                }
                servicios.reconectar(d.servidor, d.baseDatos);
                AplicarClaveGuardada(ctx);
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
