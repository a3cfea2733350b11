/*
 * Shows the rows of a SELECT in a list with a search box over each column and hands the chosen or
 * ticked rows' values back through public members. Form_Load splits the statement, opens it,
 * builds the columns and adds the rows; a plain SELECT then goes on a page at a time as the list
 * is scrolled, searched or sorted. The pages share the split statement, the count of rows read and
 * a flag for more to come, so each one continues where the last ended. F5 and Enter narrow the
 * statement with a LIKE condition and load again. Accept collects the values, and Cancel drops the
 * collection.
 */
#include "lookup/lib_frmcons3.h"
#include "lookup/teclasbusqueda_p.h"
#include "lookup/archivos.h"
#include "lookup/consultas.h"
#include "lookup/estilo_p.h"
#include "common/programas/launcher.h"
#include "common/store/config.h"
#include "common/text/comparar.h"
#include "data/session.h"
#include "platform/msgbox.h"
#include "platform/variant.h"
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTreeWidget>

namespace tv {

namespace {

// Rounds to the nearest pixel, while tw does not round, so px(tw(n)) gives n back and a width
// written in twips returns as the same number of pixels.
int px(double twips) { return int(std::lround(twips / Lib_FrmCons3::kTwipsPorPixel)); }
double tw(int pixels) { return pixels * Lib_FrmCons3::kTwipsPorPixel; }

// A colour number as the suite stores it (red + 256 green + 65536 blue).
QColor colorVB(const QVariant& v) {
    // Red sits in the lowest byte, so 33023 (255 + 256 * 128) gives red 255, green 128, blue 0.
    const long n = long(session().gUtil->numberOf(session().gUtil->textOf(v)));
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

QString formatoCantidad(double v, int decimales) { return QString::number(v, 'f', decimales); }

// A query split for reading it a page at a time: the statement without its row limit and its
// final ORDER BY, those order terms, and the limit (-1 when there is none). Only a single plain
// SELECT is paged; anything else (a union, an INTO, a PERCENT or WITH TIES limit, an OFFSET of
// its own, several statements, an EXEC) is read whole, as it always was.
struct ConsultaPartida {
    // Stays false on each early return of partirConsulta, and Form_Load then runs the statement as
    // it was written.
    bool paginable = false;
    QString cuerpo;
    QString orden;
    qint64 tope = -1;
};

// Scans the text once, noting the words at depth 0, then cuts it at the row limit and at the last
// ORDER BY. "SELECT TOP 100 a, b FROM t ORDER BY b" gives the body "SELECT a, b FROM t", the order
// "b" and the limit 100. abrirPagina later puts the order and an OFFSET clause back behind the
// body.
ConsultaPartida partirConsulta(const QString& sql) {
    ConsultaPartida r;
    // Group 1 is DISTINCT or ALL with its trailing blank, group 2 a limit in brackets, group 3 a
    // bare limit, and group 4 the PERCENT or WITH TIES that rules paging out.
    static const QRegularExpression inicio(
        QStringLiteral(
            "^\\s*select\\s+((?:distinct|all)\\s+)?(?:top\\s*(?:\\(\\s*(\\d+)\\s*\\)|(\\d+))(\\s+percent\\b|\\s+with\\s+ties\\b)?)?"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = inicio.match(sql);
    if (!m.hasMatch() || m.capturedLength(4) > 0) return r;
    // The words outside brackets, quotes and comments.
    struct Palabra {
        QString texto;
        qsizetype desde, hasta;
    };
    // Holds upper-cased words with their positions in the original text, so the cuts below are
    // made on the untouched statement.
    QList<Palabra> palabras;
    int nivel = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        // A doubled apostrophe needs no case of its own: 'it''s' is passed over as two literals
        // side by side, which ends at the same place.
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar fin = c == u'[' ? QChar(u']') : c;
            qsizetype j = sql.indexOf(fin, i + 1);
            // A quote or bracket left open makes the rest of the text impossible to split, so the
            // statement is left whole.
            if (j < 0) return r;
            i = j + 1;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const qsizetype j = sql.indexOf(u'\n', i);
            i = j < 0 ? n : j + 1;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            if (j < 0) return r;
            i = j + 2;
            continue;
        }
        if (c == u'(') {
            ++nivel;
            ++i;
            continue;
        }
        if (c == u')') {
            --nivel;
            ++i;
            continue;
        }
        // Even a semicolon that only closes the statement stops paging, because ORDER BY and
        // OFFSET could not be added after it.
        if (c == u';' && nivel == 0) return r;
        if (c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#') {
            qsizetype j = i;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == u'_' || sql.at(j) == u'@' || sql.at(j) == u'#' ||
                             sql.at(j) == u'$'))
                ++j;
            // Words inside brackets are passed over but not kept, so the ORDER BY of an OVER
            // clause or the UNION of a subquery does not count as the statement's own.
            if (nivel == 0) palabras.append({sql.mid(i, j - i).toUpper(), i, j});
            i = j;
            continue;
        }
        ++i;
    }
    qsizetype ordenEn = -1, terminosEn = -1;
    for (int k = 0; k < palabras.size(); ++k) {
        const QString& w = palabras.at(k).texto;
        // A word of this list used as a plain column name also ends here; the only cost is that
        // the statement is read whole.
        if (w == u"UNION" || w == u"EXCEPT" || w == u"INTERSECT" || w == u"INTO" || w == u"FOR" || w == u"OPTION" ||
            w == u"OFFSET" || w == u"FETCH" || w == u"COMPUTE" || w == u"EXEC" || w == u"EXECUTE")
            return r;
        // A later match overwrites an earlier one, so the last ORDER BY at depth 0 is the one cut
        // off. The first position ends the body and the second starts the order terms.
        if (w == u"ORDER" && k + 1 < palabras.size() && palabras.at(k + 1).texto == u"BY") {
            ordenEn = palabras.at(k).desde;
            terminosEn = palabras.at(k + 1).hasta;
        }
    }
    const qsizetype finLimite = m.capturedEnd(0);
    const qsizetype finCuerpo = ordenEn >= 0 ? ordenEn : n;
    // Keeps the length handed to mid() below from going negative, which it would take as "up to
    // the end".
    if (finCuerpo < finLimite) return r;
    if (m.capturedLength(2) > 0 || m.capturedLength(3) > 0)
        r.tope = (m.capturedLength(2) > 0 ? m.captured(2) : m.captured(3)).toLongLong();
    // DISTINCT goes back in front of the column list, since without it the pages would bring
    // repeated rows.
    r.cuerpo = QStringLiteral("SELECT ") + m.captured(1) + sql.mid(finLimite, finCuerpo - finLimite).trimmed();
    if (ordenEn >= 0) r.orden = sql.mid(terminosEn).trimmed();
    if (ordenEn >= 0 && r.orden.isEmpty()) return r;
    r.paginable = true;
    return r;
}

// Window sizes of the design, in twips.
constexpr int kAncho = 7245, kAlto = 5115;
constexpr int kMarcoAlto = 375, kBotonAncho = 1695, kBotonAlto = 375;
// What the window's frame and title take, in twips, so the design's outer sizes map to the
// client area the rules below work on.
constexpr int kBordeAncho = 120, kBordeAlto = 420;

} // namespace

Lib_FrmCons3::Lib_FrmCons3(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Lib_FrmCons3"));
    setWindowTitle(QStringLiteral("Consulta..."));
    // CustomizeWindowHint turns off the default title bar buttons, so just the title and the close
    // button asked for here remain.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);
    QFont f8(QStringLiteral("Calibri"));
    f8.setPointSizeF(8.25);

    CmdNuevo = new QPushButton(QStringLiteral("N&uevo"), this);
    CmdNuevo->setObjectName(QStringLiteral("CmdNuevo"));
    CmdNuevo->setFont(f8);
    // Buttons in a dialog become the default one when they take the focus. Turning that off here
    // and on the other buttons keeps Enter with CmdAceptar.
    CmdNuevo->setAutoDefault(false);
    Label1 = new QLabel(QStringLiteral("CONSULTA"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(f8);
    Label1->setAutoFillBackground(true);
    QPalette lp = Label1->palette();
    lp.setColor(QPalette::Window, QColor(0xFF, 0xC0, 0x80));
    Label1->setPalette(lp);
    CmdTodos = new QPushButton(QStringLiteral("&Marcar"), this);
    CmdTodos->setObjectName(QStringLiteral("CmdTodos"));
    CmdTodos->setFont(f8);
    CmdTodos->setAutoDefault(false);

    // A fixed opening over picFields, which can be wider than the window. HScroll1 slides
    // picFields to the left inside it, so the search boxes and the list move together.
    m_marco = new QWidget(this);
    picFields = new QWidget(m_marco);
    picFields->setObjectName(QStringLiteral("picFields"));
    ListView1 = new QTreeWidget(picFields);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->header()->setSectionsClickable(true);
    // A stretched last column would take a width nobody set, and GrabarAnchosColumnas would then
    // store it.
    ListView1->header()->setStretchLastSection(false);
    ListView1->installEventFilter(this);
    // One box exists from the start, so the window has a search box even before a query brings
    // columns.
    asegurarCajas(1);

    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setSingleStep(px(480));
    HScroll1->setPageStep(px(480));
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), Frame1);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setDefault(true);
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), Frame1);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar->setAutoDefault(false);
    CmdNueva = new QPushButton(QStringLiteral("&Nueva Busqueda"), Frame1);
    CmdNueva->setObjectName(QStringLiteral("CmdNueva"));
    CmdNueva->setAutoDefault(false);
    for (QPushButton* b : {CmdAceptar, CmdCancelar, CmdNueva}) b->resize(px(kBotonAncho), px(kBotonAlto));

    connect(CmdAceptar, &QPushButton::clicked, this, &Lib_FrmCons3::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &Lib_FrmCons3::CmdCancelar_Click);
    connect(CmdNueva, &QPushButton::clicked, this, &Lib_FrmCons3::CmdNueva_Click);
    connect(CmdTodos, &QPushButton::clicked, this, &Lib_FrmCons3::CmdTodos_Click);
    connect(CmdNuevo, &QPushButton::clicked, this, &Lib_FrmCons3::CmdNuevo_Click);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &Lib_FrmCons3::ListView1_ColumnClick);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { CmdAceptar_Click(); });
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) { picFields->move(-v, 0); });
    // Scrolling to the end of the rows read asks for the next page.
    connect(ListView1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        // Clearing and filling the list moves this bar too. While m_cargando is set those moves
        // ask for nothing, because Form_Load itself decides how many pages to read.
        if (m_masFilas && !m_cargando && v >= ListView1->verticalScrollBar()->maximum()) leerPagina();
    });
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(f12, &QShortcut::activated, this, [this] { ReportarFaltante(); });

    resize(px(kAncho - kBordeAncho), px(kAlto - kBordeAlto));
}

Lib_FrmCons3::~Lib_FrmCons3() = default;

// Only adds boxes and never removes one, so a box pointer stays valid across a reload; Encolumnar
// hides those a narrower query does not use. The boxes belong to picFields.
void Lib_FrmCons3::asegurarCajas(int n) {
    while (CmbSearch.size() < n) {
        auto* c = new QComboBox(picFields);
        c->setObjectName(QStringLiteral("CmbSearch_%1").arg(CmbSearch.size()));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
        c->resize(px(1815), px(315));
        c->move(0, 0);
        c->installEventFilter(this);
        // The combo and its inner edit are separate objects, and keys or focus may reach either
        // one; eventFilter maps both to the same column.
        c->lineEdit()->installEventFilter(this);
        // Taken before the box is appended, so k is the box's own position and also the number of
        // the column it searches, counted from 0.
        const int k = CmbSearch.size();
        connect(c, &QComboBox::editTextChanged, this, [this, k] { busquedaCaja(k); });
        CmbSearch << c;
    }
}

// ---------------------------------------------------------------------------------------------
// Load

void Lib_FrmCons3::Form_Load() {
    // Tells showEvent that the load is done. A caller may therefore load first, change the list
    // and then show the window without the rows being read again.
    m_cargada = true;
    m_cargando = true;
    // Looks for the word in the whole statement, not just in the table name. It switches on the
    // stock colours and the F12 report.
    m_articulos = contieneTexto(sql, QStringLiteral("articulos"));
    Valores = QStringList();
    Cantidades = QStringList();
    ListView1->clear();
    QFont lf = ListView1->font();
    lf.setBold(true);
    lf.setPointSize(10);
    ListView1->setFont(lf);

    // With no statement the list is left without rows for the caller to fill. The caller must add
    // its rows after this call, since the list has just been cleared.
    if (sql.trimmed().isEmpty()) {
        session().gUtil->setUpWindow(this, false);
        m_cargando = false;
        AplicarEstiloConsulta(this, -1, -1);
        return;
    }
    // Gives a table name at the very end of the statement the blank the search below looks for. In
    // "select * from VT_CLIENTES" the word from starts at 9, the name at 14 and the added blank is
    // at 25, so m_tabla becomes VT_CLIENTES.
    sql += QLatin1Char(' ');
    const int p = sql.indexOf(QLatin1String("from"), 0, Qt::CaseInsensitive);
    if (p >= 0) {
        int fin = sql.indexOf(QLatin1Char(' '), p + 5);
        if (fin < 0) fin = sql.size();
        m_tabla = sql.mid(p + 4, fin - (p + 4)).trimmed();
    }
    // Kept from the first load only, so CmdNueva can return to the statement as it was before F5
    // added conditions.
    if (m_primera.isEmpty()) m_primera = sql;
    m_base = sql;

    // Each load starts with the default ticks allowed again, even if quitarMarcasIniciales had
    // turned them off.
    m_marcasIniciales = true;
    m_leidas = 0;
    m_masFilas = false;
    m_campos = 0;
    const ConsultaPartida partes = partirConsulta(sql);
    m_paginada = partes.paginable;
    m_cuerpo = partes.cuerpo;
    m_ordenConsulta = partes.orden;
    m_tope = partes.tope;

    db::Recordset rs;
    // abrirPagina and leerPagina make the same choice from UsarUDBC, so the flag must not change
    // while pages are still to be read.
    DB_Dll& db = UsarUDBC ? *session().gDBSAT : *session().gDB;
    if (m_paginada) {
        // The first page. When more than one page may follow, it is read at once in the order
        // every later page uses, which breaks ties by every column: the columns come first from
        // the statement read for no rows, which the server plans but does not run, so that the
        // page itself (a sort of the whole result when no index gives its order) runs once.
        const qint64 primera = m_tope >= 0 ? qMin<qint64>(m_tope, kFilasPorPagina) : kFilasPorPagina;
        // A limit that fits in one page needs neither the column probe nor the tie-break: nothing
        // follows that page, so the order of equal rows cannot upset a later one.
        const bool variasPaginas = primera > 0 && (m_tope < 0 || m_tope > primera);
        abrirPagina(rs, 0, variasPaginas ? 0 : primera, false);
        m_campos = rs.isOpen() ? rs.fieldCount() : 0;
        m_nombresCampos.clear();
        // ordenPaginas needs the names and their count to break ties, so they must be in place
        // before the second abrirPagina below.
        for (int c = 0; c < m_campos; ++c) m_nombresCampos << rs.columns().at(c).name;
        if (rs.isOpen() && variasPaginas) {
            db.CierraRecordset(rs);
            abrirPagina(rs, 0, primera, true);
            // A full page only means that more may follow. When the result ends exactly here, the
            // next read brings no rows and leerPagina clears the flag.
            m_masFilas = rs.isOpen() && rs.recordCount() >= primera;
        }
        if (rs.isOpen()) m_leidas = rs.recordCount();
    } else {
        QString texto = sql;
        db.AbrirRecordset(texto, rs, nullptr, 0, 1, -1, true);
    }

    ListView1->setHeaderHidden(false);
    // Columns and rows come from the record set of this load.
    m_rs = &rs;
    Encolumnar();
    Leer(1, 0);
    // The record set is local to this call. Leer and Encolumnar return at once on a null pointer,
    // so neither can reach it after it has gone.
    m_rs = nullptr;
    // A paged query comes in the list's order already: the server sorts it.
    if (!m_paginada) ordenarLista();
    db.CierraRecordset(rs);
    // Setting the text runs busquedaCaja, which selects the first row that begins with it and may
    // read further pages to find one.
    if (!FiltroInicial.trimmed().isEmpty() && !CmbSearch.isEmpty()) CmbSearch.at(0)->setEditText(FiltroInicial);
    else elegirPrimera();
    // Order matters in these three steps: stored widths replace the computed ones, CalcularAncho
    // places the boxes and sizes the window from them, and only then is the list's height known
    // for completarVista.
    LeerAnchosColumnas();
    CalcularAncho();
    completarVista();
    session().gUtil->setUpWindow(this, false);
    m_cargando = false;
    AplicarEstiloConsulta(this, -1, -1);
}

// Makes one column and one search box for each field of m_rs. The width is counted in letters from
// the field's size and type, then measured as that many X's in the list's font.
void Lib_FrmCons3::Encolumnar() {
    // Drops the columns of the previous query first, so a statement that fails to open leaves an
    // empty list and not the old headings.
    ListView1->setColumnCount(0);
    if (!m_rs || !m_rs->isOpen()) return;
    const int campos = m_rs->fieldCount();
    asegurarCajas(qMax(1, campos));
    const bool consultaArticulos = contieneTexto(sql, QStringLiteral("V_MA_ARTICULOS")) ||
                                   contieneTexto(sql, QStringLiteral("STK_MA_ARTICULOS"));
    const bool diez = ValoresDefault.compare(QLatin1String("@10"), Qt::CaseInsensitive) == 0;
    QStringList captions;
    QList<int> anchos;
    // Measured in the list's own (bold) font, so the letters the width counts fit in it.
    const QFontMetrics fm(ListView1->font());
    for (int b = 0; b < campos; ++b) {
        const db::ResultColumn& col = m_rs->columns().at(b);
        int n = col.definedSize;
        if (col.type == db::adtype::Currency || col.type == db::adtype::Numeric) n = 12;
        QComboBox* caja = CmbSearch.at(b);
        // Keeps the real field name, because the caption may be replaced below by a price class
        // name and NuevaBusquedaF5 needs a name the server knows.
        caja->setProperty("DataField", col.name);
        caja->setVisible(true);
        // The cap comes before the extra 10, so a field of size 80 counts 60 letters, or 70 when
        // ValoresDefault is "@10" and the query is not one of articles.
        if (n >= 60) n = 60;
        QString caption = col.name;
        if (consultaArticulos) {
            for (int k = 1; k <= 8; ++k)
                if (col.name.compare(QStringLiteral("PRECIO%1").arg(k), Qt::CaseInsensitive) == 0)
                    caption = Cfg(QStringLiteral("NOM_PCLASE%1").arg(k), QStringLiteral("DATOS"));
        } else if (diez) {
            n += 10;
        }
        // A column is never narrower than its caption (a size the backend does not tell is 0).
        n = qMax(n, int(caption.trimmed().size()) + 1);
        captions << caption;
        anchos << fm.horizontalAdvance(QString(n, QLatin1Char('X')));
    }
    // Hides boxes left over from a wider query. Box 0 stays visible even when the query has no
    // columns.
    for (int b = campos; b < CmbSearch.size(); ++b) CmbSearch.at(b)->setVisible(b == 0);
    ListView1->setHeaderLabels(captions);
    for (int b = 0; b < anchos.size(); ++b) ListView1->setColumnWidth(b, anchos.at(b));
}

// Adds the rows of m_rs after those already in the list and never clears it, which lets Form_Load
// and leerPagina share it. The two arguments are not used.
void Lib_FrmCons3::Leer(int, int) {
    if (!m_rs || !m_rs->isOpen() || m_rs->eof()) return;
    Util& u = *session().gUtil;
    const int campos = m_rs->fieldCount();
    // A field the query lacks gives a negative index, and the tests on it below then leave out the
    // colour or the default tick.
    const int iPunto = m_rs->fieldIndex(QStringLiteral("PUNTOPEDIDO"));
    const int iStock = m_rs->fieldIndex(QStringLiteral("Stock"));
    const int iDevuelto = CampoDevuelto.isEmpty() ? -1 : m_rs->fieldIndex(CampoDevuelto);
    const bool colorear = CfgEsSi(MuestraStock) && m_articulos;
    QList<QTreeWidgetItem*> items;
    for (m_rs->moveFirst(); !m_rs->eof(); m_rs->moveNext()) {
        QVariant color;
        if (m_articulos && iPunto >= 0 && iStock >= 0) {
            // With a reorder point of 10, a stock of 15 takes StkNivel2, 4 takes StkNivel3 and
            // exactly 10 takes StkNivel4. With a point of 0, a stock of 3 takes StkNivel1 and a
            // stock of 0 takes StkNivel4.
            const double p = u.numberOf(u.textOf(m_rs->value(iPunto)));
            const double s = u.numberOf(u.textOf(m_rs->value(iStock)));
            if (p == 0 && s > 0) color = StkNivel1;
            else if (p > 0 && s > p) color = StkNivel2;
            else if (p > 0 && s < p) color = StkNivel3;
            else color = StkNivel4;
        }
        auto* it = new QTreeWidgetItem;
        // A null cell shows empty.
        it->setText(0, u.textOf(m_rs->value(0)).trimmed());
        if (CheckBoxes) {
            const QString v = iDevuelto >= 0 ? u.textOf(m_rs->value(iDevuelto)).trimmed() : QString();
            // The flag is asked for each row, so after quitarMarcasIniciales the pages read later
            // come without ticks as well.
            const bool marcado = m_marcasIniciales && iDevuelto >= 0 && ValoresDefault.contains(v, Qt::CaseInsensitive);
            it->setCheckState(0, marcado ? Qt::Checked : Qt::Unchecked);
        }
        for (int i = 1; i < campos; ++i) it->setText(i, u.displayText(m_rs->value(i)));
        const bool pintar = colorear && hasValue(color) && !u.textOf(color).trimmed().isEmpty();
        if (pintar) {
            const QColor c = colorVB(color);
            for (int i = 0; i < campos; ++i) {
                QFont fb = it->font(i);
                fb.setBold(true);
                it->setFont(i, fb);
                it->setForeground(i, c);
            }
        }
        items << it;
    }
    // Added in one call, so the view is updated once and not for each row. The list owns the items
    // from here on.
    ListView1->addTopLevelItems(items);
}

// Builds the ORDER BY terms of a page: the list's own sort, then the statement's order, then the
// remaining columns by number when ties must be broken. Without that last part the server may
// order equal rows differently on each read, and a row could show up on two pages or on none. With
// columns A, B and C, the list sorted by B descending and a statement ordered by C, the result is
// "2 DESC, C, 1".
QString Lib_FrmCons3::ordenPaginas(bool desempate) const {
    QStringList terminos;
    // 0 stands for no sort of the list's own; SQL counts columns from 1, so it matches none of
    // them.
    int propia = 0;
    if (OrdenarPorLwv) {
        // The list's own sort, done by the server so that every page follows it.
        propia = m_columnaOrden + 1;
        terminos << QString::number(propia) + (m_orden == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString());
    }
    if (!m_ordenConsulta.isEmpty()) terminos << m_ordenConsulta;
    if (desempate) {
        // Every column once: a column the order names already is not named again.
        QStringList ya;
        for (const QString& t : m_ordenConsulta.split(QLatin1Char(','))) {
            // Reduces a term to its bare column name: "t.[Nombre] DESC" becomes "t.[Nombre]", then
            // "[Nombre]", then "NOMBRE". A term given as a number, such as "2 DESC", stays "2" and
            // is matched by number below. SQL Server refuses an ORDER BY that names a column
            // twice.
            QString n = t.trimmed().section(QLatin1Char(' '), 0, 0).section(QLatin1Char('.'), -1);
            n.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
            ya << n.toUpper();
        }
        for (int c = 1; c <= m_campos; ++c)
            if (c != propia && !ya.contains(QString::number(c)) && !ya.contains(m_nombresCampos.value(c - 1).toUpper()))
                terminos << QString::number(c);
    }
    // OFFSET is only valid after an ORDER BY, so a statement without an order is sorted by its
    // first column.
    if (terminos.isEmpty()) terminos << QStringLiteral("1");
    return terminos.join(QStringLiteral(", "));
}

// Runs the body for one stretch of rows. From row 200 for 100 rows the text ends in "OFFSET 200
// ROWS FETCH NEXT 100 ROWS ONLY". A true result leaves rs open, and the caller closes it.
bool Lib_FrmCons3::abrirPagina(db::Recordset& rs, qint64 desde, qint64 cuantas, bool desempate) {
    QString texto = m_cuerpo + QStringLiteral(" ORDER BY ") + ordenPaginas(desempate) + QStringLiteral(" OFFSET ") +
                    QString::number(desde) + QStringLiteral(" ROWS FETCH NEXT ") + QString::number(cuantas) +
                    QStringLiteral(" ROWS ONLY");
    DB_Dll& db = UsarUDBC ? *session().gDBSAT : *session().gDB;
    db.AbrirRecordset(texto, rs, nullptr, 0, 1, -1, true);
    return rs.isOpen();
}

// Reads the next page and returns true only when it added rows, so the loops built on it end at
// the last page and also after a failed read.
bool Lib_FrmCons3::leerPagina() {
    // Adding rows can move the scroll bar, whose signal calls this method again. m_leyendo stops
    // that second call, which would read the same stretch twice because m_leidas has not advanced
    // yet.
    if (!m_masFilas || m_leyendo) return false;
    qint64 cuantas = kFilasPorPagina;
    // Keeps to the statement's own limit: with a TOP of 250 and 200 rows read, no more than 50 are
    // asked for.
    if (m_tope >= 0) cuantas = qMin<qint64>(cuantas, m_tope - m_leidas);
    if (cuantas <= 0) {
        m_masFilas = false;
        return false;
    }
    m_leyendo = true;
    db::Recordset rs;
    const int antes = ListView1->topLevelItemCount();
    if (abrirPagina(rs, m_leidas, cuantas, true)) {
        m_rs = &rs;
        Leer(1, 0);
        m_rs = nullptr;
        m_leidas += rs.recordCount();
        // A page shorter than asked for is the last one, and so is the one that reaches the limit.
        m_masFilas = rs.recordCount() >= cuantas && (m_tope < 0 || m_leidas < m_tope);
        DB_Dll& db = UsarUDBC ? *session().gDBSAT : *session().gDB;
        db.CierraRecordset(rs);
    } else {
        m_masFilas = false; // the data-access object has reported why
    }
    m_leyendo = false;
    return ListView1->topLevelItemCount() > antes;
}

void Lib_FrmCons3::leerTodo() {
    while (leerPagina()) {}
}

// Enough pages for the list's height, so that it can be scrolled to ask for more.
void Lib_FrmCons3::completarVista() {
    // With no rows there is no height to measure and the hint is negative; the division of the
    // view into rows is then skipped.
    const int alto = ListView1->sizeHintForRow(0);
    if (alto <= 0) return;
    // The rows must overflow the view, not just fill it, or no scroll bar appears to ask for more.
    // With rows of 20 pixels and a view of 300, reading goes on at 15 rows and stops from 16.
    while (m_masFilas && ListView1->topLevelItemCount() * alto <= ListView1->viewport()->height())
        if (!leerPagina()) break;
}

// Turning the flag off matters as much as clearing the ticks: otherwise each later page would
// bring its default ticks back.
void Lib_FrmCons3::quitarMarcasIniciales() {
    m_marcasIniciales = false;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) ListView1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

void Lib_FrmCons3::ordenarLista() {
    if (OrdenarPorLwv && ListView1->columnCount() > 0)
        ListView1->sortItems(qMin(m_columnaOrden, ListView1->columnCount() - 1), m_orden);
}

// Places each search box over its column, makes the list as wide as its columns and fits the
// window to it within the screen. It must run after column widths are set from code, since the
// boxes do not follow by themselves.
void Lib_FrmCons3::CalcularAncho() {
    const int n = ListView1->columnCount();
    int suma = 0;
    for (int i = 0; i < n; ++i) {
        if (i < CmbSearch.size()) {
            QComboBox* c = CmbSearch.at(i);
            c->move(ListView1->header()->sectionViewportPosition(i) + ListView1->frameWidth(), 0);
            c->resize(qMax(8, ListView1->columnWidth(i) - px(50)), c->height());
        }
        suma += ListView1->columnWidth(i);
    }
    const int ancholista = suma + px(360);
    picFields->resize(suma + px(360), picFields->height());
    ListView1->resize(ancholista, ListView1->height());
    const double picTw = tw(picFields->width());
    // The range ends at 60 % of the width plus 480 twips: a width of 10000 gives 10480 * 0.6 =
    // 6288 twips. Beyond 32700 twips the range stays at 32700.
    HScroll1->setMaximum(picTw > 32700 ? px(32700) : px(std::nearbyint((picTw + 480) * 0.6)));
    const int pantalla = screen() ? screen()->availableGeometry().width() : 1920;
    int ancho = ancholista + px(360) < pantalla ? ancholista + px(280) : pantalla - px(480);
    // Never narrower than the three buttons need.
    ancho = qMax(ancho, px(3 * kBotonAncho + 600));
    resize(ancho, height());
    // resize() sends no event when the size does not change, so the layout is run directly. The
    // null event skips the base class and the reading of pages.
    resizeEvent(nullptr);
}

void Lib_FrmCons3::resizeEvent(QResizeEvent* e) {
    if (e) QDialog::resizeEvent(e);
    // From the bottom up: the buttons' row, the scroll bar over it, and the list filling the rest
    // under the search boxes.
    const double W = tw(width()) + kBordeAncho;
    const int marcoTop = height() - px(kMarcoAlto) - 6;
    Frame1->setGeometry(0, marcoTop, width(), px(kMarcoAlto));
    const int scrollTop = marcoTop - px(255) - 4;
    HScroll1->setGeometry(0, scrollTop, px(W - 120), px(255));
    const int picTop = px(360);
    m_marco->setGeometry(0, picTop, width(), qMax(0, scrollTop - picTop));
    // Never narrower than it already is, so columns wider than the window keep their room and stay
    // reachable with HScroll1. Only CalcularAncho makes it smaller.
    const int picW = qMax(picFields->width(), px(W - 120));
    picFields->resize(picW, m_marco->height());
    ListView1->setGeometry(0, px(360), qMax(ListView1->width(), px(W - 120) - 1), qMax(0, m_marco->height() - px(360)));
    const int fw = Frame1->width();
    CmdAceptar->move(px(100), 0);
    CmdCancelar->move((fw - CmdCancelar->width()) / 2, 0);
    CmdNueva->move(fw - (CmdCancelar->width() + px(150)), 0);
    // Without CmdNueva, Cancel takes its place at the right edge.
    if (CmdNueva->isHidden()) {
        if (CmdAceptar->width() + CmdCancelar->width() + px(400) > fw) {
            // Two buttons that do not fit side by side are halved, and Cancel takes the width
            // CmdAceptar has just been given.
            CmdAceptar->resize(CmdAceptar->width() / 2, CmdAceptar->height());
            CmdCancelar->resize(CmdAceptar->width(), CmdCancelar->height());
            CmdAceptar->move(px(100), 0);
            CmdCancelar->move(fw - (CmdCancelar->width() + px(150)), 0);
            CmdNueva->move(CmdCancelar->x(), 0);
        } else {
            CmdCancelar->move(CmdNueva->x(), 0);
        }
    }
    CmdNuevo->setGeometry(0, 0, px(1095), px(375));
    Label1->setGeometry(px(1080), 0, qMax(0, qMin(width(), ListView1->width()) - CmdNuevo->width()), px(375));
    CmdTodos->setGeometry(px(1680), 0, px(1455), px(375));
    // The button lies over Label1, which would otherwise cover it.
    CmdTodos->raise();
    if (e && !m_cargando) completarVista(); // a taller list shows more rows
}

// ---------------------------------------------------------------------------------------------
// Column widths

void Lib_FrmCons3::LeerAnchosColumnas() {
    // Applies the stored widths of m_tabla to the columns. Without a file or an entry for the
    // table, the widths Encolumnar worked out stay.
    const QString ruta = RutaAnchosConsultas();
    if (!QFile::exists(ruta)) return;
    // The new name stays in m_tabla, so GrabarAnchosColumnas stores the widths under it too, and
    // CmdNuevo_Click lists it beside V_MA_ARTICULOS.
    if (m_tabla.compare(QLatin1String("Stk_ma_articulos"), Qt::CaseInsensitive) == 0) m_tabla = QStringLiteral("VT_MA_ARTICULOS");
    Util& u = *session().gUtil;
    for (const AnchosTabla& r : LeerArchivoAnchos(ruta)) {
        if (r.tabla.compare(m_tabla, Qt::CaseInsensitive) != 0) continue;
        QString anchos = r.anchos;
        for (int i = 0; i < ListView1->columnCount(); ++i) {
            // Each value ends with a bar: "1200|900|" gives the first two columns 1200 and 900
            // twips. The columns after them keep the width they had.
            const int barra = anchos.indexOf(QLatin1Char('|'));
            if (barra < 0) return; // fewer values than columns: reading ends here
            const double w = u.numberOf(anchos.left(barra));
            ListView1->setColumnWidth(i, qMax(0, px(w)));
            anchos.remove(0, barra + 1);
        }
    }
}

void Lib_FrmCons3::GrabarAnchosColumnas() {
    if (!GrabarCfg) return;
    QString anchos;
    // The bar goes after the last value too, because the reader accepts a value only when a bar
    // follows it.
    for (int i = 0; i < ListView1->columnCount(); ++i) anchos += numberText(tw(ListView1->columnWidth(i)), 3) + QLatin1Char('|');
    // The qualifier is needed: inside the class the plain name would find this method and not the
    // function of the namespace.
    if (!tv::GrabarAnchosColumnas(m_tabla, anchos))
        MsgBox(QStringLiteral("No se pudo grabar el archivo de anchos de columnas"), vbCritical,
               QStringLiteral("Aviso al Operador"));
}

// ---------------------------------------------------------------------------------------------
// Search boxes

int Lib_FrmCons3::Busqueda(int Clave, const QString& QueValor) {
    // Finds the first row whose cell begins with the text, ignoring case, and returns its number
    // counted from 1, or 0 when there is none. An empty text matches the first row. A text that
    // matches nothing reads the result to its end before giving up.
    const QString v = QueValor.trimmed();
    const int col = Clave <= 0 ? 0 : Clave;
    // Declared outside the loop, so after a new page the search goes on at the first added row and
    // does not start over.
    int i = 0;
    do {
        for (; i < ListView1->topLevelItemCount(); ++i) {
            const QString t = ListView1->topLevelItem(i)->text(col).trimmed();
            if (t.left(v.size()).compare(v, Qt::CaseInsensitive) == 0) return i + 1;
        }
    } while (leerPagina()); // the row may be on a page not read yet
    return 0;
}

// Compares with the heading shown, not the field name, and counts from 1 so that 0 can mean "not
// found"; valorEn turns that 0 into an empty value.
int Lib_FrmCons3::IndiceColumna(const QString& Columna) {
    QTreeWidgetItem* h = ListView1->headerItem();
    for (int i = 0; i < ListView1->columnCount(); ++i)
        if (h->text(i).trimmed().compare(Columna.trimmed(), Qt::CaseInsensitive) == 0) return i + 1;
    return 0;
}

void Lib_FrmCons3::busquedaCaja(int k) {
    if (k >= CmbSearch.size()) return;
    // Runs on each change of the text, so typing moves the selection along. The result counts from
    // 1, hence the i - 1 below.
    const int i = Busqueda(k, CmbSearch.at(k)->currentText().trimmed());
    // A text no row begins with leaves no row chosen: the row of an earlier search must not be
    // the one Accept takes (F5 asks the server for rows the list does not hold).
    QTreeWidgetItem* it = i > 0 ? ListView1->topLevelItem(i - 1) : nullptr;
    ListView1->setCurrentItem(it);
    if (!it) {
        ListView1->clearSelection();
        return;
    }
    it->setSelected(true);
    ListView1->scrollToItem(it);
}

// Puts a LIKE condition on the box's field before any GROUP BY or ORDER BY and loads again. With
// "12" in the box of codigo, "select * from VT_CLIENTES order by nombre" becomes "select * from
// VT_CLIENTES where codigo like '12%' order by nombre". The new text stays in sql, so a second
// search narrows the first with "and".
void Lib_FrmCons3::NuevaBusquedaF5(int k) {
    if (k < 0 || k >= CmbSearch.size()) return;
    QComboBox* caja = CmbSearch.at(k);
    m_cola.clear();
    const int orden = sql.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
    if (contieneTexto(sql, QStringLiteral("order")) && orden >= 0) {
        m_cola = sql.mid(orden);
        m_base = sql.left(orden);
    }
    // GROUP BY stands before ORDER BY, so this tail replaces the one above and still carries the
    // ORDER BY within it.
    const int grupo = sql.indexOf(QLatin1String("group by"), 0, Qt::CaseInsensitive);
    if (grupo >= 0) {
        if (!sql.mid(grupo).trimmed().isEmpty()) m_cola = sql.mid(grupo);
        m_base = sql.left(grupo);
    }
    QString prefijo;
    // In a join the bare field name could belong to several tables, so a statement that qualifies
    // its article columns gets the same qualifier in the condition.
    if (contieneTexto(m_base, QStringLiteral("stk_ma_articulos."))) prefijo = QStringLiteral("stk_ma_articulos.");
    if (contieneTexto(m_base, QStringLiteral("v_ma_articulos."))) prefijo = QStringLiteral("v_ma_articulos.");
    const QString conector = contieneTexto(sql, QStringLiteral("where")) ? QStringLiteral(" and ") : QStringLiteral(" where ");
    // The typed text goes into a quoted literal: its apostrophes are doubled.
    QString texto = DuplicarComillas(caja->currentText());
    const QString campo = caja->property("DataField").toString();
    QString condicion;
    // With the setting on, "rojo grande" becomes '%rojo%grande%' and matches anywhere in the
    // field. With it off, the text must match from the start and an asterisk is the wildcard:
    // "12*A" becomes '12%A%'.
    if (CfgUsaConsultaLIKE) {
        condicion = conector + prefijo + campo + QStringLiteral(" like '%") + texto.replace(' ', '%') + QStringLiteral("%' ");
    } else {
        texto = session().gUtil->replace(texto, QStringLiteral("*"), QStringLiteral("%"));
        condicion = conector + prefijo + campo + QStringLiteral(" like '") + texto + QStringLiteral("%' ");
    }
    sql = m_base + condicion + m_cola;
    // The box is emptied in silence, or busquedaCaja would search the old list. It must be empty
    // before the load, because elegirPrimera chooses a row only when no box holds text.
    caja->blockSignals(true);
    caja->setEditText(QString());
    caja->blockSignals(false);
    m_base = sql;
    Form_Load();
}

// Handles Enter from a box or from the list. With a row selected, no text typed, tick boxes in use
// or no statement, it simply accepts; otherwise it asks the server for the text first.
void Lib_FrmCons3::AceptarBusqueda(int k) {
    QComboBox* caja = k >= 0 && k < CmbSearch.size() ? CmbSearch.at(k) : nullptr;
    const QString texto = caja ? caja->currentText() : QString();
    const QTreeWidgetItem* elegida = ListView1->currentItem();
    // A list filled by its caller (the option menus) has no query to ask.
    if (CheckBoxes || texto.trimmed().isEmpty() || (elegida && elegida->isSelected()) || sql.trimmed().isEmpty()) {
        CmdAceptar_Click();
        return;
    }
    // No row read so far begins with the text (it may lie beyond the rows the query brings): the
    // server is asked, the same condition F5 adds.
    const QString antes = sql;
    NuevaBusquedaF5(k);
    const int halladas = ListView1->topLevelItemCount();
    if (halladas == 0) {
        sql = antes;
        Form_Load();
        // The text stays in its box and, as after a search that found nothing, no row is chosen.
        caja->blockSignals(true);
        // Written back without signals, since a search through the list would only repeat what has
        // just failed.
        caja->setEditText(texto);
        caja->blockSignals(false);
        ListView1->setCurrentItem(nullptr);
        ListView1->clearSelection();
        caja->setFocus();
        MsgBox(QStringLiteral("No se encontró \"") + texto.trimmed() + QStringLiteral("\" en la consulta."), vbInformation,
               QStringLiteral("Consulta..."));
        return;
    }
    QTreeWidgetItem* primera = ListView1->topLevelItem(0);
    // Chosen here explicitly because text left in another box keeps elegirPrimera from choosing a
    // row during the load.
    ListView1->setCurrentItem(primera);
    primera->setSelected(true);
    // Accepts at once only when the single row is certain to be the whole result; with several
    // rows the user goes on to choose in the list.
    if (halladas == 1 && !m_masFilas) {
        CmdAceptar_Click();
        return;
    }
    ListView1->setFocus();
}

// Drops the conditions added by searches by going back to the first statement, then starts again
// in the first box.
void Lib_FrmCons3::CmdNueva_Click() {
    sql = m_primera;
    Form_Load();
    if (!CmbSearch.isEmpty()) CmbSearch.at(0)->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Sorting

void Lib_FrmCons3::ListView1_ColumnClick(int column) {
    leerTodo(); // the list sorts every row of the result, not the pages read so far
    m_ordenPropio = true;
    if (m_columnaOrden == column) m_orden = m_orden == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else m_orden = m_orden == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_columnaOrden = column;
    ListView1->sortItems(column, m_orden);
    const QString caption = ListView1->headerItem()->text(column);
    // The list compares cells as text, which need not follow the calendar, so date columns are
    // sorted by the server instead.
    if (contieneTexto(caption, QStringLiteral("fecha")) || contieneTexto(caption, QStringLiteral("VENCIMIENTO")))
        OrdenarPorFecha(caption);
}

// Adds an ORDER BY on the column when the statement has none and loads again. m_ordenConsulta
// still holds that order after the load, so later pages follow it too.
void Lib_FrmCons3::OrdenarPorFecha(const QString& Cual) {
    const QString guardada = sql;
    if (!contieneTexto(sql, QStringLiteral("order"))) {
        m_ordenPropio = false;
        m_columnaOrden = 0;
        // With the list's own sort off, ordenPaginas does not put another column ahead of the
        // date.
        OrdenarPorLwv = false;
        sql += QStringLiteral(" order by ") + Cual;
        if (Cual.compare(QLatin1String("fechahorafinromaneo"), Qt::CaseInsensitive) == 0) sql += QStringLiteral(" desc ");
    }
    Form_Load();
    // The added ORDER BY served this load only. Left in sql, it would count as the statement's own
    // order at the next date heading and keep the new one from being added.
    sql = guardada;
}

// ---------------------------------------------------------------------------------------------
// Buttons

QString Lib_FrmCons3::valorEn(QTreeWidgetItem* it, int columna1) const {
    if (!it || columna1 <= 0) return QString(); // a column the list lacks gives an empty value
    return it->text(columna1 - 1);
}

QString Lib_FrmCons3::valorColumna(QTreeWidgetItem* it, const QString& caption) { return valorEn(it, IndiceColumna(caption)); }

// With tick boxes it collects CampoDevuelto from each ticked row; without them it takes the fields
// of CmpsDevueltos from the selected row. With no row selected the window still closes as
// accepted, and nothing is added to Valores.
void Lib_FrmCons3::CmdAceptar_Click() {
    if (CheckBoxes) {
        // Falls back to the first column, so ticked rows return something even when the caller
        // named no field.
        if (CampoDevuelto.isEmpty() && ListView1->columnCount() > 0) CampoDevuelto = ListView1->headerItem()->text(0);
        if (!Valores) Valores = QStringList();
        const int col = IndiceColumna(CampoDevuelto);
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = ListView1->topLevelItem(i);
            if (it->checkState(0) == Qt::Checked) Valores->append(valorEn(it, col));
        }
    } else if (QTreeWidgetItem* it = ListView1->currentItem(); it && it->isSelected()) {
        if (!Valores) Valores = QStringList();
        QString ultimo;
        bool alguno = false;
        if (CmpsDevueltos) {
            for (const QString& c : *CmpsDevueltos) {
                // Valores follows the order of CmpsDevueltos, and a field the list lacks adds an
                // empty value, so positions still match. For Codigo and Descripcion the row 7,
                // Tornillo gives "7" and "Tornillo", and ValorDevuelto is "Tornillo" unless
                // CampoDevuelto names another column.
                ultimo = valorColumna(it, c);
                Valores->append(ultimo);
                alguno = true;
            }
        }
        if (!CampoDevuelto.trimmed().isEmpty()) ValorDevuelto = valorColumna(it, CampoDevuelto);
        else ValorDevuelto = alguno ? ultimo : QString();
    }
    m_respondida = true;
    accept();
}

void Lib_FrmCons3::CmdCancelar_Click() {
    ValorDevuelto = QString();
    CmpsDevueltos.reset();
    // No collection at all, as opposed to an empty one, is how the caller tells a cancel from an
    // accept that chose nothing.
    Valores.reset();
    m_respondida = true;
    reject();
}

void Lib_FrmCons3::closeEvent(QCloseEvent* e) {
    m_respondida = true;
    QDialog::closeEvent(e);
}

void Lib_FrmCons3::CmdTodos_Click() {
    leerTodo(); // every row of the result is inverted, also those not read yet
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = ListView1->topLevelItem(i);
        it->setCheckState(0, it->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

// Opens the program that maintains the rows being listed, chosen by the table name taken from the
// statement. A table without a program of its own goes to the general one, with its name as the
// parameter.
void Lib_FrmCons3::CmdNuevo_Click() {
    const QString t = m_tabla.trimmed();
    auto es = [&](const char* n) { return igualTexto(t, n); };
    auto lanzar = [](QString comando, QString parametro) {
        qint64 resultado = 0;
        MenuExes(comando, parametro, resultado);
    };
    if (es("VT_CLIENTES")) lanzar(QStringLiteral("SHELL:TORBANEX"), QStringLiteral("1"));
    else if (es("VT_PROVEEDORES")) lanzar(QStringLiteral("SHELL:TORBANEX"), QStringLiteral("0"));
    else if (es("V_TA_Tecnicos")) lanzar(QStringLiteral("SHELL:TECNICOS"), QString());
    else if (es("V_TA_VENDEDORES")) lanzar(QStringLiteral("SHELL:VENDEDORES"), QString());
    else if (es("V_MA_ARTICULOS") || es("VT_MA_ARTICULOS")) lanzar(QStringLiteral("SHELL:ARTICULOS"), QString());
    else lanzar(QStringLiteral("SHELL:TABLAS"), t);
}

// Returns false only when the query is not one of articles. A declined question still returns
// true, since the request was dealt with.
bool Lib_FrmCons3::ReportarFaltante() {
    if (!m_articulos) return false;
    QTreeWidgetItem* it = ListView1->currentItem();
    // With no current row valorColumna returns empty text, as it does for a heading the list
    // lacks.
    const QString codigo = valorColumna(it, QStringLiteral("idarticulo")).trimmed();
    const QString descripcion = valorColumna(it, QStringLiteral("Descripcion")).trimmed();
    const int r = MsgBox(QStringLiteral("Desea informar el articulo ") + codigo + QLatin1Char(' ') + descripcion +
                             QStringLiteral("\r\ncomo un faltante de stock?"),
                         vbQuestion | vbYesNo, QStringLiteral("Atención!"));
    if (r != vbYes) return true;
    Session& s = session();
    const QString usuario = s.gUsuarioLogeado.isEmpty() ? s.gDB->gUsuario : s.gUsuarioLogeado;
    db::Connection& c = s.gDB->gCnn();
    // Emptied first, so that an error found after the insert can only come from the insert.
    c.errors().clear();
    // The values are bound as parameters, so an apostrophe in the description needs no doubling.
    // The code is cut to 25 characters first.
    c.executeBound(QStringLiteral("INSERT INTO V_MV_FALTANTES (FechaHora,IdArticulo,Descripcion,Usuario) values(?,?,?,?)"),
                   {QDateTime::currentDateTime(), s.gUtil->cutTo(codigo, 25), descripcion, usuario});
    if (!c.errors().isEmpty())
        s.gDB->TratamientoErrores(ErrorInfo::fromDb(c.errors().first()), vbCritical, QStringLiteral("ReportarFaltante"));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Keys

void Lib_FrmCons3::sumarCantidad(QTreeWidgetItem* it, double delta, const char*) {
    // Changes the Cantidad cell by delta and keeps the tick in step with it. From 2, a delta of -1
    // leaves "1.0" ticked; the next one reaches 0, writes "0.00" and takes the tick away.
    const int col = IndiceColumna(QStringLiteral("Cantidad"));
    // Stops when there is no row, no such column, or when it is the first column, whose cell
    // carries the tick box.
    if (!it || col <= 1) return;
    const double q = session().gUtil->numberOf(it->text(col - 1)) + delta;
    if (delta < 0 && q <= 0) {
        it->setCheckState(0, Qt::Unchecked);
        it->setText(col - 1, QStringLiteral("0.00"));
        return;
    }
    it->setText(col - 1, formatoCantidad(q, 1));
    it->setCheckState(0, Qt::Checked);
}

// Returns true when the key has been dealt with and must not reach the list. Keys it does not use,
// such as the arrows, return false and keep their normal effect.
bool Lib_FrmCons3::teclaLista(QKeyEvent* k) {
    const auto mods = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    QTreeWidgetItem* it = ListView1->currentItem();
    switch (k->key()) {
    case Qt::Key_Space:
        if (CheckBoxes) return false; // the list ticks the item itself
        break;
    case Qt::Key_Return:
    // Enter on the list counts as Enter in the search box last used, so typed text without a match
    // still goes to the server.
    case Qt::Key_Enter: AceptarBusqueda(m_activa); return true;
    case Qt::Key_Insert:
        if (!UsaCantidades) return false;
        if (mods == Qt::ShiftModifier) {
            const int col = IndiceColumna(QStringLiteral("Cantidad"));
            if (!it || col <= 1) return true;
            bool ok = false;
            const double v = QInputDialog::getDouble(this, QStringLiteral("Carga de Datos"),
                                                     QStringLiteral("Ingrese la Cantidad del Articulo..."),
                                                     session().gUtil->numberOf(it->text(col - 1)), -1e12, 1e12, 2, &ok);
            it->setText(col - 1, formatoCantidad(ok ? v : 0, 2));
            it->setCheckState(0, Qt::Checked);
        } else if (mods == Qt::NoModifier) {
            sumarCantidad(it, 1, nullptr);
        }
        return true;
    case Qt::Key_Delete:
        if (!UsaCantidades || mods != Qt::NoModifier) return false;
        sumarCantidad(it, -1, nullptr);
        return true;
    case Qt::Key_Backspace:
        if (m_activa < CmbSearch.size()) {
            QComboBox* c = CmbSearch.at(m_activa);
            c->setFocus();
            // Changing the text runs busquedaCaja, so deleting a letter from the list also moves
            // the selection.
            c->setEditText(c->currentText().left(qMax(0, c->currentText().size() - 1)));
        }
        return true;
    default: break;
    }
    // A typed character goes into the active search box as typed.
    const QString t = k->text();
    // Ctrl and Alt combinations are left alone so that shortcuts go on working; Shift is allowed
    // because capitals need it.
    if (t.size() == 1 && t.at(0).isPrint() && !(mods & (Qt::ControlModifier | Qt::AltModifier)) && m_activa < CmbSearch.size()) {
        QComboBox* c = CmbSearch.at(m_activa);
        c->setFocus();
        c->setEditText(c->currentText() + t);
        return true;
    }
    return false;
}

// Sends the list's keys to teclaLista, and those of a box to the shared search keys with that
// box's own actions. Anything not handled goes on to the dialog.
bool Lib_FrmCons3::eventFilter(QObject* o, QEvent* e) {
    if (o == ListView1 && e->type() == QEvent::KeyPress) return teclaLista(static_cast<QKeyEvent*>(e));
    for (int k = 0; k < CmbSearch.size(); ++k) {
        QComboBox* c = CmbSearch.at(k);
        if (o != c && o != c->lineEdit()) continue;
        if (e->type() == QEvent::FocusIn) {
            // Not cleared when the focus leaves, so keys typed on the list go to the box used
            // last.
            m_activa = k;
            c->setStyleSheet(QStringLiteral("QComboBox { background: #00FFFF; }"));
        } else if (e->type() == QEvent::FocusOut) {
            c->setStyleSheet(QString());
        } else if (e->type() == QEvent::KeyPress) {
            const TeclasBusqueda teclas{[this, k] { NuevaBusquedaF5(k); }, ListView1, [this, k] { AceptarBusqueda(k); },
                                        [this] { CmdCancelar_Click(); }};
            if (atenderTeclaBusqueda(static_cast<QKeyEvent*>(e), teclas)) return true;
        }
        break;
    }
    return QDialog::eventFilter(o, e);
}

void Lib_FrmCons3::showEvent(QShowEvent* e) {
    // Loads only if the caller has not already done so; a second load would wipe rows or ticks it
    // had set.
    if (!m_cargada) Form_Load();
    QDialog::showEvent(e);
    // The clerk starts on the rows: the arrows move the choice, typing goes to the search box and
    // Enter takes the row.
    if (!ListView1->currentItem()) elegirPrimera();
    ListView1->setFocus(Qt::OtherFocusReason);
}

void Lib_FrmCons3::elegirPrimera() {
    // As the type-ahead of an empty text does; a search that found nothing keeps nothing chosen.
    for (QComboBox* c : CmbSearch)
        if (!c->currentText().trimmed().isEmpty()) return;
    if (ListView1->topLevelItemCount() == 0) return;
    QTreeWidgetItem* primera = ListView1->topLevelItem(0);
    ListView1->setCurrentItem(primera);
    primera->setSelected(true);
}

// Ends a use of the window: it stores the column widths, empties the list and returns to the main
// connection, so a later query on the other one must set UsarUDBC again.
void Lib_FrmCons3::Form_Unload() {
    UsarUDBC = false;
    GrabarAnchosColumnas();
    ListView1->clear();
}

} // namespace tv
