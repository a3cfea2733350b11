/*
 * Shows the rows of a query as a tree in a modal window and hands back the value of the chosen
 * node, or the values of the ticked ones. The first show runs Form_Load, which picks one of two
 * builders by the text of sql. Both start with empezarArbol and add rows through agregar, which
 * keep a map from upper-cased code to item and a list in load order. Typing, ticking and accepting
 * then work on those two collections. The flag m_marcando is up whenever the code itself changes
 * items, so that only the operator's ticks spread down a branch.
 */
#include "lookup/lib_frmcons3tree.h"
#include "lookup/teclasbusqueda_p.h"
#include "lookup/estilo_p.h"
#include "common/store/mostrarerror.h"
#include "common/text/comparar.h"
#include "data/session.h"
#include "platform/variant.h"
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace tv {

namespace {
// Design measures are in twips, 15 to the pixel: 330 gives 22 pixels, 5895 gives 393.
int pxArbol(double twips) { return int(std::lround(twips / 15.0)); }
// Kept apart from the visible text, which joins code and description, so that accepting never has
// to split the label.
constexpr int kCodigo = Qt::UserRole + 1; // the node's code

// Asks the operator about a failed step; true to try it again.
bool reintentar(const QString& rutina, const QString& mensaje, bool& abandonar) {
    // Answer 4 repeats the step and 5 gives up this row only; with anything else abandonar comes
    // back true and the builder stops, leaving the nodes added so far.
    const int r = MostrarError(ErrorInfo::make(35602, mensaje), QVariant(), rutina);
    abandonar = r != 4 && r != 5;
    return r == 4;
}
} // namespace

// Builds the controls and connections only. No data is read here, because sql, CheckBoxes and
// CampoDevuelto are set by the caller between construction and the first show.
Lib_FrmCons3Tree::Lib_FrmCons3Tree(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Lib_FrmCons3Tree"));
    setWindowTitle(QStringLiteral("Consulta..."));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);
    picFields = new QWidget(this);
    picFields->setObjectName(QStringLiteral("picFields"));
    picFields->setGeometry(0, 0, pxArbol(5955), pxArbol(4185));
    CmbSearch = new QComboBox(picFields);
    CmbSearch->setObjectName(QStringLiteral("CmbSearch_0"));
    CmbSearch->setEditable(true);
    CmbSearch->setInsertPolicy(QComboBox::NoInsert);
    CmbSearch->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    CmbSearch->setGeometry(0, 0, pxArbol(5895), pxArbol(315));
    // The filter sits on both the combo and its inner line edit, since an editable combo can
    // deliver a key press through either.
    CmbSearch->installEventFilter(this);
    CmbSearch->lineEdit()->installEventFilter(this);
    TreeV = new QTreeWidget(picFields);
    TreeV->setObjectName(QStringLiteral("TreeV"));
    TreeV->setHeaderHidden(true);
    TreeV->setGeometry(0, pxArbol(330), pxArbol(5895), pxArbol(3705));
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(0, pxArbol(4095), pxArbol(6180), pxArbol(615));
    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), Frame1);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setGeometry(pxArbol(120), 0, pxArbol(1695), pxArbol(495));
    CmdAceptar->setDefault(true);
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), Frame1);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar->setGeometry(pxArbol(2040), 0, pxArbol(1695), pxArbol(495));
    CmdCancelar->setAutoDefault(false);
    CmdNueva = new QPushButton(QStringLiteral("&Nueva Busqueda"), Frame1);
    CmdNueva->setObjectName(QStringLiteral("CmdNueva"));
    CmdNueva->setGeometry(pxArbol(3915), 0, pxArbol(1695), pxArbol(495));
    CmdNueva->setAutoDefault(false);
    // The design's outer size, less the tool window's frame and title.
    // The design's outer width less the frame; tall enough for the buttons' row.
    setFixedSize(pxArbol(5910 - 120), pxArbol(4095 + 495) + 6);

    connect(CmdAceptar, &QPushButton::clicked, this, &Lib_FrmCons3Tree::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &Lib_FrmCons3Tree::CmdCancelar_Click);
    connect(CmdNueva, &QPushButton::clicked, this, &Lib_FrmCons3Tree::CmdNueva_Click);
    connect(TreeV, &QTreeWidget::itemDoubleClicked, this, [this] { CmdAceptar_Click(); });
    connect(CmbSearch, &QComboBox::editTextChanged, this, &Lib_FrmCons3Tree::BuscarNodo);
    // setCheckState raises itemChanged as well, so without the flag every node touched by
    // marcarRama, or created by agregar, would start another pass over its branch.
    connect(TreeV, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int) {
        if (!m_marcando && CheckBoxes) marcarRama(it);
    });
}

Lib_FrmCons3Tree::~Lib_FrmCons3Tree() = default;

// Also run again by NarrowF5. Valores becomes an existing, empty list here, so accepting with
// nothing ticked yields an empty list while Cancel yields no list at all.
void Lib_FrmCons3Tree::Form_Load() {
    m_cargada = true;
    Valores = QStringList();
    TreeV->clear();
    if (contieneTexto(sql, QStringLiteral("v_ta_familias"))) ArmarTreeVFamilias();
    else ArmarTreeVAutomatico();
    AplicarEstiloConsulta(this, -1, -1);
}

// Leaves the tree with just its root. The map and the order list hold plain pointers to items that
// clear() deletes, so they must be emptied together with the tree.
void Lib_FrmCons3Tree::empezarArbol() {
    m_marcando = true;
    TreeV->clear();
    m_nodos.clear();
    m_orden.clear();
    TreeV->setRootIsDecorated(true);
    m_raiz = new QTreeWidgetItem(TreeV, QStringList{QStringLiteral("Consulta...")});
    m_raiz->setData(0, kCodigo, QString());
    if (CheckBoxes) m_raiz->setCheckState(0, Qt::Unchecked);
    m_raiz->setExpanded(true);
    // The root is filed under the empty code, which is why the builders refuse a row whose code is
    // empty.
    m_nodos.insert(QString(), m_raiz);
    m_orden << m_raiz;
    m_marcando = false;
}

// The caller must have checked that the code is new: a repeated one would take over the map entry,
// while the earlier item stayed in the tree and in m_orden.
QTreeWidgetItem* Lib_FrmCons3Tree::agregar(QTreeWidgetItem* padre, const QString& codigo, const QString& texto) {
    m_marcando = true;
    auto* it = new QTreeWidgetItem(padre, QStringList{texto});
    it->setData(0, kCodigo, codigo);
    if (CheckBoxes) it->setCheckState(0, Qt::Unchecked);
    m_nodos.insert(codigo.toUpper(), it);
    m_orden << it;
    m_marcando = false;
    return it;
}

// Ignores case, as keys are stored in upper case; gives null for an unknown code.
QTreeWidgetItem* Lib_FrmCons3Tree::nodo(const QString& codigo) const { return m_nodos.value(codigo.toUpper()); }

// Replaces sql with a fixed query whose third column names the parent: the highest code that is
// both shorter than the row's own and sorts before it. With 01, 0101 and 0102, the parent of 0102
// is 01, because 0101 is not shorter. Ordering by IdFamilia brings each parent in ahead of its
// children, as agregar needs an existing item to hang them on.
void Lib_FrmCons3Tree::ArmarTreeVFamilias() {
    empezarArbol();
    sql = QStringLiteral("SELECT     TOP 100 PERCENT IdFamilia, Descripcion, ") +
          QStringLiteral("(SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias a  ") +
          QStringLiteral(
              " Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia)))) ") +
          QStringLiteral(
              " ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia");
    db::Recordset rs;
    session().gDB->AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    Util& u = *session().gUtil;
    for (; rs.isOpen() && !rs.eof(); rs.moveNext()) {
        const QString codigo = u.textOf(rs.value(0));
        const QString texto = codigo + QStringLiteral(" - ") + u.textOf(rs.value(1));
        const QVariant rel = rs.value(2);
        // Goes round again only when the operator asks for a retry; the same row is then checked
        // afresh against the tree.
        for (;;) {
            // A null parent column means no shorter code comes earlier, so the node hangs from the
            // root. A parent that is named but not in the tree is reported as a failure instead.
            QTreeWidgetItem* padre = hasValue(rel) ? nodo(u.textOf(rel)) : m_raiz;
            QString falla;
            if (codigo.isEmpty() || nodo(codigo)) falla = QStringLiteral("La clave no es única en la colección");
            else if (!padre) falla = QStringLiteral("Elemento no encontrado");
            if (falla.isEmpty()) {
                agregar(padre, codigo, texto);
                break;
            }
            bool abandonar = false;
            if (reintentar(QStringLiteral("ArmarTreeVFamilias"), falla, abandonar)) continue;
            if (abandonar) return;
            break;
        }
    }
    session().gDB->CierraRecordset(rs);
}

// Works for any query with the code in its first column and, optionally, a description in the
// second. Parents are deduced from the codes themselves, so a code must arrive before the longer
// ones that begin with it; otherwise those hang from a shorter prefix or from the root.
void Lib_FrmCons3Tree::ArmarTreeVAutomatico() {
    empezarArbol();
    db::Recordset rs;
    // The query is opened from a copy, so sql keeps the text that NarrowF5 and a new search start
    // from.
    QString texto = sql;
    session().gDB->AbrirRecordset(texto, rs, nullptr, 0, 1, -1, true);
    Util& u = *session().gUtil;
    for (; rs.isOpen() && !rs.eof(); rs.moveNext()) {
        const QVariant v = rs.value(0);
        const QString codigo = u.textOf(v);
        const QString etiqueta = codigo + QStringLiteral(" - ") + (rs.fieldCount() > 1 ? u.textOf(rs.value(1)) : QString());
        for (;;) {
            QString falla;
            if (!hasValue(v)) falla = QStringLiteral("Uso no válido de Null");
            else if (codigo.isEmpty() || nodo(codigo)) falla = QStringLiteral("La clave no es única en la colección");
            if (falla.isEmpty()) {
                // The parent is the longest code already in the tree that begins this one: a look-up
                // per prefix length, not a walk over every node.
                QTreeWidgetItem* padre = m_raiz;
                const QString mayus = codigo.toUpper();
                // For 110203 this tries 11020, 1102, 110, 11 and 1, and the first one present
                // wins. It starts one short of the full length so that a code is not matched with
                // itself, and stops before the empty prefix because the root is already the
                // default.
                for (int largo = mayus.size() - 1; largo > 0; --largo)
                    if (QTreeWidgetItem* p = m_nodos.value(mayus.left(largo))) {
                        padre = p;
                        break;
                    }
                agregar(padre, codigo, etiqueta);
                break;
            }
            bool abandonar = false;
            if (reintentar(QStringLiteral("ArmarTreeVAutomatico"), falla, abandonar)) continue;
            if (abandonar) return;
            break;
        }
    }
    session().gDB->CierraRecordset(rs);
}

QList<QTreeWidgetItem*> Lib_FrmCons3Tree::enOrden() const { return m_orden; }

// Runs on every change of the search text and selects the first node, in load order, whose code or
// description begins with it. For "01 - Bebidas" both "01" and "beb" match. An empty text matches
// the root, which comes first.
void Lib_FrmCons3Tree::BuscarNodo(const QString& texto) {
    const QString t = texto;
    QString parteCodigo;
    for (QTreeWidgetItem* it : m_orden) {
        const QString txt = it->text(0);
        const int guion = txt.indexOf(QLatin1Char('-'));
        QString parteDesc;
        if (guion >= 0) {
            parteCodigo = txt.left(guion).trimmed();
            parteDesc = txt.mid(guion + 1).trimmed();
        } else if (it == m_raiz) {
            // The root's caption has no hyphen, so it is compared whole as a description.
            parteDesc = txt;
        }
        if (parteCodigo.startsWith(t, Qt::CaseInsensitive) || parteDesc.startsWith(t, Qt::CaseInsensitive)) {
            TreeV->setCurrentItem(it);
            TreeV->scrollToItem(it);
            return;
        }
    }
    // Nothing found: the node of an earlier search is not the one Accept takes.
    TreeV->setCurrentItem(nullptr);
    TreeV->clearSelection();
}

// Adds a condition on Descripcion to sql and reloads. The ORDER BY part is cut off first and put
// back last, since a condition after it would not be valid SQL. Typing pan turns "SELECT a FROM t
// ORDER BY a" into "SELECT a FROM t where Descripcion like '%pan%' ORDER BY a", apart from
// spacing.
void Lib_FrmCons3Tree::NarrowF5() {
    QString base = sql, orden;
    const int p = sql.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
    if (contieneTexto(sql, QStringLiteral("order")) && p >= 0) {
        orden = sql.mid(p);
        base = sql.left(p);
    }
    // The typed text goes into a quoted literal: its apostrophes are doubled.
    QString buscado = CmbSearch->currentText();
    buscado.replace(QLatin1Char('\''), QLatin1String("''"));
    const QString conector = contieneTexto(sql, QStringLiteral("where")) ? QStringLiteral(" and ") : QStringLiteral(" where ");
    const QString nueva = base + conector + QStringLiteral("Descripcion like '%") + buscado + QStringLiteral("%' ") + orden;
    // Signals are held back while the box is emptied, or BuscarNodo would run with an empty text
    // and select the root of a tree about to be rebuilt.
    CmbSearch->blockSignals(true);
    CmbSearch->setEditText(QString());
    CmbSearch->blockSignals(false);
    // Must be set before the load, which chooses its builder and reads its rows from sql.
    sql = nueva;
    Form_Load();
}

// Without ticks, the current node's code is looked up again in the table that belongs to
// CampoDevuelto and the result goes to ValorDevuelto, empty when no row is found. With ticks, the
// results are gathered in Valores. A CampoDevuelto other than the three names tested leaves both
// results as they were.
void Lib_FrmCons3Tree::CmdAceptar_Click() {
    DB_Dll& db = *session().gDB;
    Util& u = *session().gUtil;
    // Finds the row whose campo equals codigo and reads CampoDevuelto from it; when there is none
    // it returns false and valor is left untouched.
    auto buscar = [&](const QString& tabla, const QString& campo, const QString& codigo, QString& valor) {
        db::Recordset rs;
        if (!db.ExisteEnTabla(tabla, codigo, campo, &rs, 8, QString(), true)) return false;
        valor = u.textOf(rs.value(CampoDevuelto));
        db.CierraRecordset(rs);
        return true;
    };
    const QString campo = CampoDevuelto.toUpper();
    if (!CheckBoxes) {
        QTreeWidgetItem* it = TreeV->currentItem();
        const QString codigo = it ? it->data(0, kCodigo).toString() : QString();
        QString valor;
        if (campo == QLatin1String("IDFAMILIA")) {
            ValorDevuelto = buscar(QStringLiteral("@admin_V_TA_FAMILIAS"), QStringLiteral("IDFAMILIA"), codigo, valor)
                                ? valor
                                : QString();
        } else if (campo == QLatin1String("IDPOSICION")) {
            ValorDevuelto = buscar(QStringLiteral("MA_POSICIONES"), QStringLiteral("IDPOSICION"), codigo, valor) ? valor
                                                                                                                 : QString();
        } else if (campo == QLatin1String("CODIGO")) {
            // The order decides: MA_CUENTAS is consulted only when TA_CCOSTO does not have the
            // code.
            if (buscar(QStringLiteral("TA_CCOSTO"), QStringLiteral("CODIGO"), codigo, valor) ||
                buscar(QStringLiteral("MA_CUENTAS"), QStringLiteral("CODIGO"), codigo, valor))
                ValorDevuelto = valor;
            else ValorDevuelto = QString();
        }
    } else {
        // Cancel leaves no list behind, and appending needs one.
        if (!Valores) Valores = QStringList();
        for (QTreeWidgetItem* it : m_orden) {
            if (it->checkState(0) != Qt::Checked) continue;
            const QString codigo = it->data(0, kCodigo).toString();
            // Family and plain codes are taken straight from the node, trimmed, with no query;
            // positions are read back from their table, and one that is not found there is left
            // out.
            if (campo == QLatin1String("IDFAMILIA") || campo == QLatin1String("CODIGO")) {
                Valores->append(codigo.trimmed());
            } else if (campo == QLatin1String("IDPOSICION")) {
                QString valor;
                if (buscar(QStringLiteral("MA_POSICIONES"), QStringLiteral("IDPOSICION"), codigo, valor)) Valores->append(valor);
            }
        }
    }
    m_respondida = true;
    accept();
}

// Clears every result before closing, so the caller cannot mistake an earlier value for an answer.
void Lib_FrmCons3Tree::CmdCancelar_Click() {
    ValorDevuelto = QString();
    CmpsDevueltos.reset();
    Valores.reset();
    m_respondida = true;
    reject();
}

// Rebuilds the tree from the current sql, which drops all ticks; the search text stays.
void Lib_FrmCons3Tree::CmdNueva_Click() {
    if (contieneTexto(sql, QStringLiteral("v_ta_familias"))) ArmarTreeVFamilias();
    else ArmarTreeVAutomatico();
}

// Walks the branch with a list of pending nodes instead of recursion. Only descendants change: the
// state of the parents above is left alone.
void Lib_FrmCons3Tree::marcarRama(QTreeWidgetItem* it) {
    // The whole branch takes the node's state.
    m_marcando = true;
    const Qt::CheckState estado = it->checkState(0);
    QList<QTreeWidgetItem*> pendientes{it};
    while (!pendientes.isEmpty()) {
        QTreeWidgetItem* n = pendientes.takeLast();
        for (int i = 0; i < n->childCount(); ++i) {
            n->child(i)->setCheckState(0, estado);
            pendientes << n->child(i);
        }
    }
    m_marcando = false;
}

bool Lib_FrmCons3Tree::eventFilter(QObject* o, QEvent* e) {
    if ((o == CmbSearch || o == CmbSearch->lineEdit()) && e->type() == QEvent::KeyPress) {
        const TeclasBusqueda teclas{[this] { NarrowF5(); }, TreeV, [this] { CmdAceptar_Click(); },
                                    [this] { CmdCancelar_Click(); }};
        // A key handled here goes no further; the rest reach the box as ordinary typing.
        if (atenderTeclaBusqueda(static_cast<QKeyEvent*>(e), teclas)) return true;
    }
    return QDialog::eventFilter(o, e);
}

// Loads before the window appears, and only once: showing it again keeps the tree and its ticks.
void Lib_FrmCons3Tree::showEvent(QShowEvent* e) {
    if (!m_cargada) Form_Load();
    QDialog::showEvent(e);
}

// The close box counts as an answer too, just as Accept and Cancel do.
void Lib_FrmCons3Tree::closeEvent(QCloseEvent* e) {
    m_respondida = true;
    QDialog::closeEvent(e);
}

} // namespace tv
