#include "app/salidaguia.h"
#include "accounts/card/salidas.h"
#include "printing/tools/frmguiaprint.h"
#include "printing/tools/tbarrep.h"
#include <QApplication>
#include <QLabel>
#include <memory>

namespace tv::CliePro {

namespace {

class SalidaGuiaVentana : public SalidaGuia {
public:
    // A window of its own for each use: it reads the card or the list as they are now.
    EleccionGuia FrmGuiaPrint(bool masivo, const QString& codigo) override {
        tv::FrmGuiaPrint f(QApplication::activeWindow());
        f.lblCodigo->setText(codigo);
        if (masivo) f.SoloDestino();
        f.exec();
        return {f.Impresora, f.Pantalla};
    }
};

} // namespace

void instalarSalidaGuiaVentana() { instalarSalidaGuia(std::make_unique<SalidaGuiaVentana>()); }

} // namespace tv::CliePro
