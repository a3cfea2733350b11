/*
 * Forwards the card's and the list's output requests to whichever printer, guide dialog, message
 * window and map window are installed. Each output sits in its own static slot, outside
 * ServiciosSalidas, so replacing the services object leaves the installed outputs in place. A call
 * looks at its slot at that moment, so an output installed later is picked up by the next call.
 * Without one, requests are dropped and queries answer with defaults.
 */
#include "accounts/card/salidas.h"

namespace tv {

namespace {
// The output of one kind installed at start-up, null until then.
template <class T>
std::unique_ptr<T>& instalada() {
    // One static per T, so each output type gets a separate slot, created on first use.
    static std::unique_ptr<T> s;
    return s;
}
auto& impresionInstalada() { return instalada<SalidaImpresion>(); }
auto& guiaInstalada() { return instalada<SalidaGuia>(); }
auto& enviarInstalada() { return instalada<SalidaEnviar>(); }
auto& mapaInstalado() { return instalada<SalidaMapa>(); }
} // namespace

void instalarSalidaImpresion(std::unique_ptr<SalidaImpresion> s) { impresionInstalada() = std::move(s); }
bool salidaImpresionInstalada() { return impresionInstalada() != nullptr; }

// The program's destination codes: screen 0, printer 1.
int ServiciosSalidas::DestinoImpresora() const { return impresionInstalada() ? impresionInstalada()->DestinoImpresora() : 1; }

int ServiciosSalidas::DestinoPantalla() const { return impresionInstalada() ? impresionInstalada()->DestinoPantalla() : 0; }

// The printer's own destination wins once installed; m_destino answers only without one.
int ServiciosSalidas::Destino() const { return impresionInstalada() ? impresionInstalada()->Destino() : m_destino; }

void ServiciosSalidas::setDestino(int d) {
    // Kept here as well, so that Destino gives back what was set even with no printer.
    m_destino = d;
    if (impresionInstalada()) impresionInstalada()->setDestino(d);
}

void ServiciosSalidas::ImprimirReporte(const QString& reporte, const QStringList& ordenes, const QString& formula) {
    if (impresionInstalada()) impresionInstalada()->ImprimirReporte(reporte, ordenes, formula);
}

void instalarSalidaGuia(std::unique_ptr<SalidaGuia> s) { guiaInstalada() = std::move(s); }
bool salidaGuiaInstalada() { return guiaInstalada() != nullptr; }
void instalarSalidaEnviar(std::unique_ptr<SalidaEnviar> s) { enviarInstalada() = std::move(s); }
bool salidaEnviarInstalada() { return enviarInstalada() != nullptr; }

EleccionGuia ServiciosSalidas::FrmGuiaPrint(bool masivo, const QString& codigo) {
    // A choice holds for one showing of the dialog only.
    m_guia = guiaInstalada() ? guiaInstalada()->FrmGuiaPrint(masivo, codigo) : EleccionGuia{};
    return m_guia;
}

void ServiciosSalidas::FrmEnviar(const QString& remitente, const QString& destinatarios) {
    // The short form reaches the same window with an empty subject and mobile number.
    if (enviarInstalada()) enviarInstalada()->FrmEnviar(remitente, destinatarios, QString(), QString());
}

void ServiciosSalidas::FrmEnviar(const QString& remitente, const QString& destinatarios, const QString& asunto,
                                 const QString& numeroWhatsapp) {
    if (enviarInstalada()) enviarInstalada()->FrmEnviar(remitente, destinatarios, asunto, numeroWhatsapp);
}

void instalarSalidaMapa(std::unique_ptr<SalidaMapa> s) { mapaInstalado() = std::move(s); }
bool salidaMapaInstalada() { return mapaInstalado() != nullptr; }

// Accounts are handed over one at a time and must all be added before CmdGenera_Click, which
// builds the page from them.
void ServiciosSalidas::AgregaCuenta(const QString& Cta, const QString& Suc) {
    if (mapaInstalado()) mapaInstalado()->AgregaCuenta(Cta, Suc);
}

void ServiciosSalidas::CmdGenera_Click() {
    if (mapaInstalado()) mapaInstalado()->CmdGenera_Click();
}

namespace {
std::unique_ptr<ServiciosSalidas>& instaladosSalidas() {
    static std::unique_ptr<ServiciosSalidas> s = std::make_unique<ServiciosSalidas>();
    return s;
}
} // namespace

ServiciosSalidas& serviciosSalidas() { return *instaladosSalidas(); }

void instalarServiciosSalidas(std::unique_ptr<ServiciosSalidas> s) {
    // Null brings back the plain services, so serviciosSalidas() has an object to dereference. The
    // old one is destroyed, and references to it end with it.
    instaladosSalidas() = s ? std::move(s) : std::make_unique<ServiciosSalidas>();
}

} // namespace tv
