-- The send log of the mail form: one row for every mail or WhatsApp message sent or failed.
-- Rows are only added (and marked answered by uidl); Id numbers them in order of arrival.
CREATE TABLE V_MA_EMAILMOV (
    Id              int          IDENTITY(1,1) NOT NULL PRIMARY KEY,
    De              varchar(150) NULL,
    Para            text         NULL,
    Asunto          varchar(250) NULL,
    mensaje         text         NULL,
    Adjunto         text         NULL,
    CodigoActivador varchar(255) NULL,
    FechaHora       datetime     NULL,
    Usuario         varchar(50)  NULL,
    TC              varchar(4)   NULL,
    IdComprobante   varchar(50)  NULL,
    STATUS          varchar(255) NULL,
    Cuenta          varchar(30)  NULL,
    CuentaEmail     varchar(150) NULL,
    Tipo            varchar(4)   NULL,
    contestadopor   varchar(50)  NULL,
    uidl            varchar(255) NULL
)
GO
CREATE INDEX IX_V_MA_EMAILMOV_UIDL ON V_MA_EMAILMOV (uidl)
GO
-- Each user's own sending account (the password enciphered with the company key).
ALTER TABLE TA_USUARIOS ADD
    eMail_Server     varchar(50)  NULL,
    email_Password   varchar(255) NULL,
    email_ServerOtro varchar(150) NULL,
    email_de         varchar(150) NULL,
    Email_Nombre     varchar(100) NULL
GO
-- The addresses the mail form knows: the contacts' and the accounts' own, with who they belong
-- to. Both sources are indexed by address, so looking up one address reads a few rows.
CREATE INDEX IX_MA_CUENTASADIC_MAIL ON MA_CUENTASADIC (MAIL)
GO
-- An address's contacts in number order, the lowest (the one kept up to date) first.
CREATE INDEX IX_MA_CONTACTOS_EMAIL_ID ON MA_CONTACTOS (email, idContacto)
GO
-- The contacts that no account claims (no related account, or one that is not there): kept by
-- triggers on both tables (data/schema.cpp), so that the view below lists them without testing
-- every contact against the accounts.
CREATE TABLE TV_CONTACTOS_SIN_CUENTA (
    idContacto int NOT NULL PRIMARY KEY
)
GO
-- Listed by holder name, the address consult reads it a page at a time in that order: each part
-- starts from the accounts' name index (CROSS JOIN keeps that order of the join on SQLite) and
-- the contacts no account claims, whose name is NULL and so come first, from their short list.
-- Each column has the same type in every part (a missing value is the NULL of a column of that
-- type, a text made by an expression is one in every part), so that both backends merge the
-- parts in order instead of sorting the whole list.
CREATE VIEW vt_e_mail AS
SELECT C.email AS email, C.Nombre_y_Apellido AS Contacto, C.Cargo AS Cargo,
       COALESCE(NULLIF(C.Celular, ''), C.Telefono) AS Telefono, M.DESCRIPCION AS razonsocial,
       C.CuentaRel AS Cuenta, C.idContacto AS idContacto
FROM MA_CUENTAS M CROSS JOIN MA_CONTACTOS C
WHERE C.CuentaRel = M.CODIGO AND C.email IS NOT NULL AND C.email <> ''
UNION ALL
SELECT C.email, C.Nombre_y_Apellido, C.Cargo, COALESCE(NULLIF(C.Celular, ''), C.Telefono),
       (SELECT N.DESCRIPCION FROM MA_CUENTAS N WHERE 1 = 0), C.CuentaRel, C.idContacto
FROM TV_CONTACTOS_SIN_CUENTA S CROSS JOIN MA_CONTACTOS C
WHERE C.idContacto = S.idContacto AND C.email IS NOT NULL AND C.email <> ''
UNION ALL
SELECT A.MAIL, A.CONTACTO, (SELECT N.Cargo FROM MA_CONTACTOS N WHERE 1 = 0), COALESCE(A.TELEFONO, NULL), M.DESCRIPCION,
       A.CODIGO, (SELECT N.idContacto FROM MA_CONTACTOS N WHERE 1 = 0)
FROM MA_CUENTAS M CROSS JOIN MA_CUENTASADIC A
WHERE A.CODIGO = M.CODIGO AND A.MAIL IS NOT NULL AND A.MAIL <> ''
GO
