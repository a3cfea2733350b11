#pragma once
// The window shown while the data-access object tries to reopen a lost connection: the progress
// of the current cycle of attempts, "Reintentar" (start a new cycle at once, offered during the
// last attempt of a cycle) and "Cerrar Sistema" (give up: the program ends).
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tv {

class FrmReconectar : public QDialog {
    Q_OBJECT
public:
    explicit FrmReconectar(QWidget* parent = nullptr);

    bool Cancelar = false;   // the operator gave up
    bool Reintentar = false; // the operator asked for a new cycle at once

    QLabel* lblMensaje = nullptr;
    QProgressBar* prgIntentos = nullptr;
    QPushButton* CmdReintentar = nullptr;
    QPushButton* cmdCancelar = nullptr;

    static QString caption();
    // Makes the data-access object show this window while it reopens a lost connection.
    static void instalarEnDB_Dll();

signals:
    void answered(); // a button was pressed

public slots:
    void reject() override; // Esc does not close it: only its buttons answer
};

} // namespace tv
