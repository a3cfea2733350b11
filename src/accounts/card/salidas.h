#pragma once
// The outputs that other parts of the suite provide: the report printer, the transport-guide
// dialog, the message window and the map window. The list's bulk actions and the card's second
// command bar call them here. The program installs each output's own at start-up; where one is
// not installed (a test, a tool) the services do nothing for it (nothing is printed, shown or
// written), and `disponible()` is false so the caller can tell the user the output is not
// available.
#include <QString>
#include <QStringList>
#include <memory>

namespace tv {

// The choice made in the transport-guide dialog.
struct EleccionGuia {
    bool Impresora = false;
    bool Pantalla = false;
};

class ServiciosSalidas {
public:
    virtual ~ServiciosSalidas() = default;
    // False while no output is installed.
    virtual bool disponible() const { return false; }

    // ---- the report printer (reaches the installed SalidaImpresion, when there is one) ----
    // Destination codes of the following prints.
    virtual int DestinoImpresora() const;
    virtual int DestinoPantalla() const;
    virtual int Destino() const;
    virtual void setDestino(int d);
    // One report for the accounts the selection formula names, sorted by the given fields. The
    // report connection text is taken by the printer from the session (it holds a password and is
    // never recorded).
    virtual void ImprimirReporte(const QString& reporte, const QStringList& ordenes, const QString& formula);

    // ---- the transport-guide dialog ----
    // Shown modally. With `masivo` the dialog only asks printer or screen (its address frames
    // hidden, the second address option beside the first) and the caller prints the guides; without
    // it, it prints the guide of `codigo` itself. The choice is that of this showing only (none until
    // the dialog is installed).
    virtual EleccionGuia FrmGuiaPrint(bool masivo, const QString& codigo);

    // ---- the message window (shown without waiting; subject and body are its own) ----
    virtual void FrmEnviar(const QString& remitente, const QString& destinatarios);
    // The same for one account, with the subject and the mobile number the message may go to.
    virtual void FrmEnviar(const QString& remitente, const QString& destinatarios, const QString& asunto,
                           const QString& numeroWhatsapp);

    // ---- the map window ----
    virtual void AgregaCuenta(const QString& Cta, const QString& Suc);
    // Shows the window without waiting and builds the page from the accounts added.
    virtual void CmdGenera_Click();

protected:
    int m_destino = 0;
    EleccionGuia m_guia;
};

ServiciosSalidas& serviciosSalidas();
void instalarServiciosSalidas(std::unique_ptr<ServiciosSalidas> s);

// The map window, installed on its own at start-up (it lives in a room beside this one). Once it
// is, the map requests of ServiciosSalidas reach it.
class SalidaMapa {
public:
    virtual ~SalidaMapa() = default;
    virtual void AgregaCuenta(const QString& Cta, const QString& Suc) = 0;
    virtual void CmdGenera_Click() = 0;
};
void instalarSalidaMapa(std::unique_ptr<SalidaMapa> s);
bool salidaMapaInstalada();

// The report printer, installed on its own at start-up (printing lives in a room above this
// one). Once it is, the printer requests of ServiciosSalidas reach it.
class SalidaImpresion {
public:
    virtual ~SalidaImpresion() = default;
    virtual int DestinoImpresora() const = 0;
    virtual int DestinoPantalla() const = 0;
    virtual int Destino() const = 0;
    virtual void setDestino(int d) = 0;
    virtual void ImprimirReporte(const QString& reporte, const QStringList& ordenes, const QString& formula) = 0;
};
void instalarSalidaImpresion(std::unique_ptr<SalidaImpresion> s);
bool salidaImpresionInstalada();

// The transport-guide dialog, installed on its own in the same way.
class SalidaGuia {
public:
    virtual ~SalidaGuia() = default;
    virtual EleccionGuia FrmGuiaPrint(bool masivo, const QString& codigo) = 0;
};
void instalarSalidaGuia(std::unique_ptr<SalidaGuia> s);
bool salidaGuiaInstalada();

// The message window, installed on its own in the same way.
class SalidaEnviar {
public:
    virtual ~SalidaEnviar() = default;
    virtual void FrmEnviar(const QString& remitente, const QString& destinatarios, const QString& asunto,
                           const QString& numeroWhatsapp) = 0;
};
void instalarSalidaEnviar(std::unique_ptr<SalidaEnviar> s);
bool salidaEnviarInstalada();

} // namespace tv
