-- Code tables shared by the suite's programs. Codes are texts fitted to their width with
-- leading blanks ("   1"), as the programs write them.
CREATE TABLE TA_TIPODOCUMENTO (
    Codigo      varchar(4)   NOT NULL PRIMARY KEY,
    Descripcion varchar(50)  NULL
)
GO
-- VAT conditions.
CREATE TABLE TA_CONDIVA (
    CODIGO      varchar(4)   NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50)  NULL,
    Abreviatura varchar(10)  NULL,
    LetraFactura varchar(1)  NULL
)
GO
-- Provinces.
CREATE TABLE TA_ESTADOS (
    CODIGO      varchar(4)   NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50)  NULL,
    IdPais      varchar(4)   NULL
)
GO
CREATE TABLE TA_PAISES (
    CODIGO      varchar(4)   NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50)  NULL
)
GO
CREATE TABLE ta_codigospostales (
    cp          varchar(10)  NOT NULL,
    Localidad   varchar(50)  NOT NULL,
    idProvincia varchar(4)   NULL,
    PRIMARY KEY (cp, Localidad)
)
GO
CREATE TABLE TA_CLASIFICACIONES (
    CODIGO      varchar(4)   NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50)  NULL,
    Color       int          NULL
)
GO
CREATE TABLE TA_MONEDAS (
    CODIGO      varchar(4)   NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50)  NULL,
    Simbolo     varchar(5)   NULL,
    Cotizacion  money        NULL
)
GO
-- Accounting accounts of the VAT entries (the first row is the one in use).
CREATE TABLE Ta_CuentasIVA (
    Id          int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    CFI_IVARI    varchar(30) NULL,
    CFI_IVARI1   varchar(30) NULL,
    CFI_IVARI2   varchar(30) NULL,
    CFI_IVARI3   varchar(30) NULL,
    CFI_IVARI4   varchar(30) NULL,
    CFI_IVARI5   varchar(30) NULL,
    CFI_RETPERC  varchar(30) NULL,
    CFI_RETIGAN  varchar(30) NULL,
    CFI_RETIBTOS varchar(30) NULL,
    DFI_IVARI    varchar(30) NULL,
    DFI_IVARNI   varchar(30) NULL,
    DFI_IVAREC   varchar(30) NULL,
    DFI_RETPERC  varchar(30) NULL,
    DFI_RETIBTOS varchar(30) NULL,
    DFI_IVARM    varchar(30) NULL,
    DFI_IVACF    varchar(30) NULL
)
GO
-- Business units, each with a fiscal identity of its own, whether it issues electronic invoices
-- and the folder of its own report files.
CREATE TABLE TA_UNIDADNEGOCIO (
    codigo              varchar(4)   NOT NULL PRIMARY KEY,
    Descripcion         varchar(50)  NULL,
    razon_social        varchar(100) NULL,
    Cuit                varchar(13)  NULL,
    PDV                 varchar(5)   NULL,
    InicioActividades   datetime     NULL,
    IngresosBrutos      varchar(20)  NULL,
    CondicionIva        varchar(4)   NULL,
    Domicilio           varchar(100) NULL,
    usaefc              bit          NOT NULL DEFAULT 0,
    ruta_reporte        varchar(255) NULL
)
GO
CREATE VIEW V_TA_UNIDADNEGOCIO AS
SELECT codigo, Descripcion, razon_social, Cuit, PDV, InicioActividades, IngresosBrutos,
       CondicionIva, Domicilio, usaefc, ruta_reporte
FROM TA_UNIDADNEGOCIO
GO
-- Points of sale that receive copies of the master data: where each one is, whether it was
-- reached the last time it was tried (and when it was found out of reach), the kinds of data
-- waiting to be sent to it, and the kinds it does not take.
CREATE TABLE V_TA_TPV (
    CODIGO              varchar(4)   NOT NULL PRIMARY KEY,
    DESCRIPCION         varchar(50)  NULL,
    Server              varchar(100) NULL,
    Dbname              varchar(100) NULL,
    Usuario             varchar(50)  NULL,
    INTERNET            bit          NOT NULL DEFAULT 0,
    BAJA                bit          NOT NULL DEFAULT 0,
    CONECTADO           bit          NOT NULL DEFAULT 0,
    ULTIMA_DETECCION    datetime     NULL,
    PEND_CLIENTES       bit          NOT NULL DEFAULT 0,
    PEND_PROVEEDORES    bit          NOT NULL DEFAULT 0,
    PEND_TABLAS         bit          NOT NULL DEFAULT 0,
    PEND_ARTICULOS      bit          NOT NULL DEFAULT 0,
    PEND_PRECIOS        bit          NOT NULL DEFAULT 0,
    OL_ExceptoArticulos bit          NULL,
    OL_ExceptoPrecios   bit          NULL,
    OL_ExceptoCuentas   bit          NULL,
    OL_ExceptoTablas    bit          NULL
)
GO
-- Ranges of account codes and the views (account kinds) they belong to.
CREATE TABLE TA_VISTAS (
    NOMBRE      varchar(50)  NOT NULL PRIMARY KEY,
    TipoVista   varchar(2)   NULL,
    Descripcion varchar(50)  NULL
)
GO
CREATE TABLE TA_RANGOS_DATOS_ADIC (
    Id              int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [CUENTA-DESDE]  varchar(30)  NULL,
    [CUENTA-HASTA]  varchar(30)  NULL,
    Descripcion     varchar(50)  NULL,
    Vista           varchar(50)  NULL,
    PideVencimiento bit          NOT NULL DEFAULT 0
)
GO
-- The provinces and countries of the correspondence address: the same code tables, under the
-- names the address windows look them up by.
CREATE VIEW FIS_TA_ESTADOS AS SELECT CODIGO, DESCRIPCION, IdPais FROM TA_ESTADOS
GO
CREATE VIEW FIS_TA_PAISES AS SELECT CODIGO, DESCRIPCION FROM TA_PAISES
GO
