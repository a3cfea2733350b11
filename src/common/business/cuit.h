#pragma once
// Argentine tax identifiers: which document types are a CUIT or CUIL, and their check digit.
#include <QString>
#include <QVariant>

namespace tv {

// True when a document type name, trimmed and upper-cased, is one of CUIT., CUIT, C.U.I.T.,
// C.U.I.T, CUIL., CUIL, C.U.I.L., C.U.I.L.
bool EsNombreDocumentoCUIT(const QString& descripcion);
// True when the document type of that code in TA_TIPODOCUMENTO is a CUIT or CUIL type.
bool EsDocumentoCUIT(const QVariant& TipoDocumento);
// A CUIT or CUIL as typed: separators "-", "/", "." and blanks are allowed anywhere; what is left
// must be exactly eleven digits whose check digit is right (weights 5,4,3,2,7,6,5,4,3,2,1; the
// weighted sum is a multiple of 11).
bool CuitValido(const QString& Numero);
// True when the number is acceptable for the document type: other types than CUIT and CUIL are
// not checked here.
bool ValidaCuit(const QString& Numero, const QVariant& TipoDocumento);

} // namespace tv
