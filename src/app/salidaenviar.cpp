#include "app/salidaenviar.h"
#include "accounts/card/contratoweb.h"
#include "accounts/card/salidas.h"
#include "data/session.h"
#include "mail/frmenviar.h"
#include "mail/transporte.h"
#include "platform/runtimeerror.h"
#include "printing/reports/tvprint2.h"
#include <QFileInfo>
#include <QLineEdit>
#include <QTextBrowser>
#include <memory>

namespace tv::CliePro {

namespace {

class SalidaEnviarVentana : public SalidaEnviar {
public:
    // The card's message command and the list's bulk action: the window opens without waiting.
    void FrmEnviar(const QString& remitente, const QString& destinatarios, const QString& asunto,
                   const QString& numeroWhatsapp) override {
        tv::FrmEnviar& f = frmEnviar();
        f.EnvioManual = true;
        // The first touch loads the window: its defaults stay only where nothing is written.
        f.setTexto(QStringLiteral("De"), remitente);
        f.setTexto(QStringLiteral("Para"), destinatarios);
        if (!asunto.isEmpty()) f.setTexto(QStringLiteral("Asunto"), asunto);
        if (!numeroWhatsapp.isEmpty()) f.txtParaWhatsapp()->setText(numeroWhatsapp);
        f.ArchivoWeb.clear();
        f.WebBrowser1()->setVisible(false);
        f.Show(false);
    }
};

// The contract mail: shown modally; what the user left in the subject and the body goes back to
// the contracts tab.
void correoContrato(CorreoContrato& c) {
    tv::FrmEnviar& f = frmEnviar();
    f.EnvioManual = c.EnvioManual;
    // Set before the first touch: the load looks at the attachment.
    f.archAdjunto = c.archAdjunto;
    f.setTexto(QStringLiteral("De"), c.De);
    f.setTexto(QStringLiteral("Para"), c.Para);
    f.setTexto(QStringLiteral("Asunto"), c.Asunto);
    f.setTexto(QStringLiteral("Mensaje"), c.Mensaje);
    f.txtParaWhatsapp()->setText(c.txtParaWhatsapp);
    f.txtAttach()->setText(c.txtAttach);
    f.ArchivoWeb = c.ArchivoWeb;
    f.WebBrowser1()->setVisible(c.WebBrowser1Visible);
    QObject contexto;
    QObject::connect(&f, &tv::FrmEnviar::descargado, &contexto, [&] {
        c.Asunto = f.texto(QStringLiteral("Asunto"));
        c.Mensaje = f.texto(QStringLiteral("Mensaje"));
    });
    f.Show(true);
}

} // namespace

void abrirCorreoConAdjunto(const QString& archivoPdf, const QString& reporte) {
    Q_UNUSED(reporte);
    tv::FrmEnviar& f = frmEnviar();
    f.EnvioManual = true;
    f.archAdjunto = archivoPdf;
    f.txtAttach()->setText(archivoPdf);
    f.ArchivoWeb.clear();
    f.WebBrowser1()->setVisible(false);
    f.Show(false);
}

// A report written to a disk file by the program's print component, its destination restored
// afterwards. False, with the component's reason, when no file was written.
static bool exportarConTvPrint2(const QString& reporte, const QString& destino, int formato, QString* error) {
    reportes::TvPrint2& p = ModGlobal::gImpresion();
    const int antes = p.Destino();
    bool ok = false;
    try {
        p.setDestino(p.DestinoArchivo());
        p.PropiedadReporte(QStringLiteral("PrintFileName"), destino);
        p.PropiedadReporte(QStringLiteral("PrintFileType"), formato);
        p.ImprimirReporte(reporte, {}, QString(), session().gConexionReportes);
        ok = QFileInfo(destino).isFile();
        if (!ok && error) *error = QStringLiteral("No se escribió ") + destino;
    } catch (const RuntimeError& e) {
        if (error) *error = e.description;
    }
    p.setDestino(antes);
    return ok;
}

void instalarSalidaEnviarVentana() {
    instalarSalidaEnviar(std::make_unique<SalidaEnviarVentana>());
    instalarCorreoContratoVentana(correoContrato);
    instalarExportadorReporte(exportarConTvPrint2);
    reportes::instalarGanchoCorreo(abrirCorreoConAdjunto);
}

} // namespace tv::CliePro
