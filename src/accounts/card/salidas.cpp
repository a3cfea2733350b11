#include "accounts/card/salidas.h"

namespace tv {

void ServiciosSalidas::setDestino(int d) {
    m_destino = d;
    anotar(QStringLiteral("Destino"), {QString::number(d)});
}

void ServiciosSalidas::ImprimirReporte(const QString& reporte, const QStringList& ordenes, const QString& formula) {
    anotar(QStringLiteral("ImprimirReporte"), QStringList{reporte, formula} + ordenes);
}

EleccionGuia ServiciosSalidas::FrmGuiaPrint(bool masivo, const QString& codigo) {
    anotar(QStringLiteral("FrmGuiaPrint"), {masivo ? QStringLiteral("masivo") : QString(), codigo});
    return m_guia;
}

namespace {
std::unique_ptr<SalidaEnviar>& enviarInstalado() {
    static std::unique_ptr<SalidaEnviar> s;
    return s;
}
} // namespace

void instalarSalidaEnviar(std::unique_ptr<SalidaEnviar> s) { enviarInstalado() = std::move(s); }
bool salidaEnviarInstalada() { return enviarInstalado() != nullptr; }

void ServiciosSalidas::FrmEnviar(const QString& remitente, const QString& destinatarios) {
    anotar(QStringLiteral("FrmEnviar"), {remitente, destinatarios});
    if (enviarInstalado()) enviarInstalado()->FrmEnviar(remitente, destinatarios, QString(), QString());
}

void ServiciosSalidas::FrmEnviar(const QString& remitente, const QString& destinatarios, const QString& asunto,
                                 const QString& numeroWhatsapp) {
    anotar(QStringLiteral("FrmEnviar"), {remitente, destinatarios, asunto, numeroWhatsapp});
    if (enviarInstalado()) enviarInstalado()->FrmEnviar(remitente, destinatarios, asunto, numeroWhatsapp);
}

namespace {
std::unique_ptr<SalidaMapa>& mapaInstalado() {
    static std::unique_ptr<SalidaMapa> s;
    return s;
}
} // namespace

void instalarSalidaMapa(std::unique_ptr<SalidaMapa> s) { mapaInstalado() = std::move(s); }
bool salidaMapaInstalada() { return mapaInstalado() != nullptr; }

void ServiciosSalidas::AgregaCuenta(const QString& Cta, const QString& Suc) {
    anotar(QStringLiteral("AgregaCuenta"), {Cta, Suc});
    if (mapaInstalado()) mapaInstalado()->AgregaCuenta(Cta, Suc);
}

void ServiciosSalidas::CmdGenera_Click() {
    anotar(QStringLiteral("CmdGenera"), {});
    if (mapaInstalado()) mapaInstalado()->CmdGenera_Click();
}

namespace {
std::unique_ptr<ServiciosSalidas>& instalados() {
    static std::unique_ptr<ServiciosSalidas> s = std::make_unique<ServiciosSalidas>();
    return s;
}
} // namespace

ServiciosSalidas& serviciosSalidas() { return *instalados(); }

void instalarServiciosSalidas(std::unique_ptr<ServiciosSalidas> s) {
    instalados() = s ? std::move(s) : std::make_unique<ServiciosSalidas>();
}

} // namespace tv
