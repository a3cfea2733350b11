-- Vouchers as the print preparation reads them, and the per-user work tables the voucher reports
-- print from. A voucher is known by its type (TC), its key (branch of 4, number of 8 and letter,
-- 13 characters) and its complement.
CREATE TABLE V_MV_CPTE (
    ID              int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    TC              varchar(4)   NOT NULL,
    IdComprobante   varchar(13)  NOT NULL,
    IdComplemento   int          NOT NULL DEFAULT 0,
    Fecha           datetime     NULL,
    Cuenta          varchar(15)  NULL,
    Nombre          varchar(100) NULL,
    Telefono        varchar(50)  NULL,
    CodCpteAfip     int          NULL,
    Moneda          varchar(4)   NULL,
    Importe         money        NULL,
    documentotipo   varchar(4)   NULL,
    documentonumero varchar(13)  NULL,
    UNegocio        varchar(4)   NULL,
    IdVendedor      varchar(4)   NULL,
    transporte      varchar(50)  NULL
)
GO
CREATE UNIQUE INDEX IX_V_MV_CPTE_CLAVE ON V_MV_CPTE (TC, IdComprobante, IdComplemento)
GO
CREATE INDEX IX_V_MV_CPTE_CUENTA ON V_MV_CPTE (Cuenta)
GO
-- Observations of a voucher by kind: 'EN' its heading, 'PP' its payment plan (the footer),
-- 'OC' other concepts printed as lines with their amounts and trip data.
CREATE TABLE V_MV_CPTE_Observ (
    ID              int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    TC              varchar(4)   NOT NULL,
    IdComprobante   varchar(13)  NOT NULL,
    IdComplemento   int          NOT NULL DEFAULT 0,
    Secuencia       int          NOT NULL DEFAULT 0,
    Tipo_Obs        varchar(2)   NULL,
    Observacion     text         NULL,
    Importe         money        NULL,
    Importe_S_IVA   money        NULL,
    fechavj         datetime     NULL,
    NroViaje        varchar(20)  NULL
)
GO
CREATE INDEX IX_V_MV_CPTE_Observ_CPTE ON V_MV_CPTE_Observ (TC, IdComprobante, IdComplemento)
GO
-- Work-order tasks of a voucher: Horas holds minutes; descripcionadicional may be rich text.
CREATE TABLE V_MV_CPTETAREAS (
    ID                   int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    TC                   varchar(4)   NOT NULL,
    IdComprobante        varchar(13)  NOT NULL,
    IdComplemento        int          NOT NULL DEFAULT 0,
    Secuencia            int          NOT NULL DEFAULT 0,
    IDTAREA              varchar(20)  NULL,
    Descripcion          varchar(255) NULL,
    Horas                money        NULL,
    valorhora            money        NULL,
    Total                money        NULL,
    valorHora_S_Iva      money        NULL,
    descripcionadicional text         NULL
)
GO
CREATE INDEX IX_V_MV_CPTETAREAS_CPTE ON V_MV_CPTETAREAS (TC, IdComprobante, IdComplemento)
GO
-- The work diary of a work order's tasks: what was done, with its minutes.
CREATE TABLE V_MV_DIARIOS (
    ID              int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    TC              varchar(4)   NOT NULL,
    IdComprobante   varchar(13)  NOT NULL,
    IdComplemento   int          NOT NULL DEFAULT 0,
    IDTAREA         varchar(20)  NULL,
    Fecha           datetime     NULL,
    Descripcion     varchar(255) NULL,
    Observaciones   text         NULL,
    Minutos         money        NULL
)
GO
CREATE INDEX IX_V_MV_DIARIOS_CPTE ON V_MV_DIARIOS (TC, IdComprobante, IdComplemento)
GO
-- The tax agency's answer for an electronic voucher: its authorisation code and date.
CREATE TABLE V_MV_CPTE_ELECTRONICOS (
    ID              int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    TC              varchar(4)   NOT NULL,
    IDCOMPROBANTE   varchar(13)  NOT NULL,
    IDREQUERIMIENTO int          NOT NULL DEFAULT 0,
    CAE             varchar(20)  NULL,
    VtoCAE          datetime     NULL,
    Fecha_CPTE      datetime     NULL
)
GO
CREATE INDEX IX_V_MV_CPTE_ELECTRONICOS_CPTE ON V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE)
GO
-- The printable rows of the vouchers a workstation user is about to print, in ID order: owner
-- (machine|user), voucher, row kind and what the reports print of it.
CREATE TABLE AUX_MV_CPTE (
    ID              int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    Usuario         varchar(100) NULL,
    TC              varchar(4)   NULL,
    IdComprobante   varchar(13)  NULL,
    IdComplemento   int          NULL,
    Tipo            varchar(2)   NULL,
    Seccion         text         NULL,
    Encabezado      text         NULL,
    PieDePagina     text         NULL,
    FormaDePago     varchar(250) NULL,
    IMPORTEENLETRAS varchar(500) NULL,
    Columna1        varchar(50)  NULL,
    Columna2        text         NULL,
    Columna3        varchar(50)  NULL,
    Columna4        varchar(50)  NULL,
    Columna5        varchar(50)  NULL,
    Columna6        varchar(50)  NULL,
    Columna7        varchar(50)  NULL,
    Columna8        varchar(100) NULL,
    Columna9        varchar(100) NULL,
    Columna10       varchar(100) NULL,
    Columna11       varchar(100) NULL,
    Columna12       varchar(50)  NULL,
    Columna13       varchar(50)  NULL,
    Columna14       varchar(100) NULL,
    Columna15       varchar(100) NULL,
    Columna16       varchar(100) NULL,
    COLUMNA17       varchar(50)  NULL,
    CANTIDAD_ORIGEN money        NULL
)
GO
CREATE INDEX IX_AUX_MV_CPTE_USUARIO ON AUX_MV_CPTE (Usuario, TC, IdComprobante, IdComplemento)
GO
-- One row per prepared voucher with the pictures of its electronic-invoice block, owned by the
-- station key.
CREATE TABLE AUX_MV_CPTEQR (
    ID              int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    Usuario         varchar(50)  NULL,
    TC              varchar(4)   NULL,
    IdComprobante   varchar(13)  NULL,
    muestra_logo    varchar(2)   NULL,
    QR_AFIP         image        NULL,
    IMG_AFIP        image        NULL,
    LOGO_EMPRESA    image        NULL
)
GO
CREATE INDEX IX_AUX_MV_CPTEQR_CPTE ON AUX_MV_CPTEQR (TC, IdComprobante)
GO
-- Purchase vouchers (received from suppliers), as their reports select them by type, key and
-- account.
CREATE TABLE C_MV_CPTE (
    ID              int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    TC              varchar(4)   NOT NULL,
    IdComprobante   varchar(13)  NOT NULL,
    IdComplemento   int          NOT NULL DEFAULT 0,
    Cuenta          varchar(15)  NOT NULL,
    Fecha           datetime     NULL,
    Nombre          varchar(100) NULL,
    Moneda          varchar(4)   NULL,
    Importe         money        NULL,
    UNegocio        varchar(4)   NULL
)
GO
CREATE INDEX IX_C_MV_CPTE_CLAVE ON C_MV_CPTE (TC, IdComprobante, Cuenta)
GO
-- Stock movements, one row per article moved, as their reports select them by type and key.
CREATE TABLE V_MV_STOCK (
    ID              int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    TC              varchar(4)    NOT NULL,
    IdComprobante   varchar(13)   NOT NULL,
    IdComplemento   int           NOT NULL DEFAULT 0,
    Secuencia       int           NOT NULL DEFAULT 0,
    Fecha           datetime      NULL,
    IdArticulo      varchar(25)   NULL,
    Descripcion     varchar(100)  NULL,
    Cantidad        decimal(18,4) NULL,
    IdDeposito      varchar(4)    NULL,
    CuentaProveedor varchar(15)   NULL
)
GO
CREATE INDEX IX_V_MV_STOCK_CLAVE ON V_MV_STOCK (TC, IdComprobante)
GO
