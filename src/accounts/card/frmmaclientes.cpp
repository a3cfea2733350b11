#include "accounts/card/frmmaclientes.h"
#include "data/session.h"
#include "startup/verificaconexion.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>

namespace tv {

namespace {
QPointer<FrmMaClientes>& instancia() {
    static QPointer<FrmMaClientes> w;
    return w;
}
const char* const kDataField = "DataField";
} // namespace

FrmMaClientes::FrmMaClientes(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmMaClientes"));
    resize(760, 520);
}

QString FrmMaClientes::dataField(const QLineEdit* caja) {
    return caja ? caja->property(kDataField).toString() : QString();
}

const QList<QLineEdit*>& FrmMaClientes::txtFields() {
    if (!m_cargada) Form_Load();
    return m_txtFields;
}

void FrmMaClientes::Form_Load() {
    m_cargada = true;
    auto* central = new QWidget(this);
    auto* form = new QFormLayout(central);
    const struct { const char* campo; const char* etiqueta; int largo; } campos[] = {
        {"CODIGO", "Código", 20}, {"RAZON_SOCIAL", "Razón Social", 100}};
    for (const auto& c : campos) {
        auto* t = new QLineEdit(central);
        t->setObjectName(QStringLiteral("txtFields_%1").arg(m_txtFields.size()));
        t->setProperty(kDataField, QString::fromLatin1(c.campo));
        t->setMaxLength(c.largo);
        form->addRow(QString::fromUtf8(c.etiqueta), t);
        m_txtFields << t;
    }
    setCentralWidget(central);
    setWindowTitle(pClientes ? QStringLiteral("Actualización de Clientes") : QStringLiteral("Actualización de Proveedores"));
    // Opened on its own, the card establishes the session itself.
    if (!DesdePlanilla) VerificaConexion();
    // Only the ledger title of the card's own mode stays.
    Session& s = session();
    if (pClientes) s.gTituloProveedores.clear();
    else s.gTituloClientes.clear();
}

QString FrmMaClientes::vista() const {
    return pClientes ? QStringLiteral("VT_CLIENTES") : QStringLiteral("VT_PROVEEDORES");
}

void FrmMaClientes::CampoValida(QLineEdit* caja) {
    if (!caja || dataField(caja).compare(QLatin1String("CODIGO"), Qt::CaseInsensitive) != 0) return;
    DB_Dll& db = *session().gDB;
    const Util& u = *session().gUtil;
    db::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM ") + vista() + QStringLiteral(" with(nolock) WHERE CODIGO = ") +
                          db.SQLValue(caja->text()),
                      rs, nullptr, 0, 1, -1, true);
    m_nueva = !(rs.isOpen() && !rs.eof());
    for (QLineEdit* t : std::as_const(m_txtFields)) {
        if (t == caja) continue;
        t->setText(m_nueva ? QString() : u.textOf(rs.value(dataField(t))));
    }
    db.CierraRecordset(rs);
}

void FrmMaClientes::UltimoClienteProveedor(const QString& Titulo, QString& resultado) {
    DB_Dll& db = *session().gDB;
    const Util& u = *session().gUtil;
    const QString prefijo = Titulo.trimmed();
    db::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT MAX(CODIGO) AS ULTIMO FROM ") + vista() +
                          QStringLiteral(" with(nolock) WHERE CODIGO LIKE ") + db.SQLValue(prefijo + QLatin1Char('%')),
                      rs, nullptr, 0, 1, -1, true);
    const QString ultimo = rs.isOpen() && !rs.eof() ? u.textOf(rs.value(0)).trimmed() : QString();
    db.CierraRecordset(rs);
    const QString cola = ultimo.mid(prefijo.size());
    const qint64 siguiente = qint64(val(cola)) + 1;
    resultado = prefijo + u.zeroFill(QString::number(siguiente), qMax(1, int(cola.size())));
}

void FrmMaClientes::closeEvent(QCloseEvent* e) {
    QMainWindow::closeEvent(e);
    if (e->isAccepted() && !DesdePlanilla) QCoreApplication::exit(0);
}

FrmMaClientes& frmMaClientes() {
    if (!instancia()) instancia() = new FrmMaClientes;
    return *instancia();
}

bool frmMaClientesCreada() { return !instancia().isNull(); }

void descargarFrmMaClientes() {
    delete instancia().data();
    instancia().clear();
}

} // namespace tv
