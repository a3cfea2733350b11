-- Code tables the type-ahead look-up of the data-entry boxes reads and adds to. Codes are texts
-- fitted to their width with leading blanks ("   1"); the key is unique, so two stations adding
-- at once cannot both get the same code.
-- Reasons of sale and of purchase, and the accounts each one posts to per VAT condition.
CREATE TABLE V_TA_Input_Ventas (
    IdMotivoVta     varchar(4)  NOT NULL,
    CondIva         varchar(4)  NOT NULL,
    Repuestos       varchar(30) NULL,
    Servicios       varchar(30) NULL,
    Otros           varchar(30) NULL,
    V_DFI_CTAVTA    varchar(30) NULL,
    V_DFI_IMPINT    varchar(30) NULL,
    V_DFI_PERCIB    varchar(30) NULL,
    V_DFI_PERCIVA   varchar(30) NULL,
    V_DFI_PERCGAN   varchar(30) NULL,
    V_DFI_DESCUENTO varchar(30) NULL,
    C_CFI_CTACPRA   varchar(30) NULL,
    C_CFI_IMPINT    varchar(30) NULL,
    C_CFI_PERCIB    varchar(30) NULL,
    C_CFI_PERCIVA   varchar(30) NULL,
    C_CFI_PERCGAN   varchar(30) NULL,
    C_CFI_DESCUENTO varchar(30) NULL,
    PG_DESCUENTO    varchar(30) NULL,
    PG_RETGAN       varchar(30) NULL,
    PG_RETIB        varchar(30) NULL,
    PG_RETIVA       varchar(30) NULL,
    PG_ANTICIPOS    varchar(30) NULL,
    CB_DESCUENTO    varchar(30) NULL,
    CB_RETGAN       varchar(30) NULL,
    CB_RETIB        varchar(30) NULL,
    CB_RETIVA       varchar(30) NULL,
    CB_ANTICIPOS    varchar(30) NULL,
    DFI_IVARI       varchar(30) NULL,
    DFI_IVARNI      varchar(30) NULL,
    COSTO_MERCADERIA varchar(30) NULL,
    V_DFI_IMPITC    varchar(30) NULL,
    PRIMARY KEY (IdMotivoVta, CondIva)
)
GO
CREATE TABLE V_TA_Input_Compras (
    IdMotivoCpra    varchar(4)  NOT NULL,
    CondIva         varchar(4)  NOT NULL,
    Repuestos       varchar(30) NULL,
    Servicios       varchar(30) NULL,
    Otros           varchar(30) NULL,
    V_DFI_CTAVTA    varchar(30) NULL,
    V_DFI_IMPINT    varchar(30) NULL,
    V_DFI_PERCIB    varchar(30) NULL,
    V_DFI_PERCIVA   varchar(30) NULL,
    V_DFI_PERCGAN   varchar(30) NULL,
    V_DFI_DESCUENTO varchar(30) NULL,
    C_CFI_CTACPRA   varchar(30) NULL,
    C_CFI_IMPINT    varchar(30) NULL,
    C_CFI_PERCIB    varchar(30) NULL,
    C_CFI_PERCIVA   varchar(30) NULL,
    C_CFI_PERCGAN   varchar(30) NULL,
    C_CFI_DESCUENTO varchar(30) NULL,
    PG_DESCUENTO    varchar(30) NULL,
    PG_RETGAN       varchar(30) NULL,
    PG_RETIB        varchar(30) NULL,
    PG_RETIVA       varchar(30) NULL,
    PG_ANTICIPOS    varchar(30) NULL,
    CB_DESCUENTO    varchar(30) NULL,
    CB_RETGAN       varchar(30) NULL,
    CB_RETIB        varchar(30) NULL,
    CB_RETIVA       varchar(30) NULL,
    CB_ANTICIPOS    varchar(30) NULL,
    CFI_IVARI       varchar(30) NULL,
    CFI_IVARNI      varchar(30) NULL,
    C_CFI_IMPITC    varchar(30) NULL,
    CFI_IVARI1      varchar(30) NULL,
    CFI_IVARI2      varchar(30) NULL,
    PRIMARY KEY (IdMotivoCpra, CondIva)
)
GO
-- Vehicle models the model variant of the look-up lists (one line per name).
CREATE TABLE MA_MODELOS (
    ID          int          NOT NULL PRIMARY KEY,
    NOMBRE      varchar(50)  NULL
)
GO
