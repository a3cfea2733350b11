#include "accounts/card/contratoweb.h"

namespace tv {

namespace {
QString si(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
SubidaContratoWeb& subidaInstalada() {
    static SubidaContratoWeb f;
    return f;
}
} // namespace

QString ServiciosContratoWeb::LinkContratoWeb(const QString& cuenta, const QString& contacto, const QString& extra) {
    anotar(QStringLiteral("LinkContratoWeb"), {cuenta, contacto, extra});
    return guion.link;
}

bool ServiciosContratoWeb::uploadAdjuntoWeb(const QString& archivoOriginal, const QString& nombreArchivo, const QString& Ext,
                                            bool MantenerNombre, bool EsContrato, bool EsPresupuesto) {
    anotar(QStringLiteral("uploadAdjuntoWeb"),
           {archivoOriginal, nombreArchivo, Ext, si(MantenerNombre), si(EsContrato), si(EsPresupuesto)});
    if (subidaInstalada()) return subidaInstalada()(archivoOriginal, nombreArchivo, Ext, MantenerNombre, EsContrato, EsPresupuesto);
    return guion.subidaOk;
}

void instalarSubidaContratoWeb(SubidaContratoWeb subida) { subidaInstalada() = std::move(subida); }

namespace {
std::function<void(CorreoContrato&)>& correoVentana() {
    static std::function<void(CorreoContrato&)> f;
    return f;
}
} // namespace

void instalarCorreoContratoVentana(std::function<void(CorreoContrato&)> ventana) { correoVentana() = std::move(ventana); }

bool ServiciosContratoWeb::disponible() const {
    return guion.disponible || (subidaInstalada() && correoVentana());
}

void ServiciosContratoWeb::FrmEnviar(CorreoContrato& c) {
    anotar(QStringLiteral("FrmEnviar"), {c.De, c.Para, c.Asunto, c.Mensaje, c.txtParaWhatsapp, c.txtAttach, c.archAdjunto,
                                         c.ArchivoWeb, si(c.EnvioManual), si(c.WebBrowser1Visible)});
    if (correoVentana()) correoVentana()(c);
    else if (guion.usuario) guion.usuario(c);
}

namespace {
std::unique_ptr<ServiciosContratoWeb>& instaladosContrato() {
    static std::unique_ptr<ServiciosContratoWeb> s = std::make_unique<ServiciosContratoWeb>();
    return s;
}
} // namespace

ServiciosContratoWeb& serviciosContratoWeb() { return *instaladosContrato(); }

void instalarServiciosContratoWeb(std::unique_ptr<ServiciosContratoWeb> s) {
    instaladosContrato() = s ? std::move(s) : std::make_unique<ServiciosContratoWeb>();
}

} // namespace tv
