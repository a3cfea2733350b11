#pragma once
// The question of the new automatic-invoicing concept: its detail, a fixed amount or a percentage
// of each account's monthly fee, and its instalments. Made for one use and dropped after it.
#include "accounts/list/facturacionaut.h"
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tv {

class FrmConceptoFacAuto : public QDialog {
    Q_OBJECT
public:
    explicit FrmConceptoFacAuto(QWidget* parent = nullptr);

    // Results, valid when Aceptado.
    bool Aceptado = false;
    QString Detalle;
    Moneda Importe = 0; // the amount, or the percentage when EsPorcentaje
    int Cuota = 0;
    int Cuotas = 0;
    bool EsPorcentaje = false;

    // Sets the dialog up for a number of ticked accounts.
    void Preparar(int CantidadCuentas);

    // A text the amount box accepts: not blank, and a number once its separators are taken out.
    static bool EsNumeroValido(const QString& texto);
    // An amount as clerks type it: "$" and blanks ignored, "." or "," as the decimal mark (the
    // last of the two when both appear), repeated "." as thousands separators; 0 when nothing
    // can be read.
    static Moneda LeerImporte(const QString& texto);

    QLabel* lblInfo = nullptr;
    QRadioButton* optFijo = nullptr;
    QRadioButton* optPorcentaje = nullptr;
    QLineEdit* txtDetalle = nullptr;
    QLabel* lblImporte = nullptr;
    QLineEdit* txtImporte = nullptr;
    QLineEdit* txtCuota = nullptr;
    QLineEdit* txtCuotas = nullptr;
    QPushButton* cmdAgregar = nullptr;
    QPushButton* cmdCancelar = nullptr;

    void cmdAgregar_Click();
    // "&Cancelar", Escape and the window's close.
    void reject() override;

private:
    void optTipo_Click();
    bool rechazar(const QString& mensaje, QLineEdit* caja);
};

} // namespace tv
