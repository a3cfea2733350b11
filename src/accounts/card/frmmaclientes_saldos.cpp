// The card's balances tab: the account's statement, its balance, the oldest unpaid voucher, the
// number of unpaid vouchers and the cheques in portfolio; the statement row's voucher shown again,
// and the two detail windows. Read again every time the tab becomes current.
#include "accounts/card/comprobantes.h"
#include "accounts/card/frmconsultachequesencartera.h"
#include "accounts/card/frmdetallesaldoanterior.h"
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/saldos_lectura_p.h"
#include "common/text/helpers.h"
#include "controls/grid/tvdbgrid.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/variant.h"
#include "ui/registro/controles.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <cmath>

namespace tv {

namespace {

const QString kRutina = QStringLiteral("CargaTabSaldos");

// The balance as the pattern "###,###,###,###.##" writes it: thousands grouped, at most two
// decimals without trailing zeros, the decimal separator always there (2000 gives "2,000.",
// 0.5 gives ".5"). Separators of the regional settings.
QString FormatoSaldo(Moneda diezMilesimos) {
    const QLocale l;
    const qint64 centavos = (std::llabs(diezMilesimos) + 50) / 100;
    QString entero;
    QString digitos = centavos / 100 == 0 ? QString() : QString::number(centavos / 100);
    for (qsizetype i = digitos.size(); i > 0; i -= 3) {
        const qsizetype desde = qMax<qsizetype>(0, i - 3);
        entero.prepend(digitos.mid(desde, i - desde));
        if (desde > 0) entero.prepend(l.groupSeparator());
    }
    QString decimales = QStringLiteral("%1").arg(centavos % 100, 2, 10, QLatin1Char('0'));
    while (decimales.endsWith(QLatin1Char('0'))) decimales.chop(1);
    return entero + l.decimalPoint() + decimales;
}

} // namespace

// The two "..." buttons and the picture of the figures' frame, beside the figures they detail.
void FrmMaClientes::completarSaldos(QHBoxLayout* fila) {
    auto* frame = fila->parentWidget() ? fila->parentWidget() : nullptr;
    auto detalle = [&](const char* nombre, const char* junto) {
        auto* b = new QPushButton(QStringLiteral("..."), frame);
        b->setObjectName(QLatin1String(nombre));
        b->setToolTip(QStringLiteral("Consultar Detalle"));
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 14);
        auto* l = frame ? frame->findChild<QLabel*>(QLatin1String(junto)) : nullptr;
        fila->insertWidget(l ? fila->indexOf(l) + 1 : fila->count(), b);
        return b;
    };
    Image2 = new QLabel(frame);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setScaledContents(true);
    fila->insertWidget(0, Image2);
    CmdConsultaCptesPendientes = detalle("CmdConsultaCptesPendientes", "lblTotCptesImpagos");
    CmdConsultaChequesPendientes = detalle("CmdConsultaChequesPendientes", "LblValores");
    connect(CmdConsultaCptesPendientes, &QPushButton::clicked, this, [this] { CmdConsultaCptesPendientes_Click(); });
    connect(CmdConsultaChequesPendientes, &QPushButton::clicked, this, [this] { CmdConsultaChequesPendientes_Click(); });
    connect(CmdReimprimir, &QPushButton::clicked, this, [this] { CmdReimprimir_Click(); });
    connect(TvDbGrid3, &grid::GrillaControl::MsFlexGridClick, this, [this] { TvDbGrid3_MsFlexGridClick(); });
}

QLabel* FrmMaClientes::etiquetaSaldos(const char* nombre) const { return findChild<QLabel*>(QLatin1String(nombre)); }

void FrmMaClientes::CargaTabSaldos() {
    QLabel* lblOperacionImpaga = etiquetaSaldos("lblOperacionImpaga");
    QLabel* lblFechaOperacionImpaga = etiquetaSaldos("lblFechaOperacionImpaga");
    QLabel* lblImporteOperacionImpaga = etiquetaSaldos("lblImporteOperacionImpaga");
    QLabel* lblSaldoOperacionImpaga = etiquetaSaldos("lblSaldoOperacionImpaga");
    QLabel* lblTotCptesImpagos = etiquetaSaldos("lblTotCptesImpagos");
    QLabel* LblValores = etiquetaSaldos("LblValores");
    QLabel* LblSaldoActual = etiquetaSaldos("LblSaldoActual");
    const QString T = pClientes ? QStringLiteral("VE_CPTES_IMPAGOS") : QStringLiteral("CO_CPTES_IMPAGOS");
    const QString C = textoDe(QStringLiteral("CODIGO"));
    std::unique_ptr<db::Recordset> rs;

    TvDbGrid3->MsFlexGrid()->Clear();

    // The oldest unpaid voucher: the first of the earliest date, as the (CUENTA, FECHA) index gives it.
    Lectura l = LeerConValores(QStringLiteral("SELECT TOP 1 TC, SUCURSAL, NUMERO, LETRA, FECHA, IMPORTE, SALDO FROM ") + T +
                                   QStringLiteral(" WITH(NOLOCK) WHERE CUENTA = ? AND FECHA IS NOT NULL ORDER BY FECHA, ID"),
                               {C}, kRutina, rs);
    if (l == Lectura::Abortada) return;
    if (l == Lectura::Leida) {
        if (rs->eof()) {
            lblOperacionImpaga->setText(QStringLiteral("<NO REGISTRA>"));
            lblFechaOperacionImpaga->clear();
            lblImporteOperacionImpaga->clear();
            lblSaldoOperacionImpaga->clear();
        } else {
            // A Null reads as an empty text or zero: a voucher with a missing branch is still shown.
            lblOperacionImpaga->setText(TextoCampo(rs->value(QStringLiteral("TC"))) + QLatin1Char(' ') +
                                        TextoCampo(rs->value(QStringLiteral("SUCURSAL"))) + QLatin1Char('-') +
                                        TextoCampo(rs->value(QStringLiteral("NUMERO"))) + QLatin1Char('-') +
                                        TextoCampo(rs->value(QStringLiteral("LETRA"))).toUpper());
            lblFechaOperacionImpaga->setText(TextoFecha(rs->value(QStringLiteral("FECHA"))));
            lblImporteOperacionImpaga->setText(FmtMoneda(dobleDe(DiezMilesimos(rs->value(QStringLiteral("IMPORTE"))))));
            lblSaldoOperacionImpaga->setText(FmtMoneda(dobleDe(DiezMilesimos(rs->value(QStringLiteral("SALDO"))))));
        }
    }

    // The number of unpaid vouchers, shown through the money format as the clerks know it ("3.00").
    l = LeerConValores(QStringLiteral("SELECT COUNT(FECHA) AS TOTAL FROM ") + T +
                           QStringLiteral(" WITH(NOLOCK) WHERE CUENTA = ?"),
                       {C}, kRutina, rs);
    if (l == Lectura::Abortada) return;
    if (l == Lectura::Leida)
        lblTotCptesImpagos->setText(rs->eof() ? QStringLiteral("0")
                                              : FmtMoneda(dobleDe(DiezMilesimos(rs->value(QStringLiteral("TOTAL"))))));

    // The cheques in portfolio the customer handed over; a supplier has no such figure.
    if (pClientes) {
        LblValores->setVisible(true);
        l = LeerConValores(
            QStringLiteral("SELECT SUM(IMPORTE) AS SALDO FROM V_CHEQUESENCARTERA WITH(NOLOCK) WHERE CUENTAORIGEN = ?"),
            {C.trimmed()}, kRutina, rs);
        if (l == Lectura::Abortada) return;
        if (l == Lectura::Leida && !rs->eof()) {
            const QVariant s = rs->value(QStringLiteral("SALDO"));
            LblValores->setText(hasValue(s) ? FmtMoneda(dobleDe(DiezMilesimos(s))) : QStringLiteral(" 0.00"));
        }
    } else {
        LblValores->setVisible(false);
    }

    if (C.trimmed().isEmpty()) return;

    // The balance, the sum of the account's movements, below zero a creditor; and their number,
    // which the statement's pager needs: one reading of the account's movements gives both.
    qint64 S = 0;
    qint32 movimientos = 0;
    l = LeerConValores(
        QStringLiteral("SELECT COUNT(*) AS FILAS, SUM(IMPORTE) AS TOTAL FROM VE_CTACTE  with(nolock) where CUENTA = ?"), {C},
        kRutina, rs);
    if (l == Lectura::Abortada) return;
    if (l == Lectura::Leida && !rs->eof()) {
        movimientos = qint32(rs->value(QStringLiteral("FILAS")).toLongLong());
        S = DiezMilesimos(rs->value(QStringLiteral("TOTAL")));
    }

    // The statement, newest first; equal dates in the order they were written, newest first too,
    // so that the (CUENTA, FECHA, ID) index serves every page. The grid takes its text whole:
    // the code goes in through the quoting helper.
    grid::GridEngine& g = TvDbGrid3->engine();
    g.setConnection(&session().gDB->gCnn());
    g.PrimaryKey = QStringLiteral("ID");
    g.OrderBy = QStringLiteral(" fecha");
    g.PageSize = 2000;
    g.setSql(QStringLiteral("SELECT FECHA,TC,COMPROBANTE,IMPORTE,DETALLE,VENCIMIENTO,IDVENDEDOR,UNEGOCIO,FECHAHORA_GRABACION, "
                            "USUARIO, CUENTA FROM VE_CTACTE  with(nolock) where CUENTA = ") +
             DB_Dll::SQLValue(C) + QStringLiteral(" ORDER BY FECHA DESC, ID DESC"));
    g.pColorIntercalado = true;
    g.Columnas = false;
    g.pCamposTotalizar = QStringLiteral("importe");
    g.filasContadas = movimientos;
    TvDbGrid3->LoadTvDBGrid();

    if (S == 0) LblSaldoActual->setText(QStringLiteral("Saldo Actual 0.00"));
    else
        LblSaldoActual->setText(QStringLiteral("Saldo ") + (S < 0 ? QStringLiteral(" Acreedor ") : QStringLiteral(" Deudor ")) +
                                QStringLiteral(": ") + FormatoSaldo(S));
}

void FrmMaClientes::TvDbGrid3_MsFlexGridClick() {
    grid::MSFlexGrid* g = TvDbGrid3->MsFlexGrid();
    if (!g) return;
    const int r = g->Row();
    const QString tag = session().gUtil->fitLeft(g->TextMatrix(r, 2).trimmed(), 4) + g->TextMatrix(r, 3);
    setTagControl(CmdReimprimir, tag);
    CmdReimprimir->setEnabled(!tag.trimmed().isEmpty());
    CmdReimprimir->setToolTip(g->TextMatrix(r, 1));
}

void FrmMaClientes::CmdReimprimir_Click() {
    const QString tag = tagControl(CmdReimprimir);
    if (tag.trimmed().isEmpty()) return;
    // The row's date goes with every press: it picks the voucher of the type "FCC".
    ServiciosComprobantes& s = serviciosComprobantes();
    s.ImprimirComprobanteGenerico(tag.left(4), tag.mid(4).trimmed(), texto(0), CmdReimprimir->toolTip());
    if (!s.disponible()) OpcionNoDisponible(QStringLiteral("Ver  Comprobante"));
}

void FrmMaClientes::CmdConsultaCptesPendientes_Click() {
    FrmDetalleSaldoAnterior ventana(this);
    ventana.pEsProveedores = !pClientes;
    ventana.pCuenta = textoDe(QStringLiteral("codigo"));
    ventana.mostrar();
}

void FrmMaClientes::CmdConsultaChequesPendientes_Click() {
    if (!pClientes) return;
    FrmConsultaChequesEnCartera ventana(this);
    ventana.pCuenta = textoDe(QStringLiteral("codigo"));
    ventana.mostrar();
}

} // namespace tv
