#pragma once
// The voucher mail: one voucher of an account exported as the configured attachment into a fresh
// work folder, the mail form filled from the voucher type's template (or from the settings in
// forced mode), then sent at once or shown for review. Both mail forms run this one routine; what
// the second form does otherwise is a set of options, not a second copy.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QTextBrowser;

namespace tv {

class FrmEnviar;

struct OpcionesVerificaeMail {
    // The form's "ENVIO AUTOMATICO" box forces the mode.
    bool casillaAutomatico = true;
    // In forced mode the mail goes without confirmation when the last send was automatic; off:
    // a forced mail is always shown.
    bool confirmaPorEnvioAutomatico = true;
    // In forced mode a voucher without type is still prepared.
    bool preparaSinTipo = false;
    // The work files bear the voucher type after the account ("C001_FC.htm", "C001_FC1.PDF").
    bool tipoEnNombres = true;
    // A cash closing prints its report (to the screen or the first-pass file).
    bool imprimeCierreCaja = false;
    // Payments print with "LiqOPG" and bring their withholding certificates; off: the type is the
    // report key and the payment goes alone.
    bool certificados = true;
    // The form's own attachment variable, the WhatsApp number, the budget link, the message's
    // layout and saved body, the exit flag: the main form's steps.
    bool pasosDelFormulario = true;
    // Forced mode completes sender, recipients and subject; off: it only empties the message.
    bool completaForzado = true;
    // The template's subject ends with the account's name.
    bool nombreEnAsunto = true;
    // The browser that shows the footer page while the voucher is prepared (null: the mail form's).
    std::function<QTextBrowser*()> navegador;
    // The form the routine unloads at its end (null: the mail form).
    std::function<void()> descargar;

    static OpcionesVerificaeMail principal() { return {}; }
    static OpcionesVerificaeMail alternativo();
};

// Cuenta, PorPantalla and ForzarEnvio change for the caller as the form's routine changes them
// (a blank account takes the voucher id; forced mode prints to a file). eMailFijo, when not empty,
// is the only recipient.
void VerificaeMailCpte(FrmEnviar& f, const OpcionesVerificaeMail& o, QString& Cuenta, QString& TC, const QVariant& IdComprobante,
                       bool& PorPantalla, bool& ForzarEnvio, const QString& eMailFijo);

// The template of a voucher type among the active rows' activator texts, in their order: the
// first that names the type as a whole item of its list, else the first holding it anywhere;
// -1 when none does.
int ElegirPlantilla(const QStringList& activadores, const QString& TC);

// The attachment button of both mail forms: the files chosen in the dialog appended to the
// attachment text, ";" between paths. A cancelled dialog leaves the text as it was.
QString AgregarAdjuntosElegidos(const QString& adjuntos);

} // namespace tv
