#pragma once
// The session settings loaded from the configuration table (CargarConfiguracion).
// Each bears the name of its configuration key unless noted. The window colours
// loaded from "CFondo" and "CLetra" live in the session globals (ColorFondo,
// ColorLetra), which the start-up presets before the load replaces them.
#include "platform/moneda.h"

#include <QString>
#include <cstdint>

struct AjustesSesion {
    QString TablaConfiguracion;
    QString CantidadDecimales;
    bool UTILIZARFECHADIA = false;

    // "SI" flags (exactly "SI", letter case ignored).
    bool MostrarStockenConsultas = false;
    bool EXIGECLAVECONSULTALIKEARTICULOS = false;
    bool UsaConsultaLike = false;
    bool SS_CONFIDENCIALIDAD = false;
    bool UsaMultilesMonedas = false;
    bool UsaFacturaProforma = false;
    bool USACCOSTO = false;
    bool USA_STK_STOCK_UDKG = false;
    bool SS_BloqueoActivo = false;
    bool AsignacionAutomaticaDeLoteING = false;
    bool AsignacionAutomaticaDeLoteINGOP = false;

    // "SI" flags read with blanks removed.
    bool RazonSocialPorUneg = false;
    bool VALIDACODIGOBARRA = false;

    // True unless the key holds "NO".
    bool ModuloOrdenDeTrabajo = false;

    // True when the key holds anything but blanks or "NO".
    bool V_ModificaCPrecio = false;
    bool C_ModificaCPrecio = false;
    bool MADERERA = false;
    bool PideClave_StockNeg = false;
    bool PideClave_MarkUpBase = false;
    bool PideClave_LimiteCredito = false;

    // Texts, trimmed.
    QString TituloClientes;
    QString TituloProveedores;
    QString UNIDADDEMEDIDA_M3;
    QString UNIDADDEMEDIDA_BL;
    QString UNIDADDEMEDIDA_KG;
    QString MAD_TIRAS;
    QString MAD_P2;
    QString MAD_ML;
    QString MAD_M2;
    QString MAD_HOJAS;
    QString MAD_ML_P2;
    QString MAD_M2_P2;
    QString MAD_ML_M2;
    QString CuentaCtroDist;

    // Texts as stored (CantidadDecimales above is one of them).
    QString Top_Default;

    // 16-bit integers.
    int16_t PERIODO = 0;
    int16_t CondicionIva = 0;  // from "CONDIVAEMPRESA", then from the business unit

    // Currency amounts.
    Moneda MaxDto;
    Moneda MaxDtoProforma;

    // Not read from a key of their own.
    QString ArchivoDocTareas;   // application folder + "KVDOCTareas.kvx"
    QString UnidadNegocio;      // the user's business unit, "   1" by default
    QString ClasesUsuario;      // the user's classes without commas
    QString CondicionIvaTexto;  // the business unit's IVA condition as text
};
