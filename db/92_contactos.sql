-- The contacts of an account as the card, its contracts tab and the mail form read them.
CREATE INDEX IX_MA_CONTACTOS_CUENTAREL ON MA_CONTACTOS (CuentaRel)
GO
CREATE INDEX IX_MA_CONTACTOS_EMAIL ON MA_CONTACTOS (email)
GO
CREATE VIEW VT_MA_CUENTAS_CONTACTOS AS
SELECT C.idContacto AS IDCONTACTO, R.CUENTA AS CUENTA, C.Nombre_y_Apellido AS Nombre_y_Apellido, C.email AS EMail,
       C.Telefono AS Telefono, C.Celular AS Celular, C.Cargo AS CARGO, C.Observaciones AS OBSERVACIONES
FROM MA_CONTACTOS_CUENTAS R INNER JOIN MA_CONTACTOS C ON C.idContacto = R.IDCONTACTO
GO
-- A contact's accounts, read whenever its card opens (the key leads with the account).
CREATE INDEX IX_MA_CONTACTOS_CUENTAS_IDCONTACTO ON MA_CONTACTOS_CUENTAS (IDCONTACTO)
GO
