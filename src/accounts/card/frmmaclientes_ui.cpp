// The card's window: its command band, its tabs and the picture panel. The data tab, with the
// boxes of the account record, is built in frmmaclientes_ui_datos.cpp.
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/frmmaclientes_ui_p.h"
#include "accounts/card/servicios.h"
#include "controls/grid/tvdbgrid.h"
#include "controls/toolbar/utillum.h"
#include "ui/layout/filaflexible.h"
#include "ui/theme/barraestado.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tv {

using fichaui::etiqueta;
using fichaui::flexGrid;
using fichaui::listView;

namespace {

// The body's row, which scrolls on its least size only. Asked for a height for its width, the tab
// strip answers for all its pages at once (a grid's pager that could wrap on one of them), and
// the body showed a scroll bar for room no page of the current tab used.
class FilaCuerpo : public QHBoxLayout {
public:
    using QHBoxLayout::QHBoxLayout;
    // The cost of the fixed answer is that an item which wraps gets no extra height when the row
    // is narrow, so whatever joins this row must state its full need in its minimum size.
    bool hasHeightForWidth() const override { return false; }
};

// A figure box: as wide as the text it is given, and never narrower than a sample of what it
// holds, so that an empty box keeps its place. Both are measured with the font the box has when
// laid out (the look gives it its face and size after the window is built), never a fixed width.
class CajaCifra : public QLabel {
public:
    // The sample is only measured, never shown: the label starts with no text. `holgura` is the
    // spare room in pixels added to the measured width.
    CajaCifra(const QString& muestra, int holgura, QWidget* p) : QLabel(p), m_muestra(muestra), m_holgura(holgura) {}
    // The floor applies to both hints. With it on the preferred size alone, a crowded row could
    // squeeze an empty box away; with it on the minimum alone, the box would ask for less than it
    // may have.
    QSize minimumSizeHint() const override { return conPiso(QLabel::minimumSizeHint()); }
    QSize sizeHint() const override { return conPiso(QLabel::sizeHint()); }

private:
    QSize conPiso(QSize s) const {
        // The wider of the text and the sample wins, and the height is left alone. With a sample
        // 70 pixels wide, a frame of 1 and a slack of 6, the floor is 70 + 2 + 6 = 78: a hint of
        // 30 becomes 78, a hint of 120 stays 120. The font is measured at each call, so nothing
        // has to be updated here when it changes.
        s.setWidth(qMax(s.width(), fontMetrics().horizontalAdvance(m_muestra) + 2 * frameWidth() + m_holgura));
        return s;
    }
    QString m_muestra;
    int m_holgura;
};

} // namespace

namespace fichaui {

// Without a name the label is still made, but it cannot be looked up later with findChild, which
// is how the balances tab reaches its labels. The caller has still to put it in a layout.
QLabel* etiqueta(const QString& t, QWidget* p, const char* nombre) {
    auto* l = new QLabel(t, p);
    if (nombre) l->setObjectName(QString::fromLatin1(nombre));
    return l;
}

// Both headers are hidden, so titles must be written in ordinary cells. The edit triggers stop
// only typing in a cell; code can still change the texts.
QTableWidget* flexGrid(const char* nombre, QWidget* p) {
    auto* g = new QTableWidget(p);
    g->setObjectName(QString::fromLatin1(nombre));
    setTipoControl(g, tipo::MSFlexGrid);
    g->verticalHeader()->hide();
    g->horizontalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

// Without root decoration the tree draws no expand marks at its first level and reads as a flat
// list with columns.
QTreeWidget* listView(const char* nombre, QWidget* p) {
    auto* l = new QTreeWidget(p);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setRootIsDecorated(false);
    setTipoControl(l, tipo::ListView);
    return l;
}

} // namespace fichaui

// The order of the steps matters: the shared boxes come before the pages that take them, the pages
// are added in index order, and the signals are connected once the widgets they name exist.
void FrmMaClientes::construir() {
    setObjectName(QStringLiteral("FrmMaClientes"));
    setWindowTitle(QStringLiteral("Archivo Maestro de Clientes"));
    // This replaces the whole set of window flags, so a button not listed, such as minimise or
    // maximise, is not asked for. It belongs here, before the window is shown, because changing
    // the flags hides a visible window.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);
    auto* raiz = new QVBoxLayout(central);
    raiz->setContentsMargins(4, 0, 4, 4);
    raiz->setSpacing(4);
    raiz->addWidget(construirBanda(central));

    // ---- the main tab strip and, at its right, the picture panel ----
    // They scroll when the window is smaller than they need, the command band staying in sight.
    auto* desplazable = new QScrollArea(central);
    desplazable->setObjectName(QStringLiteral("AreaFicha"));
    desplazable->setFrameShape(QFrame::NoFrame);
    // The body stretches with the viewport while there is room; below the body's minimum size it
    // stops shrinking and the scroll bars appear.
    desplazable->setWidgetResizable(true);
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    auto* cuerpo = new QWidget;
    cuerpo->setObjectName(QStringLiteral("CuerpoFicha"));
    auto* medio = new FilaCuerpo(cuerpo);
    medio->setContentsMargins(0, 0, 0, 0);
    // The body already has its layout at this point. Qt needs that order: a layout installed after
    // setWidget can leave the body unseen.
    desplazable->setWidget(cuerpo);
    raiz->addWidget(desplazable, 1);
    SSTab1 = new QTabWidget(central);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    setTipoControl(SSTab1, tipo::SSTab);
    // The stretch gives the spare width to the tabs; the picture panel is added further down
    // without one. Entering this layout also moves the strip from `central` to the scrolling body.
    medio->addWidget(SSTab1, 1);

    // The boxes, built first so that every place can take its own.
    QWidget* t0 = new QWidget;
    t0->setObjectName(QStringLiteral("SSTab1_0"));
    // It lives only during this call and carries the boxes from construirCajas to their places.
    // The widgets outlast it, because each layout that takes one makes it a child of its own page:
    // the notes tab takes box 44 and the picture panel box 74, for example.
    PiezasFicha piezas;
    construirCajas(central, piezas);
    construirPestanaDatos(t0, piezas);
    SSTab1->addTab(t0, QStringLiteral("&Carga de Datos"));
    // The order of these calls fixes the tab indexes, with the data tab at 0 and contracts at 6.
    // construirPestanaCptesAuto puts its icon on index 5 by number, so a page added or moved
    // before it would send the icon to the wrong tab.
    construirPestanaDescuentos();
    construirPestanaSaldos();
    construirPestanaNotas(piezas);
    construirPestanaAlertas();
    construirPestanaCptesAuto();

    // Tab 6: contracts.
    auto* t6 = new QWidget;
    construirContratos(t6);
    SSTab1->addTab(t6, QStringLiteral("Contratos"));

    // The panel stands beside the tabs and not on one of them, so the picture and its path box
    // stay the same whichever tab is current.
    medio->addWidget(construirPanelImagen(central, piezas.cajas[74]));

    sbStatusBar = new BarraEstado(this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    setStatusBar(sbStatusBar);

    // Connected after the tabs are in: a QTabWidget emits currentChanged when it receives its
    // first page, and an earlier connection would run SSTab1_Click on a half-built window.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this] { SSTab1_Click(); });
    connect(UtilLum1, &UtilLum::click, this, [this](const QString& t) { UtilLum1_click(t); });
    connect(UtilLum2, &UtilLum::click, this, [this](const QString& t) { UtilLum2_click(t); });
    // These two buttons are made in construirPanelImagen, so the connections must follow that
    // call. Connecting from a pointer not yet set would not give a working button.
    connect(cmdPegar, &QPushButton::clicked, this, [this] { cmdPegar_Click(); });
    connect(cmdQuitar, &QPushButton::clicked, this, [this] { cmdQuitar_Click(); });
}

// The top band: the two command bars and the business units.
QFrame* FrmMaClientes::construirBanda(QWidget* central) {
    Frame14 = new QFrame(central);
    Frame14->setObjectName(QStringLiteral("Frame14"));
    Frame14->setAutoFillBackground(true);
    // The band breaks onto a second line on a narrow screen, so that no command is cut off.
    auto* banda = new FilaFlexible(Frame14, 6);
    banda->setContentsMargins(0, 0, 6, 0);
    UtilLum1 = new UtilLum(Frame14);
    UtilLum1->setObjectName(QStringLiteral("UtilLum1"));
    UtilLum2 = new UtilLum(Frame14);
    UtilLum2->setObjectName(QStringLiteral("UtilLum2"));
    // What the two bars share is set in this loop; the report item, the icon size and the widths,
    // where they differ, follow it.
    for (UtilLum* b : {UtilLum1, UtilLum2}) {
        b->InitProperties();
        b->setItemHeight(600);
        b->setNormalBackColor(int(vbRGB(42, 42, 42)));
        b->setActiveBackColor(int(vbRGB(59, 59, 59)));
        b->setActiveBarColor(int(vbRGB(204, 204, 204)));
        b->setPlanillaVisible(false);
    }
    UtilLum1->setReporteVisible(false);
    UtilLum2->setReporteVisible(true);
    UtilLum1->setIconPx(42);
    UtilLum1->setFixedWidth(390); // its seven items (the band's two bars share one line down to 1024 pixels)
    UtilLum1->setMinimumHeight(57);
    UtilLum2->setMinimumHeight(33);
    // The ceiling equals the least height given to the band below, so on a single line neither bar
    // asks for more than the band has.
    for (UtilLum* b : {UtilLum1, UtilLum2}) b->setMaximumHeight(64);
    UtilLum2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    banda->addWidget(UtilLum1);
    banda->addWidget(UtilLum2);
    Label26 = etiqueta(QStringLiteral("Unid. Negocio"), Frame14, "Label26");
    cboUnegocio = new QComboBox(Frame14);
    cboUnegocio->setObjectName(QStringLiteral("cboUnegocio"));
    // Keeps room for about 18 characters even while the list is empty, so the band does not shift
    // when the units are filled in.
    cboUnegocio->setMinimumContentsLength(18);
    // Caption and list share one widget so that the band, when it breaks, moves them to the next
    // line together. The equal stretches above and below centre the pair vertically.
    auto* unidad = new QWidget(Frame14);
    unidad->setObjectName(QStringLiteral("UnidadNegocio"));
    auto* un = new QVBoxLayout(unidad);
    un->setContentsMargins(0, 0, 0, 0);
    un->setSpacing(2);
    un->addStretch(1);
    un->addWidget(Label26);
    un->addWidget(cboUnegocio);
    un->addStretch(1);
    banda->addWidget(unidad);
    // With this vertical policy the size hint is a floor: the band may grow for a second line but
    // is not squeezed below what it asks for.
    Frame14->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    Frame14->setMinimumHeight(64);
    return Frame14;
}

// Tab 1: discounts per purchase condition.
void FrmMaClientes::construirPestanaDescuentos() {
    auto* t1 = new QWidget;
    auto* v1 = new QVBoxLayout(t1);
    v1->addWidget(etiqueta(QStringLiteral("Establezca el porcentaje de descuento por cada condición de compra"), t1));
    MSFlexGrid1 = flexGrid("MSFlexGrid1", t1);
    v1->addWidget(MSFlexGrid1, 1);
    // A frameless edit box that belongs to the page but to no layout. It starts hidden, and
    // whatever shows it must also set its position and size, since no layout will.
    TxtEdit = new QLineEdit(t1);
    TxtEdit->setObjectName(QStringLiteral("TxtEdit"));
    TxtEdit->setFrame(false);
    TxtEdit->hide();
    SSTab1->addTab(t1, QStringLiteral("Condiciones"));
}

// Tab 2: balances.
void FrmMaClientes::construirPestanaSaldos() {
    auto* t2 = new QWidget;
    auto* v2 = new QVBoxLayout(t2);
    auto* h2 = new QHBoxLayout;
    h2->addStretch(1);
    CmdReimprimir = new QPushButton(QStringLiteral("Ver  Comprobante"), t2);
    CmdReimprimir->setObjectName(QStringLiteral("CmdReimprimir"));
    // Taken from the button's own font so that only the weight changes. The lambda `fig` uses it
    // again for the figures' boxes.
    QFont negrita = CmdReimprimir->font();
    negrita.setBold(true);
    CmdReimprimir->setFont(negrita);
    // Stays disabled until a click on a statement row that names a voucher:
    // TvDbGrid3_MsFlexGridClick stores the voucher in the button's tag and enables it only when
    // that tag is not blank.
    CmdReimprimir->setEnabled(false);
    h2->addWidget(CmdReimprimir);
    v2->addLayout(h2);
    TvDbGrid3 = new grid::TvDbGrid(t2);
    TvDbGrid3->setObjectName(QStringLiteral("TvDbGrid3"));
    TvDbGrid3->engine().PrimaryKey = QStringLiteral("ID");
    // A starting value: CargaTabSaldos sets 2000 before it loads the statement. It also sets the
    // key and `Columnas` again but not `FormatDate`, so a change of the date format belongs here.
    TvDbGrid3->engine().PageSize = 4000;
    TvDbGrid3->engine().FormatDate = 103;
    TvDbGrid3->engine().Columnas = false;
    v2->addWidget(TvDbGrid3, 1);
    auto* Frame6 = new QGroupBox(QStringLiteral("Situación Actual"), t2);
    Frame6->setObjectName(QStringLiteral("Frame6"));
    // Each line its own row of columns, the oldest unpaid voucher on two: the long captions of one
    // do not widen the others.
    auto* lineas6 = new QVBoxLayout(Frame6);
    QHBoxLayout* filas6[3] = {new QHBoxLayout, new QHBoxLayout, new QHBoxLayout};
    // The rows join the frame's layout before anything is put in them. completarSaldos asks the
    // row for its parent widget, and a row not yet attached would have none.
    for (QHBoxLayout* h : filas6) lineas6->addLayout(h);
    // `f` and `c` only choose one of the three rows; they are not cells of a grid. Within a row,
    // widgets stand in the order of the calls. `t` is used for captions alone, since a box starts
    // empty.
    auto fig = [&](const char* nombre, const char* t, int f, int c, bool caja) {
        QLabel* l;
        if (caja) {
            // The balance's wording keeps room for amounts up to millions; the other boxes for a
            // plain amount.
            const bool saldo = qstrcmp(nombre, "LblSaldoActual") == 0;
            // The first sample has the same wording as the text CargaTabSaldos writes, down to the
            // two spaces after "Saldo". If that wording changes, the sample has to follow or the
            // box may be resized when filled.
            l = new CajaCifra(saldo ? QStringLiteral("Saldo  Acreedor : 9,999,999.99") : QStringLiteral("$ 000000.00"),
                              saldo ? 12 : 6, Frame6);
            // CargaTabSaldos finds the boxes by these names through etiquetaSaldos and uses the
            // pointers without a test, so a name changed here must change there too.
            l->setObjectName(QLatin1String(nombre));
            l->setFrameShape(QFrame::StyledPanel);
            l->setFont(negrita);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        } else {
            l = etiqueta(QString::fromUtf8(t), Frame6, nombre);
        }
        filas6[f == 0 ? 0 : c < 4 ? 1 : 2]->addWidget(l, caja ? 1 : 0);
    };
    // The figures' boxes start empty: whatever fills them is the account's own balance, never
    // a sample of what they hold.
    fig("LblSaldoActual", "", 0, 0, true);
    fig("lblDescCptesImpagos", "Total de Comprobantes Impagos", 0, 1, false);
    fig("lblTotCptesImpagos", "", 0, 2, true);
    fig("lblDescCheques", "Ch. Cartera", 0, 3, false);
    fig("LblValores", "", 0, 4, true);
    fig("Label18", "Cpte impago mas antiguo:", 1, 0, false);
    fig("lblOperacionImpaga", "", 1, 1, true);
    fig("Label17", "Fecha:", 1, 2, false);
    fig("lblFechaOperacionImpaga", "", 1, 3, true);
    fig("Label16", "Importe Original $", 1, 4, false);
    fig("lblImporteOperacionImpaga", "", 1, 5, true);
    fig("Label15", "Saldo Cpte", 1, 6, false);
    fig("lblSaldoOperacionImpaga", "", 1, 7, true);
    // It must come after the calls above, because it looks up lblTotCptesImpagos and LblValores in
    // the frame to put a "..." button right after each; a label not found would send its button to
    // the end of the row. It also connects CmdReimprimir and TvDbGrid3, both made earlier.
    completarSaldos(filas6[0]);
    // Added last so that the detail buttons and the picture are already in the first row. The
    // stretch has the same factor as the boxes and shares the spare width with them.
    for (QHBoxLayout* h : filas6) h->addStretch(1);
    // The figures above the movements: in sight on a small screen, where the tab's foot is not.
    v2->insertWidget(1, Frame6);
    SSTab1->addTab(t2, QStringLiteral("&Saldos"));
}

// Tab 3: notes and visits.
void FrmMaClientes::construirPestanaNotas(PiezasFicha& p) {
    auto& cajas = p.cajas;
    auto& chks = p.chks;
    auto* t3 = new QWidget;
    auto* g3 = new QGridLayout(t3);
    g3->addWidget(cajas[44], 0, 0, 1, 2);
    auto* exentos = new QVBoxLayout;
    // Picked by index into the shared check boxes and stacked in this order, so 8 stands directly
    // under 2.
    for (int i : {0, 1, 2, 8}) exentos->addWidget(chks[i]);
    exentos->addStretch(1);
    g3->addLayout(exentos, 1, 0);
    auto* visitas = new QGroupBox(QStringLiteral("Visitas"), t3);
    visitas->setObjectName(QStringLiteral("Frame13"));
    auto* gvis = new QGridLayout(visitas);
    gvis->addWidget(etiqueta(QStringLiteral("Dias"), visitas, "Label35"), 0, 0);
    const char* dias[] = {"LU", "MA", "MI", "JU", "VI", "SA", "DO"};
    for (int i = 0; i < 7; ++i) {
        auto* c = new QCheckBox(QString::fromLatin1(dias[i]), visitas);
        // The index follows the week from LU = 0 to DO = 6, and the append below keeps the
        // position in chkDia equal to it. The grid column is one more, because column 0 holds the
        // caption: LU stands in column 1, DO in column 7.
        registrarElemento(c, QStringLiteral("chkDia"), qint16(i));
        chkDia << c;
        gvis->addWidget(c, 0, i + 1);
    }
    gvis->addWidget(etiqueta(QStringLiteral("Obs"), visitas, "Label28"), 1, 0, Qt::AlignTop);
    txtObservaciones = new QPlainTextEdit(visitas);
    txtObservaciones->setObjectName(QStringLiteral("txtObservaciones"));
    txtObservaciones->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtObservaciones->setMaximumHeight(80);
    // A QPlainTextEdit has no length limit of its own, unlike a QLineEdit, so the helper is needed
    // to hold the text to 255 characters.
    setMaxLength(txtObservaciones, 255);
    gvis->addWidget(txtObservaciones, 1, 1, 1, 7);
    cmdAsiganarOrden = new QPushButton(QStringLiteral("Asiganar Orden"), visitas);
    cmdAsiganarOrden->setObjectName(QStringLiteral("cmdAsiganarOrden"));
    gvis->addWidget(cmdAsiganarOrden, 2, 5, 1, 3);
    g3->addWidget(visitas, 1, 1);
    // The box across the top takes the spare height; the check boxes and the visits keep to what
    // they need.
    g3->setRowStretch(0, 1);
    SSTab1->addTab(t3, QStringLiteral("Notas"));
}

// Tab 4: alerts.
void FrmMaClientes::construirPestanaAlertas() {
    auto* t4 = new QWidget;
    auto* v4 = new QVBoxLayout(t4);
    MSFlexGrid2 = flexGrid("MSFlexGrid2", t4);
    v4->addWidget(MSFlexGrid2, 1);
    auto* h4 = new QHBoxLayout;
    // No gaps, so that the buttons, the caption and the check box read as one strip; the last two
    // share a background colour.
    h4->setSpacing(0);
    cmdNuevo = new QPushButton(t4);
    cmdNuevo->setObjectName(QStringLiteral("cmdNuevo"));
    cmdNuevo->setToolTip(QStringLiteral("Nuevo"));
    cmdGuardar = new QPushButton(t4);
    cmdGuardar->setObjectName(QStringLiteral("cmdGuardar"));
    cmdGuardar->setToolTip(QStringLiteral("Guardar"));
    // Picture buttons: the standard pictures until the program's own icons are found.
    cmdNuevo->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    cmdGuardar->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    h4->addWidget(cmdNuevo);
    h4->addWidget(cmdGuardar);
    Label8 = etiqueta(QStringLiteral(" Alerta. Es un mensaje que se activan cada vez que utiliza a esta cuenta"), t4, "Label8");
    QFont negrita8 = Label8->font();
    negrita8.setBold(true);
    Label8->setFont(negrita8);
    Label8->setAutoFillBackground(true);
    Label8->setStyleSheet(QStringLiteral("background-color: #C0FFFF"));
    h4->addWidget(Label8, 1);
    chkActiva = new QCheckBox(QStringLiteral("Activa (Solo una puede estar activa)"), t4);
    chkActiva->setObjectName(QStringLiteral("chkActiva"));
    chkActiva->setStyleSheet(QStringLiteral("background-color: #C0FFFF"));
    h4->addWidget(chkActiva);
    v4->addLayout(h4);
    txtAlert = new QPlainTextEdit(t4);
    txtAlert->setObjectName(QStringLiteral("txtAlert"));
    txtAlert->setMaximumHeight(90);
    txtAlert->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtAlert->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lines are not broken to the width of the box, so a long one is read with the horizontal
    // scroll bar, kept in sight for that.
    txtAlert->setLineWrapMode(QPlainTextEdit::NoWrap);
    setMaxLength(txtAlert, 250);
    v4->addWidget(txtAlert);
    SSTab1->addTab(t4, QStringLiteral("Alerts"));
}

// Tab 5: automatic invoicing.
void FrmMaClientes::construirPestanaCptesAuto() {
    auto* t5 = new QWidget;
    auto* v5 = new QVBoxLayout(t5);
    auto* Frame3 = new QGroupBox(t5);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* g5 = new QGridLayout(Frame3);
    auto* Label10 = etiqueta(QStringLiteral("Generación Automática de Comprobantes"), Frame3, "Label10");
    QFont titulo(QStringLiteral("MS Sans Serif"), 12);
    titulo.setBold(true);
    Label10->setFont(titulo);
    Label10->setStyleSheet(QStringLiteral("color: #0000C0"));
    g5->addWidget(Label10, 0, 0, 1, 2);
    auto* Label14 = etiqueta(QStringLiteral("Esta opción le permitirá la generación de comprobantes de forma automática "
                                            "realizando las siguiente configuraciones:"),
                             Frame3, "Label14");
    Label14->setWordWrap(true);
    g5->addWidget(Label14, 0, 2, 1, 4);
    cboTC = new QComboBox(Frame3);
    cboTC->setObjectName(QStringLiteral("cboTC"));
    cboPeriodicidad = new QComboBox(Frame3);
    cboPeriodicidad->setObjectName(QStringLiteral("cboPeriodicidad"));
    txtConcepto = new QLineEdit(Frame3);
    txtConcepto->setObjectName(QStringLiteral("txtConcepto"));
    TxtUltimoMov = new QLineEdit(Frame3);
    TxtUltimoMov->setObjectName(QStringLiteral("TxtUltimoMov"));
    setTagControl(TxtUltimoMov, QStringLiteral("FECHA"));
    // Ten characters hold a date with a four-digit year: 2 + 2 + 4 digits and two separators.
    TxtUltimoMov->setMaxLength(10);
    chkActivo = new QCheckBox(QStringLiteral("Activo"), Frame3);
    chkActivo->setObjectName(QStringLiteral("chkActivo"));
    g5->addWidget(etiqueta(QStringLiteral("Tipo de Comprobante:"), Frame3, "Label11"), 1, 0);
    g5->addWidget(cboTC, 1, 1, 1, 2);
    g5->addWidget(etiqueta(QStringLiteral("Concepto:"), Frame3, "Label12"), 2, 0);
    g5->addWidget(txtConcepto, 2, 1, 1, 4);
    g5->addWidget(etiqueta(QStringLiteral("Periodicidad:"), Frame3, "Label13"), 3, 0);
    g5->addWidget(cboPeriodicidad, 3, 1, 1, 2);
    g5->addWidget(etiqueta(QStringLiteral("Ultimo Movimiento."), Frame3, "Label25"), 3, 3);
    g5->addWidget(TxtUltimoMov, 3, 4);
    g5->addWidget(chkActivo, 4, 0);
    txtDetalle = new QLineEdit(Frame3);
    txtDetalle->setObjectName(QStringLiteral("txtDetalle"));
    txtDetalle->setToolTip(QStringLiteral("Variable posible: <PERIODO>"));
    txtImporte = new QLineEdit(Frame3);
    txtImporte->setObjectName(QStringLiteral("txtImporte"));
    TxtCuota = new QLineEdit(Frame3);
    TxtCuota->setObjectName(QStringLiteral("TxtCuota"));
    TxtTotCuotas = new QLineEdit(Frame3);
    TxtTotCuotas->setObjectName(QStringLiteral("TxtTotCuotas"));
    TxtCuota->setFixedWidth(40);
    TxtTotCuotas->setFixedWidth(40);
    g5->addWidget(etiqueta(QStringLiteral("Detalle del concepto"), Frame3, "Label19"), 5, 0, 1, 3);
    g5->addWidget(etiqueta(QStringLiteral("                Importe"), Frame3, "Label20"), 5, 3);
    g5->addWidget(etiqueta(QStringLiteral("Cuota de Cuotas"), Frame3, "Label22"), 5, 4);
    g5->addWidget(txtDetalle, 6, 0, 1, 3);
    g5->addWidget(txtImporte, 6, 3);
    // The two instalment boxes, the slash between them and the add and remove buttons form one
    // row, placed as a single item over columns 4 and 5 so that they stay together.
    auto* cuotas = new QHBoxLayout;
    cuotas->addWidget(TxtCuota);
    auto* Label23 = etiqueta(QStringLiteral("/"), Frame3, "Label23");
    QFont negrita = Label23->font();
    negrita.setBold(true);
    Label23->setFont(negrita);
    cuotas->addWidget(Label23);
    cuotas->addWidget(TxtTotCuotas);
    auto* imgAgregar = new QPushButton(QStringLiteral("+"), Frame3);
    imgAgregar->setObjectName(QStringLiteral("imgAgregar"));
    imgAgregar->setToolTip(QStringLiteral("Agregar Item"));
    auto* imgEliminar = new QPushButton(QStringLiteral("-"), Frame3);
    imgEliminar->setObjectName(QStringLiteral("imgEliminar"));
    imgEliminar->setToolTip(QStringLiteral("Eliminar Item"));
    for (QPushButton* b : {imgAgregar, imgEliminar}) {
        b->setFixedWidth(24);
        b->setCursor(Qt::PointingHandCursor);
        cuotas->addWidget(b);
    }
    g5->addLayout(cuotas, 6, 4, 1, 2);
    // The spare width goes to column 2, which the type, concept, periodicity and detail fields all
    // span, so they widen with the window while the amount does not take a share.
    g5->setColumnStretch(2, 1);
    v5->addWidget(Frame3);
    MSFlexGrid3 = flexGrid("MSFlexGrid3", t5);
    v5->addWidget(MSFlexGrid3, 1);
    SSTab1->addTab(t5, QStringLiteral("Cptes-Automaticos"));
    // Works only after the addTab above: an index with no tab is ignored, and 5 is this page's
    // place as long as five pages were added before it.
    SSTab1->setTabIcon(5, style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    // Connected here and not in construir with the other signals because the two buttons are local
    // variables, out of reach once this function ends.
    connect(imgAgregar, &QPushButton::clicked, this, [this] { imgAgregar_Click(); });
    connect(imgEliminar, &QPushButton::clicked, this, [this] { imgEliminar_Click(); });
}

// The picture panel, at the right of the tab strip, with the picture's path box.
QWidget* FrmMaClientes::construirPanelImagen(QWidget* central, QWidget* rutaImagen) {
    panelImagen = new QWidget(central);
    panelImagen->setObjectName(QStringLiteral("PanelImagen"));
    auto* vi = new QVBoxLayout(panelImagen);
    vi->setContentsMargins(0, 24, 0, 0);
    LblMensaje = etiqueta(QStringLiteral("Imagen"), panelImagen, "LblMensaje");
    LblMensaje->setAlignment(Qt::AlignCenter);
    vi->addWidget(LblMensaje);
    PicLogo = new QLabel(panelImagen);
    PicLogo->setObjectName(QStringLiteral("PicLogo"));
    setTipoControl(PicLogo, tipo::PictureBox);
    // At 15 twips to the pixel, 2655 / 15 = 177 and 2535 / 15 = 169. The size is fixed, so a
    // picture of another size does not move the buttons below.
    PicLogo->setFixedSize(177, 169); // 2655 x 2535 twips
    PicLogo->setFrameShape(QFrame::StyledPanel);
    PicLogo->setAlignment(Qt::AlignCenter);
    vi->addWidget(PicLogo);
    cmdPegar = new QPushButton(QStringLiteral("PEGAR"), panelImagen);
    cmdPegar->setObjectName(QStringLiteral("cmdPegar"));
    CmdBuscar = new QPushButton(QStringLiteral("Buscar"), panelImagen);
    CmdBuscar->setObjectName(QStringLiteral("CmdBuscar"));
    CmdAbrir = new QPushButton(QStringLiteral("Abrir"), panelImagen);
    CmdAbrir->setObjectName(QStringLiteral("CmdAbrir"));
    CmdAbrir->setToolTip(QStringLiteral("Abrir URL"));
    CmdGoogle = new QPushButton(QStringLiteral("Buscar en Google"), panelImagen);
    CmdGoogle->setObjectName(QStringLiteral("CmdGoogle"));
    cmdQuitar = new QPushButton(QStringLiteral("Borrar"), panelImagen);
    cmdQuitar->setObjectName(QStringLiteral("cmdQuitar"));
    auto* gb = new QGridLayout;
    gb->addWidget(cmdPegar, 0, 0);
    gb->addWidget(CmdBuscar, 0, 1);
    gb->addWidget(CmdAbrir, 1, 0);
    gb->addWidget(cmdQuitar, 1, 1);
    gb->addWidget(CmdGoogle, 2, 0, 1, 2);
    vi->addLayout(gb);
    // The path box arrives already built, as a child of `central`; the layout makes it a child of
    // this panel, which owns it from then on.
    vi->addWidget(rutaImagen);
    // Takes up the height left over, so the picture, its buttons and the path box stay together at
    // the top of the panel.
    vi->addStretch(1);
    return panelImagen;
}

} // namespace tv
