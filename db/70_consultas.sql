-- Code tables and views that the look-ups of the program consult. Codes are texts fitted to
-- their width with leading blanks, as the suite's programs write them.
CREATE TABLE V_TA_VENDEDORES (
    IDVENDEDOR  varchar(4)   NOT NULL PRIMARY KEY,
    NOMBRE      varchar(50)  NULL
)
GO
CREATE TABLE V_TA_TECNICOS (
    IDTECNICO   varchar(4)   NOT NULL PRIMARY KEY,
    NOMBRE      varchar(50)  NULL
)
GO
CREATE TABLE V_TA_Tareas (
    IdTarea     varchar(4)   NOT NULL PRIMARY KEY,
    Descripcion varchar(50)  NULL
)
GO
CREATE TABLE V_TA_Unidad (
    IdUnidad    varchar(10)  NOT NULL PRIMARY KEY,
    Descripcion varchar(50)  NULL
)
GO
CREATE TABLE V_TA_Rubros (
    IDRubro     varchar(4)   NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50)  NULL
)
GO
CREATE TABLE V_TA_Bancos (
    IDBanco     varchar(4)   NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50)  NULL
)
GO
CREATE TABLE V_TA_PERCEPCION (
    IDPERCEPCION varchar(4)  NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50)  NULL
)
GO
CREATE TABLE V_TA_RETENCIONES (
    IDRETENCION varchar(4)   NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50)  NULL,
    Tipo        varchar(4)   NULL
)
GO
CREATE TABLE V_TA_MotivoVta (
    IDMotivoVta varchar(4)   NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50)  NULL
)
GO
CREATE TABLE V_TA_MotivoCpra (
    IDMotivoCpra varchar(4)  NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50)  NULL
)
GO
CREATE TABLE V_TA_categoria (
    IDCategoria varchar(4)   NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50)  NULL
)
GO
CREATE TABLE V_TA_CPRA_VTA (
    IDCOND_CPRA_VTA varchar(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50)  NULL,
    CantidadDias    int          NULL,
    HABILITADOPARA  varchar(10)  NULL,
    DtoMaximo       money        NULL,
    FechaHora_Grabacion datetime NULL
)
GO
CREATE TABLE V_TA_STATUS (
    CodigoEstado varchar(4)  NOT NULL PRIMARY KEY,
    Descripcion varchar(50)  NULL,
    Tipo        varchar(4)   NULL
)
GO
CREATE TABLE VT_TA_Cpte (
    Codigo      varchar(4)   NOT NULL PRIMARY KEY,
    Descripcion varchar(50)  NULL
)
GO
-- Cost centres and positions: hierarchical codes shown in the tree consult window.
CREATE TABLE TA_CCOSTO (
    CODIGO      varchar(20)  NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50)  NULL
)
GO
CREATE TABLE MA_POSICIONES (
    IDPOSICION  varchar(20)  NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50)  NULL
)
GO
-- Contacts: people of the customers and suppliers. The contact card chooses the number of a new
-- contact itself, so the key is a plain integer. CuentaRel is the account the contact was entered
-- for; the links to accounts are the rows of MA_CONTACTOS_CUENTAS. The mail flags say which
-- vouchers the contact receives by mail (payments and receipts, purchase orders, work orders).
CREATE TABLE MA_CONTACTOS (
    idContacto  int          NOT NULL PRIMARY KEY,
    Nombre_y_Apellido varchar(100) NULL,
    Domicilio   varchar(100) NULL,
    Localidad   varchar(50)  NULL,
    C_Postal    varchar(10)  NULL,
    Provincia   varchar(4)   NULL,
    NroDocumento varchar(13) NULL,
    Telefono    varchar(50)  NULL,
    Fax         varchar(50)  NULL,
    Celular     varchar(50)  NULL,
    email       varchar(150) NULL,
    WebSite     varchar(150) NULL,
    Cargo       varchar(40)  NULL,
    CuentaRel   varchar(30)  NULL,
    Observaciones varchar(2000) NULL,
    mailPGCB    smallint     NOT NULL DEFAULT 0,
    mailOC      smallint     NOT NULL DEFAULT 0,
    mailOT      smallint     NOT NULL DEFAULT 0
)
GO
-- Articles, their prices and their stock per deposit.
CREATE TABLE V_MA_ARTICULOS (
    IDARTICULO  varchar(25)  NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(100) NULL,
    PRECIO1     money        NULL,
    SUSPENDIDO  bit          NOT NULL DEFAULT 0,
    PuntoPedido decimal(15,2) NULL,
    RutaImagen  varchar(255) NULL,
    IdRubro     varchar(4)   NULL,
    IdFamilia   varchar(10)  NULL,
    DescMarca   varchar(50)  NULL,
    CUENTAPROVEEDOR varchar(30)  NULL,
    IdUnidad        varchar(4)   NULL,
    COSTO           money        NULL,
    PRECIO2         money        NULL,
    PRECIO3         money        NULL,
    PRECIO4         money        NULL,
    PRECIO5         money        NULL,
    PRECIO6         money        NULL,
    PRECIO7         money        NULL,
    PRECIO8         money        NULL,
    dto1            money        NULL,
    dto2            money        NULL,
    dto3            money        NULL,
    Dto4            money        NULL,
    Dto5            money        NULL,
    Dto6            money        NULL,
    Dto7            money        NULL,
    Dto8            money        NULL,
    Dto9            money        NULL,
    FhDtoDesde      datetime     NULL,
    FhDtoHasta      datetime     NULL,
    Rec1            money        NULL,
    Rec2            money        NULL,
    Rec3            money        NULL,
    PorcSeguro      money        NULL,
    Impuestos       money        NULL,
    TasaIVA         money        NULL,
    Exento          bit          NULL
)
GO
CREATE INDEX IX_V_MA_ARTICULOS_DESCRIPCION ON V_MA_ARTICULOS (DESCRIPCION)
GO
CREATE TABLE Stk_Stock_UDKG (
    IDArticulo  varchar(25)  NOT NULL,
    IdDeposito  varchar(30)  NOT NULL,
    CantidadUD  decimal(15,2) NULL,
    PRIMARY KEY (IDArticulo, IdDeposito)
)
GO
-- One price row per list, article and list type: sale lists ("V") and suppliers' cost lists ("C").
-- The list is its 4-character code, right-aligned ("   1").
CREATE TABLE V_MA_Precios (
    IdArticulo  varchar(25)  NOT NULL,
    idlista     varchar(4)   NOT NULL,
    PRECIO      money        NULL,
    NOMBRE      varchar(50)  NULL,
    TIPOLISTA   char(1)      NOT NULL DEFAULT 'V',
    CUENTAPROVEEDOR varchar(30)  NULL,
    COSTO           money        NULL,
    PRECIO1         money        NULL,
    PRECIO2         money        NULL,
    PRECIO3         money        NULL,
    PRECIO4         money        NULL,
    PRECIO5         money        NULL,
    PRECIO6         money        NULL,
    PRECIO7         money        NULL,
    PRECIO8         money        NULL,
    dto1            money        NULL,
    dto2            money        NULL,
    dto3            money        NULL,
    Dto4            money        NULL,
    Dto5            money        NULL,
    Dto6            money        NULL,
    Dto7            money        NULL,
    Dto8            money        NULL,
    Dto9            money        NULL,
    FhDtoDesde      datetime     NULL,
    FhDtoHasta      datetime     NULL,
    Rec1            money        NULL,
    Rec2            money        NULL,
    Rec3            money        NULL,
    Utilidad        money        NULL,
    CONIVA          bit          NULL,
    DESDETRIGGER    int          NULL,
    PRIMARY KEY (idlista, IdArticulo, TIPOLISTA)
)
GO
CREATE VIEW VT_MA_ARTICULOS AS
SELECT IDARTICULO, DESCRIPCION, PRECIO1, SUSPENDIDO, PuntoPedido, RutaImagen, IdRubro, IdFamilia, DescMarca
FROM V_MA_ARTICULOS
GO
CREATE VIEW STK_MA_ARTICULOS AS
SELECT A.IDARTICULO, A.DESCRIPCION, A.PRECIO1, A.SUSPENDIDO, A.PuntoPedido, A.RutaImagen, A.IdRubro,
       A.IdFamilia, A.DescMarca, S.IdDeposito AS Deposito, S.CantidadUD AS Stock
FROM V_MA_ARTICULOS A LEFT JOIN Stk_Stock_UDKG S ON S.IDArticulo = A.IDARTICULO
GO
-- Articles reported as missing stock from the consult window.
CREATE TABLE V_MV_FALTANTES (
    Id          int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    FechaHora   datetime     NULL,
    IdArticulo  varchar(25)  NULL,
    Descripcion varchar(100) NULL,
    Usuario     varchar(50)  NULL
)
GO
-- Recipients of transport guides: customer (4), code (16) and branch (6) make the key.
CREATE TABLE MA_DESTINATARIOS (
    Cliente     varchar(4)   NOT NULL,
    Codigo      varchar(16)  NOT NULL,
    Sucursal    varchar(6)   NOT NULL,
    Nombre      varchar(50)  NULL,
    Domicilio   varchar(100) NULL,
    PRIMARY KEY (Cliente, Codigo, Sucursal)
)
GO
CREATE TABLE V_MA_EMAIL (
    Evento      varchar(50)  NOT NULL PRIMARY KEY,
    Descripcion varchar(100) NULL
)
GO
-- Cattle batches and their stock.
CREATE TABLE V_MV_TROPA (
    id          int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    FechaDte    datetime     NULL,
    Dte         varchar(20)  NULL,
    IdTropa     varchar(20)  NULL,
    Patente     varchar(20)  NULL,
    Chofer      varchar(50)  NULL,
    NroGuia     varchar(20)  NULL,
    CuitVendedor varchar(13) NULL
)
GO
CREATE TABLE V_MV_TROPA_STOCK (
    id          int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    idTropa     varchar(20)  NULL,
    categoria   varchar(20)  NULL,
    secuencia   int          NULL,
    lado        varchar(2)   NULL,
    kg          decimal(15,2) NULL,
    comprador   varchar(50)  NULL,
    fecha       datetime     NULL,
    idPlanilla  int          NULL
)
GO
CREATE TABLE VT_MAPINFO_CALLES (
    STREET      varchar(100) NOT NULL PRIMARY KEY
)
GO
CREATE TABLE MAPINFO_LOCALIDADES (
    LOCALIDAD   varchar(50)  NOT NULL,
    PARTIDO     varchar(50)  NOT NULL,
    Cod_postal  varchar(10)  NULL,
    PRIMARY KEY (LOCALIDAD, PARTIDO)
)
GO
