#pragma once
// What the contracts tab asks of the suite's web modules, its file upload and its mail form: the
// customer's access link to a contract, the upload of the contract's PDF to the web server, and the
// mail form shown modally with the contract's mail prefilled. The program installs the web
// modules, the upload and the mail form at start-up; where they are not installed (a test, a tool)
// the services do nothing (no link, nothing uploaded or shown) and `disponible()` is false so the
// card can tell the user.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace tv {

// The mail form's boxes as the contract mail fills them; after the form closes, Asunto and
// Mensaje hold what the user left in them.
struct CorreoContrato {
    QString De, Para, Asunto, Mensaje; // the form's boxes txtFields 0 to 3
    QString txtParaWhatsapp;           // the number a WhatsApp message would go to
    QString txtAttach;                 // the attachment box
    QString archAdjunto;               // the file attached
    QString ArchivoWeb;                // a web attachment (none for a contract)
    bool EnvioManual = false;
    bool WebBrowser1Visible = false; // the form's HTML body is shown
};

class ServiciosContratoWeb {
public:
    virtual ~ServiciosContratoWeb() = default;
    // True once the upload and the mail form are both installed.
    virtual bool disponible() const;
    // Whether the access link is built, which may come before the upload and the mail form.
    virtual bool linkDisponible() const { return disponible(); }
    // The access link of an account's contracts for a contact (a new-looking link every call).
    virtual QString LinkContratoWeb(const QString& cuenta, const QString& contacto, const QString& extra = QString());
    // Uploads the file into the account's contracts folder on the web server, named
    // nombreArchivo + "." + Ext when MantenerNombre. False when it was not uploaded (the upload
    // tells the user why).
    virtual bool uploadAdjuntoWeb(const QString& archivoOriginal, const QString& nombreArchivo, const QString& Ext,
                                  bool MantenerNombre, bool EsContrato, bool EsPresupuesto);
    // Shows the mail form modally with `correo` prefilled; returns when it closes (sent or not).
    virtual void FrmEnviar(CorreoContrato& correo);
};

ServiciosContratoWeb& serviciosContratoWeb();
void instalarServiciosContratoWeb(std::unique_ptr<ServiciosContratoWeb> s);

// The mail form, installed on its own at start-up (it lives in a room this one does not reach).
// Once it is, the contract mail opens it (modally).
void instalarCorreoContratoVentana(std::function<void(CorreoContrato&)> ventana);

// The document upload, installed on its own at start-up in the same way. Once it is, the contract
// uploads go to the web server, and its answer is the upload's.
using SubidaContratoWeb = std::function<bool(const QString& archivoOriginal, const QString& nombreArchivo, const QString& Ext,
                                             bool MantenerNombre, bool EsContrato, bool EsPresupuesto)>;
void instalarSubidaContratoWeb(SubidaContratoWeb subida);

} // namespace tv
