-- The accounts the maps window can put on a map: one row per customer or supplier with its
-- main address (the branch is blank for it), province and country by name. Codigo is unique,
-- so the picker pages by it.
CREATE VIEW VT_PARA_MAPAS AS
SELECT C.CODIGO AS [Codigo],
       C.DESCRIPCION AS [razonSocial],
       A.CALLE AS [Calle],
       A.NUMERO AS [Numero],
       A.CPOSTAL AS [CodPostal],
       A.LOCALIDAD AS [Localidad],
       COALESCE(E.DESCRIPCION, A.PROVINCIA) AS [Provincia],
       COALESCE(P.DESCRIPCION, A.PAIS) AS [Pais],
       A.CONTACTO AS [Contacto],
       A.TELEFONO AS [Telefono],
       A.OBSERVACIONES AS [Observaciones],
       A.Zona AS [Zona],
       '' AS [Sucursal],
       C.TipoVista AS [TipoVista]
FROM MA_CUENTAS C
LEFT JOIN MA_CUENTASADIC A ON A.CODIGO = C.CODIGO
LEFT JOIN TA_ESTADOS E ON E.CODIGO = A.PROVINCIA
LEFT JOIN TA_PAISES P ON P.CODIGO = A.PAIS
WHERE C.TipoVista IN ('CL', 'PR')
GO
