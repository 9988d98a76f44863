-- Where each stored rate came from (CotizacionAuto): one row per run that
-- recorded, stamped or typed a rate, written in the same transaction as the rate.
-- TA_COTIZACION is not changed. Run once in each company database, as a user who
-- may create tables; then grant INSERT and SELECT on it to the program's login:
--
--     sqlcmd -S servidor -d EMPRESA -i db/sqlserver_procedencia.sql
--     GRANT INSERT, SELECT ON dbo.TA_COTIZACION_PROCEDENCIA TO [login];
--
-- Without it the program records as before and says, on each run, that the
-- origin is not kept.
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
