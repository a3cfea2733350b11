-- What a voucher of letter A shows above its total: the net amount of its lines (articles, less
-- their discount, and other concepts, all without VAT) and the VAT, the rest of the total.
CREATE VIEW V_MV_CPTE_IVA AS
SELECT C.TC, C.IdComprobante, C.IdComplemento, L.Neto, C.Importe - L.Neto AS IVA
FROM V_MV_CPTE C
INNER JOIN (
    SELECT TC, IdComprobante, IdComplemento, SUM(Neto) AS Neto
    FROM (
        SELECT TC, IDCOMPROBANTE AS IdComprobante, IDCOMPLEMENTO AS IdComplemento,
               ISNULL(IMPORTE_S_IVA, 0) * ISNULL(CANTIDAD, 0) * (100 - ISNULL(PorcDto, 0)) / 100 AS Neto
        FROM V_MV_CPTEINSUMOS
        UNION ALL
        SELECT TC, IdComprobante, IdComplemento, ISNULL(Importe_S_IVA, 0) AS Neto
        FROM V_MV_CPTE_Observ
        WHERE Tipo_Obs = 'OC'
    ) Lineas
    GROUP BY TC, IdComprobante, IdComplemento
) L ON L.TC = C.TC AND L.IdComprobante = C.IdComprobante AND L.IdComplemento = C.IdComplemento
GO
