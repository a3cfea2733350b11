#pragma once
// FrmConsultaChequesEnCartera: the cheques in portfolio a customer handed over (date, bank,
// number, due date, amount), overdue ones with their date in red. Modal; the caller sets pCuenta
// and shows it, and every opening is a new window. It only reads.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace tv {

class ListaReporte;

class FrmConsultaChequesEnCartera : public QDialog {
    Q_OBJECT
public:
    explicit FrmConsultaChequesEnCartera(QWidget* parent = nullptr);

    QString pCuenta; // the account whose cheques are listed, as typed on the card

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    ListaReporte* ListView1 = nullptr;
    QPushButton* CmdCerrar = nullptr;

    // Loads the window and shows it modally.
    void mostrar();
    void Form_Load();
    void Form_Unload();
    void CargarChequesEnCartera();
    void Encolumnar();
    void CmdCerrar_Click();
    // The list is read-only: every edit is refused before it starts and after it ends.
    void ListView1_BeforeLabelEdit(int& Cancel) { Cancel = 1; }
    void ListView1_AfterLabelEdit(int& Cancel, QString& NewString);
};

} // namespace tv
