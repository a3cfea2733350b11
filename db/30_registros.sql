-- Access log: one row per established session.
CREATE TABLE Control_Acceso (
    Id              int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    Maquina         varchar(50)  NULL,
    Usuario         varchar(50)  NULL,
    Formulario      varchar(100) NULL,
    Tarea           varchar(100) NULL,
    Ingreso         datetime     NULL,
    NombreUsuario   varchar(50)  NULL
)
GO
-- Log of the actions on records (vouchers, accounts) and of failed logins.
CREATE TABLE V_MV_CPTEACCIONES (
    Id              int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    TC              varchar(4)   NULL,
    IdComprobante   varchar(50)  NULL,
    IdComplemento   int          NULL DEFAULT 0,
    Tipo_accion     varchar(2)   NULL,
    FECHAHORA       datetime     NULL,
    Usuario         varchar(50)  NULL,
    PC              varchar(50)  NULL,
    SYSTEMUSER      varchar(255) NULL,
    Proceso         varchar(255) NULL,
    ProcesoLote     varchar(50)  NULL,
    Cuenta          varchar(15)  NULL
)
GO
CREATE INDEX IX_V_MV_CPTEACCIONES_CUENTA ON V_MV_CPTEACCIONES (Cuenta)
GO
-- Failed database batches, with the statement and the provider's error.
CREATE TABLE AUX_ERR (
    Id          int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    Proceso     varchar(255) NULL,
    fecha       datetime     NULL,
    Error       int          NULL,
    Descripcion varchar(250) NULL,
    sql         text         NULL,
    PC          varchar(50)  NULL,
    Usuario     varchar(50)  NULL
)
GO
