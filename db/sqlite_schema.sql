-- Schema of the embedded database (SQLite): every table and view that the utility
-- reads or writes, and sp_grabarCotizacion, modelled as a view whose INSTEAD OF
-- INSERT trigger does what the procedure does on SQL Server. It is applied when
-- the database file is created; every statement may run again (IF NOT EXISTS).
--
-- Texts compare without regard to letter case, as on the suite's SQL Server
-- (COLLATE NOCASE on the columns that statements compare; the session's
-- translation also folds the Spanish letters and ignores trailing blanks in the
-- conditions of the program's statements, see src/data/traduccion_sqlite.cpp).
-- Amounts are TEXT holding the exact decimal ("1060.5", "1234.5679"): SQLite keeps
-- DECIMAL as a binary float, which loses digits of large amounts.
-- Date-times are TEXT 'YYYY-MM-DD HH:MM:SS', which sorts in time order.

CREATE TABLE IF NOT EXISTS TA_COTIZACION (
    id              INTEGER PRIMARY KEY AUTOINCREMENT,
    FECHA_HORA      TEXT NOT NULL,
    Moneda2         TEXT,
    Moneda3         TEXT,
    Moneda4         TEXT,
    Moneda5         TEXT,
    FH_VERIFICACION TEXT
);

CREATE INDEX IF NOT EXISTS IX_TA_COTIZACION_FECHA_HORA ON TA_COTIZACION (FECHA_HORA);

-- Where each stored rate came from: one row per run that recorded, stamped or
-- typed a rate, written in the same transaction as the rate (TA_COTIZACION stays
-- as the suite has it). Per currency: the source (UrlServicio,
-- UrlServicioAlternativo, manual; "aceptada" after a hold), the address asked,
-- the answer's fechaActualizacion, its body as received and the body's SHA-256.
CREATE TABLE IF NOT EXISTS TA_COTIZACION_PROCEDENCIA (
    id           INTEGER PRIMARY KEY AUTOINCREMENT,
    IdCotizacion INTEGER NOT NULL,
    Accion       TEXT NOT NULL,
    FechaHora    TEXT,
    Usuario      TEXT,
    Equipo       TEXT,
    Version      TEXT,
    FuenteDolar              TEXT,
    DireccionDolar           TEXT,
    FechaActualizacionDolar  TEXT,
    CuerpoDolar              TEXT,
    Sha256Dolar              TEXT,
    RecibidoDolar            TEXT,
    FuenteEuro               TEXT,
    DireccionEuro            TEXT,
    FechaActualizacionEuro   TEXT,
    CuerpoEuro               TEXT,
    Sha256Euro               TEXT,
    RecibidoEuro             TEXT,
    FuenteReal               TEXT,
    DireccionReal            TEXT,
    FechaActualizacionReal   TEXT,
    CuerpoReal               TEXT,
    Sha256Real               TEXT,
    RecibidoReal             TEXT
);

CREATE INDEX IF NOT EXISTS IX_TA_COTIZACION_PROCEDENCIA_ID ON TA_COTIZACION_PROCEDENCIA (IdCotizacion);

-- sp_grabarCotizacion(@Fecha, @Moneda2, @Moneda3, @Moneda4, @Moneda5): a call
-- becomes INSERT INTO sp_grabarCotizacion (Fecha, Moneda2, ...) VALUES (...).
CREATE VIEW IF NOT EXISTS sp_grabarCotizacion AS
    SELECT NULL AS Fecha, NULL AS Moneda2, NULL AS Moneda3, NULL AS Moneda4, NULL AS Moneda5
    WHERE 0;

-- @Fecha is ISO 8601 ('2026-12-08T14:05:33', as CONVERT style 126 reads it) or
-- day first ('08/12/2026 14:05:33'); anything else leaves FECHA_HORA null, which
-- the NOT NULL constraint refuses.
CREATE TRIGGER IF NOT EXISTS sp_grabarCotizacion_ejecutar
INSTEAD OF INSERT ON sp_grabarCotizacion
BEGIN
    INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda2, Moneda3, Moneda4, Moneda5)
    VALUES (
        CASE
            WHEN NEW.Fecha GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' THEN datetime(NEW.Fecha)
            WHEN NEW.Fecha GLOB '[0-9][0-9]/[0-9][0-9]/[0-9][0-9][0-9][0-9]*' THEN
                datetime(substr(NEW.Fecha, 7, 4) || '-' || substr(NEW.Fecha, 4, 2) || '-' ||
                         substr(NEW.Fecha, 1, 2) || substr(NEW.Fecha, 11))
        END,
        NEW.Moneda2, NEW.Moneda3, NEW.Moneda4, NEW.Moneda5);
END;

CREATE TABLE IF NOT EXISTS TA_USUARIOS (
    Nombre      TEXT NOT NULL COLLATE NOCASE,
    Password    TEXT,
    SISTEMA     TEXT COLLATE NOCASE,
    UNegocio    TEXT,
    verproforma INTEGER DEFAULT 0,
    clasepusa   TEXT
);

CREATE TABLE IF NOT EXISTS TA_CONFIGURACION (
    CLAVE           TEXT NOT NULL COLLATE NOCASE,
    VALOR           TEXT,
    ValorAux        TEXT,
    Grupo           TEXT,
    PoliticaNegocio INTEGER DEFAULT 0
);

CREATE INDEX IF NOT EXISTS IX_TA_CONFIGURACION_CLAVE ON TA_CONFIGURACION (CLAVE);

CREATE TABLE IF NOT EXISTS TA_MENU (
    Clave   TEXT NOT NULL COLLATE NOCASE,
    Proceso TEXT COLLATE NOCASE,
    Nombre  TEXT
);

CREATE TABLE IF NOT EXISTS TA_TAREAS (
    USUARIO TEXT NOT NULL COLLATE NOCASE,
    TAREA   TEXT NOT NULL COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS Control_Acceso (
    id            INTEGER PRIMARY KEY AUTOINCREMENT,
    Maquina       TEXT,
    Usuario       TEXT,
    Formulario    TEXT,
    Tarea         TEXT,
    Ingreso       TEXT,
    NombreUsuario TEXT
);

CREATE TABLE IF NOT EXISTS AUX_ERR (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    Proceso     TEXT,
    fecha       TEXT,
    Error       INTEGER,
    Descripcion TEXT,
    SQL         TEXT,
    PC          TEXT,
    Usuario     TEXT
);

-- The audit trail: rows are written through the view.
CREATE TABLE IF NOT EXISTS MV_CPTEACCIONES (
    id            INTEGER PRIMARY KEY AUTOINCREMENT,
    TC            TEXT,
    IdComprobante TEXT,
    IdComplemento INTEGER,
    Tipo_accion   TEXT,
    FECHAHORA     TEXT,
    Usuario       TEXT,
    PC            TEXT,
    SYSTEMUSER    TEXT,
    Proceso       TEXT,
    ProcesoLote   TEXT,
    Cuenta        TEXT
);

CREATE VIEW IF NOT EXISTS V_MV_CPTEACCIONES AS
    SELECT id, TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, Usuario, PC, SYSTEMUSER, Proceso,
           ProcesoLote, Cuenta
    FROM MV_CPTEACCIONES;

CREATE TRIGGER IF NOT EXISTS V_MV_CPTEACCIONES_insertar
INSTEAD OF INSERT ON V_MV_CPTEACCIONES
BEGIN
    INSERT INTO MV_CPTEACCIONES (TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, Usuario, PC,
                                 SYSTEMUSER, Proceso, ProcesoLote, Cuenta)
    VALUES (NEW.TC, NEW.IdComprobante, NEW.IdComplemento, NEW.Tipo_accion, NEW.FECHAHORA, NEW.Usuario, NEW.PC,
            NEW.SYSTEMUSER, NEW.Proceso, NEW.ProcesoLote, NEW.Cuenta);
END;

-- Business units, read through the view by their four-character code.
CREATE TABLE IF NOT EXISTS TA_UNIDADNEGOCIO (
    codigo       TEXT NOT NULL COLLATE NOCASE,
    razon_social TEXT,
    Cuit         TEXT,
    PDV          TEXT
);

CREATE VIEW IF NOT EXISTS v_ta_unidadNegocio AS
    SELECT codigo, razon_social, Cuit, PDV FROM TA_UNIDADNEGOCIO;
