#pragma once
// A small FTP window: connect to a server, browse its folders, move files up and down, rename and
// delete them, make and remove folders. The last server, user and password are kept in the user's
// settings (the password enciphered).
#include "mail/cftp.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tv {

class frmMainFTPVentana : public QDialog {
public:
    frmMainFTPVentana();
    ~frmMainFTPVentana() override;

    cFTP mFTP;
    QLineEdit *txtServer, *txtUser, *txtPassword, *TxtProxy, *TxtProxyPass, *TxtDir;
    QRadioButton *optBin, *optAscii, *optActive, *optPassive;
    QPushButton *cmdConnect, *cmdDisconnect, *cmdDownload, *cmdDelete, *cmdRefresh, *cmdUpload, *cmdRename, *cmdCreateDir;
    QTreeWidget* lv;
    QProgressBar* pb;

    void cmdConnect_Click();
    void cmdDisconnect_Click();
    void RefrescarLista();
    void TxtDir_Enter();
    void lv_DblClick();
    void cmdDownload_Click();
    void cmdUpload_Click();
    void cmdRename_Click();
    void cmdDelete_Click();
    void cmdCreateDir_Click();

    // Where the window keeps its values (application "ZORADArozuzo", section "Settings").
    static QString claveGuardada(const QString& valor);

private:
    // The selected entry's name, or empty for none or "..".
    QString seleccion(bool* esCarpeta) const;
    // Commands are disabled while a transfer runs.
    void ocupado(bool si);
    // Runs one transfer and tells how long it took, or why it failed.
    void transferir(const std::function<bool()>& paso, const QString& antes, const QString& despues);
};

// The one window, made when it is not there.
frmMainFTPVentana& frmMainFTP();
bool frmMainFTPCargado();
void descargarFrmMainFTP();

} // namespace tv
