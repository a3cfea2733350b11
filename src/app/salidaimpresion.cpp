/*
 * Gives the accounts side its report printing by forwarding to the program's shared print
 * component. The destination lives in that component, not in this object, so a value set here also
 * holds for its other users until someone changes it back.
 */
#include "app/salidaimpresion.h"
#include "accounts/card/salidas.h"
#include "data/session.h"
#include "printing/reports/tvprint2.h"
#include <QCoreApplication>
#include <memory>

namespace tv::CliePro {

namespace {

class SalidaImpresionTvPrint2 : public SalidaImpresion {
public:
    int DestinoImpresora() const override { return ModGlobal::gImpresion().DestinoImpresora(); }
    int DestinoPantalla() const override { return ModGlobal::gImpresion().DestinoPantalla(); }
    int Destino() const override { return ModGlobal::gImpresion().Destino(); }
    void setDestino(int d) override { ModGlobal::gImpresion().setDestino(d); }
    void ImprimirReporte(const QString& reporte, const QStringList& ordenes, const QString& formula) override {
        ModGlobal::gImpresion().ImprimirReporte(reporte, ordenes, formula, session().gConexionReportes);
    }
};

} // namespace

void instalarSalidaImpresionReportes() {
    // applicationDirPath() has no trailing slash, so one is added; it also needs the application
    // object to exist already.
    ModGlobal::gImpresion().setRutaAplicacion(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    instalarSalidaImpresion(std::make_unique<SalidaImpresionTvPrint2>());
}

} // namespace tv::CliePro
