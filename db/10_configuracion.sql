-- Settings of the suite: one row per key and group. Readers take the first row the database
-- returns for a key, so no unique key is declared.
CREATE TABLE TA_CONFIGURACION (
    CLAVE           varchar(100) NOT NULL,
    GRUPO           varchar(50)  NULL,
    VALOR           text         NULL,
    VALORAUX        text         NULL,
    PoliticaNegocio bit          NOT NULL DEFAULT 0,
    DESCRIPCION     varchar(255) NULL
)
GO
CREATE INDEX IX_TA_CONFIGURACION_CLAVE ON TA_CONFIGURACION (CLAVE)
GO
-- Saved state of the windows, per window and user (an empty user for shared templates).
CREATE TABLE TA_CONFIG_FORM (
    ID          int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    FORMULARIO  varchar(100) NOT NULL,
    USUARIO     varchar(50)  NOT NULL DEFAULT '',
    TIPOOBJETO  varchar(50)  NULL,
    NOMBRE      varchar(50)  NULL,
    PROPIEDAD   varchar(50)  NULL,
    DATAFIELD   varchar(50)  NULL,
    VALOR       text         NULL
)
GO
CREATE INDEX IX_TA_CONFIG_FORM_FORM ON TA_CONFIG_FORM (FORMULARIO, USUARIO)
GO
