-- The checks before an account is saved look for another account with the same supplier price
-- list or the same optional code. Both are empty on nearly every account: the indexes hold only
-- the accounts that have one, so that the check seeks among those instead of reading every
-- account (SQLite's statistics give an index of one empty value for a million rows no use).
CREATE INDEX IX_MA_CUENTASADIC_IDLISTA ON MA_CUENTASADIC (IdLista) WHERE IdLista IS NOT NULL
GO
CREATE INDEX IX_MA_CUENTAS_OPCIONAL_CARGADO ON MA_CUENTAS (CODIGOOPCIONAL) WHERE CODIGOOPCIONAL IS NOT NULL
GO
