/*
 * Connects the list's map output to the map window: accounts are added one by one with
 * AgregaCuenta, then CmdGenera_Click shows the window and runs its generate command.
 */
#include "app/salidamapa.h"
#include "accounts/card/salidas.h"
#include "maps/frmmapa.h"
#include "startup/verificaconexion.h"
#include <memory>

namespace tv::CliePro {

namespace {

class SalidaMapaVentana : public SalidaMapa {
public:
    // The first account loads the window hidden; its rows stay across requests.
    void AgregaCuenta(const QString& Cta, const QString& Suc) override {
        frmMapa().AgregaCuenta(Cta, Suc, QString(), QString(), QString(), QString(), QString(), QString(), QString());
    }
    void CmdGenera_Click() override {
        FrmMapa& m = frmMapa();
        m.show();
        // Brings the window forward when it was already open behind another.
        m.raise();
        m.CmdGenera_Click();
    }
};

} // namespace

void instalarSalidaMapaVentana() {
    // The check's two output strings are dropped here.
    FrmMapa::setVerificarConexion([] {
        QString texto, conexion;
        VerificaConexion(false, texto, conexion, 3);
    });
    instalarSalidaMapa(std::make_unique<SalidaMapaVentana>());
}

} // namespace tv::CliePro
