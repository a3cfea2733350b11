#include "accounts/list/frmprincipalclinew.h"
#include "data/session.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QStatusBar>

namespace tv {

namespace {
QPointer<FrmPrincipalCliNew>& instancia() {
    static QPointer<FrmPrincipalCliNew> w;
    return w;
}
} // namespace

FrmPrincipalCliNew::FrmPrincipalCliNew(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmPrincipalCliNew"));
    resize(1000, 650);
    m_aviso = new QLabel(this);
    m_aviso->setAlignment(Qt::AlignCenter);
    setCentralWidget(m_aviso);
    Form_Load();
}

void FrmPrincipalCliNew::Form_Load() {
    const QVariant& modo = session().gModoClientes;
    m_clientes = modo.isValid() && modo.toBool();
    const DB_Dll& db = *session().gDB;
    statusBar()->showMessage(db.gDBName + QStringLiteral("  |  ") + session().gUsuarioLogeado);
}

void FrmPrincipalCliNew::closeEvent(QCloseEvent* e) {
    QMainWindow::closeEvent(e);
    if (e->isAccepted()) QCoreApplication::exit(0);
}

FrmPrincipalCliNew& frmPrincipalCliNew() {
    if (!instancia()) instancia() = new FrmPrincipalCliNew;
    return *instancia();
}

bool frmPrincipalCliNewCargada() { return !instancia().isNull(); }

void descargarFrmPrincipalCliNew() {
    delete instancia().data();
    instancia().clear();
}

} // namespace tv
