#pragma once
// The taxpayer-register query of the quick entry: the authentication client's ticket, the register
// client's answer for a CUIT, and the answer turned into the system's codes. The certificate and
// key of the firm and the default certificate-authority file live in the user's data folder.
#include "accounts/contacts/wsaa.h"
#include "accounts/contacts/wssrpadrona5.h"
#include <QString>
#include <functional>
#include <initializer_list>

namespace tv::ModCuitAFIP {

// The service the access ticket is asked for, and the agency's production addresses (the settings
// URL_WSAA and URL_PADRON_A5 point elsewhere).
inline const QString kServicio = QStringLiteral("ws_sr_constancia_inscripcion");
inline const QString kUrlWSAA = QStringLiteral("https://wsaa.afip.gov.ar/ws/services/LoginCms");
inline const QString kUrlPadronA5 = QStringLiteral("https://aws.afip.gov.ar/sr-padron/webservices/personaServiceA5");

// A new client, kept in the module's variable (the previous one is released).
WSAA* CrearWSAA();
WSSrPadronA5* CrearPadron();

// The register's answer for the CUIT: name, street, locality, postal code and province (emptied
// first), the VAT condition (written only after a successful query). On failure, already told to
// the user, `error` is true and `mensaje` says why; the outputs are then not the register's.
// Without `avisar` a missing certificate, key or setting is not told in a message box: the caller
// shows `mensaje` itself.
void consultaPadronContribuyentesAFIP(const QString& cuit, QString& nombre, QString& calle, QString& localidad,
                                      QString& codigoPostal, QString& provincia, QString& condicionIva, bool& error,
                                      QString& mensaje, bool avisar = true);

// The VAT condition (code of TA_CONDIVA) of the register's VAT and simplified-regime statuses.
QString CondicionIva(const QString& imp_iva, const QString& Monotributo);

// Runs the steps in order under the central error reporter: a step that raises a run-time error
// is reported under the routine's name; Retry runs it again, Ignore goes on with the next, any
// other answer stops. A step returns false to end the run on its own. False when a step ended it
// or the operator stopped it.
bool PasosConReintento(const QString& rutina, std::initializer_list<std::function<bool()>> pasos);

} // namespace tv::ModCuitAFIP
