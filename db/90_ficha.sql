-- Tables the account card reads besides the account itself.

-- A supplier's five discounts per purchase condition.
CREATE TABLE C_PROVEEDORES_CCOMPRA (
    IDPROVEEDOR     varchar(30)  NOT NULL,
    IDCOND_CPRA_VTA varchar(4)   NOT NULL,
    PORDTO1         decimal(9,4) NULL,
    PORDTO2         decimal(9,4) NULL,
    PORDTO3         decimal(9,4) NULL,
    PORDTO4         decimal(9,4) NULL,
    PORDTO5         decimal(9,4) NULL,
    PRIMARY KEY (IDPROVEEDOR, IDCOND_CPRA_VTA)
)
GO
-- The automatic-invoicing plan of an account and branch: header and detail lines.
CREATE TABLE MA_CUENTAS_AUTOCPTES (
    CUENTA          varchar(30)  NOT NULL,
    SUCURSALCUENTA  int          NOT NULL DEFAULT 0,
    TC              varchar(4)   NULL,
    CONCEPTO        varchar(100) NULL,
    PERIODICIDAD    varchar(20)  NULL,
    ACTIVO          smallint     NOT NULL DEFAULT 0,
    FechaUltMov     datetime     NULL,
    UNEGOCIO        varchar(4)   NULL,
    PRIMARY KEY (CUENTA, SUCURSALCUENTA)
)
GO
CREATE TABLE MA_CUENTAS_AUTOCPTESDET (
    Id              int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    CUENTA          varchar(30)  NOT NULL,
    SUCURSALCUENTA  int          NOT NULL DEFAULT 0,
    DETALLE         varchar(200) NULL,
    IMPORTE         money        NULL,
    NroUltimaCuota  int          NULL,
    Cuotas          int          NULL,
    IMPORTEOLD      money        NULL,
    FECHACAMBIO     datetime     NULL
)
GO
CREATE INDEX IX_MA_CUENTAS_AUTOCPTESDET_CUENTA ON MA_CUENTAS_AUTOCPTESDET (CUENTA, SUCURSALCUENTA)
GO
-- Contacts and the accounts they belong to.
CREATE TABLE MA_CONTACTOS_CUENTAS (
    IDCONTACTO  int          NOT NULL,
    CUENTA      varchar(30)  NOT NULL,
    PRIMARY KEY (CUENTA, IDCONTACTO)
)
GO
-- Customers released to be invoiced although they owe overdue vouchers, up to a date.
CREATE TABLE MA_CUENTAS_LIBERADAS (
    CUENTA      varchar(30)  NOT NULL PRIMARY KEY,
    HASTA       datetime     NULL,
    USUARIO     varchar(30)  NULL
)
GO
