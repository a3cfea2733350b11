#pragma once
// The account list: the program's main window. Its caption is set before it is shown; its loading
// reads the session's mode (customers or suppliers); closing it ends the program.
#include <QMainWindow>

class QLabel;

namespace tv {

class FrmPrincipalCliNew : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmPrincipalCliNew(QWidget* parent = nullptr);
    // The mode read on loading: true customers, false suppliers.
    bool modoClientes() const { return m_clientes; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Form_Load();
    bool m_clientes = false;
    QLabel* m_aviso = nullptr;
};

// The program's one list window, created (and loaded) on first use.
FrmPrincipalCliNew& frmPrincipalCliNew();
bool frmPrincipalCliNewCargada();
// Closes and drops the window (the next use loads a fresh one).
void descargarFrmPrincipalCliNew();

} // namespace tv
