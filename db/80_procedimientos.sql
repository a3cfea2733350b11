-- The suite's stored procedures. The data layer keeps each one and runs its body when a statement
-- calls it ("EXEC name args") or a command names it with its parameters, on every backend: a
-- procedure here holds a single statement.

-- One setting by key: its value and auxiliary value (no row when the key is not set).
CREATE PROCEDURE sp1_getCfg @Campo char(50) AS
SELECT VALOR AS Valor, VALORAUX AS ValorAux FROM TA_CONFIGURACION WHERE CLAVE = RTRIM(@Campo)
GO

-- Whether a customer is released, today, to be invoiced with overdue vouchers: one row when it is
-- (a dated release, or a release granted on its card and not withdrawn yet).
CREATE PROCEDURE TV_ComprobantesVencidosFree @Cuenta varchar(30) AS
SELECT CUENTA FROM MA_CUENTAS_LIBERADAS WHERE CUENTA = @Cuenta AND (HASTA IS NULL OR HASTA >= GETDATE())
UNION SELECT Cuenta FROM MA_CLAVEPIN WHERE Cuenta = @Cuenta AND Motivo = '10' AND Fecha IS NULL
GO
