-- The order tickets read the sales vouchers (V_MV_CPTE, with the other voucher tables in
-- 96_comprobantes.sql) and their items, both keyed by type and identifier (codes fitted as the
-- suite's programs write them).
CREATE INDEX IX_V_MV_CPTE_COMPROBANTE ON V_MV_CPTE (TC, IDCOMPROBANTE)
GO
CREATE TABLE V_MV_CPTEINSUMOS (
    ID                int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    TC                varchar(4)    NOT NULL,
    IDCOMPROBANTE     varchar(13)   NOT NULL,
    IDCOMPLEMENTO     int           NOT NULL DEFAULT 0,
    IDARTICULO        varchar(25)   NULL,
    DESCRIPCION       varchar(100)  NULL,
    CANTIDAD          decimal(18,4) NULL,
    Cantidadpreparada decimal(18,4) NULL,
    CANTIDADAFACTURAR decimal(18,4) NULL,
    IMPORTE_S_IVA     money         NULL,
    IMPORTE           money         NULL
)
GO
CREATE INDEX IX_V_MV_CPTEINSUMOS_COMPROBANTE ON V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE)
GO
