-- Printer settings of each voucher type and letter, per station (USUARIO: machine name, "|",
-- Windows user) or for every station (USUARIO NULL). Written by the suite's configuration
-- program; this program only reads it. Impresora is "device name|port".
CREATE TABLE TA_CONFIG_IMP_CPTE (
    ID              int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    TC              varchar(4)   NOT NULL,
    LETRA           varchar(1)   NOT NULL,
    USUARIO         varchar(100) NULL,
    Impresora       varchar(255) NULL,
    CantCopias      varchar(10)  NULL,
    CantLineas      varchar(10)  NULL,
    DestinoDefault  varchar(50)  NULL
)
GO
CREATE INDEX IX_TA_CONFIG_IMP_CPTE ON TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO)
GO
