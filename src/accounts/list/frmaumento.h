#pragma once
// The question of the automatic-invoicing raise: which accounts (all with active automatic
// invoicing, or the ticked ones), a percentage or a fixed amount, and whether the total with VAT
// must come out whole. The list keeps one for the whole session and only hides it, so the clerk
// finds the last values again.
#include "accounts/list/facturacionaut.h"
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tv {

class FrmAumento : public QDialog {
    Q_OBJECT
public:
    explicit FrmAumento(QWidget* parent = nullptr);

    // Results: a percentage (true) or a fixed amount, and its value; 0 means cancelled.
    bool Porcentaje = false;
    Moneda valor = 0;

    QGroupBox* Frame1 = nullptr;
    QRadioButton* opttipo[2] = {}; // 0 all accounts with active automatic invoicing, 1 the ticked ones
    QLabel* Label1 = nullptr;
    QRadioButton* Option1[2] = {}; // 0 a percentage, 1 a fixed amount
    QLabel* lblUtilidad = nullptr;
    QLineEdit* TxtUtilidad = nullptr;
    QLabel* lblAumento = nullptr;
    QLineEdit* txtAumento = nullptr;
    QCheckBox* ChkTotalSinDecimales = nullptr;
    QPushButton* cmdAceptar = nullptr;
    QPushButton* cmdSalir = nullptr;

    void cmdAceptar_Click();
    // "&Salir", Escape and the window's close: cancelled.
    void reject() override;

private:
    void Option1_Click();
};

} // namespace tv
