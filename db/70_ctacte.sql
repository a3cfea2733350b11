-- Current-account movements: one row per voucher or payment of an account. The card lists an
-- account's movements by date, page by page, so the index leads with the account, then the date,
-- then the key that breaks ties between movements of the same moment.
CREATE TABLE VE_CTACTE (
    ID                   int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    CUENTA               varchar(30)  NOT NULL,
    FECHA                datetime     NOT NULL,
    TC                   varchar(4)   NULL,
    COMPROBANTE          varchar(20)  NULL,
    IMPORTE              money        NULL,
    DETALLE              varchar(60)  NULL,
    VENCIMIENTO          datetime     NULL,
    IDVENDEDOR           varchar(4)   NULL,
    UNEGOCIO             varchar(4)   NULL,
    FECHAHORA_GRABACION  datetime     NULL,
    USUARIO              varchar(50)  NULL
)
GO
CREATE INDEX IX_VE_CTACTE_CUENTA_FECHA ON VE_CTACTE (CUENTA, FECHA, ID)
GO
