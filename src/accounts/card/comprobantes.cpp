#include "accounts/card/comprobantes.h"
#include "platform/msgbox.h"

namespace tv {

void ServiciosComprobantes::ImprimirComprobanteGenerico(const QString& TC, const QString& IdComprobante,
                                                        const QString& Cuenta, const QString& Fecha) {
    anotar(QStringLiteral("ImprimirComprobanteGenerico"), {TC, IdComprobante, Cuenta, Fecha});
}

bool ServiciosComprobantes::ArmarAuxCpte(const QString& TC, const QString& Sucursal, const QString& Numero,
                                         const QString& Letra, const QString& Complemento, int Modo,
                                         const QStringList& Textos, bool Bandera) {
    anotar(QStringLiteral("ArmarAuxCpte"), QStringList{TC, Sucursal, Numero, Letra, Complemento, QString::number(Modo)} +
                                                Textos + QStringList{Bandera ? QStringLiteral("True") : QStringLiteral("False")});
    return true;
}

void ServiciosComprobantes::CargarItemsCobranza(const QString& TC, const QString& Sucursal, const QString& Numero,
                                                const QString& Letra, const QString& Cuenta, QStringList& Items,
                                                int Cantidad, int ItemsPorPagina) {
    anotar(QStringLiteral("CargarItemsCobranza"), {TC, Sucursal, Numero, Letra, Cuenta, Items.join(QLatin1Char('|')),
                                                   QString::number(Cantidad), QString::number(ItemsPorPagina)});
}

int ServiciosComprobantes::ImprimirComprobante(const Impresion& i) {
    auto si = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
    anotar(QStringLiteral("ImprimirComprobante"),
           {i.TC, i.IdComprobante, i.IdComplemento, i.Reporte, i.Ordenes.join(QLatin1Char('|')), i.Formula,
            i.Formulas.join(QLatin1Char('|')), QString::number(i.Destino), si(i.TodosDelTipo), i.Fecha, i.ArchivoReporte,
            si(i.UnaCopia)});
    return 0;
}

namespace {
std::unique_ptr<ServiciosComprobantes>& instalados() {
    static std::unique_ptr<ServiciosComprobantes> s = std::make_unique<ServiciosComprobantes>();
    return s;
}
} // namespace

ServiciosComprobantes& serviciosComprobantes() { return *instalados(); }

void instalarServiciosComprobantes(std::unique_ptr<ServiciosComprobantes> s) {
    instalados() = s ? std::move(s) : std::make_unique<ServiciosComprobantes>();
}

void OpcionNoDisponible(const QString& opcion) {
    MsgBox(QStringLiteral("La opción \"") + opcion + QStringLiteral("\" todavía no está disponible en este programa."),
           vbInformation, QStringLiteral("Aviso"));
}

} // namespace tv
