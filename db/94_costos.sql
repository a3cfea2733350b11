-- The history of articles' costs, and the look-ups of a supplier's articles and cost lists.
CREATE INDEX IX_V_MA_ARTICULOS_CUENTAPROVEEDOR ON V_MA_ARTICULOS (CUENTAPROVEEDOR)
GO
CREATE INDEX IX_V_MA_Precios_CUENTAPROVEEDOR ON V_MA_Precios (CUENTAPROVEEDOR, TIPOLISTA)
GO
CREATE TABLE V_MV_PRECIOSHIS (
    Id            int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    FECHAHORA     datetime     NULL,
    IDARTICULO    varchar(25)  NULL,
    IDUNIDAD      varchar(4)   NULL,
    COSTO         money        NULL,
    USUARIO       varchar(30)  NULL,
    OBSERVACIONES varchar(100) NULL
)
GO
-- The article columns the article window, the code resolution, the voucher prints and the order
-- tickets read and write, beside the cost columns above.
ALTER TABLE V_MA_ARTICULOS ADD
    DesdeTrigger       int          NULL,
    CodigoBarra        varchar(25)  NULL,
    CODIGOBARRADUN     varchar(25)  NULL,
    CODIGOBARRA1       varchar(25)  NULL,
    CODIGOBARRA2       varchar(25)  NULL,
    CODIGOBARRA3       varchar(25)  NULL,
    CODIGOBARRA4       varchar(25)  NULL,
    UD_TTE             varchar(4)   NULL,
    UMCB1              varchar(4)   NULL,
    UMCB2              varchar(4)   NULL,
    UMCB3              varchar(4)   NULL,
    UMCB4              varchar(4)   NULL,
    UsaSerie           bit          NOT NULL DEFAULT 0,
    UsaLote            bit          NOT NULL DEFAULT 0,
    idTipo             varchar(4)   NULL,
    fhultimocosto      datetime     NULL,
    fhalta             datetime     NULL,
    CodigoArtProveedor varchar(25)  NULL,
    Imagen             image        NULL,
    talledefault       varchar(10)  NULL,
    Pesable            bit          NOT NULL DEFAULT 0
GO
-- The price rows' columns the article window writes and the code resolution reads.
ALTER TABLE V_MA_Precios ADD
    IDARTICULOPROVEEDOR varchar(25)  NULL,
    descripcionarticulo varchar(150) NULL,
    RUBRO               varchar(4)   NULL,
    Idunidad            varchar(4)   NULL,
    IDMONEDA            varchar(4)   NULL
GO
-- A scanned or typed code is looked for as the article's barcode, its DUN and alternative
-- barcodes, and the supplier's own article code.
CREATE INDEX IX_V_MA_ARTICULOS_CODIGOBARRA ON V_MA_ARTICULOS (CodigoBarra)
GO
CREATE INDEX IX_V_MA_ARTICULOS_CODIGOBARRADUN ON V_MA_ARTICULOS (CODIGOBARRADUN)
GO
CREATE INDEX IX_V_MA_ARTICULOS_CODIGOBARRA1 ON V_MA_ARTICULOS (CODIGOBARRA1)
GO
CREATE INDEX IX_V_MA_ARTICULOS_CODIGOBARRA2 ON V_MA_ARTICULOS (CODIGOBARRA2)
GO
CREATE INDEX IX_V_MA_ARTICULOS_CODIGOBARRA3 ON V_MA_ARTICULOS (CODIGOBARRA3)
GO
CREATE INDEX IX_V_MA_ARTICULOS_CODIGOBARRA4 ON V_MA_ARTICULOS (CODIGOBARRA4)
GO
CREATE INDEX IX_V_MA_ARTICULOS_CODIGOARTPROVEEDOR ON V_MA_ARTICULOS (CodigoArtProveedor, CUENTAPROVEEDOR)
GO
CREATE INDEX IX_V_MA_Precios_IDARTICULOPROVEEDOR ON V_MA_Precios (IDARTICULOPROVEEDOR, idlista)
GO
