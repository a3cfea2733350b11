-- The customer and supplier tables kept beside the chart of accounts for the suite's other
-- programs (the same layout as in the second database that receives copies of the accounts).
-- Codes are stored in their fixed-width form: the customer's code as the account's, the
-- supplier's right-aligned in six characters.
CREATE TABLE ma_Clientes (
    codigo          varchar(30)  NOT NULL PRIMARY KEY,
    razon_social    varchar(60)  NULL,
    inactivo        bit          NOT NULL DEFAULT 0,
    codigo_orvo     varchar(30)  NULL,
    Domicilio       varchar(50)  NULL,
    Localidad       varchar(50)  NULL,
    cod_pos         varchar(10)  NULL,
    Provincia       varchar(4)   NULL,
    Telefono        varchar(50)  NULL,
    Cuit            varchar(13)  NULL,
    IvaCond         varchar(4)   NULL,
    TIPO_DOCUMENTO  varchar(4)   NULL,
    LIMITE_CREDITO  money        NULL,
    Contacto        varchar(30)  NULL,
    Cond_Venta      varchar(4)   NULL,
    Bonificacion    money        NULL,
    Observaciones   varchar(50)  NULL,
    Ruteo           varchar(4)   NULL,
    Gran_contrib    bit          NOT NULL DEFAULT 0,
    Codigo_Sucursal varchar(4)   NULL,
    UNegocio        varchar(4)   NULL,
    Clave           varchar(8)   NULL,
    Vendedor        varchar(4)   NULL,
    Tipo_Cliente    varchar(4)   NULL
)
GO
-- The copy of a saved customer into the second database finds its row here by the trimmed code
-- (other programs of the suite write this table): the index holds that form, so the copy seeks
-- instead of reading every customer on every save.
CREATE INDEX IX_MA_CLIENTES_CODIGO_TRIM ON ma_Clientes (LTRIM(RTRIM(codigo)))
GO
CREATE TABLE ma_proveedores (
    codigo          varchar(30)  NOT NULL PRIMARY KEY,
    razon_social    varchar(60)  NULL,
    Domicilio       varchar(60)  NULL,
    Localidad       varchar(30)  NULL,
    CP              varchar(10)  NULL,
    Provincia       varchar(4)   NULL,
    Telefono        varchar(20)  NULL,
    Cuit            varchar(13)  NULL,
    inactivo        bit          NOT NULL DEFAULT 0,
    IvaCond         varchar(4)   NULL,
    Responsable     varchar(30)  NULL
)
GO
-- The copy of a saved supplier into the second database finds its row here by the code without
-- its leading blanks (a short code may be stored either way there), on every save of a supplier:
-- the index holds that form, so the copy seeks instead of reading every supplier.
CREATE INDEX IX_MA_PROVEEDORES_CODIGO_LTRIM ON ma_proveedores (LTRIM(codigo))
GO
-- The saved accounts whose copy into the second database is still owed: the card's save writes
-- the row in its own transaction and removes it once the copy is made, so a copy cut short (the
-- program ended, the second database failing) is made at the card's next save or load.
-- MARCA tells the saves apart: a copy removes the row it saw, never a newer save's of the same
-- account that its copy may have read too early.
CREATE TABLE TV_COPIAS_SAT_PENDIENTES (
    CODIGO   varchar(30) NOT NULL,
    CLIENTE  smallint    NOT NULL,
    FECHA    datetime    NULL,
    MARCA    varchar(40) NULL,
    PRIMARY KEY (CODIGO, CLIENTE)
)
GO
-- The saved rows a point of sale still owes a copy of: the card's save writes them in its own
-- transaction, one per point of sale that takes the row, with the pending flag of the point
-- (PENDIENTE names it) raised, so that the suite's resync knows too; they are removed once
-- that point's copy is committed. Rows a copy cut short leaves (the program ended, the point out
-- of reach, a refused write) are sent by the next save. Key values are SQL literals, as the
-- replication takes them.
CREATE TABLE TV_COPIAS_TPV_PENDIENTES (
    ID        int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    TPV       varchar(4)    NOT NULL,
    PENDIENTE varchar(30)   NOT NULL,
    TABLA     varchar(128)  NOT NULL,
    OPERACION int           NOT NULL,
    VALOR1    varchar(255)  NULL,
    VALOR2    varchar(255)  NULL,
    VALOR3    varchar(255)  NULL,
    VALOR4    varchar(255)  NULL,
    VALOR5    varchar(255)  NULL,
    VALOR6    varchar(255)  NULL,
    CONDICION varchar(1000) NULL,
    FECHA     datetime      NULL
)
GO
-- The pending flags of a point of sale that only the rows above raised: lowered again when the
-- last of them is sent. A flag raised by a failed reachability test (the point then owes the
-- suite's whole resync) is not listed here and stays up.
CREATE TABLE TV_TPV_PENDIENTES_PROPIOS (
    TPV     varchar(4)  NOT NULL,
    COLUMNA varchar(30) NOT NULL,
    PRIMARY KEY (TPV, COLUMNA)
)
