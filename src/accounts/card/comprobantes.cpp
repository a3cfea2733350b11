/*
 * Keeps the one voucher printing object the whole process shares, and the neutral results callers
 * get until another is installed. serviciosComprobantes() hands out whatever
 * instalarServiciosComprobantes() stored last.
 */
#include "accounts/card/comprobantes.h"
#include "platform/msgbox.h"

namespace tv {

void ServiciosComprobantes::ImprimirComprobanteGenerico(const QString&, const QString&, const QString&, const QString&) {}

bool ServiciosComprobantes::ArmarAuxCpte(const QString&, const QString&, const QString&, const QString&, const QString&, int,
                                         const QStringList&, bool) {
    return true;
}

void ServiciosComprobantes::CargarItemsCobranza(const QString&, const QString&, const QString&, const QString&, const QString&,
                                                QStringList&, int, int) {}

bool ServiciosComprobantes::ComprobanteDeLaCuenta(const QString&, const QString&, const QString&) { return true; }

int ServiciosComprobantes::ImprimirComprobante(const Impresion&) { return 0; }

namespace {
// Built on first use, so it exists even when called during another file's static initialisation.
std::unique_ptr<ServiciosComprobantes>& instalados() {
    static std::unique_ptr<ServiciosComprobantes> s = std::make_unique<ServiciosComprobantes>();
    return s;
}
} // namespace

ServiciosComprobantes& serviciosComprobantes() { return *instalados(); }

// The old object is destroyed here, so a reference kept from serviciosComprobantes() must not
// outlive this call. Null puts the base object back, so the dereference above never meets an empty
// pointer.
void instalarServiciosComprobantes(std::unique_ptr<ServiciosComprobantes> s) {
    instalados() = s ? std::move(s) : std::make_unique<ServiciosComprobantes>();
}

void OpcionNoDisponible(const QString& opcion) {
    MsgBox(QStringLiteral("La opción \"") + opcion + QStringLiteral("\" todavía no está disponible en este programa."),
           vbInformation, QStringLiteral("Aviso"));
}

} // namespace tv
