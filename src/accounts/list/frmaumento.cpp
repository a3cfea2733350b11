/*
 * Lets the clerk choose a scope, a kind of raise and a rounding option, and hands the answer back
 * through Porcentaje and valor. Option1_Click keeps enabled the one box that belongs to the chosen
 * kind, and cmdAceptar_Click reads that same box and closes only if it holds an amount. Leaving by
 * reject zeroes both results. The scope and the rounding tick are not copied to a result field, so
 * they have to be read from opttipo and ChkTotalSinDecimales themselves.
 */
#include "accounts/list/frmaumento.h"
#include "common/text/texto.h"
#include "platform/msgbox.h"
#include "ui/registro/controles.h"
#include "ui/theme/aplicarestilo.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv {

FrmAumento::FrmAumento(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmAumento"));
    setWindowTitle(QStringLiteral("Aumento Valores de Facturacion Automatica"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    // The layout holds the dialog at its size hint, so the clerk cannot resize it and it follows
    // its contents.
    v->setSizeConstraint(QLayout::SetFixedSize);

    Frame1 = new QGroupBox(QStringLiteral("Seleccione una opcion"), this);
    auto* vf = new QVBoxLayout(Frame1);
    // Radio buttons exclude each other among siblings of one parent. With Frame1 as parent this
    // pair stays independent of the Option1 pair, whose parent is modo.
    opttipo[0] = new QRadioButton(QStringLiteral("A todos los clientes con auto - cptes activos"), Frame1);
    opttipo[1] = new QRadioButton(QStringLiteral("Solo los seleccionados"), Frame1);
    for (int i = 0; i < 2; ++i) {
        registrarElemento(opttipo[i], QStringLiteral("opttipo"), qint16(i));
        vf->addWidget(opttipo[i]);
    }
    opttipo[1]->setChecked(true);
    v->addWidget(Frame1);

    Label1 = new QLabel(QStringLiteral("Este proceso aplicará un aumento en porcentaje o asignara un importe fijo (segun "
                                       "seleccione) a los importes de facturacion automatica "),
                        this);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setMinimumWidth(420);
    v->addWidget(Label1);

    // The two kinds of change are a group of their own, apart from the scope above.
    auto* modo = new QWidget(this);
    auto* hm = new QHBoxLayout(modo);
    hm->setContentsMargins(0, 0, 0, 0);
    Option1[0] = new QRadioButton(QStringLiteral("Aplicar porcentaje"), modo);
    Option1[1] = new QRadioButton(QStringLiteral("Asignar Importe"), modo);
    for (int i = 0; i < 2; ++i) {
        registrarElemento(Option1[i], QStringLiteral("Option1"), qint16(i));
        hm->addWidget(Option1[i]);
        // Changing the choice toggles both buttons, one off and one on; the test lets only the one
        // going on run the handler.
        connect(Option1[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on) Option1_Click();
        });
    }
    v->addWidget(modo);

    auto* g = new QGridLayout;
    lblUtilidad = new QLabel(QStringLiteral("% AUMENTO"), this);
    TxtUtilidad = new QLineEdit(this);
    TxtUtilidad->setObjectName(QStringLiteral("TxtUtilidad"));
    TxtUtilidad->setAlignment(Qt::AlignRight);
    lblAumento = new QLabel(QStringLiteral("Asignar IMPORTE  (excepto importes en cero 0 )"), this);
    txtAumento = new QLineEdit(this);
    txtAumento->setObjectName(QStringLiteral("txtAumento"));
    txtAumento->setAlignment(Qt::AlignRight);
    g->addWidget(lblUtilidad, 0, 0);
    g->addWidget(TxtUtilidad, 1, 0);
    g->addWidget(lblAumento, 0, 1);
    g->addWidget(txtAumento, 1, 1);
    v->addLayout(g);

    ChkTotalSinDecimales = new QCheckBox(QStringLiteral("Redondeas a 0 decimales el total con iva"), this);
    ChkTotalSinDecimales->setObjectName(QStringLiteral("ChkTotalSinDecimales"));
    v->addWidget(ChkTotalSinDecimales);

    auto* hb = new QHBoxLayout;
    hb->addStretch();
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    // Qt's own property is spelled "default", so this one is only a dynamic property, and with
    // autoDefault off Enter does not press the button through Qt's default handling.
    cmdAceptar->setProperty("Default", true);
    cmdAceptar->setAutoDefault(false);
    cmdSalir = new QPushButton(QStringLiteral("&Salir"), this);
    cmdSalir->setObjectName(QStringLiteral("cmdSalir"));
    cmdSalir->setProperty("Cancel", true);
    cmdSalir->setAutoDefault(false);
    hb->addWidget(cmdAceptar);
    hb->addWidget(cmdSalir);
    v->addLayout(hb);
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { cmdAceptar_Click(); });
    connect(cmdSalir, &QPushButton::clicked, this, [this] { reject(); });

    // Load: a percentage to start with, and the look of every window.
    Option1[0]->setChecked(true);
    Option1_Click();
    AplicarEstilo(*this, true);
}

// Changes only which box is enabled. The text in the disabled one stays and is there again when
// the clerk switches back.
void FrmAumento::Option1_Click() {
    const bool pct = Option1[0]->isChecked();
    TxtUtilidad->setEnabled(pct);
    txtAumento->setEnabled(!pct);
}

void FrmAumento::cmdAceptar_Click() {
    Porcentaje = Option1[0]->isChecked();
    QLineEdit* caja = Porcentaje ? TxtUtilidad : txtAumento;
    // Focus goes to the box before the text is read, so after a refusal the clerk is back in the
    // box to correct.
    caja->setFocus();
    qint64 leido = 0;
    // A text that is no amount (an empty one included) is refused rather than read as 0, which
    // would look to the clerk like a cancel.
    if (!texto::leerImporte(caja->text(), &leido)) {
        // Drops the value of an earlier acceptance, which would otherwise survive in a dialog that
        // is shown again.
        valor = 0;
        MsgBox(QStringLiteral("Ingrese un valor numerico"), vbInformation, QStringLiteral("Atencion"));
        return;
    }
    // valor holds a percentage or an amount alike; Porcentaje, set above, tells which.
    valor = leido;
    QDialog::accept();
}

// The results are cleared before the base call ends the dialog, so a caller that resumes from it
// already finds 0. The typed texts and the choices are left alone.
void FrmAumento::reject() {
    Porcentaje = false;
    valor = 0;
    QDialog::reject();
}

} // namespace tv
