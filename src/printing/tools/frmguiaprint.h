#pragma once
// FrmGuiaPrint, "Impresion de Guia para transporte": prints an account's transport guide (the
// report "GuiaTransporte", or "GuiaTransporteP" in suppliers mode) with its main or its
// correspondence address, to the screen or the printer chosen on the report toolbar.
//
// The address comes, when the window loads, from the open account card (when its street is not
// empty) or from the current row of the account list; the clerk may correct it before printing.
// The window stays open after each print and any other toolbar command closes it.
//
// Destination only (the list's bulk guides): SoloDestino() hides both address frames; the
// printer or screen command then only records the choice and hides the window, and the caller
// reads Impresora and Pantalla.
#include <QDialog>
#include <QHash>
#include <QString>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tv {

class TBarRep;

class FrmGuiaPrint : public QDialog {
    Q_OBJECT
public:
    explicit FrmGuiaPrint(QWidget* parent = nullptr);
    ~FrmGuiaPrint() override;

    // The choice of the current showing: both False each time the window is shown.
    bool Impresora = false;
    bool Pantalla = false;

    TBarRep* TBarRep1 = nullptr;
    QRadioButton* OptDatos(int i) const { return m_optDatos[i]; }
    QGroupBox* Frame4 = nullptr;
    QGroupBox* Frame9 = nullptr;
    // The account code, or several separated by commas.
    QLabel* lblCodigo = nullptr;
    QLineEdit* txtFields(int i) const { return m_txtFields[i]; }
    // 0 and 1 beside the main province and country, 23 and 24 beside the correspondence ones.
    QLabel* lblDetalle(int i) const;

    // The address frames hidden, the second option beside the first, the window shrunk to them.
    void SoloDestino();

    // The guide of the code or codes in lblCodigo, with the chosen address, to the chosen destination.
    void Imprimir();
    // An empty box is reported (the focus moves on all the same); a province or country box
    // refreshes the description beside it.
    void CampoValida(QLineEdit* texto);

    // The toolbar's command (also what a host key passed to the toolbar gives).
    void TBarRep1_click(QString& BTag);

    // The selection formula of a code list ("C1,C2") and the four address formulas of the option
    // chosen (four empty texts when neither is).
    static QString FormulaSeleccion(const QString& codigos);
    QStringList FormulasDomicilio() const;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Form_Load();
    bool CopiarDeFicha();
    void CopiarDeLista();
    // The description of the code in the box beside the label kDetalles[k], read from its table.
    void MostrarDescripcion(int k);
    QString texto(int i) const;

    QRadioButton* m_optDatos[2] = {nullptr, nullptr};
    QHBoxLayout* m_opciones = nullptr;
    QHBoxLayout* m_segundaOpcion = nullptr;
    QHash<QString, QString> m_descripciones;
    QLineEdit* m_txtFields[20] = {};
    QLabel* m_lblDetalle[4] = {};
};

} // namespace tv
