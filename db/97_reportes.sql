-- Which report file prints a report name ("FC-A", "RP_CIERRECAJA"), copy by copy: NOMBRE is the
-- name, or "machine|user|name" for a row that applies to one workstation user only. Archivo is the
-- file of the first copy; Archivo2 to Archivo4, when filled, those of the further copies.
CREATE TABLE TA_REPORTES (
    NOMBRE      varchar(150) NOT NULL PRIMARY KEY,
    Descripcion varchar(100) NULL,
    Archivo     varchar(255) NULL,
    Archivo2    varchar(255) NULL,
    Archivo3    varchar(255) NULL,
    Archivo4    varchar(255) NULL
)
GO
-- Voucher types and the system each belongs to ("Ventas", "Compras"...).
CREATE TABLE V_TA_CPTE (
    Codigo      varchar(4)   NOT NULL PRIMARY KEY,
    Descripcion varchar(50)  NULL,
    SISTEMA     varchar(20)  NULL
)
GO
