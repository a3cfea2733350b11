/*
 * Asks for one concept to add to the automatic invoicing of the ticked accounts and keeps the
 * answer in public result fields. Preparar resets the answer and writes the notice before a
 * showing. cmdAgregar_Click then checks the boxes from top to bottom, filling the results as it
 * goes, and raises Aceptado only at the end, so the other fields count only when that flag is
 * true. A failed check goes through rechazar and leaves the dialog open, while reject lowers the
 * flag and closes.
 */
#include "accounts/list/frmconceptofacauto.h"
#include "platform/msgbox.h"
#include "platform/util.h"
#include "ui/registro/controles.h"
#include "ui/theme/aplicarestilo.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv {

namespace {
const QString kTitulo = QStringLiteral("Facturacion automatica");
}

FrmConceptoFacAuto::FrmConceptoFacAuto(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmConceptoFacAuto"));
    setWindowTitle(QStringLiteral("Agregar concepto de Facturacion Automatica"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize);

    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    lblInfo->setMinimumWidth(460);
    v->addWidget(lblInfo);

    optFijo = new QRadioButton(QStringLiteral("Importe fijo"), this);
    optFijo->setObjectName(QStringLiteral("optFijo"));
    optPorcentaje = new QRadioButton(QStringLiteral("Porcentaje del abono mensual de cada cliente (linea con <PERIODO>)"), this);
    optPorcentaje->setObjectName(QStringLiteral("optPorcentaje"));
    v->addWidget(optFijo);
    v->addWidget(optPorcentaje);
    // Both buttons share the dialog as parent, which makes them exclusive. Each change toggles the
    // two of them, and only the one going on updates the caption.
    for (QRadioButton* o : {optFijo, optPorcentaje})
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            if (on) optTipo_Click();
        });

    v->addWidget(new QLabel(QStringLiteral("Detalle del concepto"), this));
    txtDetalle = new QLineEdit(this);
    txtDetalle->setObjectName(QStringLiteral("txtDetalle"));
    txtDetalle->setMaxLength(250);
    v->addWidget(txtDetalle);

    auto* g = new QGridLayout;
    lblImporte = new QLabel(QStringLiteral("Importe"), this);
    lblImporte->setObjectName(QStringLiteral("lblImporte"));
    txtImporte = new QLineEdit(this);
    txtImporte->setObjectName(QStringLiteral("txtImporte"));
    txtImporte->setAlignment(Qt::AlignRight);
    g->addWidget(lblImporte, 0, 0);
    g->addWidget(txtImporte, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Cuota de Cuotas"), this), 0, 1, 1, 3);
    txtCuota = new QLineEdit(this);
    txtCuota->setObjectName(QStringLiteral("txtCuota"));
    txtCuota->setMaxLength(4);
    txtCuota->setAlignment(Qt::AlignRight);
    txtCuotas = new QLineEdit(this);
    txtCuotas->setObjectName(QStringLiteral("txtCuotas"));
    txtCuotas->setMaxLength(4);
    txtCuotas->setAlignment(Qt::AlignRight);
    // Five digits in the box's current font plus 16 pixels, so the four characters allowed fit as
    // digits. It is measured before AplicarEstilo runs.
    const int ancho = txtCuota->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16;
    txtCuota->setFixedWidth(ancho);
    txtCuotas->setFixedWidth(ancho);
    g->addWidget(txtCuota, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("/"), this), 1, 2);
    g->addWidget(txtCuotas, 1, 3);
    g->setColumnStretch(0, 1);
    v->addLayout(g);

    auto* hb = new QHBoxLayout;
    hb->addStretch();
    cmdAgregar = new QPushButton(QStringLiteral("&Agregar"), this);
    cmdAgregar->setObjectName(QStringLiteral("cmdAgregar"));
    cmdAgregar->setProperty("Default", true);
    cmdAgregar->setAutoDefault(false);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setProperty("Cancel", true);
    cmdCancelar->setAutoDefault(false);
    hb->addWidget(cmdAgregar);
    hb->addWidget(cmdCancelar);
    v->addLayout(hb);
    connect(cmdAgregar, &QPushButton::clicked, this, [this] { cmdAgregar_Click(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { reject(); });

    // toggled runs optTipo_Click, which writes to lblImporte, so the first check has to wait until
    // that label exists.
    optFijo->setChecked(true);
    optTipo_Click();
    AplicarEstilo(*this, true);
}

// Lowers Aceptado so an earlier acceptance is not taken for a new one, and goes back to a fixed
// amount. The text boxes are not cleared, and the count is used only in the notice.
void FrmConceptoFacAuto::Preparar(int CantidadCuentas) {
    Aceptado = false;
    optFijo->setChecked(true);
    lblInfo->setText(QStringLiteral("Se agregara este concepto a la facturacion automatica de las ") +
                     QString::number(CantidadCuentas) +
                     QStringLiteral(" cuentas seleccionadas.\r\nSolo en las que ya tienen facturacion automatica "
                                    "configurada. Si ya tienen un concepto con el mismo detalle, no se repite."));
}

// Only the caption changes; a number already typed stays and is then read under the other meaning.
void FrmConceptoFacAuto::optTipo_Click() {
    lblImporte->setText(optPorcentaje->isChecked() ? QStringLiteral("% del abono") : QStringLiteral("Importe"));
}

// Checks characters, not the position of the separators: "$ 1.500,50" is reduced to "150050" and
// passes, while "1 000" fails because the inner blank is no digit.
bool FrmConceptoFacAuto::EsNumeroValido(const QString& texto) {
    QString t = texto.trimmed();
    if (t.isEmpty()) return false;
    t.remove(QLatin1Char('.'));
    t.remove(QLatin1Char(','));
    t.remove(QLatin1Char('$'));
    t = t.trimmed();
    // One leading sign is allowed, and since "$" is already gone both "-$50" and "$-50" pass. A
    // sign alone leaves nothing and falls to the next test.
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) t = t.mid(1).trimmed();
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (!c.isDigit()) return false;
    return true;
}

// Rewrites the text so that at most one kind of mark is left, a point, before val reads it. It
// does not report bad text, so a caller that must tell 0 from unreadable asks EsNumeroValido
// first.
Moneda FrmConceptoFacAuto::LeerImporte(const QString& texto) {
    QString t = texto;
    t.remove(QLatin1Char('$'));
    t = t.trimmed();
    if (t.isEmpty()) return 0;
    const bool punto = t.contains(QLatin1Char('.')), coma = t.contains(QLatin1Char(','));
    if (punto && coma) {
        // The mark that comes last is the decimal one. In "1.234,56" the point is at 1 and the
        // comma at 5, so the points go and the comma becomes a point: "1234.56".
        if (t.lastIndexOf(QLatin1Char('.')) < t.lastIndexOf(QLatin1Char(','))) {
            t.remove(QLatin1Char('.'));
            t.replace(QLatin1Char(','), QLatin1Char('.'));
        } else {
            // The other order, as in "1,234.56": the commas are thousands marks and go, which
            // gives "1234.56".
            t.remove(QLatin1Char(','));
        }
    } else if (punto) {
        // A single point is a decimal mark, so "1.500" is one and a half; with two or more, as in
        // "1.234.567", they all go and 1234567 is left.
        if (t.count(QLatin1Char('.')) > 1) t.remove(QLatin1Char('.'));
    } else if (coma) {
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return facauto::monedaDe(val(t));
}

// The message comes first and the focus after it, so the clerk lands in the box at fault once the
// message is closed.
bool FrmConceptoFacAuto::rechazar(const QString& mensaje, QLineEdit* caja) {
    MsgBox(mensaje, vbInformation, kTitulo);
    caja->setFocus();
    return false;
}

void FrmConceptoFacAuto::cmdAgregar_Click() {
    // The detail travels inside the statement as a bound value; apostrophes still become blanks so
    // that it is stored as clerks are used to see it.
    Detalle = txtDetalle->text().replace(QLatin1Char('\''), QLatin1Char(' ')).trimmed();
    // Tested after the replacement and the trim, so a detail made only of apostrophes or blanks is
    // refused too.
    if (Detalle.isEmpty()) return void(rechazar(QStringLiteral("Ingrese el detalle del concepto."), txtDetalle));
    // Has to come before LeerImporte, which gives 0 for an empty text; a fixed amount of 0 is not
    // refused further down.
    if (!EsNumeroValido(txtImporte->text())) return void(rechazar(QStringLiteral("Ingrese un importe valido."), txtImporte));
    Importe = LeerImporte(txtImporte->text());
    EsPorcentaje = optPorcentaje->isChecked();
    // Moneda counts in steps of kMonedaUnidad to the whole, so this admits percentages above 0 and
    // up to 1000 inclusive. A fixed amount has no such range and may be negative.
    if (EsPorcentaje && (Importe <= 0 || Importe > 1000 * kMonedaUnidad))
        return void(rechazar(QStringLiteral("Ingrese un porcentaje valido (por ejemplo 10 para un 10%)."), txtImporte));
    // Dividing by the unit turns the Moneda back into a plain count. These two boxes are not
    // checked by EsNumeroValido, and a blank one gives 0.
    Cuota = int(facauto::dividirPar(LeerImporte(txtCuota->text()), kMonedaUnidad));
    Cuotas = int(facauto::dividirPar(LeerImporte(txtCuotas->text()), kMonedaUnidad));
    // The pair is checked only when there is a total: blank of 12 becomes 1 of 12, and 13 of 12 is
    // refused. Without a total, Cuota stays as it was read.
    if (Cuotas > 0) {
        if (Cuota <= 0) Cuota = 1;
        if (Cuota > Cuotas)
            return void(rechazar(QStringLiteral("La cuota no puede ser mayor que la cantidad de cuotas."), txtCuota));
    }
    Aceptado = true;
    QDialog::accept();
}

// Only the flag is lowered; the other results may still hold values from an attempt that was
// refused.
void FrmConceptoFacAuto::reject() {
    Aceptado = false;
    QDialog::reject();
}

} // namespace tv
