-- Tables that users who are not administrators reach only through the SS_ views below.
-- The views keep the tables' columns; the suite narrows their rows per installation.
CREATE TABLE V_TA_DEPOSITO (
    IdDeposito  varchar(30)  NOT NULL PRIMARY KEY,
    Descripcion varchar(50)  NULL,
    Unidad      varchar(10)  NULL,
    UnidadNegocio varchar(4) NULL,
    Baja        bit          NOT NULL DEFAULT 0
)
GO
CREATE TABLE V_TA_FAMILIAS (
    IdFamilia   varchar(10)  NOT NULL PRIMARY KEY,
    Descripcion varchar(50)  NULL
)
GO
CREATE TABLE V_TA_CAJAS (
    IdCajas     varchar(4)   NOT NULL PRIMARY KEY,
    Descripcion varchar(50)  NULL,
    UNegocio    varchar(4)   NULL
)
GO
CREATE TABLE MV_ASIENTOS (
    Id          int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    Asiento     int          NULL,
    Fecha       datetime     NULL,
    Cuenta      varchar(30)  NULL,
    Detalle     varchar(100) NULL,
    Debe        money        NULL,
    Haber       money        NULL,
    UNegocio    varchar(4)   NULL,
    -- The voucher that made the line, its amount and side (D debit, anything else credit), the
    -- entry it belongs to, and the withholdings the voucher mail reports.
    TC              varchar(4)   NULL,
    SUCURSAL        varchar(4)   NULL,
    NUMERO          varchar(8)   NULL,
    LETRA           varchar(1)   NULL,
    Importe         money        NULL,
    [Debe-Haber]    varchar(1)   NULL,
    [NUMERO ASIENTO] int         NULL,
    MES_OPERATIVO   int          NULL,
    PERIODO         int          NULL,
    LIVA_Ret_IBtos      money    NULL,
    LIVA_Ret_Ganancias  money    NULL,
    LIVA_Ret_Perc       money    NULL
)
GO
CREATE TABLE AC_CUENTASDIARIO (
    Id          int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    Cuenta      varchar(30)  NULL,
    Fecha       datetime     NULL,
    Debe        money        NULL,
    Haber       money        NULL
)
GO
CREATE TABLE AC_CUENTASDIARIO_CCOSTO (
    Id          int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    Cuenta      varchar(30)  NULL,
    CCosto      varchar(10)  NULL,
    Fecha       datetime     NULL,
    Debe        money        NULL,
    Haber       money        NULL
)
GO
CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS
GO
CREATE VIEW SS_V_TA_DEPOSITO AS SELECT * FROM V_TA_DEPOSITO
GO
CREATE VIEW SS_MV_ASIENTOS AS SELECT * FROM MV_ASIENTOS
GO
CREATE VIEW SS_V_TA_FAMILIAS AS SELECT * FROM V_TA_FAMILIAS
GO
CREATE VIEW SS_V_TA_CAJAS AS SELECT * FROM V_TA_CAJAS
GO
CREATE VIEW SS_AC_CUENTASDIARIO AS SELECT * FROM AC_CUENTASDIARIO
GO
CREATE VIEW SS_AC_CUENTAS_DIARIO_CCOSTO AS SELECT * FROM AC_CUENTASDIARIO_CCOSTO
GO
