// The repricing's arithmetic as members of the card: the one implementation lives in
// common/business/costos; these only bring what the card knows (today, its decimals, the article).
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/propagacion.h"
#include "common/store/config.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/util.h"
#include <QDate>

namespace tv {

Moneda FrmMaClientes::CalcularCostoArticulo(const costos::FilaCosto& fila, int clase, Moneda d1, Moneda d2, Moneda d3,
                                            int decimales, Moneda& costoActual) const {
    return costos::CalcularCostoArticulo(fila, clase, d1, d2, d3, decimales, costoActual, QDate::currentDate());
}

Moneda FrmMaClientes::EvaluarFormulaCosto(const QString& formula, const std::array<Moneda, 8>& precios,
                                          Moneda costoActual) const {
    return costos::EvaluarFormulaCosto(formula, precios, costoActual);
}

Moneda FrmMaClientes::CalPorcUtilidad(const QString& IdArticulo, Moneda pBase, Moneda pUtilidad, Moneda pFinal, bool pCalUtilidad,
                                      bool VentaCIVA, QString* error) {
    // An article not on file is priced at rate 0 and not exempt; a null rate reads as 0.
    Moneda tasa = 0;
    bool exento = false;
    auto rs = session().gDB->gCnn().executeBound(
        QStringLiteral("SELECT TasaIVA, Exento FROM V_MA_ARTICULOS WHERE IDARTICULO = ?"),
        {session().gUtil->fitTo(IdArticulo.trimmed(), 25)});
    if (rs && rs->isOpen() && !rs->eof()) {
        tasa = monedaDe(rs->value(0));
        exento = rs->value(1).toBool();
    }
    const bool conIva = VentaCIVA && !exento;
    // The general rate is read only when a price with VAT needs it.
    const bool usaTasa = conIva && (pCalUtilidad ? pBase > 0 : pUtilidad != 0);
    if (usaTasa && tasa == 0 && !costos::TasaGeneral(Cfg(QStringLiteral("piva")), tasa)) {
        if (error) *error = QStringLiteral("La configuración \"piva\" no es un número.");
        return 0;
    }
    return costos::CalPorcUtilidad(pBase, pUtilidad, pFinal, pCalUtilidad, conIva, tasa, CantidadDecimales);
}

// The supplier's articles priced again when its discounts changed since they were read.
bool FrmMaClientes::ActualizarCostosProveedor() {
    auto dto = [this](const char* campo) {
        QWidget* w = caja(QLatin1String(campo));
        return w ? monedaDe(session().gUtil->numberOf(textoControl(w))) : Moneda(0);
    };
    if (dto("dto1") == DtoAnterior1 && dto("Dto2") == DtoAnterior2 && dto("Dto3") == DtoAnterior3) return true;
    return propagacionFicha().ActualizarCostosProveedor(*this);
}

} // namespace tv
