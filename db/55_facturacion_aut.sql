-- Automatic invoicing: one header per account and branch (what is billed, how often, with which
-- voucher type) and its detail lines (each concept with its amount and instalments).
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
    DETALLE         varchar(250) NULL,
    IMPORTE         money        NULL,
    NroUltimaCuota  int          NULL,
    Cuotas          int          NULL,
    IMPORTEOLD      money        NULL,
    FECHACAMBIO     datetime     NULL
)
GO
CREATE INDEX IX_MA_CUENTAS_AUTOCPTESDET_CUENTA ON MA_CUENTAS_AUTOCPTESDET (CUENTA, SUCURSALCUENTA)
GO
-- The account list's "Datos de Facturacion Automatica": every detail line of the active headers
-- of customers still in use, with its amount before the last bulk change.
CREATE VIEW VT_PL_Clientes_FacturacionAut AS
SELECT A.CODIGO AS Codigo, A.RAZON_SOCIAL, B.SUCURSALCUENTA AS SUC, B.CONCEPTO, B.PERIODICIDAD, B.TC,
       B.UNEGOCIO, D.DETALLE, D.Cuotas, D.NroUltimaCuota,
       COALESCE(D.IMPORTEOLD, D.IMPORTE) AS IMPORTEANTERIOR, D.IMPORTE, D.FECHACAMBIO, D.id AS ID
FROM VT_CLIENTES A
INNER JOIN MA_CUENTAS_AUTOCPTES B ON B.CUENTA = A.CODIGO
INNER JOIN MA_CUENTAS_AUTOCPTESDET D ON D.CUENTA = B.CUENTA AND COALESCE(D.SUCURSALCUENTA, 0) = B.SUCURSALCUENTA
WHERE A.Dada_De_Baja = 0 AND B.ACTIVO = 1
GO
-- The accounts the list hands to the map program: one batch per user at a time, named by Nombre.
CREATE TABLE aux_Maps (
    ID              int          IDENTITY(1,1) NOT NULL PRIMARY KEY,
    RAZON_SOCIAL    varchar(60)  NULL,
    Contenido       varchar(255) NULL,
    USUARIO         varchar(50)  NULL,
    Nombre          varchar(50)  NULL
)
GO
CREATE INDEX IX_aux_Maps_USUARIO ON aux_Maps (USUARIO)
GO
