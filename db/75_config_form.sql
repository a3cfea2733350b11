-- Saved state of the windows, per window and user (an empty user for shared templates), and the
-- grids' column choices. ID grows in insertion order: readers take the values of a key in that
-- order.
CREATE TABLE TA_CONFIG_FORM (
    ID          int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    FORMULARIO  varchar(100) NOT NULL,
    USUARIO     varchar(50)  NOT NULL,
    TIPOOBJETO  varchar(50)  NULL,
    NOMBRE      varchar(50)  NULL,
    PROPIEDAD   varchar(50)  NULL,
    DATAFIELD   varchar(50)  NULL,
    VALOR       text         NULL
)
GO
CREATE INDEX IX_TA_CONFIG_FORM_NOMBRE ON TA_CONFIG_FORM (FORMULARIO, USUARIO, NOMBRE)
GO
