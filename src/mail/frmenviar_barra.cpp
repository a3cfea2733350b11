// The mail form's toolbar: each item runs the command of the page on show (e-mail or WhatsApp),
// and the two ticked items switch pages.
#include "controls/toolbar/utillum.h"
#include "common/text/comparar.h"
#include "mail/frmenviar.h"
#include "mail/frmenviarventana.h"
#include <QGroupBox>
#include <functional>

namespace tv {

void FrmEnviar::UtilLum1_click(const QString& BTag) {
    ventana();
    const QString tag = BTag.trimmed();
    const auto es = [&](const char* t) { return igualTexto(tag, t); };
    const bool whatsapp = m_ventana->frameWhatsapp->isVisibleTo(m_ventana);
    // The load names the command items by their icons (ENVIAR, CONSULTAR_50, SALIR_50); their
    // captions' names are taken too.
    const struct {
        const char* tags[2];
        std::function<void()> enWhatsapp, enCorreo;
    } comandos[] = {
        {{"Enviar", "ENVIAR"}, [this] { cmdEnviarWhatsapp_Click(); }, [this] { cmdSend_Click(); }},
        {{"Consultar", "CONSULTAR_50"}, [this] { cmdConsultarContacto_Click(); }, [this] { CmdConsultar_Click(); }},
        {{"CERRAR", "SALIR_50"}, [this] { cmdSalir_Click(); }, [this] { cmdExit_Click(); }},
    };
    for (const auto& c : comandos) {
        if (!es(c.tags[0]) && !es(c.tags[1])) continue;
        (whatsapp ? c.enWhatsapp : c.enCorreo)();
        return;
    }
    if (es("EMAIL")) {
        m_ventana->UtilLum1->SetItemChecked(QStringLiteral("Whatsapp"), false);
        Image2_Click();
    } else if (es("Whatsapp")) {
        m_ventana->UtilLum1->SetItemChecked(QStringLiteral("EMAIL"), false);
        Image1_Click();
    }
}

} // namespace tv
