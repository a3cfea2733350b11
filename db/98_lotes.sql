-- What the voucher print reads of a voucher's supplies and batches: the supply lines' units,
-- amounts, batch and serial data; the dispatch data of each batch; the sales-order supplies still
-- waiting to be prepared; the day's exchange rates of the electronic-invoice QR.

-- The supply lines as the voucher print reads them. Nro_Lote lists the line's batches separated by
-- "|" (other programs pad it with the character of code 255); Nro_Serie the quantity of each
-- batch in the same places. EntregadoMOstrador: the quantity already handed over at the counter.
ALTER TABLE V_MV_CPTEINSUMOS ADD
    EntregadoMOstrador  decimal(18,4) NULL,
    IdUnidad            varchar(4)    NULL,
    AlicIVA             decimal(9,4)  NULL,
    Total               money         NULL,
    Nro_Lote            varchar(500)  NULL,
    Nro_Serie           varchar(500)  NULL,
    PorcDto             decimal(9,4)  NULL,
    Impuestos           money         NULL,
    ControladoPor       varchar(10)   NULL,
    CantidadUd          decimal(18,4) NULL,
    IdUnidadBase        varchar(4)    NULL,
    Equiv_UDBase        decimal(18,6) NULL,
    CANTIDAD_ORIGEN     decimal(18,4) NULL,
    Ud_Pr               varchar(10)   NULL,
    Importe_Ud          money         NULL
GO
-- The customer's VAT condition ('1' a registered taxpayer) and the voucher a delivery note comes
-- from (its type and key).
ALTER TABLE V_MV_CPTE ADD
    CondicionIva        varchar(4)    NULL,
    TcOrigen            varchar(4)    NULL,
    ComprobanteOrigen   varchar(13)   NULL
GO
-- Dispatch data of each batch: who controls it and where it came from (an import dispatch, a
-- supplier's delivery).
CREATE TABLE stk_despachos (
    ID              int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    NroLote         varchar(50)  NOT NULL,
    ControladoPor   varchar(50)  NULL,
    Descripcion     varchar(100) NULL,
    Fecha           datetime     NULL
)
GO
CREATE INDEX IX_stk_despachos_NROLOTE ON stk_despachos (NroLote)
GO
-- Supplies of sales orders not yet fully prepared: one row per order and article.
CREATE VIEW VT_V_MV_Insumos_NPPendiente AS
SELECT TC, IDCOMPROBANTE, IDARTICULO, SUM(CANTIDAD) AS CANTIDAD, SUM(ISNULL(Cantidadpreparada, 0)) AS PREPARADA
FROM V_MV_CPTEINSUMOS
WHERE TC = 'NP'
GROUP BY TC, IDCOMPROBANTE, IDARTICULO
HAVING SUM(ISNULL(Cantidadpreparada, 0)) < SUM(CANTIDAD)
GO
-- Exchange rates: one row per rate taken, one column per foreign currency ("MONEDA" and the
-- currency's code).
CREATE TABLE TA_COTIZACION (
    ID              int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    FECHA_HORA      datetime     NOT NULL,
    MONEDA2         decimal(18,6) NULL,
    MONEDA3         decimal(18,6) NULL,
    MONEDA4         decimal(18,6) NULL,
    USUARIO         varchar(50)  NULL
)
GO
CREATE INDEX IX_TA_COTIZACION_FECHA ON TA_COTIZACION (FECHA_HORA)
GO
-- The date of a date and time, at midnight.
CREATE FUNCTION DBO.FN_SOLO_FECHA (@Fecha datetime) RETURNS datetime AS
BEGIN
    RETURN CONVERT(datetime, CONVERT(varchar(10), @Fecha, 120))
END
GO
