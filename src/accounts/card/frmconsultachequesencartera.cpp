#include "accounts/card/frmconsultachequesencartera.h"
#include "controls/listareporte.h"
#include "accounts/card/saldos_lectura_p.h"
#include "data/session.h"
#include "platform/variant.h"
#include "ui/theme/aplicarestilo.h"
#include <QApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tv {

namespace {

// An amount as the database gives it: no thousands separators, no fixed decimals ("1500.5").
QString ImporteLlano(const QVariant& v) {
    if (!hasValue(v)) return {};
    QString t = QString::number(dobleDe(DiezMilesimos(v)), 'f', 4);
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t;
}

} // namespace

FrmConsultaChequesEnCartera::FrmConsultaChequesEnCartera(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmConsultaChequesEnCartera"));
    setWindowTitle(QStringLiteral("Consulta de Cheques en Cartera"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* v = new QVBoxLayout(this);
    auto* titulo = new QHBoxLayout;
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    titulo->addWidget(Image1);
    Label1 = new QLabel(QStringLiteral("Cheques en Cartera de la Cuenta"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    f.setPointSizeF(12);
    f.setBold(true);
    Label1->setFont(f);
    titulo->addWidget(Label1, 1);
    v->addLayout(titulo);
    ListView1 = new ListaReporte(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    v->addWidget(ListView1, 1);
    CmdCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    CmdCerrar->setObjectName(QStringLiteral("CmdCerrar"));
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(CmdCerrar);
    pie->addStretch(1);
    v->addLayout(pie);
    connect(CmdCerrar, &QPushButton::clicked, this, [this] { CmdCerrar_Click(); });
    connect(this, &QDialog::finished, this, [this] { Form_Unload(); });
    resize(8385 / 15, 3795 / 15);
}

void FrmConsultaChequesEnCartera::mostrar() {
    Form_Load();
    exec();
}

void FrmConsultaChequesEnCartera::Form_Load() {
    session().gUtil->setUpWindow(this, false);
    CargarChequesEnCartera();
    AplicarEstilo(*this, true, -1);
}

// Nothing outlives the window: the caller makes a new one for every opening.
void FrmConsultaChequesEnCartera::Form_Unload() {}

void FrmConsultaChequesEnCartera::CmdCerrar_Click() { accept(); }

void FrmConsultaChequesEnCartera::ListView1_AfterLabelEdit(int& Cancel, QString& NewString) {
    Cancel = 1;
    NewString.clear();
}

void FrmConsultaChequesEnCartera::Encolumnar() {
    const QStringList titulos{QStringLiteral("Fecha"), QStringLiteral("Banco"), QStringLiteral("Numero"),
                              QStringLiteral("Vencimiento"), QStringLiteral("Importe")};
    const int letras[] = {12, 20, 20, 12, 12};
    ListView1->modelo().setColumnas(titulos);
    int total = 0;
    for (int c = 0; c < titulos.size(); ++c) {
        const int ancho = fontMetrics().horizontalAdvance(QString(letras[c], QLatin1Char('X')));
        ListView1->setColumnWidth(c, ancho);
        total += ancho;
    }
    // The window as wide as its columns: every one in sight without scrolling.
    ListView1->setMinimumWidth(total + 2 * ListView1->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void FrmConsultaChequesEnCartera::CargarChequesEnCartera() {
    const QString rutina = QStringLiteral("CargarChequesEnCartera");
    Encolumnar();
    std::unique_ptr<db::Recordset> rs;
    if (LeerConValores(
            QStringLiteral("SELECT FECHA, VENCIMIENTO, IDBANCO, NROCOMPROBANTEBANCARIO, IMPORTE FROM V_CHEQUESENCARTERA "
                           "WITH(NOLOCK) WHERE CUENTAORIGEN = ? ORDER BY FECHA, ID"),
            {pCuenta}, rutina, rs) != Lectura::Leida)
        return;
    struct Cheque {
        QVariant fecha, vencimiento;
        QString banco, numero, importe;
    };
    QList<Cheque> cheques;
    for (; !rs->eof(); rs->moveNext())
        cheques.append({rs->value(0), rs->value(1), TextoCampo(rs->value(2)).trimmed(), TextoCampo(rs->value(3)).trimmed(),
                        ImporteLlano(rs->value(4))});
    if (cheques.isEmpty()) return;
    // The banks' names in one read (a short table), by code as a bank is looked up: both sides
    // trimmed, letter case ignored.
    QHash<QString, QString> bancos;
    if (LeerConValores(QStringLiteral("SELECT IDBANCO, DESCRIPCION FROM V_TA_Bancos WITH(NOLOCK)"), {}, rutina, rs) ==
        Lectura::Leida)
        for (; !rs->eof(); rs->moveNext())
            bancos.insert(TextoCampo(rs->value(0)).trimmed().toUpper(), TextoCampo(rs->value(1)).trimmed());
    const QDate hoy = QDate::currentDate();
    QVector<ModeloLista::Fila> filas;
    for (const Cheque& c : cheques) {
        ModeloLista::Fila f;
        // A cheque without a bank still shows: its code, the separator and no name.
        f.textos = QStringList{TextoFecha(c.fecha), c.banco + QStringLiteral(" - ") + bancos.value(c.banco.toUpper()), c.numero,
                               TextoFecha(c.vencimiento), c.importe};
        const QDate vence = c.vencimiento.toDate();
        if (vence.isValid() && vence < hoy) {
            f.color = QColor(255, 0, 0); // overdue: the date in red
            f.colorSoloPrimera = true;
        }
        filas.append(std::move(f));
    }
    ListView1->modelo().setFilas(std::move(filas));
}

} // namespace tv
