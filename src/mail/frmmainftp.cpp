/*
 * Runs an FTP session from a dialog: mFTP holds the connection and the last folder listing, and
 * the tree mirrors that listing row by row. Buttons and double clicks act on the selected row,
 * whose name is looked up again in mFTP, and RefrescarLista then asks the server anew and rebuilds
 * the rows. Uploads and downloads pass through transferir, which locks the commands, shows the bar
 * and times the step. frmMainFTP hands out one window through a guarded pointer; closing destroys
 * it, and the next request builds another from the stored settings.
 */
#include "mail/frmmainftp.h"

#include "data/session.h"
#include "platform/dialogoarchivos.h"
#include "platform/msgbox.h"
#include "platform/util.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tv {

namespace {

// Passed to encipher and decipher alike, so the password cmdConnect_Click stores and the one
// claveGuardada reads belong to the same field.
const QString campoClave = QStringLiteral("ZORADArozuzo/Settings/Password");

// QSettings can be neither copied nor moved; returning the unnamed object builds it directly in
// the caller's variable, so it must not be turned into a named local first.
QSettings ajustes() { return QSettings(QStringLiteral("cliepro"), QStringLiteral("ZORADArozuzo")); }

// The QPointer goes back to null by itself when the dialog is deleted, which is how the functions
// at the end of the file know that a closed window is gone.
QPointer<frmMainFTPVentana>& instancia() {
    static QPointer<frmMainFTPVentana> p;
    return p;
}

// Milliseconds as seconds with two decimals in the user's number format: 1534 becomes 1.53, or
// 1,53 where the comma is the decimal sign.
QString segundos(qint64 ms) { return QLocale().toString(double(ms) / 1000.0, 'f', 2); }

} // namespace

// A value that is not enciphered comes back unchanged, so a password stored in plain form still
// loads; one that cannot be deciphered leaves the box empty.
QString frmMainFTPVentana::claveGuardada(const QString& valor) {
    if (!Util::isEnciphered(valor)) return valor;
    const QString clara = session().gUtil->decipher(valor, campoClave);
    return clara.isNull() ? QString() : clara;
}

// Must be created with new, because closing the window deletes the object. The connections are
// made last, after the boxes and options have their starting values.
frmMainFTPVentana::frmMainFTPVentana() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("No Conectado."));
    auto* raiz = new QVBoxLayout(this);

    auto* marco = new QGroupBox(QStringLiteral("Propiedades de Conexion"), this);
    auto* g = new QGridLayout(marco);
    txtServer = new QLineEdit(marco);
    txtUser = new QLineEdit(marco);
    txtPassword = new QLineEdit(marco);
    txtPassword->setEchoMode(QLineEdit::Password);
    TxtProxy = new QLineEdit(marco);
    TxtProxy->setEchoMode(QLineEdit::Password);
    TxtProxyPass = new QLineEdit(marco);
    TxtProxyPass->setEchoMode(QLineEdit::Password);
    g->addWidget(new QLabel(QStringLiteral("Server:"), marco), 0, 0);
    g->addWidget(txtServer, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Usuario:"), marco), 0, 2);
    g->addWidget(txtUser, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Password:"), marco), 1, 2);
    g->addWidget(txtPassword, 1, 3);

    // Radio buttons exclude each other within one parent, so each pair needs its own group box; in
    // a shared one, choosing ASCII would clear the passive option.
    auto* Frame2 = new QGroupBox(QStringLiteral("Modo de Transferecia de archivos"), marco);
    auto* v2 = new QVBoxLayout(Frame2);
    optBin = new QRadioButton(QStringLiteral("Transferencia de archivos binarios"), Frame2);
    optAscii = new QRadioButton(QStringLiteral("Transferencia de archivos ASCII"), Frame2);
    v2->addWidget(optBin);
    v2->addWidget(optAscii);
    auto* Frame3 = new QGroupBox(QStringLiteral("Modo de conexion"), marco);
    auto* v3 = new QVBoxLayout(Frame3);
    optActive = new QRadioButton(QStringLiteral("Conexion Activa"), Frame3);
    optPassive = new QRadioButton(QStringLiteral("Conexion Pasiva"), Frame3);
    v3->addWidget(optActive);
    v3->addWidget(optPassive);
    g->addWidget(Frame2, 1, 0, 2, 2);
    g->addWidget(Frame3, 3, 0, 2, 2);
    g->addWidget(new QLabel(QStringLiteral("Proxy:"), marco), 3, 2);
    g->addWidget(TxtProxy, 3, 3);
    g->addWidget(new QLabel(QStringLiteral("Password:"), marco), 4, 2);
    g->addWidget(TxtProxyPass, 4, 3);
    cmdConnect = new QPushButton(QStringLiteral("&Conectar"), marco);
    cmdDisconnect = new QPushButton(QStringLiteral("&Desconectar"), marco);
    g->addWidget(cmdConnect, 1, 4);
    g->addWidget(cmdDisconnect, 2, 4);
    raiz->addWidget(marco);

    TxtDir = new QLineEdit(this);
    raiz->addWidget(TxtDir);
    lv = new QTreeWidget(this);
    lv->setRootIsDecorated(false);
    // RefrescarLista fills these columns by number, and the text of column 0 is also the key
    // seleccion uses to find the entry.
    lv->setHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Last Accessed"), QStringLiteral("Attributes")});
    lv->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    raiz->addWidget(lv, 1);

    auto* botones = new QGridLayout;
    cmdDownload = new QPushButton(QStringLiteral("Bajar Archivo del Servidor"), this);
    cmdDelete = new QPushButton(QStringLiteral("Eliminar Item"), this);
    cmdRefresh = new QPushButton(QStringLiteral("Refrescar Lista"), this);
    cmdUpload = new QPushButton(QStringLiteral("Subir Archivo al Server"), this);
    cmdRename = new QPushButton(QStringLiteral("Renombrar Archivo"), this);
    cmdCreateDir = new QPushButton(QStringLiteral("Crear un Directorio"), this);
    botones->addWidget(cmdDownload, 0, 0);
    botones->addWidget(cmdDelete, 0, 1);
    botones->addWidget(cmdRefresh, 0, 3);
    botones->addWidget(cmdUpload, 1, 0);
    botones->addWidget(cmdRename, 1, 1);
    botones->addWidget(cmdCreateDir, 1, 3);
    // Column 2 holds no button; it takes the spare width and pushes the third pair to the right
    // edge.
    botones->setColumnStretch(2, 1);
    raiz->addLayout(botones);
    pb = new QProgressBar(this);
    pb->setVisible(false);
    raiz->addWidget(pb);
    resize(640, 520);

    // Load: the stored values, passive binary transfers, and the options showing the mode in force.
    QSettings s = ajustes();
    s.beginGroup(QStringLiteral("Settings"));
    txtServer->setText(s.value(QStringLiteral("Server")).toString());
    txtUser->setText(s.value(QStringLiteral("User")).toString());
    txtPassword->setText(claveGuardada(s.value(QStringLiteral("Password")).toString()));
    // The modes are set on mFTP directly because setChecked does not emit clicked, the signal the
    // options are connected to. Checking the buttons alone would change nothing in mFTP.
    mFTP.SetModePassive();
    mFTP.SetTransferBinary();
    optPassive->setChecked(true);
    optBin->setChecked(true);

    connect(cmdConnect, &QPushButton::clicked, this, [this] { cmdConnect_Click(); });
    connect(cmdDisconnect, &QPushButton::clicked, this, [this] { cmdDisconnect_Click(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { RefrescarLista(); });
    connect(TxtDir, &QLineEdit::returnPressed, this, [this] { TxtDir_Enter(); });
    connect(lv, &QTreeWidget::itemDoubleClicked, this, [this] { lv_DblClick(); });
    connect(cmdDownload, &QPushButton::clicked, this, [this] { cmdDownload_Click(); });
    connect(cmdUpload, &QPushButton::clicked, this, [this] { cmdUpload_Click(); });
    connect(cmdRename, &QPushButton::clicked, this, [this] { cmdRename_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdCreateDir, &QPushButton::clicked, this, [this] { cmdCreateDir_Click(); });
    connect(optActive, &QRadioButton::clicked, this, [this] { mFTP.SetModeActive(); });
    connect(optPassive, &QRadioButton::clicked, this, [this] { mFTP.SetModePassive(); });
    connect(optAscii, &QRadioButton::clicked, this, [this] { mFTP.SetTransferASCII(); });
    connect(optBin, &QRadioButton::clicked, this, [this] { mFTP.SetTransferBinary(); });
    connect(&mFTP, &cFTP::FileTransferProgress, this, [this](qint64 actual, qint64 total) {
        // The bar counts in thousandths (sizes past 2 GiB); an empty file leaves it where it is.
        pb->setRange(0, 1000);
        // 512 of 2048 bytes gives 250. The last report, with actual equal to total, does not move
        // the bar; ocupado hides it when the transfer returns.
        if (total > 0 && actual < total) pb->setValue(int(actual * 1000 / total));
    });
}

// Closed here while mFTP and the child widgets still exist: members go after this body, and the
// children later still, in the base class.
frmMainFTPVentana::~frmMainFTPVentana() { mFTP.CloseConnection(); }

// The list and the folder box are locked together with the buttons, since a double click or Enter
// there would also send commands over the connection.
void frmMainFTPVentana::ocupado(bool si) {
    for (QWidget* w : std::initializer_list<QWidget*>{cmdConnect, cmdDisconnect, cmdDownload, cmdDelete, cmdRefresh, cmdUpload,
                                                      cmdRename, cmdCreateDir, lv, TxtDir})
        w->setEnabled(!si);
    pb->setVisible(si);
    if (si) pb->setValue(0);
}

// Runs paso to its end before returning, so callers may pass lambdas that capture their locals by
// reference. The message is antes, the seconds and despues joined, as in "Bajada completada en
// 1.53 Segundos."
void frmMainFTPVentana::transferir(const std::function<bool()>& paso, const QString& antes, const QString& despues) {
    // The commands wait while the file travels; the time is the monotonic clock's.
    ocupado(true);
    QElapsedTimer t;
    t.start();
    const bool ok = paso();
    const qint64 ms = t.elapsed();
    // Unlocked before the message box, so the bar is already gone while the result is read; the
    // time was taken earlier and does not include that wait.
    ocupado(false);
    if (ok) MsgBox(antes + segundos(ms) + despues);
    else MsgBox(mFTP.GetLastErrorMessage());
}

// The settings are written only after the connection has opened, so a failed attempt leaves the
// previously stored server, user and password in place.
void frmMainFTPVentana::cmdConnect_Click() {
    // Port 21 unless the server box says "host:port".
    QString servidor = txtServer->text().trimmed(), puerto = QStringLiteral("21");
    const int dos = int(servidor.lastIndexOf(QLatin1Char(':')));
    // "ftp.local:2121" has its colon at 9 and splits into "ftp.local" and "2121". Text with
    // several colons, such as an IPv6 address, is passed on whole with port 21, and so is text
    // whose one colon comes first.
    if (dos > 0 && servidor.count(QLatin1Char(':')) == 1) {
        puerto = servidor.mid(dos + 1);
        servidor = servidor.left(dos);
    }
    if (!mFTP.OpenConnection(servidor, txtUser->text(), txtPassword->text(), puerto)) {
        MsgBox(QStringLiteral("No se pudo conectar"), vbCritical, QStringLiteral("Aviso al Operador"));
        return;
    }
    // Each session starts at the root, and this must come before RefrescarLista, which lists
    // whatever folder is current.
    mFTP.SetFTPDirectory(QStringLiteral("/"));
    setWindowTitle(QStringLiteral("Conectado a ") + txtServer->text() + QStringLiteral(" como ") + txtUser->text() +
                   QStringLiteral(" a la hora: ") + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    RefrescarLista();
    QSettings s = ajustes();
    s.beginGroup(QStringLiteral("Settings"));
    // The box's text is kept, not servidor, so a port typed after the colon returns at the next
    // load.
    s.setValue(QStringLiteral("Server"), txtServer->text());
    s.setValue(QStringLiteral("User"), txtUser->text());
    const QString cifrada = session().gUtil->encipher(txtPassword->text(), campoClave);
    // A password that cannot be enciphered is not kept at all.
    s.setValue(QStringLiteral("Password"), cifrada.isNull() ? QString() : cifrada);
}

// The rows are cleared directly because RefrescarLista would put a ".." row back even with no
// connection.
void frmMainFTPVentana::cmdDisconnect_Click() {
    mFTP.CloseConnection();
    lv->clear();
    setWindowTitle(QStringLiteral("No Conectado"));
}

// Shows the folder as mFTP reports it, not as the user typed it. Without a connection the folder
// box is emptied and the list holds just the ".." row.
void frmMainFTPVentana::RefrescarLista() {
    TxtDir->setText(mFTP.conectado() ? mFTP.GetFTPDirectory().trimmed() : QString());
    // Has to precede the loop below, which reads the listing from mFTP.Directory().
    if (mFTP.conectado()) mFTP.GetDirectoryListing(QStringLiteral("*.*"));
    lv->clear();
    const QIcon carpeta = style()->standardIcon(QStyle::SP_DirIcon), archivo = style()->standardIcon(QStyle::SP_FileIcon);
    auto* arriba = new QTreeWidgetItem(lv, {QStringLiteral("..")});
    arriba->setIcon(0, carpeta);
    if (!mFTP.conectado()) return;
    for (const cDirItem& d : mFTP.Directory()) {
        auto* f = new QTreeWidgetItem(lv, {d.Filename});
        // Folders show the marker in place of a size and skip the date and attribute columns.
        if (d.Directory) {
            f->setIcon(0, carpeta);
            f->setText(1, QStringLiteral("< DIRECTORIO >"));
            continue;
        }
        f->setIcon(0, archivo);
        f->setText(1, QString::number(d.FileSize));
        f->setText(2, QLocale().toString(d.LastWriteTime, QLocale::ShortFormat));
        // Each attribute takes three characters, its letter or a dash, so positions stay fixed: a
        // read-only file with the archive flag reads " A  -  -  -  -  -  R  -  - ".
        const auto celda = [](bool si, const char* letra) {
            return si ? QStringLiteral(" %1 ").arg(QLatin1String(letra)) : QStringLiteral(" - ");
        };
        f->setText(3, celda(d.Archive, "A") + celda(d.Compressed, "C") + celda(d.Directory, "D") + celda(d.Hidden, "H") +
                          celda(d.Normal, "N") + celda(d.Offline, "O") + celda(d.ReadOnly, "R") + celda(d.System, "S") +
                          celda(d.Temporary, "T"));
    }
}

// A refused path leaves both the typed text and the current rows as they were, so it can be
// corrected.
void frmMainFTPVentana::TxtDir_Enter() {
    if (mFTP.SetFTPDirectory(TxtDir->text())) RefrescarLista();
}

QString frmMainFTPVentana::seleccion(bool* esCarpeta) const {
    *esCarpeta = false;
    QTreeWidgetItem* f = lv->currentItem();
    // An item can be current without being selected, and commands must not act on a row the user
    // does not see highlighted.
    if (!f || !f->isSelected() || f->text(0) == QLatin1String("..")) return QString();
    // The kind comes from the listing in mFTP, not from the row; a name not found there counts as
    // a file.
    const cDirItem* d = mFTP.Directory().Item(f->text(0));
    *esCarpeta = d && d->Directory;
    return f->text(0);
}

void frmMainFTPVentana::lv_DblClick() {
    QTreeWidgetItem* f = lv->currentItem();
    // Tested before calling seleccion, which answers empty for ".." and would make the row do
    // nothing.
    if (f && f->text(0) == QLatin1String("..")) {
        mFTP.SetFTPDirectory(QStringLiteral(".."));
    } else if (f) {
        bool carpeta = false;
        const QString nombre = seleccion(&carpeta);
        if (carpeta) mFTP.SetFTPDirectory(nombre);
        else if (!nombre.isEmpty()) {
            // The download refreshes the list itself, hence the return; the other paths fall
            // through to the refresh below.
            cmdDownload_Click();
            return;
        }
    }
    RefrescarLista();
}

// Acts on files only; a folder or no selection ends it silently. The file is read from the
// server's current folder under the row's name.
void frmMainFTPVentana::cmdDownload_Click() {
    bool carpeta = false;
    const QString remoto = seleccion(&carpeta);
    if (remoto.isEmpty() || carpeta) return;
    const QString local =
        GuardarArchivo(QStringLiteral("Bajar Archivo del Servidor"), QStringLiteral("Todos|*.*")).archivo().trimmed();
    // An empty path, as after a cancelled dialog, skips the transfer, though the list is still
    // refreshed.
    if (!local.isEmpty())
        transferir([&] { return mFTP.FTPDownloadFile(local, remoto); }, QStringLiteral("Bajada completada en "),
                   QStringLiteral(" Segundos."));
    RefrescarLista();
}

void frmMainFTPVentana::cmdUpload_Click() {
    const QString completo = AbrirArchivo(QStringLiteral("Subir Archivo al Server"), QStringLiteral("Todos|*.*")).archivo();
    // Only the last part of the path becomes the remote name: "/tmp/lista.txt" is sent as
    // "lista.txt" into the server's current folder.
    const QString remoto = QFileInfo(completo).fileName().trimmed();
    if (!remoto.isEmpty())
        transferir([&] { return mFTP.FTPUploadFile(completo, remoto); }, QStringLiteral("Subida de archivos completa en "),
                   QStringLiteral(" segundos."));
    RefrescarLista();
}

// Files only, like the download. After a failure the rows are not reloaded, and the server's
// reason is shown.
void frmMainFTPVentana::cmdRename_Click() {
    bool carpeta = false;
    const QString nombre = seleccion(&carpeta);
    if (nombre.isEmpty() || carpeta) return;
    const QString nuevo = InputBox(QStringLiteral("Por favor ingrese un nuevo nombre para este archivo:")).trimmed();
    if (nuevo.isEmpty()) return;
    if (mFTP.RenameFTPFile(nombre, nuevo)) {
        MsgBox(QStringLiteral("Se ha renombrado al archivo correctamente"));
        RefrescarLista();
    } else {
        MsgBox(mFTP.GetLastErrorMessage());
    }
}

// Unlike rename and download, this accepts folders too. Any answer other than yes ends it before a
// command is sent.
void frmMainFTPVentana::cmdDelete_Click() {
    bool carpeta = false;
    const QString nombre = seleccion(&carpeta);
    if (nombre.isEmpty()) return;
    if (MsgBox(QStringLiteral("Esta usted seguro que desea eliminar") + nombre + QStringLiteral("?"), vbQuestion | vbYesNo,
               QStringLiteral("Delete?")) != vbYes)
        return;
    // Files and folders are removed by different calls, so the kind found by seleccion decides
    // which one runs.
    const bool ok = carpeta ? mFTP.RemoveFTPDirectory(nombre) : mFTP.DeleteFTPFile(nombre);
    if (!ok) {
        MsgBox(mFTP.GetLastErrorMessage());
        return;
    }
    // The + operators bind tighter than the conditional, so each branch is a complete sentence.
    MsgBox(carpeta ? QStringLiteral("El directorio ") + nombre + QStringLiteral(" fue eliminado correctamente")
                   : QStringLiteral("El Archivo ") + nombre + QStringLiteral(" fue eliminado correctamente."),
           vbInformation);
    RefrescarLista();
}

void frmMainFTPVentana::cmdCreateDir_Click() {
    const QString nombre = InputBox(QStringLiteral("Por Favor ingrese el nombre para el directorio:")).trimmed();
    if (nombre.isEmpty()) return;
    if (mFTP.CreateFTPDirectory(nombre)) {
        MsgBox(QStringLiteral("El Directorio ") + nombre + QStringLiteral(" fue creado correctamente"), vbInformation);
        RefrescarLista();
    } else {
        MsgBox(mFTP.GetLastErrorMessage());
    }
}

// The reference is good only until the window closes, since closing deletes it; callers should ask
// again and not keep it.
frmMainFTPVentana& frmMainFTP() {
    if (!instancia()) instancia() = new frmMainFTPVentana;
    return *instancia();
}

bool frmMainFTPCargado() { return !instancia().isNull(); }

// Deletes at once, without a close event; the pointer clears itself, so a second call does
// nothing.
void descargarFrmMainFTP() {
    if (instancia()) delete instancia().data();
}

} // namespace tv
