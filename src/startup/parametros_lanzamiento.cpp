/*
 * Parses the launch line's "@Key=value;" pairs into the session globals and the start-up's own
 * values, reads the workstation's section of the suite INI file, and composes a fallback launch
 * line from that file. elegirLineaComando picks the text to parse, and leerParametrosLanzamiento
 * then runs extraerEn for each key. extraerEn wraps extraerClave under saltarArgumentoInvalido, so
 * an absent key clears its target while a key with no ";" after it leaves the target untouched.
 * lineaComandoIni writes its line in the same key format, so that line is parsed the same way.
 */
#include "startup/parametros_lanzamiento.h"

#include "data/contexto.h"
#include "platform/blancos.h"
#include "platform/error_ejecucion.h"
#include "platform/valor_numerico.h"
#include "startup/politica_inicio.h"

namespace {

const QString ClaveAdicional = QStringLiteral("@ParametroAdicional");

// A key's value into its target; an absent key empties it. A key with no ";" after
// it is the start-up's skipped step: the target keeps the value it had.
bool extraerEn(const QString& linea, const QString& clave, QString& destino)
{
    // Uses the same case-insensitive search as extraerClave, so a key found here is also found
    // there and the dereference below never meets nullopt.
    if (linea.indexOf(clave, 0, Qt::CaseInsensitive) < 0) {
        destino.clear();
        return false;
    }
    // Error 5 from extraerClave skips only this assignment; any other error propagates to the
    // caller's step.
    saltarArgumentoInvalido([&] { destino = *extraerClave(linea, clave); });
    return true;
}

}  // namespace

std::optional<QString> extraerClave(const QString& linea, const QString& clave)
{
    const qsizetype p = linea.indexOf(clave, 0, Qt::CaseInsensitive);
    if (p < 0) { return std::nullopt; }
    const qsizetype s = linea.indexOf(u';', p);
    // n is the value's length up to the ";". For "@Caja=3;" with clave "@Caja": p=0, s=7,
    // n=7-5-0=2, so mid(5,2) gives "=3". n is negative only when no ";" follows the key.
    qsizetype n = s < 0 ? -1 : s - clave.size() - p;
    // This key's 19 characters become the length, so the 19 characters after it are taken; mid
    // clips at the line's end.
    if (n < 0 && clave.compare(ClaveAdicional, Qt::CaseInsensitive) == 0) { n = clave.size(); }
    if (n < 0) { throw errorDe(err::ArgumentoInvalido, QStringLiteral("ExtraerClave")); }
    QString valor = linea.mid(p + clave.size(), n);
    // Removes every "=", including any inside the value; "@Menu==a=b;" yields "ab".
    valor.remove(u'=');
    // Trimming comes after the "=" removal, so "@dbname= VENTAS;" yields "VENTAS".
    return sinBlancosExtremos(valor);
}

QString claveLoginBaseDatos(const QString& claveBaseDatos, const QString& baseDatos)
{
    return claveBaseDatos.isEmpty() ? baseDatos : claveBaseDatos;
}

ValoresLanzamiento leerParametrosLanzamiento(const QString& linea, GlobalesSesion& g, const QString& claveBaseDatos)
{
    ValoresLanzamiento v;
    extraerEn(linea, ClaveAdicional, g.ParametroAdicional);
    extraerEn(linea, QStringLiteral("@Menu"), g.MenuInicial);
    extraerEn(linea, QStringLiteral("@Server"), v.servidor);
    extraerEn(linea, QStringLiteral("@DbName"), v.baseDatos);
    extraerEn(linea, QStringLiteral("@Usuario"), v.usuario);
    // The flags record that a key is present, not that it parsed; a key with no ";" still yields
    // true.
    const bool hayLogeado = extraerEn(linea, QStringLiteral("@UsuarioLogeado"), g.UsuarioActual);
    const bool hayPassword = extraerEn(linea, QStringLiteral("@Password"), v.password);
    const bool hayCaja = extraerEn(linea, QStringLiteral("@Caja"), g.CajaActual);

    // An absent "@UsuarioLogeado" has already emptied UsuarioActual, so it falls back to the
    // trimmed launch user.
    if (!hayLogeado) { g.UsuarioActual = sinBlancosExtremos(v.usuario); }
    // Also covers a blank "@UsuarioLogeado" value, or one skipped for a missing ";" that left a
    // blank earlier value.
    if (enBlanco(g.UsuarioActual)) { g.UsuarioActual = sinBlancosExtremos(v.usuario); }

    if (hayPassword) {
        // With the default login password (the database's name) the comparison
        // ignores letter case, as the suite's; a password set by the installation
        // must match exactly.
        const QString login = claveLoginBaseDatos(claveBaseDatos, v.baseDatos);
        const Qt::CaseSensitivity caso = claveBaseDatos.isEmpty() ? Qt::CaseInsensitive : Qt::CaseSensitive;
        v.marcaClaveGuardada = v.password.compare(login, caso) == 0;
        // Example: ClaveBaseDatos empty, "@DbName=VENTAS;" and "@Password=ventas;" give
        // marcaClaveGuardada true and ClaveActual "* *".
        g.ClaveActual = v.marcaClaveGuardada ? MarcaClaveGuardada : v.password;
    }
    // Only an absent key defaults; "@Caja=;" leaves CajaActual empty.
    if (!hayCaja) { g.CajaActual = QStringLiteral("1"); }
    return v;
}

QString seccionDeEquipo(const QString& nombrePC, const QString& usuarioEquipo)
{
    const QString seccion = nombrePC.toUpper() + u'|' + usuarioEquipo.toUpper();
    // The length test uses the trimmed text, but the cut and the returned text keep their blanks;
    // a 60-character section returns its first 50 characters.
    return sinBlancosExtremos(seccion).size() > 50 ? seccion.left(50) : seccion;
}

void leerSeccionEquipo(Contexto& ctx)
{
    GlobalesSesion& g = ctx.globales;
    g.SeccionEquipo = seccionDeEquipo(ctx.equipo().NombrePC(), ctx.equipo().UsuarioEquipo());
    // When FlatToolbars is missing, the default "1" is converted.
    g.BarrasPlanas = valorNumerico(ctx.ini().LeerValor(cArchivoIni::ArchivoSuite, g.SeccionEquipo,
                                                       QStringLiteral("FlatToolbars"), QStringLiteral("1")));
}

QString lineaComandoIni(Contexto& ctx)
{
    const cUtilidades& u = ctx.utilidades();
    const cArchivoIni& ini = ctx.ini();
    // Not cut to 50 characters, unlike SeccionEquipo.
    const QString seccion = ctx.equipo().NombrePC().toUpper() + u'|' + ctx.equipo().UsuarioEquipo().toUpper() +
                            QStringLiteral("BaseDeDatos");
    const QString barra = QStringLiteral("|");
    QString servidor, base, usuario, clave;
    // Each value is its own statement: one that cannot be deciphered stays empty.
    saltarArgumentoInvalido([&] {
        servidor = u.QuitarCaracter(
            ini.LeerValor(cArchivoIni::ArchivoSuite, seccion, QStringLiteral("Servidor"), QString()), barra);
    });
    saltarArgumentoInvalido([&] {
        base = u.QuitarCaracter(ini.LeerValor(cArchivoIni::ArchivoSuite, seccion, QStringLiteral("DbName"), QString()),
                                barra);
    });
    saltarArgumentoInvalido([&] {
        // The default is enciphered, so the Desencriptar below turns a missing key back into
        // UsuarioIni.
        const QString predeterminado = u.Encriptar(ctx.aplicacion.UsuarioIni);
        usuario = u.QuitarCaracter(u.Desencriptar(ini.LeerValor(cArchivoIni::ArchivoSuite, seccion,
                                                                QStringLiteral("Usuario"), predeterminado)),
                                   barra);
    });
    saltarArgumentoInvalido([&] {
        const QString predeterminado = u.Encriptar(ctx.aplicacion.ClaveIni);
        clave = u.QuitarCaracter(u.Desencriptar(ini.LeerValor(cArchivoIni::ArchivoSuite, seccion,
                                                              QStringLiteral("UserPassWord"), predeterminado)),
                                 barra);
    });
    // Every key ends with ";", so parsing this line never raises error 5 for them; lowercase keys
    // still match because the search ignores case, and the blanks after "=" are trimmed away.
    return QStringLiteral("@server=") + servidor + QStringLiteral("; @dbname= ") + base +
           QStringLiteral("; @usuario= ") + usuario + QStringLiteral("; @Password= ") + clave +
           QStringLiteral("; @ParametroAdicional=; @Caja=1;velt@");
}

QString elegirLineaComando(Contexto& ctx, bool usarIniSiVacia, const QString& lineaComando, const QString& lineaProceso)
{
    // isEmpty, not enBlanco: a caller's line of only blanks is kept over the process's line, then
    // replaced by the INI line below when asked.
    const QString linea = lineaComando.isEmpty() ? lineaProceso : lineaComando;
    if (usarIniSiVacia && enBlanco(linea)) { return lineaComandoIni(ctx); }
    return linea;
}
