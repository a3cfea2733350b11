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
