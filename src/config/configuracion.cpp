#include "config/configuracion.h"

#include "data/contexto.h"
#include "data/estilos_fallo.h"

#include <optional>

namespace {

const QString TablaPredeterminada = QStringLiteral("TA_CONFIGURACION");

// A recordset that could not be opened behaves like an unset object variable: the
// steps that need it fail (and are reported or passed over like any other failure).
Recordset& exigir(const std::unique_ptr<Recordset>& rs)
{
    if (!rs) { throw errorDe(err::ObjetoNoEstablecido, QStringLiteral("Cfg")); }
    return *rs;
}

bool esClaveFecha(const QString& clave)
{
    const QString c = clave.trimmed();
    return c.compare(QLatin1String("[FECHA HASTA]"), Qt::CaseInsensitive) == 0 ||
           c.compare(QLatin1String("[FECHA DESDE]"), Qt::CaseInsensitive) == 0;
}

// Steps shared by Cfg and CfgKV: build, open, read, close, and the THEME default.
// Each step runs under the report-and-ask style: Retry repeats it, Ignore goes on
// with the next one, any other answer closes the recordset and gives nullopt
// (Cfg and CfgKV answer "" then).
std::optional<QString> consultarClave(Contexto& ctx, cSesionDatos& sesion, const QString& rutina, const QString& tabla,
                                      const QString& clave, QString& valorAux)
{
    QString sentencia;
    QString resultado;
    std::unique_ptr<Recordset> rs;
    const auto paso = [&](const std::function<void()>& accion) { return pasoReportado(ctx, rutina, accion); };
    const auto abandonar = [&]() -> std::optional<QString> {
        pasoSaltado([&] {
            if (rs) { sesion.CerrarRecordset(rs); }
        });
        return std::nullopt;
    };

    if (!paso([&] { sentencia = sentenciaCfg(tabla, clave, literalesDe(sesion)); })) { return abandonar(); }
    if (!paso([&] {
            rs = sesion.AbrirRecordset(sentencia, nullptr, cursor::SoloAdelante, bloqueo::SoloLectura, -1, true);
        })) {
        return abandonar();
    }
    enum class Fila { Desconocida, Ausente, Presente } fila = Fila::Desconocida;
    if (!paso([&] { fila = exigir(rs).bof() ? Fila::Ausente : Fila::Presente; })) { return abandonar(); }
    if (fila == Fila::Ausente) {
        resultado = QStringLiteral(" ");
        valorAux.clear();
    } else if (fila == Fila::Presente) {
        const cUtilidades& u = ctx.utilidades();
        if (!paso([&] { resultado = u.ValorCampo(exigir(rs).campo(QStringLiteral("Valor"))); })) { return abandonar(); }
        if (!paso([&] { valorAux = u.ValorCampo(exigir(rs).campo(QStringLiteral("ValorAux"))); })) {
            return abandonar();
        }
    }
    if (!paso([&] {
            if (rs) { sesion.CerrarRecordset(rs); }
        })) {
        return abandonar();
    }

    // The default theme applies to the key exactly as written, not to a padded one.
    if (clave.compare(QLatin1String("THEME"), Qt::CaseInsensitive) == 0 && resultado.trimmed().isEmpty()) {
        resultado = QStringLiteral("1");
    }
    return resultado;
}

// Whether the current row holds exactly these texts (no null, same letter case
// and blanks). Anything uncertain answers false, so the row is written.
bool filaYaContiene(const Recordset& rs, const std::vector<std::pair<QString, QString>>& columnas)
{
    for (const auto& [columna, texto] : columnas) {
        const Campo& c = rs.campo(columna);
        if (c.nulo || c.texto != texto) { return false; }
    }
    return true;
}

}  // namespace

FormatoLiteral literalesDe(const cSesionDatos& sesion)
{
    // Every literal goes through the session's writer, which doubles apostrophes:
    // a key or user name such as O'Brien then matches its own row and nothing else.
    return [&sesion](const QString& texto) { return sesion.FormatoSQL(texto, QStringLiteral("'")); };
}

QString sentenciaCfg(const QString& tabla, const QString& clave, const FormatoLiteral& formatoSql)
{
    QString sql = QStringLiteral("SELECT VALOR, valoraux FROM ") + tabla +
                  QStringLiteral(" with(nolock)  WHERE CLAVE = ") + formatoSql(clave.trimmed());
    if (esClaveFecha(clave)) { sql = sql.toUpper(); }
    return sql;
}

QString sentenciaGrabaCfgKV(const QString& clave, const FormatoLiteral& formatoSql)
{
    return QStringLiteral("SELECT * FROM ") + TablaPredeterminada + QStringLiteral(" with(nolock)  WHERE CLAVE = ") +
           formatoSql(clave);
}

QString Cfg(Contexto& ctx, const QString& clave, QString& valorAux)
{
    cSesionDatos& sesion = ctx.sesion();
    if (!sesion.Conectado()) { return QString(); }
    if (ctx.ajustes.TablaConfiguracion.trimmed().isEmpty()) { ctx.ajustes.TablaConfiguracion = TablaPredeterminada; }
    return consultarClave(ctx, sesion, QStringLiteral("Cfg"), ctx.ajustes.TablaConfiguracion, clave, valorAux)
        .value_or(QString());
}

QString CfgKV(Contexto& ctx, const QString& clave, QString& valorAux)
{
    return leerCfgKV(ctx, clave, valorAux).value_or(QString());
}

std::optional<QString> leerCfgKV(Contexto& ctx, const QString& clave, QString& valorAux)
{
    return consultarClave(ctx, ctx.sesionEstadisticas(), QStringLiteral("CfgKV"), TablaPredeterminada, clave, valorAux);
}

void GrabaCfgKV(Contexto& ctx, const QString& clave, const QVariant& valor, const QString& valorAux,
                bool politicaNegocio, const QString& grupo, bool recortarValor)
{
    cSesionDatos& sesion = ctx.sesionEstadisticas();
    const cUtilidades& u = ctx.utilidades();
    QString sentencia;
    std::unique_ptr<Recordset> rs;

    pasoSaltado([&] { sentencia = sentenciaGrabaCfgKV(clave, literalesDe(sesion)); });
    pasoSaltado([&] {
        rs = sesion.AbrirRecordset(sentencia, &sesion.conexion(), cursor::Dinamico, bloqueo::Optimista, -1, true);
    });
    // Only the first matching row is written; a new one when there is none.
    bool nueva = false;
    pasoSaltado([&] {
        Recordset& r = exigir(rs);
        nueva = r.bof();
        if (nueva) {
            r.agregarNuevo();
        } else {
            r.moverPrimero();
        }
    });
    // A number is written as its text (0 as "0").
    const QString valorTexto = u.ValorCampo(valor);
    const std::vector<std::pair<QString, QString>> columnas = [&] {
        std::vector<std::pair<QString, QString>> c = {
            {QStringLiteral("Grupo"), u.ValorCampo(QVariant(grupo))},
            {QStringLiteral("Clave"), u.ValorCampo(QVariant(clave.trimmed().toUpper()))},
            {QStringLiteral("Valor"), recortarValor ? valorTexto.trimmed() : valorTexto},
            {QStringLiteral("PoliticaNegocio"), politicaNegocio ? QStringLiteral("1") : QStringLiteral("0")}};
        if (!valorAux.isEmpty()) { c.emplace_back(QStringLiteral("ValorAux"), valorAux.trimmed()); }
        return c;
    }();
    // A row that already holds every value written (the start-up's "TimeOut" on
    // each run) is left alone: the write would change nothing and costs a commit.
    if (!nueva && rs) {
        bool igual = false;
        pasoSaltado([&] { igual = filaYaContiene(*rs, columnas); });
        if (igual) {
            pasoSaltado([&] { sesion.CerrarRecordset(rs); });
            return;
        }
    }
    for (const auto& par : columnas) {
        const QString& columna = par.first;
        const QString& escrito = par.second;
        pasoSaltado([&] {
            if (columna == QLatin1String("PoliticaNegocio")) {
                exigir(rs).asignar(columna, QVariant(politicaNegocio));
            } else {
                exigir(rs).asignar(columna, escrito);
            }
        });
    }
    pasoSaltado([&] { exigir(rs).actualizar(); });
    pasoSaltado([&] {
        if (rs) { sesion.CerrarRecordset(rs); }
    });
}
