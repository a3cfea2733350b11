-- Applications of receipts to the vouchers they pay, and the look-ups of the accounting lines
-- of a voucher (its payment legend, its entries). Both are read by the voucher's key.
CREATE TABLE MV_APLICACION (
    ID               int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    CUENTA           varchar(30)  NULL,
    TC               varchar(4)   NULL,
    SUCURSAL         varchar(4)   NULL,
    NUMERO           varchar(8)   NULL,
    LETRA            varchar(1)   NULL,
    SUCURSAL_ORIGEN  varchar(4)   NULL,
    NUMERO_ORIGEN    varchar(8)   NULL,
    LETRA_ORIGEN     varchar(1)   NULL
)
GO
CREATE INDEX IX_MV_APLICACION_ORIGEN ON MV_APLICACION (SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, TC, ID)
GO
CREATE INDEX IX_MV_ASIENTOS_CPTE ON MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA)
GO
