-- Reference schema for SQL Server: the objects of the suite's database that the
-- exchange-rate utility reads or writes, with sp_grabarCotizacion. The same
-- objects exist in the embedded database (sqlite_schema.sql). Every object is
-- created only when missing and nothing existing is altered or dropped, so the
-- script may run on a company database that has the suite's own objects. It uses
-- only what SQL Server 2012 accepts (no CREATE OR ALTER, no DROP ... IF EXISTS).
-- Run it with sqlcmd or Management Studio (GO separates the batches).

SET ANSI_NULLS ON;
SET QUOTED_IDENTIFIER ON;
GO

IF OBJECT_ID(N'dbo.TA_COTIZACION', N'U') IS NULL
    CREATE TABLE dbo.TA_COTIZACION (
        id              INT IDENTITY(1, 1) NOT NULL CONSTRAINT PK_TA_COTIZACION PRIMARY KEY,
        FECHA_HORA      DATETIME NOT NULL,
        Moneda2         MONEY NULL,
        Moneda3         MONEY NULL,
        Moneda4         MONEY NULL,
        Moneda5         MONEY NULL,
        FH_VERIFICACION DATETIME NULL
    );
GO

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_TA_COTIZACION_FECHA_HORA'
               AND object_id = OBJECT_ID(N'dbo.TA_COTIZACION'))
    CREATE INDEX IX_TA_COTIZACION_FECHA_HORA ON dbo.TA_COTIZACION (FECHA_HORA);
GO

-- @Fecha arrives as text in ISO 8601 ('2026-12-08T14:05:33'), read with style 126.
-- CREATE PROCEDURE must start its batch: EXEC runs it only when the suite's
-- database has no procedure of that name (the suite's own is never replaced).
IF OBJECT_ID(N'dbo.sp_grabarCotizacion') IS NULL
    EXEC(N'CREATE PROCEDURE dbo.sp_grabarCotizacion
    @Fecha   VARCHAR(250),
    @Moneda2 MONEY,
    @Moneda3 MONEY,
    @Moneda4 MONEY,
    @Moneda5 MONEY
AS
BEGIN
    SET NOCOUNT ON;
    INSERT INTO dbo.TA_COTIZACION (FECHA_HORA, Moneda2, Moneda3, Moneda4, Moneda5)
    VALUES (CONVERT(DATETIME, @Fecha, 126), @Moneda2, @Moneda3, @Moneda4, @Moneda5);
END');
GO

IF OBJECT_ID(N'dbo.TA_USUARIOS', N'U') IS NULL
    CREATE TABLE dbo.TA_USUARIOS (
        Nombre      VARCHAR(50) NOT NULL,
        Password    VARCHAR(250) NULL,
        SISTEMA     VARCHAR(20) NULL,
        UNegocio    VARCHAR(4) NULL,
        verproforma BIT NULL CONSTRAINT DF_TA_USUARIOS_verproforma DEFAULT (0),
        clasepusa   VARCHAR(250) NULL
    );
GO

IF OBJECT_ID(N'dbo.TA_CONFIGURACION', N'U') IS NULL
    CREATE TABLE dbo.TA_CONFIGURACION (
        CLAVE           VARCHAR(100) NOT NULL,
        VALOR           VARCHAR(4000) NULL,
        ValorAux        VARCHAR(4000) NULL,
        Grupo           VARCHAR(100) NULL,
        PoliticaNegocio BIT NULL CONSTRAINT DF_TA_CONFIGURACION_PoliticaNegocio DEFAULT (0)
    );
GO

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_TA_CONFIGURACION_CLAVE'
               AND object_id = OBJECT_ID(N'dbo.TA_CONFIGURACION'))
    CREATE INDEX IX_TA_CONFIGURACION_CLAVE ON dbo.TA_CONFIGURACION (CLAVE);
GO

IF OBJECT_ID(N'dbo.TA_MENU', N'U') IS NULL
    CREATE TABLE dbo.TA_MENU (
        Clave   VARCHAR(50) NOT NULL,
        Proceso VARCHAR(250) NULL,
        Nombre  VARCHAR(250) NULL
    );
GO

IF OBJECT_ID(N'dbo.TA_TAREAS', N'U') IS NULL
    CREATE TABLE dbo.TA_TAREAS (
        USUARIO VARCHAR(50) NOT NULL,
        TAREA   VARCHAR(50) NOT NULL
    );
GO

IF OBJECT_ID(N'dbo.Control_Acceso', N'U') IS NULL
    CREATE TABLE dbo.Control_Acceso (
        id            INT IDENTITY(1, 1) NOT NULL CONSTRAINT PK_Control_Acceso PRIMARY KEY,
        Maquina       VARCHAR(100) NULL,
        Usuario       VARCHAR(50) NULL,
        Formulario    VARCHAR(100) NULL,
        Tarea         VARCHAR(250) NULL,
        Ingreso       VARCHAR(30) NULL,
        NombreUsuario VARCHAR(50) NULL
    );
GO

IF OBJECT_ID(N'dbo.AUX_ERR', N'U') IS NULL
    CREATE TABLE dbo.AUX_ERR (
        id          INT IDENTITY(1, 1) NOT NULL CONSTRAINT PK_AUX_ERR PRIMARY KEY,
        Proceso     VARCHAR(250) NULL,
        fecha       VARCHAR(30) NULL,
        [Error]     INT NULL,
        Descripcion VARCHAR(250) NULL,
        [SQL]       VARCHAR(MAX) NULL,
        PC          VARCHAR(100) NULL,
        Usuario     VARCHAR(50) NULL
    );
GO

-- The audit trail: rows are written through the view (a single-table view
-- takes INSERT without a trigger on SQL Server).
IF OBJECT_ID(N'dbo.MV_CPTEACCIONES', N'U') IS NULL
    CREATE TABLE dbo.MV_CPTEACCIONES (
        id            INT IDENTITY(1, 1) NOT NULL CONSTRAINT PK_MV_CPTEACCIONES PRIMARY KEY,
        TC            VARCHAR(4) NULL,
        IdComprobante VARCHAR(50) NULL,
        IdComplemento INT NULL,
        Tipo_accion   VARCHAR(2) NULL,
        FECHAHORA     VARCHAR(30) NULL,
        Usuario       VARCHAR(50) NULL,
        PC            VARCHAR(100) NULL,
        SYSTEMUSER    VARCHAR(255) NULL,
        Proceso       VARCHAR(255) NULL,
        ProcesoLote   VARCHAR(25) NULL,
        Cuenta        VARCHAR(15) NULL
    );
GO

-- Where each stored rate came from (CotizacionAuto's own table): one row per run
-- that recorded, stamped or typed a rate, written in the same transaction as the
-- rate. On a company database that has the suite's objects this script creates
-- only this table; then grant INSERT and SELECT on it to the program's login.
IF OBJECT_ID(N'dbo.TA_COTIZACION_PROCEDENCIA', N'U') IS NULL
    CREATE TABLE dbo.TA_COTIZACION_PROCEDENCIA (
        id           INT IDENTITY(1, 1) NOT NULL CONSTRAINT PK_TA_COTIZACION_PROCEDENCIA PRIMARY KEY,
        IdCotizacion INT NOT NULL,
        Accion       VARCHAR(20) NOT NULL,
        FechaHora    VARCHAR(40) NULL,
        Usuario      VARCHAR(50) NULL,
        Equipo       VARCHAR(100) NULL,
        Version      VARCHAR(20) NULL,
        FuenteDolar              VARCHAR(40) NULL,
        DireccionDolar           NVARCHAR(400) NULL,
        FechaActualizacionDolar  VARCHAR(40) NULL,
        CuerpoDolar              NVARCHAR(MAX) NULL,
        Sha256Dolar              CHAR(64) NULL,
        RecibidoDolar            VARCHAR(40) NULL,
        FuenteEuro               VARCHAR(40) NULL,
        DireccionEuro            NVARCHAR(400) NULL,
        FechaActualizacionEuro   VARCHAR(40) NULL,
        CuerpoEuro               NVARCHAR(MAX) NULL,
        Sha256Euro               CHAR(64) NULL,
        RecibidoEuro             VARCHAR(40) NULL,
        FuenteReal               VARCHAR(40) NULL,
        DireccionReal            NVARCHAR(400) NULL,
        FechaActualizacionReal   VARCHAR(40) NULL,
        CuerpoReal               NVARCHAR(MAX) NULL,
        Sha256Real               CHAR(64) NULL,
        RecibidoReal             VARCHAR(40) NULL
    );
GO

IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = N'IX_TA_COTIZACION_PROCEDENCIA_ID')
    CREATE INDEX IX_TA_COTIZACION_PROCEDENCIA_ID ON dbo.TA_COTIZACION_PROCEDENCIA (IdCotizacion);
GO

IF OBJECT_ID(N'dbo.V_MV_CPTEACCIONES') IS NULL
    EXEC(N'CREATE VIEW dbo.V_MV_CPTEACCIONES AS
    SELECT id, TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, Usuario, PC, SYSTEMUSER, Proceso,
           ProcesoLote, Cuenta
    FROM dbo.MV_CPTEACCIONES');
GO

-- Business units, read through the view by their four-character code.
IF OBJECT_ID(N'dbo.TA_UNIDADNEGOCIO', N'U') IS NULL
    CREATE TABLE dbo.TA_UNIDADNEGOCIO (
        codigo       VARCHAR(4) NOT NULL CONSTRAINT PK_TA_UNIDADNEGOCIO PRIMARY KEY,
        razon_social VARCHAR(250) NULL,
        Cuit         VARCHAR(20) NULL,
        PDV          VARCHAR(10) NULL
    );
GO

IF OBJECT_ID(N'dbo.v_ta_unidadNegocio') IS NULL
    EXEC(N'CREATE VIEW dbo.v_ta_unidadNegocio AS
    SELECT codigo, razon_social, Cuit, PDV FROM dbo.TA_UNIDADNEGOCIO');
GO
