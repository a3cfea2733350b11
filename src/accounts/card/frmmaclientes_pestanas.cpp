// The controls of the tabs edited on the card and saved with it (alerts, visit days, the
// automatic-invoicing lines, contacts, related documents): their command bars and their events.
#include "accounts/card/frmmaclientes.h"
#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>

namespace tv {

namespace {

// Wires the edited tabs of the card: it makes the command bars of the contacts and related
// documents, connects buttons, grids and lists to their handlers, and turns focus and key events
// into calls with numeric key codes. construirPestanasEdicion runs once the tabs' controls exist
// and installs the card as event filter on five line boxes and the contact list.
// filtroPestanasEdicion then decides which of their events reach a handler and which go on to the
// control. The contact, visit and document lists are read together on first need, guarded by
// NotasCargadas.
QToolBar* barra(const char* nombre, QWidget* padre) {
    auto* b = new QToolBar(padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setIconSize(QSize(16, 16));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return b;
}

// A title label of a tab's list with its command bar at the right, in place of the label alone.
void ponerConBarra(QWidget* pagina, QLabel* titulo, QToolBar* b) {
    auto* v = qobject_cast<QVBoxLayout*>(pagina->layout());
    if (!v) return;
    // An index of -1 means there is no title or it is not in this layout; the row with the bar
    // then goes to the top. A title found at index 2 is taken out and the row is put at 2, so the
    // widgets below keep their order.
    const int i = titulo ? v->indexOf(titulo) : -1;
    if (i >= 0) v->removeWidget(titulo);
    auto* h = new QHBoxLayout;
    h->setSpacing(0);
    if (titulo) h->addWidget(titulo, 1);
    h->addWidget(b);
    v->insertLayout(qMax(0, i), h);
}

// Gives l the look of a section title and returns it, so the call can be nested in another. l must
// not be null, as its font is read at once. A label does not paint its palette's Window colour
// unless autoFillBackground is on, hence both settings.
QLabel* titulo(QWidget* padre, QLabel* l, const QColor& fondo) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, fondo);
    l->setPalette(p);
    l->setMinimumHeight(24);
    (void)padre;
    return l;
}

} // namespace

void FrmMaClientes::construirPestanasEdicion() {
    // ---- alerts ----
    connect(MSFlexGrid2, &QTableWidget::cellClicked, this, [this](int, int) { MSFlexGrid2_Click(); });
    connect(cmdNuevo, &QPushButton::clicked, this, [this] { CmdNuevo_Click(); });
    connect(cmdGuardar, &QPushButton::clicked, this, [this] { cmdGuardar_Click(); });

    // ---- visits ----
    connect(cmdAsiganarOrden, &QPushButton::clicked, this, [this] { cmdAsiganarOrden_Click(); });

    // ---- automatic-invoicing lines ----
    connect(MSFlexGrid3, &QTableWidget::cellDoubleClicked, this, [this](int, int) { MSFlexGrid3_DblClick(); });
    // Their focus and key events go through filtroPestanasEdicion, which has one row for each of
    // these boxes; a box added here needs a row there too, or its events pass by unused.
    for (QLineEdit* e : {txtDetalle, txtImporte, TxtCuota, TxtTotCuotas, TxtUltimoMov}) e->installEventFilter(this);
    // The pictures act without taking the focus, as pictures do: the box being typed keeps it.
    for (const char* n : {"imgAgregar", "imgEliminar"})
        if (auto* b = findChild<QPushButton*>(QLatin1String(n))) b->setFocusPolicy(Qt::NoFocus);
    QWidget::setTabOrder(txtDetalle, txtImporte);
    QWidget::setTabOrder(txtImporte, TxtCuota);
    QWidget::setTabOrder(TxtCuota, TxtTotCuotas);

    // ---- contacts ----
    Toolbar2 = barra("Toolbar2", LstContactos->parentWidget());
    // The clave is what Toolbar2_ButtonClick receives. These texts are read as Latin-1, so an
    // accented letter typed here in UTF-8 would show as two characters.
    const struct {
        const char* clave;
        const char* ayuda;
        QStyle::StandardPixmap icono;
    } contactos[] = {{"AGREGAR", "Agregar Info", QStyle::SP_FileDialogNewFolder},
                     {"QUITAR", "Quitar Info Adicional", QStyle::SP_TrashIcon},
                     {"BUSCAR", "Muestra los contactos", QStyle::SP_BrowserReload}};
    for (const auto& b : contactos) {
        QAction* a = Toolbar2->addAction(style()->standardIcon(b.icono), QString::fromLatin1(b.clave));
        a->setObjectName(QString::fromLatin1(b.clave));
        a->setData(QString::fromLatin1(b.clave));
        a->setToolTip(QString::fromLatin1(b.ayuda));
        const QString clave = QString::fromLatin1(b.clave);
        connect(a, &QAction::triggered, this, [this, clave] { Toolbar2_ButtonClick(clave); });
    }
    QWidget* p3 = LstContactos->parentWidget();
    ponerConBarra(p3, titulo(p3, p3->findChild<QLabel*>(QStringLiteral("Label3")), QColor(0xC0, 0xFF, 0xFF)), Toolbar2);
    if (auto* l = p3->findChild<QLabel*>(QStringLiteral("Label3"))) l->setAlignment(Qt::AlignCenter);
    connect(LstContactos, &QTreeWidget::itemDoubleClicked, this, [this] { LstContactos_DblClick(); });
    LstContactos->installEventFilter(this);

    // ---- related documents ----
    QWidget* p4 = ListView1->parentWidget();
    TbarDoc2 = barra("TbarDoc2", p4);
    const struct {
        const char* ayuda;
        QStyle::StandardPixmap icono;
    } documentos[] = {{"Agregar Documento", QStyle::SP_FileDialogNewFolder},
                      {"Eliminar Documento", QStyle::SP_TrashIcon},
                      {"Ejecutar Documento", QStyle::SP_DialogOpenButton},
                      {"Agregar Observaciones", QStyle::SP_FileDialogDetailedView}};
    // Documents are told apart by a number counted from 1, not by a key: the first row, i = 0,
    // becomes TbarDoc2_1 and calls TbarDoc2_ButtonClick(1). Changing the order of the rows changes
    // what each number means to the handler, and the limit of 4 has to follow the table.
    for (int i = 0; i < 4; ++i) {
        QAction* a = TbarDoc2->addAction(style()->standardIcon(documentos[i].icono), QString::fromLatin1(documentos[i].ayuda));
        a->setObjectName(QStringLiteral("TbarDoc2_%1").arg(i + 1));
        a->setData(i + 1);
        a->setToolTip(QString::fromLatin1(documentos[i].ayuda));
        connect(a, &QAction::triggered, this, [this, i] { TbarDoc2_ButtonClick(i + 1); });
    }
    auto* Label21 = new QLabel(QStringLiteral("  Documentos Relacionados"), p4);
    Label21->setObjectName(QStringLiteral("Label21"));
    // With no title given, the row holds just the bar and goes in at index 0. The next step counts
    // on that: it fetches the row as item 0 and puts the label before the bar, with stretch 1 so
    // that the bar stays at the right.
    ponerConBarra(p4, nullptr, TbarDoc2);
    if (auto* h = qobject_cast<QHBoxLayout*>(qobject_cast<QVBoxLayout*>(p4->layout())->itemAt(0)->layout()))
        h->insertWidget(0, titulo(p4, Label21, QColor(0x80, 0xFF, 0xFF)), 1);
    ListView1->setColumnWidth(0, 5000 / 15);
    // The lists of contacts and documents are read when their own tab is opened, too.
    connect(SSTab3, &QTabWidget::currentChanged, this, [this](int i) {
        // Tab indexes count from 0. Until cargada() is true a change of tab reads nothing, and
        // either of the two tabs loads all the lists.
        if (cargada() && (i == 3 || i == 4)) cargarPestanaNotas();
    });
}

// The flag is set after the three loads, so an exception in one leaves it false and the next call
// reads them all again. Reading them anew later needs NotasCargadas cleared first.
void FrmMaClientes::cargarPestanaNotas() {
    if (NotasCargadas) return;
    CargarContactos();
    CargarVisitas();
    CargarComprobantesRelacionados();
    NotasCargadas = true;
}

// Returning true swallows the event; false lets the control handle it as usual. In the contact
// list only Return and the keypad's Enter are taken, both as code 13, and the other keys still
// move through the tree.
bool FrmMaClientes::filtroPestanasEdicion(QObject* o, QEvent* e) {
    if (o == LstContactos) {
        if (e->type() != QEvent::KeyPress) return false;
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k != Qt::Key_Return && k != Qt::Key_Enter) return false;
        LstContactos_KeyPress(13);
        return true;
    }
    // One row per box: the handlers for entering it, leaving it and pressing a key in it, called
    // through member pointers on this card.
    struct Caja {
        QLineEdit* caja;
        void (FrmMaClientes::*entra)();
        void (FrmMaClientes::*sale)();
        void (FrmMaClientes::*tecla)(int);
    };
    const Caja cajas[] = {
        {txtDetalle, &FrmMaClientes::txtDetalle_GotFocus, &FrmMaClientes::txtDetalle_LostFocus,
         &FrmMaClientes::txtDetalle_KeyDown},
        {txtImporte, &FrmMaClientes::txtImporte_GotFocus, &FrmMaClientes::txtImporte_LostFocus,
         &FrmMaClientes::txtImporte_KeyDown},
        {TxtCuota, &FrmMaClientes::txtCuota_GotFocus, &FrmMaClientes::txtCuota_LostFocus, &FrmMaClientes::txtCuota_KeyDown},
        {TxtTotCuotas, &FrmMaClientes::TxtTotCuotas_GotFocus, &FrmMaClientes::TxtTotCuotas_LostFocus,
         &FrmMaClientes::TxtTotCuotas_KeyDown},
        {TxtUltimoMov, &FrmMaClientes::TxtUltimoMov_GotFocus, &FrmMaClientes::TxtUltimoMov_LostFocus,
         &FrmMaClientes::TxtUltimoMov_KeyDown}};
    const Caja* c = nullptr;
    for (const Caja& x : cajas)
        if (o == x.caja) c = &x;
    if (!c) return false;
    switch (e->type()) {
    // False here and on leaving, because the line box must still see the event to manage its own
    // caret and selection.
    case QEvent::FocusIn: (this->*c->entra)(); return false;
    case QEvent::FocusOut: {
        // Another window taking the focus (a message, a menu) is not the clerk leaving the box.
        const auto razon = static_cast<QFocusEvent*>(e)->reason();
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason) (this->*c->sale)();
        return false;
    }
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        const int codigo = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter ? 13
                           : k->key() == Qt::Key_Up                                ? 38
                           : k->key() == Qt::Key_Down                              ? 40
                                                                                   : 0;
        // This box differs from the other four: it takes the arrows besides Enter, and each typed
        // character passes through its KeyPress handler first.
        if (c->caja == TxtUltimoMov) {
            if (codigo == 13 || codigo == 38 || codigo == 40) {
                TxtUltimoMov_KeyDown(codigo);
                return true;
            }
            // Keys without a single printable character go straight to the box, such as Backspace
            // (8) or Ctrl+C (3), so editing and shortcuts keep working.
            if (k->text().size() != 1 || k->text().at(0).unicode() < 32) return false;
            qint16 ascii = qint16(k->text().at(0).unicode());
            const qint16 tecleado = ascii;
            TxtUltimoMov_KeyPress(ascii);
            // The handler may rewrite the code. If 53 ("5") comes back as 53, the box types it
            // itself; if it comes back as 0, the key is dropped; any other value is inserted in
            // its place, and the event is swallowed so that the original is not typed as well.
            if (ascii == tecleado) return false;
            if (ascii != 0) TxtUltimoMov->insert(QString(QChar(ushort(ascii))));
            return true;
        }
        // The other boxes hand over Enter alone. It is then swallowed, so it does not go on to
        // press a default button of the window.
        if (codigo != 13) return false;
        (this->*c->tecla)(codigo);
        return true;
    }
    default: return false;
    }
}

} // namespace tv
