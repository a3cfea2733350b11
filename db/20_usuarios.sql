-- Application users of the suite and the menu tasks granted to them.
CREATE TABLE TA_USUARIOS (
    NOMBRE          varchar(50)  NOT NULL PRIMARY KEY,
    SISTEMA         varchar(20)  NULL,
    Password        varchar(255) NULL,
    Administrador   int          NOT NULL DEFAULT 0,
    NombreCompleto  varchar(100) NULL,
    UNegocio        varchar(4)   NULL,
    verproforma     bit          NOT NULL DEFAULT 0,
    CLASEPUSA       varchar(100) NULL,
    IdVendedor      varchar(4)   NULL,
    V_ConsultaHistorica bit      NOT NULL DEFAULT 1,
    Email           varchar(150) NULL,
    email_usuario   varchar(150) NULL,
    Baja            bit          NOT NULL DEFAULT 0,
    PermiteBloqueo  bit          NULL,
    ProvSoloCondCpra bit         NULL,
    provblockcondcpra bit        NULL
)
GO
-- Menu entries of the suite's programs.
CREATE TABLE TA_MENU (
    Clave       varchar(20)  NOT NULL PRIMARY KEY,
    Proceso     varchar(255) NULL,
    Nombre      varchar(100) NULL,
    Padre       varchar(20)  NULL,
    Orden       int          NULL
)
GO
CREATE TABLE TA_TAREAS (
    USUARIO     varchar(50)  NOT NULL,
    TAREA       varchar(20)  NOT NULL,
    PRIMARY KEY (USUARIO, TAREA)
)
GO
