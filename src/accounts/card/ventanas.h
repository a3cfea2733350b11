#pragma once
// The windows of other parts of the suite that the card opens: the quick account entry with its
// taxpayer-register look-up. The program installs the contacts room's windows at start-up; where
// none is installed (a test, a tool) the services show nothing and write nothing: the quick entry
// comes back not accepted, and `disponible()` of that window is false so the caller can tell the
// user.
#include <QMap>
#include <QString>
#include <memory>

namespace tv {

// Boxes of a window by the column they are bound to ("DataField", upper-cased: the match ignores case).
using CajasVentana = QMap<QString, QString>;

class ServiciosVentanas {
public:
    virtual ~ServiciosVentanas() = default;
    // False while the window (by name, "FrmCliEventual") is not installed.
    virtual bool disponible(const QString& /*ventana*/) const { return false; }

    // The quick entry window, modal, opened from the card (EsDesdeMaestro: it only gathers data and
    // adds no account) in the card's mode, its boxes filled from `txtFields`. True when the user
    // accepted (Aceptar); `txtFields` then holds what its boxes show.
    virtual bool FrmCliEventual(bool EsDesdeMaestro, bool esCliente, CajasVentana& txtFields);
};

// The document type the card takes back from an accepted quick entry: the one its box holds, the
// CUIT type's usual code ("1") when the box was left empty. The number is checked against it.
QString tipoDocumentoDevuelto(const QString& tipoVentana);

ServiciosVentanas& serviciosVentanas();
void instalarServiciosVentanas(std::unique_ptr<ServiciosVentanas> s);

} // namespace tv
