#pragma once
// Creation of accounts from the quick entry window: a regular customer or supplier from what was
// typed, or the one shared occasional account of each mode ("Consumidor Final", "Proveedores
// Varios"). An account whose document number is already on file is taken instead of created.
#include <QString>

namespace tv {

// What the window's boxes hold, by their data fields, as typed.
struct DatosAlta {
    QString CONTACTO, FANTASIA, CALLE, CPOSTAL, LOCALIDAD, PROVINCIA, IVA, DOCUMENTOTIPO, NUMERO_DOCUMENTO, MAIL, FAX;
};

struct ResultadoAlta {
    enum Estado { Existente, Creada, SinCodigo, CodigoOcupado, Fallida };
    Estado estado = Fallida;
    QString codigo;  // the account found or created; empty unless Existente or Creada
    QString mensaje; // why nothing was written (SinCodigo, CodigoOcupado, Fallida)
    bool escrita() const { return estado == Existente || estado == Creada; }
};

// The names and document numbers of the fixed occasional accounts.
inline const QString kConsumidorFinal = QStringLiteral("Consumidor Final");
inline const QString kDocumentoConsumidorFinal = QStringLiteral("99999999995");
inline const QString kProveedoresVarios = QStringLiteral("Proveedores Varios");
inline const QString kDocumentoProveedoresVarios = QStringLiteral("11111");

// The other way of writing a document number: a 13-character one (a CUIT with its separators)
// without "-", "/" and "."; any other as NN-NNNNNNNN-N.
QString DocumentoOtraForma(const QString& documento);
// The backend's own text of that look-up: the digits and the trimmed number bound as 1 and 2.
QString ConsultaDocumento(bool postgres, bool esCliente);
// The digits the index holds for a number: the number without "-", ".", ",", "/", blanks and "_".
QString DigitosDocumento(const QString& numero);
// The backend's own expression of those digits over a column.
QString ExpresionDigitos(bool postgres, const QString& columna);
// The backend's own text of the supplier whose document's digits are the bound value (1): its code,
// name, document type and number, street and number, locality, postal code, province and VAT.
QString ConsultaProveedorPorDigitos(bool postgres);
// The code of the account of the mode whose stored number, trimmed, is `numero` (trimmed); empty
// when none. Served by the index over the numbers' digits.
QString CodigoPorDocumento(bool esCliente, const QString& numero);
// The account of the mode that has the document, as typed or written the other way; empty when none.
QString BuscarPorDocumento(bool esCliente, const QString& documento);
// Creates the account (fija: the occasional one of the mode), or finds it by its document.
// The two rows are written in one transaction; a failure writes neither.
ResultadoAlta AgregarCuenta(bool esCliente, bool fija, const DatosAlta& d);

} // namespace tv
