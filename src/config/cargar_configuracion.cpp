/*
 * Loads the session settings once the main session is open. Each configuration key is read through
 * Cfg, turned into a setting by the rules in reglas_ajustes, and stored in ctx.ajustes or
 * ctx.globales inside its own pasoSaltado step. The user's ta_usuarios row is opened once and kept
 * for the whole load; it narrows the proforma flag and supplies the business unit and the user's
 * classes. DatosUnidadNegocio then reads that unit and the company-wide fallbacks, and leaves the
 * IVA condition in the settings. Order matters: each default runs after its read, and the
 * sales-program decimals run after the general ones.
 */
#include "config/cargar_configuracion.h"

#include "config/reglas_ajustes.h"
#include "data/contexto.h"
#include "data/estilos_fallo.h"
#include "platform/valor_numerico.h"

#include <QCoreApplication>

namespace {

// Business unit used when the user steps leave UnidadNegocio empty.
const QString UnidadPredeterminada = QStringLiteral("   1");
// Used only when ColorFondo is still 0 after its read step, whether the read stored 0 or failed
// and left an earlier 0.
constexpr uint32_t ColorFondoPredeterminado = 16776960;  // FFFF00

// The key's value as Cfg gives it (" " when it has no row).
QString valor(Contexto& ctx, const QString& clave)
{
    QString valorAux;
    // The auxiliary value is discarded. Callers get " " for a missing key, and "" when the session
    // is disconnected or a failure is abandoned.
    return Cfg(ctx, clave, valorAux);
}

// A Boolean field as the suite's flags store it: a number (non-zero is True) or
// "True"/"False". A null or any other text is not a Boolean.
bool aBooleano(const Campo& campo)
{
    if (campo.nulo) { throw errorDe(err::UsoNulo, QStringLiteral("CargarConfiguracion")); }
    const QString t = campo.texto.trimmed();
    bool ok = false;
    // Any number counts: "-1" and "1" give true, and "0" and "0.0" give false. Only text that is
    // not a number reaches the word comparisons.
    const double n = t.toDouble(&ok);
    if (ok) { return n != 0.0; }
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) { return true; }
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) { return false; }
    // The throw fails the caller's step, so the setting keeps its previous value.
    throw errorDe(err::TiposNoCoinciden, QStringLiteral("CargarConfiguracion"));
}

}  // namespace

const QStringList& programasDeVentas()
{
    static const QStringList nombres = {
        QStringLiteral("VENTAS"),      QStringLiteral("FACTURACION"), QStringLiteral("PEDIDOS"),
        QStringLiteral("PREVENTA"),    QStringLiteral("MOSTRADOR"),   QStringLiteral("PUNTOVENTA"),
        QStringLiteral("TOMAPEDIDOS"), QStringLiteral("REMITOS"),     QStringLiteral("FACTURAELECTRONICA"),
        QStringLiteral("CAJAVENTAS"),
    };
    return nombres;
}

QString sentenciaUsuario(const QString& usuario, const FormatoLiteral& formatoSql)
{
    return QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = ") + formatoSql(usuario);
}

void CargarConfiguracion(Contexto& ctx, const QString& rutaAplicacion, const QString& nombreEjecutable)
{
    AjustesSesion& a = ctx.ajustes;
    GlobalesSesion& g = ctx.globales;
    cSesionDatos& sesion = ctx.sesion();
    const cUtilidades& u = ctx.utilidades();
    const auto v = [&ctx](const char* clave) { return valor(ctx, QString::fromLatin1(clave)); };
    // Released when the load ends, not closed explicitly.
    std::unique_ptr<Recordset> usuario;

    // Every key is a step of its own: a key that fails keeps its setting's earlier
    // value and takes none of its neighbours with it.
    pasoSaltado([&] { a.TablaConfiguracion = QStringLiteral("ta_configuracion"); });
    pasoSaltado([&] { a.MostrarStockenConsultas = reglaSi(v("MostrarStockenConsultas")); });
    pasoSaltado([&] { a.TituloClientes = v("TituloClientes").trimmed(); });
    pasoSaltado([&] { a.TituloProveedores = v("TituloProveedores").trimmed(); });
    pasoSaltado([&] { a.ArchivoDocTareas = rutaAplicacion + QStringLiteral("KVDOCTareas.kvx"); });
    pasoSaltado([&] { a.EXIGECLAVECONSULTALIKEARTICULOS = reglaSi(v("EXIGECLAVECONSULTALIKEARTICULOS")); });
    pasoSaltado([&] { a.UsaConsultaLike = reglaSi(v("UsaConsultaLike")); });
    // Stored as the untrimmed text that Cfg returns. The next step may replace it for sales
    // programs, so this read must come first.
    pasoSaltado([&] { a.CantidadDecimales = v("CantidadDecimales"); });
    pasoSaltado([&] { a.SS_CONFIDENCIALIDAD = reglaSi(v("SS_CONFIDENCIALIDAD")); });
    pasoSaltado([&] {
        // The sales programs keep their own number of decimals.
        const QString nombre = nombreEjecutable.isEmpty() ? QCoreApplication::applicationName() : nombreEjecutable;
        if (!programasDeVentas().contains(nombre, Qt::CaseInsensitive)) { return; }
        const QString decimalesVentas = v("CantidadDecimalesVentas");
        // Only a value that evaluates above zero overrides: "3" replaces the general setting,
        // while "0" leaves it.
        if (valorNumerico(decimalesVentas) > 0) { a.CantidadDecimales = decimalesVentas; }
    });
    pasoSaltado([&] { a.UsaMultilesMonedas = reglaSi(v("UsaMultilesMonedas")); });
    pasoSaltado([&] { a.UsaFacturaProforma = reglaSi(v("UsaFacturaProforma")); });
    pasoSaltado([&] { a.USACCOSTO = reglaSi(v("USACCOSTO")); });
    pasoSaltado([&] { a.USA_STK_STOCK_UDKG = reglaSi(v("USA_STK_STOCK_UDKG")); });
    // True only when the open step succeeded, a recordset came back and it has a first row.
    // Otherwise the three user steps are skipped and the unit falls to its default.
    const bool hayUsuario =
        pasoSaltado([&] {
            usuario = sesion.AbrirRecordset(sentenciaUsuario(g.UsuarioActual, literalesDe(sesion)), nullptr,
                                            cursor::SoloAdelante, bloqueo::SoloLectura, -1, true);
        }) &&
        usuario && !usuario->bof();
    if (hayUsuario) {
        pasoSaltado([&] { a.UnidadNegocio = u.ValorCampo(usuario->campo(QStringLiteral("UNegocio"))); });
        pasoSaltado([&] {
            // The user's verproforma can keep the company-wide flag on or switch it off, but never
            // turn it on. A null verproforma throws in aBooleano, so the flag stays as the
            // configuration set it.
            if (a.UsaFacturaProforma) {
                a.UsaFacturaProforma = aBooleano(usuario->campo(QStringLiteral("verproforma")));
            }
        });
        pasoSaltado([&] {
            a.ClasesUsuario = u.QuitarCaracter(u.ValorCampo(usuario->campo(QStringLiteral("clasepusa"))).trimmed(),
                                               QStringLiteral(","));
        });
    }
    pasoSaltado([&] {
        // Runs after the user steps so that it covers a missing user row, a failed read and an
        // empty UNegocio alike.
        if (a.UnidadNegocio.isEmpty()) { a.UnidadNegocio = UnidadPredeterminada; }
    });
    pasoSaltado([&] { a.UNIDADDEMEDIDA_M3 = v("UNIDADDEMEDIDA_M3").trimmed(); });
    pasoSaltado([&] { a.UNIDADDEMEDIDA_BL = v("UNIDADDEMEDIDA_BL").trimmed(); });
    pasoSaltado([&] { a.UNIDADDEMEDIDA_KG = v("UNIDADDEMEDIDA_KG").trimmed(); });
    pasoSaltado([&] { a.PERIODO = enteroDe16Bits(valorNumerico(v("PERIODO"))); });
    pasoSaltado([&] { a.RazonSocialPorUneg = reglaSiSinBlancos(v("RazonSocialPorUneg")); });
    pasoSaltado([&] { a.VALIDACODIGOBARRA = reglaSiSinBlancos(v("VALIDACODIGOBARRA")); });
    pasoSaltado([&] { g.ColorFondo = static_cast<uint32_t>(colorDeMoneda(u.ValorMoneda(v("CFondo")))); });
    pasoSaltado([&] { g.ColorLetra = static_cast<uint32_t>(colorDeMoneda(u.ValorMoneda(v("CLetra")))); });
    // The defaults apply after reading even when the reading failed.
    pasoSaltado([&] {
        if (g.ColorFondo == 0) { g.ColorFondo = ColorFondoPredeterminado; }
    });
    pasoSaltado([&] { a.ModuloOrdenDeTrabajo = reglaDistintoDeNo(v("ModuloOrdenDeTrabajo")); });
    pasoSaltado([&] { a.V_ModificaCPrecio = reglaActivoSalvoNo(v("V_ModificaCPrecio")); });
    pasoSaltado([&] { a.C_ModificaCPrecio = reglaActivoSalvoNo(v("C_ModificaCPrecio")); });
    pasoSaltado([&] { a.MADERERA = reglaActivoSalvoNo(v("MADERERA")); });
    pasoSaltado([&] { a.MAD_TIRAS = v("MAD_TIRAS").trimmed(); });
    pasoSaltado([&] { a.MAD_P2 = v("MAD_P2").trimmed(); });
    pasoSaltado([&] { a.MAD_ML = v("MAD_ML").trimmed(); });
    pasoSaltado([&] { a.MAD_M2 = v("MAD_M2").trimmed(); });
    pasoSaltado([&] { a.MAD_HOJAS = v("MAD_HOJAS").trimmed(); });
    pasoSaltado([&] { a.MAD_ML_P2 = v("MAD_ML_P2").trimmed(); });
    pasoSaltado([&] { a.MAD_M2_P2 = v("MAD_M2_P2").trimmed(); });
    pasoSaltado([&] { a.MAD_ML_M2 = v("MAD_ML_M2").trimmed(); });
    pasoSaltado([&] { a.CuentaCtroDist = v("CuentaCtroDist").trimmed(); });
    pasoSaltado([&] { a.MaxDto = u.ValorMoneda(v("MaxDto").trimmed()); });
    pasoSaltado([&] { a.MaxDtoProforma = u.ValorMoneda(v("MaxDtoProforma").trimmed()); });
    pasoSaltado([&] { a.PideClave_StockNeg = reglaActivoSalvoNo(v("PideClave_StockNeg")); });
    pasoSaltado([&] { a.PideClave_MarkUpBase = reglaActivoSalvoNo(v("PideClave_MarkUpBase")); });
    pasoSaltado([&] { a.PideClave_LimiteCredito = reglaActivoSalvoNo(v("PideClave_LimiteCredito")); });
    pasoSaltado([&] { a.SS_BloqueoActivo = reglaSi(v("SS_BloqueoActivo")); });
    pasoSaltado([&] { a.UTILIZARFECHADIA = reglaSi(v("UTILIZARFECHADIA")); });
    pasoSaltado([&] { a.AsignacionAutomaticaDeLoteING = reglaSi(v("AsignacionAutomaticaDeLoteING")); });
    pasoSaltado([&] { a.AsignacionAutomaticaDeLoteINGOP = reglaSi(v("AsignacionAutomaticaDeLoteINGOP")); });
    // A first value from the company key. The next steps replace it with the unit's IVA condition
    // when that converts, and keep it when it does not.
    pasoSaltado([&] { a.CondicionIva = enteroDe16Bits(valorNumerico(v("CONDIVAEMPRESA"))); });
    pasoSaltado([&] {
        // Outputs that the load does not keep; the unit's IVA condition arrives
        // through the settings.
        QString razonSocial, cuit, inicio, ingresosBrutos, condicionIva, puntoVenta;
        // The outputs start empty, so every one the unit row does not fill takes the company
        // fallback. The call itself writes CondicionIvaTexto and CondicionIva.
        DatosUnidadNegocio(ctx, a.UnidadNegocio, razonSocial, cuit, inicio, ingresosBrutos, condicionIva, puntoVenta);
    });
    // Converts again the text stored by DatosUnidadNegocio. For example, a missing CONDIVAEMPRESA
    // arrives as " ", which does not parse, so this step fails too and CondicionIva keeps its
    // earlier value.
    pasoSaltado([&] { a.CondicionIva = convertirEntero16(a.CondicionIvaTexto); });
    pasoSaltado([&] {
        if (a.CondicionIva == 0) { a.CondicionIva = 1; }
    });
    pasoSaltado([&] { a.Top_Default = v("Top_Default"); });
    pasoSaltado([&] {
        // A blank value, including Cfg's " " for a missing key, becomes "1000". A non-blank value
        // is kept untrimmed.
        if (a.Top_Default.trimmed().isEmpty()) { a.Top_Default = QStringLiteral("1000"); }
    });
}

void DatosUnidadNegocio(Contexto& ctx, const QString& unidadNegocio, QString& razonSocial, QString& cuitEmpresa,
                        QString& inicioActividades, QString& nroIngresosBrutos, QString& condicionIvaUnidad,
                        QString& puntoVenta)
{
    const cUtilidades& u = ctx.utilidades();
    const auto v = [&ctx](const QString& clave) { return valor(ctx, clave); };

    if (!unidadNegocio.isEmpty()) {
        std::unique_ptr<Recordset> rs;
        const bool encontrada =
            ctx.sesion().BuscarRegistro(QStringLiteral("v_ta_unidadNegocio"), u.CompletarLargo(unidadNegocio, 4),
                                        QStringLiteral("codigo"), rs, 8, QString(), true);
        if (encontrada && rs) {
            razonSocial = u.ValorCampo(rs->campo(QStringLiteral("razon_social")));
            cuitEmpresa = u.ValorCampo(rs->campo(QStringLiteral("Cuit")));
            // The per-unit keys are named after the trimmed code: unit "   1" reads
            // INICIO_ACTIVIDADES_UN_1. Trimming turns a missing key's " " into "", so the company
            // value below takes over.
            if (!cuitEmpresa.isEmpty()) {
                const QString codigo = unidadNegocio.trimmed();
                inicioActividades = v(QStringLiteral("INICIO_ACTIVIDADES_UN_") + codigo).trimmed();
                nroIngresosBrutos = v(QStringLiteral("INGRESOS_BRUTOS_UN_") + codigo).trimmed();
                condicionIvaUnidad = v(QStringLiteral("CONDICIONIVA_UN_") + codigo).trimmed();
            } else {
                // A unit without its own tax number uses the company's data.
                razonSocial.clear();
                inicioActividades.clear();
                nroIngresosBrutos.clear();
                condicionIvaUnidad.clear();
            }
            // The point of sale comes from the unit row even without a tax number, and it has no
            // company fallback.
            puntoVenta = u.ValorCampo(rs->campo(QStringLiteral("PDV"))).trimmed();
        }
    }

    // Fallbacks fill only empty outputs, so a value the caller passed in survives when the unit is
    // not found. NOMBRE and CONDIVAEMPRESA are not trimmed, so a missing key leaves " " there.
    if (razonSocial.isEmpty()) { razonSocial = v(QStringLiteral("NOMBRE")); }
    if (cuitEmpresa.isEmpty()) { cuitEmpresa = v(QStringLiteral("cuit")); }
    if (condicionIvaUnidad.isEmpty()) { condicionIvaUnidad = v(QStringLiteral("CONDIVAEMPRESA")); }
    if (inicioActividades.isEmpty()) { inicioActividades = v(QStringLiteral("INICIOACTIVIDADES")).trimmed(); }
    if (nroIngresosBrutos.isEmpty()) { nroIngresosBrutos = v(QStringLiteral("NROINGRESOSBRUTOS")).trimmed(); }

    // The text is stored before the conversion. A text that fails convertirEntero16 is still kept
    // here, while CondicionIva stays unchanged and the error reaches the caller.
    ctx.ajustes.CondicionIvaTexto = condicionIvaUnidad;
    ctx.ajustes.CondicionIva = convertirEntero16(condicionIvaUnidad);
}
