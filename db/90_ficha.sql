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
