#pragma once
// The account card: one customer or supplier, its fields in text boxes bound to the columns of the
// account by their data-field names. pClientes and DesdePlanilla are set before the card is first
// touched; touching its boxes loads it. A card opened stand-alone (not from the list) establishes
// the session again on loading, and closing it ends the program.
#include <QList>
#include <QMainWindow>
#include <QString>

class QLineEdit;

namespace tv {

class FrmMaClientes : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmMaClientes(QWidget* parent = nullptr);

    bool pClientes = false;      // true customers, false suppliers
    bool DesdePlanilla = false;  // opened from the account list

    // The boxes, each bound to a column by its data-field name (property "DataField"). The first
    // touch loads the card.
    const QList<QLineEdit*>& txtFields();
    static QString dataField(const QLineEdit* caja);

    // Validates the field of a box by its data field; for "CODIGO" loads the account with that code
    // or prepares the card for a new account with it.
    void CampoValida(QLineEdit* caja);
    // The next free code under the prefix: the greatest CODIGO that begins with it, its numeric tail
    // plus one, zero-filled to the tail's width.
    void UltimoClienteProveedor(const QString& Titulo, QString& resultado);

    bool cargada() const { return m_cargada; }
    bool cuentaNueva() const { return m_nueva; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Form_Load();
    QString vista() const;
    QList<QLineEdit*> m_txtFields;
    bool m_cargada = false;
    bool m_nueva = true;
};

// The program's one card window, created on first use (not yet loaded).
FrmMaClientes& frmMaClientes();
bool frmMaClientesCreada();
void descargarFrmMaClientes();

} // namespace tv
