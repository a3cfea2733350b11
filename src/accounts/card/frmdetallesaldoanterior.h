#pragma once
// FrmDetalleSaldoAnterior: the vouchers of a customer or supplier still unpaid and the credits
// still unapplied, each list with its total, and the balance of the two. A right click on a
// voucher offers its reprint on screen. Modal; the caller sets pCuenta and pEsProveedores and
// shows it, and every opening is a new window. It only reads.
#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;

namespace tv {

class ListaReporte;

class FrmDetalleSaldoAnterior : public QDialog {
    Q_OBJECT
public:
    explicit FrmDetalleSaldoAnterior(QWidget* parent = nullptr);

    QString pCuenta;             // the account, as typed on the card
    bool pEsProveedores = false; // true: the suppliers' vouchers

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QGroupBox* Frame1 = nullptr;
    ListaReporte* LvwPendientes = nullptr;
    QGroupBox* Frame2 = nullptr;
    ListaReporte* LvwCreditos = nullptr;
    QLabel* LblPendientes = nullptr;
    QLabel* lblCreditosPendientes = nullptr;
    QLabel* LblSaldo = nullptr;
    QPushButton* CmdAceptar = nullptr;

    // The pending vouchers' total, ten-thousandths.
    qint64 TotalPendientes = 0;

    // Loads the window and shows it modally.
    void mostrar();
    void Form_Load();
    void Form_Unload();
    void cmdAceptar_Click();
    void CargaLvwPendientes(const QString& Cuenta);
    void CargaLvwCreditos(const QString& Cuenta);
    // Button 2 (right) on a list with a selected row offers the reprint of its voucher.
    void LvwPendientes_MouseDown(int Button, int Shift, float x, float y);
    void LvwCreditos_MouseDown(int Button, int Shift, float x, float y);
    // The lists are read-only.
    void LvwPendientes_BeforeLabelEdit(int& Cancel) { Cancel = 1; }
    void LvwCreditos_BeforeLabelEdit(int& Cancel) { Cancel = 1; }

private:
    void reimprimir(ListaReporte* lista, int Button);
};

} // namespace tv
