-- Saved state of windows and grids, per user: one row per saved value (a control's value, a
-- window's position and size, a grid's chosen columns). The suite's other programs share it.
CREATE TABLE TA_CONFIG_FORM (
    ID           int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    FORMULARIO   varchar(100) NULL,
    USUARIO      varchar(50)  NULL,
    TIPOOBJETO   varchar(50)  NULL,
    NOMBRE       varchar(50)  NULL,
    PROPIEDAD    varchar(50)  NULL,
    DATAFIELD    varchar(50)  NULL,
    VALOR        text         NULL
)
GO
CREATE INDEX IX_TA_CONFIG_FORM ON TA_CONFIG_FORM (FORMULARIO, USUARIO, NOMBRE)
GO
