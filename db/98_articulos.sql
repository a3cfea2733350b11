-- The article window's code tables and lists: the names of the price lists, the articles' brands
-- (kinds), the unit equivalences an article carries, and which rubros are sold by weight.
CREATE TABLE V_MA_PRECIOSCAB (
    IdLista   varchar(4)   NOT NULL,
    TIPOLISTA char(1)      NOT NULL DEFAULT 'V',
    Nombre    varchar(50)  NULL,
    PRIMARY KEY (IdLista, TIPOLISTA)
)
GO
CREATE TABLE V_TA_TipoArticulo (
    IdTipo      varchar(4)   NOT NULL PRIMARY KEY,
    Descripcion varchar(50)  NULL
)
GO
CREATE TABLE S_TA_EQUIV (
    IdArticulo     varchar(25)    NOT NULL,
    IdUnidad       varchar(4)     NOT NULL,
    IDUNIDAD_EQUIV varchar(4)     NOT NULL,
    Coeficiente    decimal(18,6)  NULL,
    PARATODOS      bit            NOT NULL DEFAULT 0,
    PRIMARY KEY (IdArticulo, IdUnidad, IDUNIDAD_EQUIV)
)
GO
ALTER TABLE V_TA_Rubros ADD
    pesable bit NULL
GO
-- The sale price and utility the article window shows beside the cost (the price of each class
-- stays in PRECIO1 to PRECIO8), and the article's number (the automatic barcode of a scale
-- article is made from it).
ALTER TABLE V_MA_ARTICULOS ADD
    Precio money NULL,
    Utl_P1 money NULL,
    id     int   NULL
GO
-- A scanned barcode is looked up trimmed (codes are stored right-aligned): the index holds the
-- trimmed form, so the look-up seeks instead of reading every article.
CREATE INDEX IX_V_MA_ARTICULOS_CODIGOBARRA_TRIM ON V_MA_ARTICULOS (LTRIM(RTRIM(CodigoBarra)))
GO
-- A new article's code is checked free by its trimmed form (a code typed without its blanks is
-- the same code): the index holds that form so the check seeks.
CREATE INDEX IX_V_MA_ARTICULOS_IDARTICULO_TRIM ON V_MA_ARTICULOS (LTRIM(RTRIM(IDARTICULO)))
GO
-- An article saved without barcode is found by its trimmed description the same way.
CREATE INDEX IX_V_MA_ARTICULOS_DESCRIPCION_TRIM ON V_MA_ARTICULOS (LTRIM(RTRIM(DESCRIPCION)))
GO
-- A new article's code follows the highest code that is a number (blank first, digits only). The
-- index holds only those codes, so the highest is its last entry. Without it the engine walks the
-- code index back past every code with letters, or, when its planner cannot tell how many codes
-- are numbers, reads the whole table. The condition is the allocation's own, word for word: an
-- engine uses a partial index only for a query that states its condition.
CREATE INDEX IX_V_MA_ARTICULOS_NUMERADOS ON V_MA_ARTICULOS (IDARTICULO) WHERE SUBSTRING(IDARTICULO,1,1) = ' ' AND LTRIM(RTRIM(IDARTICULO)) NOT LIKE '%[^0-9]%' AND LEN(LTRIM(RTRIM(IDARTICULO))) BETWEEN 1 AND 18
GO
