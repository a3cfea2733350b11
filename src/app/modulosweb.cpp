#include "app/modulosweb.h"
#include "accounts/card/contratoweb.h"
#include "mail/modhelpdeskweb.h"
#include "mail/modorvocore.h"
#include "common/programas/launcher.h"
#include <memory>

namespace tv::CliePro {

namespace {

// The link is built here; the upload and the mail form still only record until they are installed.
class ContratoWebHelpDesk : public ServiciosContratoWeb {
public:
    bool linkDisponible() const override { return true; }
    QString LinkContratoWeb(const QString& cuenta, const QString& contacto, const QString& extra) override {
        const QString link = modHelpDeskWeb::LinkContratoWeb(cuenta, contacto, extra);
        // An empty box would leave the clerk guessing why.
        if (link.isEmpty()) modHelpDeskWeb::AvisarSinSitio();
        return link;
    }
};

} // namespace

void instalarModulosWeb() {
    setAbridorModuloWeb(&ModOrvoCore::AbrirModuloWeb);
    instalarServiciosContratoWeb(std::make_unique<ContratoWebHelpDesk>());
}

} // namespace tv::CliePro
