// The contact card: its layout, load, states, command bar, keys and the two small toolbars. The
// boxes' validation and look-ups are in frmma_contactos_campos.cpp, the save and the delete in
// frmma_contactos_grabar.cpp.
#include "accounts/contacts/frmma_contactos.h"
#include "accounts/card/propagacion.h"
#include "controls/grid/tvdbgrid.h"
#include "controls/grid/gridengine.h"
#include "controls/toolbar/utillum.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "lookup/busqueda/busquedacodigo.h"
#include "lookup/busqueda/rt_busquedacodigo.h"
#include "lookup/lib_clscons3.h"
#include "platform/dialogoarchivos.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include "ui/fields/dll_texto.h"
#include "ui/theme/aplicarestilo.h"
#include "ui/theme/barraestado.h"
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tv {

namespace {

// Key code that TxtFields_KeyDown gets when the program itself ends an entry, so a value picked
// from a list goes through the same validation as one confirmed with Enter.
constexpr int kEnterContactos = 13;

struct CajaContacto {
    // Must equal the row's position in the table: nuevaCaja reads the row by position but
    // registers the box under this number, and other code here asks for 0, 5, 6, 13 and 14
    // directly.
    int indice;
    // Becomes the box's data field, the name by which caja() finds it again.
    const char* campo;
    const char* etiqueta;
    // Becomes the box's tag. A blank one means the box has nothing to consult: txtFields_GotFocus
    // then turns the consult button off.
    const char* tabla;
};
// In index order; the code box and the notes box are placed apart, the related account is hidden.
const CajaContacto kCajasContacto[] = {
    {0, "IdContacto", "Codigo:", "MA_CONTACTOS"},
    {1, "Nombre_y_Apellido", "Nombre y Apellido:", ""},
    {2, "Domicilio", "Domicilio:", ""},
    {3, "Localidad", "Localidad:", ""},
    {4, "C_Postal", "C Postal:", ""},
    {5, "Provincia", "Provincia:", "TA_ESTADOS"},
    {6, "NroDocumento", "Nro. Documento", ""},
    {7, "Telefono", "Telefono:", ""},
    {8, "Fax", "Fax:", ""},
    {9, "Celular", "Celular:", ""},
    {10, "email", "E-m@il:", ""},
    {11, "WebSite", "Pagina Web:", ""},
    {12, "Cargo", "Cargo", ""},
    {13, "CuentaRel", "Cuenta Relacionada", "MA_CUENTAS"},
    {14, "Observaciones", "Observaciones", ""},
};

// The hidden "Otros" buttons beside the phone, fax, mobile, mail and web boxes.
const struct {
    // Index of the box in kCajasContacto. The row's own position here is a second number, the
    // button's index: box 7 has CmdOtros 0 and box 11 has CmdOtros 4.
    int caja;
    const char* tag;
} kOtros[] = {{7, "TE"}, {8, "FX"}, {9, "CE"}, {10, "E@"}, {11, "WB"}};

// The position is the index in ChkFields. construirRecibeMail loops over exactly three rows, so a
// row added here needs that bound raised too.
const struct {
    const char* campo;
    const char* texto;
} kChecks[] = {{"mailPGCB", "Pagos/Cobranza"}, {"mailOC", "Ordenes de Compra"}, {"mailOT", "Ordenes de Trabajo"}};

// Common base of the accounts and documents lists: flat rows, with the focus drawn across the
// whole row. Headers and columns are left to the caller.
QTreeWidget* lista(const char* nombre, QWidget* padre) {
    auto* l = new QTreeWidget(padre);
    l->setObjectName(QLatin1String(nombre));
    l->setRootIsDecorated(false);
    l->setAllColumnsShowFocus(true);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers); // the lists' texts are never edited
    setTipoControl(l, tipo::ListView);
    return l;
}

QToolBar* barra(const char* nombre, QWidget* padre) {
    auto* b = new QToolBar(padre);
    b->setObjectName(QLatin1String(nombre));
    b->setIconSize(QSize(16, 16));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return b;
}

QLabel* titulo(const QString& texto, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// Only the widgets are built here. Data and styling wait for Form_Load, which the first call to
// txtFields() or CargarText() starts.
frmMA_CONTACTOS::frmMA_CONTACTOS(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmMA_CONTACTOS"));
    setWindowTitle(QStringLiteral("Contactos"));
    setModal(true);
    construir();
}

frmMA_CONTACTOS::~frmMA_CONTACTOS() = default;

// Nothing called from here may use txtFields() or caja(): either would start Form_Load on a
// half-built window. That is why the building steps go through arreglo() directly.
void frmMA_CONTACTOS::construir() {
    auto* raiz = new QVBoxLayout(this);
    // The window takes its size from the layout and cannot be resized by the user; a change in the
    // minimum heights or widths below changes the whole window.
    raiz->setSizeConstraint(QLayout::SetFixedSize);
    raiz->setContentsMargins(6, 6, 6, 6);
    construirBarra(raiz);
    construirCodigo(raiz);

    // The tab control: personal data, flags and accounts; the notes.
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(construirDatos(), QStringLiteral("Datos del Contacto"));
    SSTab1->addTab(construirNotas(), QLatin1String(kCajasContacto[14].etiqueta));
    raiz->addWidget(SSTab1);

    construirDocumentos(raiz);
    construirBusqueda();

    // Needs all the boxes to exist, so it follows both tab pages. The filter loop after it also
    // has to come late: the pages are made without a parent and become descendants of the window
    // only through addTab.
    gTextos().ClsTabindex(arreglo(this, QStringLiteral("txtFields")));
    // The window sees every key before the focused control.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// The box of the n-th field of kCajasContacto, registered under its index.
QWidget* frmMA_CONTACTOS::nuevaCaja(int n, QWidget* padre) {
    const CajaContacto& c = kCajasContacto[n];
    QWidget* w;
    // The notes are the one multi-line box. Code that casts a box to QLineEdit therefore gets null
    // for index 14 and has to allow for it.
    if (c.indice == 14) {
        auto* e = new QPlainTextEdit(padre);
        e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab moves on to the next control instead of being typed into the notes.
        e->setTabChangesFocus(true);
        w = e;
    } else {
        w = new QLineEdit(padre);
    }
    // This name and index are the box's identity: arreglo() is asked for it by them, and
    // eventFilter treats a widget as a box only if its array name is txtFields.
    registrarElemento(w, QStringLiteral("txtFields"), qint16(c.indice));
    setTipoControl(w, tipo::TextBox);
    setDataField(w, QLatin1String(c.campo));
    setTagControl(w, QLatin1String(c.tabla));
    // construir() installs the same filter again on every child. Qt moves a filter that is already
    // installed rather than adding it twice, so an event is still seen once per box.
    w->installEventFilter(this);
    return w;
}

// The toolbar at the top.
void frmMA_CONTACTOS::construirBarra(QVBoxLayout* raiz) {
    UtilLum1 = new UtilLum(this);
    UtilLum1->setObjectName(QStringLiteral("UtilLum1"));
    UtilLum1->InitProperties();
    UtilLum1->setItemHeight(600);
    UtilLum1->setNormalBackColor(int(vbRGB(42, 42, 42)));
    UtilLum1->setActiveBackColor(int(vbRGB(59, 59, 59)));
    UtilLum1->setActiveBarColor(int(vbRGB(204, 204, 204)));
    UtilLum1->setPlanillaVisible(false);
    UtilLum1->setMinimumHeight(57);
    UtilLum1->setMaximumHeight(64);
    raiz->addWidget(UtilLum1);
    // The bar reports each button as a text tag, and UtilLum1_click alone decides what the tag
    // does.
    connect(UtilLum1, &UtilLum::click, this, [this](const QString& t) { UtilLum1_click(t); });
}

// The code box.
void frmMA_CONTACTOS::construirCodigo(QVBoxLayout* raiz) {
    auto* fila0 = new QHBoxLayout;
    auto* lblCodigo = titulo(QLatin1String(kCajasContacto[0].etiqueta), this);
    fila0->addWidget(lblCodigo);
    QWidget* codigo = nuevaCaja(0, this);
    codigo->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16);
    fila0->addWidget(codigo);
    fila0->addStretch(1);
    raiz->addLayout(fila0);
}

// The personal data tab: the contact's boxes, what it receives by mail and the related accounts.
QWidget* frmMA_CONTACTOS::construirDatos() {
    // Made without a parent; SSTab1 takes ownership when construir() adds it as a page.
    auto* datos = new QWidget;
    auto* v = new QVBoxLayout(datos);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    v->addLayout(g);
    construirCajasDatos(g, datos);

    auto* medio = new QHBoxLayout;
    medio->addWidget(construirRecibeMail(datos));
    medio->addLayout(construirCuentas(datos), 1);
    v->addLayout(medio, 1);
    return datos;
}

// The boxes of the personal data, in two columns of the grid g.
void frmMA_CONTACTOS::construirCajasDatos(QGridLayout* g, QWidget* datos) {
    // Width of 52 letters in the current font. Each ordinary box asks for at least half of it, 26
    // letters, and the stretch of columns 1 and 3 shares out what is left.
    const int ancho = fontMetrics().horizontalAdvance(QLatin1Char('x')) * 52;
    int fila = 0, columna = 0;
    // Boxes 1 to 6 fill rows 0 to 5 with labels in column 0 and boxes in column 1. After box 6 the
    // row returns to 0 and the column becomes 2, so boxes 7 to 12 fill rows 0 to 5 of columns 2
    // and 3. Box 13 takes no cell.
    for (int i = 1; i <= 13; ++i) {
        const CajaContacto& c = kCajasContacto[i];
        QWidget* t = nuevaCaja(i, datos);
        auto* l = new QLabel(QLatin1String(c.etiqueta), datos);
        l->setObjectName(QStringLiteral("Label%1").arg(i));
        if (i == 13) {
            // The related account mirrors CuentaRel; it is kept but never shown.
            t->hide();
            l->hide();
            auto* d = new QLabel(QStringLiteral("..."), datos);
            registrarElemento(d, QStringLiteral("lblDetalle"), 1);
            setTipoControl(d, tipo::Label);
            setTagControl(d, QStringLiteral("ma_cuentas"));
            d->hide();
            // Skips the placing and the row count. Since neither the box nor its labels belong to
            // a layout, they have to be hidden explicitly, or they would appear over the page's
            // top left corner.
            continue;
        }
        g->addWidget(l, fila, columna);
        // The province is a short code with its description beside it: the box is fixed at about
        // five digits and lblDetalle 0 takes the remaining width.
        if (i == 5) {
            auto* h = new QHBoxLayout;
            t->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
            h->addWidget(t);
            auto* d = new QLabel(QStringLiteral("..."), datos);
            registrarElemento(d, QStringLiteral("lblDetalle"), 0);
            setTipoControl(d, tipo::Label);
            setTagControl(d, QStringLiteral("v_ta_estados"));
            d->setMinimumWidth(160);
            h->addWidget(d, 1);
            g->addLayout(h, fila, columna + 1);
        } else {
            t->setMinimumWidth(ancho / 2);
            if (c.indice >= 7 && c.indice <= 11) {
                auto* h = new QHBoxLayout;
                h->setSpacing(2);
                h->addWidget(t, 1);
                for (const auto& o : kOtros) {
                    if (o.caja != c.indice) continue;
                    auto* b = new QPushButton(QStringLiteral("Otros"), datos);
                    // The index comes from the element's address, so the loop must take o by
                    // reference; a copy would not lie inside kOtros. For box 9 the difference is
                    // 2, giving CmdOtros 2 with the tag CE.
                    registrarElemento(b, QStringLiteral("CmdOtros"), qint16(&o - kOtros));
                    setTagControl(b, QLatin1String(o.tag));
                    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter
                    // could then press one.
                    b->setAutoDefault(false);
                    b->hide();
                    // Copied into the lambda by value, because o no longer exists when the button
                    // is clicked.
                    const int n = int(&o - kOtros);
                    connect(b, &QPushButton::clicked, this, [this, n] { CmdOtros_Click(n); });
                    h->addWidget(b);
                }
                g->addLayout(h, fila, columna + 1);
            } else {
                g->addWidget(t, fila, columna + 1);
            }
        }
        // Two columns: personal data on the left, the ways to reach the contact on the right.
        if (++fila == 6 && columna == 0) {
            fila = 0;
            columna = 2;
        }
    }
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    if (auto* nd = qobject_cast<QLineEdit*>(arreglo(this, QStringLiteral("txtFields")).elemento(6))) nd->setMaxLength(13);
}

// What the contact receives by e-mail.
QGroupBox* frmMA_CONTACTOS::construirRecibeMail(QWidget* datos) {
    auto* marco = new QGroupBox(QStringLiteral("Recibe por e-mail"), datos);
    marco->setObjectName(QStringLiteral("FrameMail"));
    auto* vm = new QVBoxLayout(marco);
    // The index i ties each box to its row in kChecks, and chk(i) later finds the box by the same
    // number.
    for (int i = 0; i < 3; ++i) {
        auto* c = new QCheckBox(QLatin1String(kChecks[i].texto), marco);
        registrarElemento(c, QStringLiteral("ChkFields"), qint16(i));
        setDataField(c, QLatin1String(kChecks[i].campo));
        vm->addWidget(c);
    }
    vm->addStretch(1);
    return marco;
}

// The accounts the contact is related to, with their toolbar.
QVBoxLayout* frmMA_CONTACTOS::construirCuentas(QWidget* datos) {
    auto* cuentas = new QVBoxLayout;
    auto* cab = new QHBoxLayout;
    cab->addWidget(titulo(QStringLiteral("Empresas relacionadas"), datos), 1);
    Toolbar2 = barra("Toolbar2", datos);
    // clave is at once the action's text, its object name and the key that Toolbar2_ButtonClick
    // compares, so a renamed key has to change there as well.
    const struct {
        const char* clave;
        const char* ayuda;
        QStyle::StandardPixmap icono;
    } botones2[] = {{"AGREGAR", "Agregar Empresa", QStyle::SP_FileDialogNewFolder},
                    {"QUITAR", "Quitar Info Adicional", QStyle::SP_TrashIcon},
                    {"BUSCAR", "Muestra los contactos", QStyle::SP_BrowserReload}};
    for (const auto& b : botones2) {
        QAction* a = Toolbar2->addAction(style()->standardIcon(b.icono), QLatin1String(b.clave));
        a->setObjectName(QLatin1String(b.clave));
        a->setToolTip(QLatin1String(b.ayuda));
        // The lambda keeps its own copy of the key, since the table is local to this method.
        const QString clave = QLatin1String(b.clave);
        connect(a, &QAction::triggered, this, [this, clave] { Toolbar2_ButtonClick(clave); });
    }
    cab->addWidget(Toolbar2);
    cuentas->addLayout(cab);
    LstClientes = lista("LstClientes", datos);
    LstClientes->setHeaderLabels({QStringLiteral("Codigo"), QStringLiteral("Nombre")});
    LstClientes->setColumnWidth(0, fontMetrics().horizontalAdvance(QStringLiteral("0000000000000000")));
    LstClientes->setMinimumHeight(110);
    cuentas->addWidget(LstClientes, 1);
    return cuentas;
}

// The notes tab.
QWidget* frmMA_CONTACTOS::construirNotas() {
    auto* notas = new QWidget;
    auto* vn = new QVBoxLayout(notas);
    vn->addWidget(titulo(QLatin1String(kCajasContacto[14].etiqueta), notas));
    vn->addWidget(nuevaCaja(14, notas), 1);
    return notas;
}

// The related documents, with their toolbar.
void frmMA_CONTACTOS::construirDocumentos(QVBoxLayout* raiz) {
    auto* cabDoc = new QHBoxLayout;
    cabDoc->addWidget(titulo(QStringLiteral("Documentos Relacionados"), this), 1);
    Toolbar1 = barra("Toolbar1", this);
    const struct {
        const char* ayuda;
        QStyle::StandardPixmap icono;
    } botones1[] = {{"Agregar Documento", QStyle::SP_FileDialogNewFolder},
                    {"Quitar Documento", QStyle::SP_TrashIcon},
                    {"Abrir Documento", QStyle::SP_DialogOpenButton}};
    for (int i = 0; i < 3; ++i) {
        QAction* a = Toolbar1->addAction(style()->standardIcon(botones1[i].icono), QLatin1String(botones1[i].ayuda));
        a->setObjectName(QStringLiteral("Toolbar1_%1").arg(i + 1));
        a->setToolTip(QLatin1String(botones1[i].ayuda));
        // The handler counts from 1: the first button, i = 0, arrives as Index 1.
        connect(a, &QAction::triggered, this, [this, i] { Toolbar1_ButtonClick(i + 1); });
    }
    cabDoc->addWidget(Toolbar1);
    raiz->addLayout(cabDoc);
    ListView1 = lista("ListView1", this);
    ListView1->setMinimumHeight(70);
    ListView1->setMaximumHeight(90);
    raiz->addWidget(ListView1);
}

// The code look-up, hidden until asked for.
void frmMA_CONTACTOS::construirBusqueda() {
    // A child of the window that is put in no layout, so showing or hiding it neither moves the
    // boxes nor changes the window's fixed size.
    BusquedaCodigo1 = new BusquedaCodigo(this);
    BusquedaCodigo1->setObjectName(QStringLiteral("BusquedaCodigo1"));
    BusquedaCodigo1->hide();
    connect(BusquedaCodigo1, &BusquedaCodigo::CodigoSeleccionado, this, [this] { BusquedaCodigo1_CodigoSeleccionado(); });
    BusquedaCodigo1->installEventFilter(this);
}

// Every access through here makes sure the card is loaded first. A caller that only wants to fill
// in a box may thus trigger the whole Form_Load, including the clearing of the boxes, before it
// gets the array back.
ArregloControles frmMA_CONTACTOS::txtFields() {
    if (!m_cargada) Form_Load();
    return arreglo(this, QStringLiteral("txtFields"));
}

// Goes through txtFields(), so it too may load the window. ClsID turns the field name into the
// box's index, and that index picks the widget.
QWidget* frmMA_CONTACTOS::caja(const QString& campo) {
    const ArregloControles cajas = txtFields();
    return cajas.elemento(gTextos().ClsID(campo, cajas));
}

// Unlike txtFields(), these three do not load the window; before the first load they return the
// controls as they were built.
ArregloControles frmMA_CONTACTOS::ChkFields() const { return arreglo(this, QStringLiteral("ChkFields")); }
QCheckBox* frmMA_CONTACTOS::chk(int i) const { return ChkFields().como<QCheckBox>(i); }
QLabel* frmMA_CONTACTOS::lblDetalle(int i) const { return arreglo(this, QStringLiteral("lblDetalle")).como<QLabel>(i); }

// Every step stands alone: a failing one leaves the window usable.
void frmMA_CONTACTOS::Form_Load() {
    // Set before anything else because inicializa() and CargarText() reach txtFields(), which
    // would call Form_Load again and never end.
    m_cargada = true;
    Session& s = session();
    const ArregloControles cajas = arreglo(this, QStringLiteral("txtFields"));
    try {
        s.gUtil->setUpWindow(this, false);
    } catch (...) {}
    try {
        AplicarEstilo(*this, true);
    } catch (...) {}
    try {
        gTextos().ClsLimitaTextos(cajas, QStringLiteral("MA_CONTACTOS"), s.gDB->gConnString);
    } catch (...) {}
    try {
        // Has to come before CargarText(): it empties the boxes, and a contact already typed in
        // would be lost.
        inicializa();
    } catch (...) {}
    BusquedaCodigo1->hide();
    // The program's start parameter is the list's mode, never a contact: it is not typed here.
    try {
        CargarText();
    } catch (...) {}
}

// Carries the members CuentaRel and Contacto into their boxes, so both must be set beforehand. If
// the window was not loaded yet, Form_Load does the work through its own last step, and the early
// return keeps the contact from being validated twice.
void frmMA_CONTACTOS::CargarText() {
    // The first use loads the window, and the load ends with this same step.
    if (!m_cargada) {
        Form_Load();
        return;
    }
    setTextoControl(caja(QStringLiteral("CuentaRel")), CuentaRel);
    QWidget* codigo = txtFields().elemento(0);
    setTextoControl(codigo, Contacto);
    // Handled like a code the user confirmed with Enter, which also ends in CampoValida. With a
    // blank Contacto the card just waits for a code.
    if (!Contacto.trimmed().isEmpty()) CampoValida(caja(QStringLiteral("idcontacto")));
}

// Returns the card to waiting for a code: no operation in progress, boxes and lists empty, only
// the code box enabled. It also resets Nuevo, Modificando, Borrando and ErrorCampo, so a caller
// that starts an operation must set its flag afterwards.
void frmMA_CONTACTOS::inicializa() {
    Nuevo = Modificando = Borrando = ErrorCampo = false;
    NombreTabla = QStringLiteral("MA_CONTACTOS");
    gTextos().ClsInicializa(*this);
    ListView1->clear();
    // Forgets which contact was on screen and what was read for it, so the next save cannot be
    // taken for a change to the previous one.
    m_idEnPantalla.clear();
    m_leido.reset();
    DetalleOn(false);
    InicializaDetalle();
    for (QWidget* c : ChkFields().elementos())
        if (auto* b = qobject_cast<QCheckBox*>(c)) b->setChecked(false);
    // The box has been cleared with the others, but the member CuentaRel is not reset here; the
    // box is filled from it again so that the two agree.
    setTextoControl(caja(QStringLiteral("CuentaRel")), CuentaRel);
    LstClientes->clear();
}

void frmMA_CONTACTOS::InicializaDetalle() {
    gTextos().ClsInicializa(*this, 1);
    // Three dots are the description's empty state, the same text the label was built with.
    if (QLabel* d = lblDetalle(0)) d->setText(QStringLiteral("..."));
    Encolumnar();
    setTextoControl(caja(QStringLiteral("CuentaRel")), CuentaRel);
}

void frmMA_CONTACTOS::Encolumnar() {
    ListView1->clear();
    ListView1->setColumnCount(1);
    ListView1->setHeaderLabels({QStringLiteral("Archivo")});
    // The integer division 200 / 15 gives 13, so a viewport of 400 pixels yields a column of 387.
    // The floor of 100 keeps the column usable when the viewport is still narrow.
    ListView1->setColumnWidth(0, qMax(ListView1->viewport()->width() - 200 / 15, 100));
}

// Despite its name, true in Off opens the detail for editing and false closes it. Open: boxes,
// flags and accounts are enabled, with delete, save and cancel on the bar. Closed: only the code
// box can be used, with new and close on the bar. So an edit in progress has to be saved, deleted
// or cancelled before the card is closed from the bar.
void frmMA_CONTACTOS::DetalleOn(bool Off) {
    for (QWidget* w : arreglo(this, QStringLiteral("txtFields")).elementos()) w->setEnabled(Off);
    // The flags and the accounts belong to the detail as much as the boxes.
    for (QWidget* w : ChkFields().elementos()) w->setEnabled(Off);
    Toolbar2->setEnabled(Off);
    // The loop above has just switched this box with the rest. It must stay enabled in both
    // states, because a contact is called up by typing its code here, so this line has to follow
    // the loop.
    if (QWidget* w = arreglo(this, QStringLiteral("txtFields")).elemento(0)) w->setEnabled(true);
    UtilLum1->setNuevoEnabled(!Off);
    UtilLum1->setBorrarEnabled(Off);
    UtilLum1->setGrabarEnabled(Off);
    UtilLum1->setCancelarEnabled(Off);
    UtilLum1->setCerrarEnabled(!Off);
}

// ---- the related accounts ---------------------------------------------------------------------

// The contact's accounts with their names, read in one go; a link whose account is gone shows
// nothing, as an account not found adds nothing.
void frmMA_CONTACTOS::CargarList() {
    LstClientes->clear();
    bool ok = false;
    const qlonglong id = textoControl(caja(QStringLiteral("IdContacto"))).trimmed().toLongLong(&ok);
    // A blank or non-numeric code leaves the list empty and sends no query.
    if (!ok) return;
    db::Connection& cn = session().gDB->gCnn();
    cn.errors().clear();
    auto rs = cn.executeBound(QStringLiteral("SELECT R.CUENTA, A.DESCRIPCION FROM MA_CONTACTOS_CUENTAS R "
                                             "INNER JOIN MA_CUENTAS A ON A.CODIGO = R.CUENTA WHERE R.IDCONTACTO = ? "
                                             "ORDER BY R.CUENTA"),
                              {id});
    const Util& u = *session().gUtil;
    // A null or closed recordset is treated like one without rows, so a query that returned
    // nothing usable leaves the list empty.
    for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) {
        auto* it = new QTreeWidgetItem(LstClientes);
        it->setText(0, u.textOf(rs->field(0).value()));
        it->setText(1, u.textOf(rs->field(1).value()));
    }
}

// Appends the account to the rows already shown and leaves the table of links alone. A code that
// MA_CUENTAS does not hold adds no row.
void frmMA_CONTACTOS::CargarCliente(const QString& codigo) {
    db::Connection& cn = session().gDB->gCnn();
    cn.errors().clear();
    auto rs = cn.executeBound(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = ?"), {codigo});
    const Util& u = *session().gUtil;
    for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) {
        auto* it = new QTreeWidgetItem(LstClientes);
        it->setText(0, u.textOf(rs->field(0).value()));
        it->setText(1, u.textOf(rs->field(1).value()));
    }
}

void frmMA_CONTACTOS::Toolbar2_ButtonClick(const QString& Key) {
    try {
        if (Key.compare(QLatin1String("AGREGAR"), Qt::CaseInsensitive) == 0) {
            Lib_ClsCons3& c = gConsulta();
            c.CampoDevuelto = QStringLiteral("CODIGO");
            // The consult object is reached through a global accessor and keeps its last answer.
            // Emptied first, it cannot pass off an earlier pick as the new one when the user
            // chooses nothing.
            c.ValorDevuelto = QVariant();
            // Limits the search to accounts whose TIPOVISTA is CL or PR.
            QString campo, condicion = QStringLiteral("(TIPOVISTA = 'CL' OR TIPOVISTA = 'PR')");
            c.ConsultaSearch(QStringLiteral("SELECT DESCRIPCION, CODIGO FROM MA_CUENTAS"), nullptr, QString(), &campo,
                             &condicion);
            const QString elegido = session().gUtil->textOf(c.ValorDevuelto);
            // Runs whether or not an account was picked: the box that last had the focus is
            // validated as if Enter had been pressed, and only then is the chosen account added.
            TxtFields_KeyDown(IndiceActual, kEnterContactos, 0);
            if (!elegido.isEmpty()) CargarCliente(elegido);
            return;
        }
        if (Key.compare(QLatin1String("QUITAR"), Qt::CaseInsensitive) != 0) return;
        const QString titulo = QStringLiteral("Aviso al operador!!!");
        QTreeWidgetItem* it = LstClientes->currentItem();
        // In a tree widget the current row and the selected row are separate things; a row may be
        // current without being highlighted, and that must not be enough to delete it.
        if (!it || !it->isSelected()) {
            MsgBox(QStringLiteral("Debe selecionar un dato para eliminar"), vbCritical, titulo);
            return;
        }
        if (MsgBox(QStringLiteral("¿Realmente desea eliminar el contacto ") + it->text(1) + QStringLiteral("...?"),
                   vbYesNo | vbQuestion, titulo) != vbYes)
            return;
        const QString cuenta = it->text(0);
        bool ok = false;
        const qlonglong id = textoControl(caja(QStringLiteral("idcontacto"))).trimmed().toLongLong(&ok);
        // Without a numeric code there is no stored link to delete, so both the statement and its
        // propagation are skipped.
        if (ok) {
            db::Connection& cn = session().gDB->gCnn();
            // The connection gathers errors, so old ones are dropped first; whatever the test
            // after the DELETE finds then belongs to that statement.
            cn.errors().clear();
            cn.executeBound(QStringLiteral("DELETE FROM MA_CONTACTOS_CUENTAS WHERE IDCONTACTO = ? AND CUENTA = ?"), {id, cuenta});
            if (!cn.errors().isEmpty()) {
                // The link stays where it is, here and in the replicas.
                MsgBox(QStringLiteral("No se pudo quitar la empresa del contacto:\r\n") + cn.errors().first().description,
                       vbCritical, titulo);
                return;
            }
            // Reached only when the local delete reported no error, with the same contact and
            // account written as SQL literals.
            propagar({LlamadaPropagacion{QStringLiteral("ActualizaGEmpresas"),
                                         QStringLiteral("MA_CONTACTOS_CUENTAS"),
                                         3,
                                         {DB_Dll::SQLValue(id, QString()), DB_Dll::SQLValue(cuenta)}}});
        }
        // Records that the account the card was opened with has lost its link. Blanks and case are
        // ignored: "ab1 " and "AB1" count as the same account.
        if (cuenta.trimmed().compare(CuentaRel.trimmed(), Qt::CaseInsensitive) == 0) CuentaRelQuitada = true;
        // Reads the links again from the table instead of removing the row by hand, so the list
        // shows what is stored.
        CargarList();
    } catch (const RuntimeError&) {}
}

// ---- the related documents (never stored) -------------------------------------------------------

void frmMA_CONTACTOS::Toolbar1_ButtonClick(int Index) {
    if (Index != 1) return;
    // The program's one file dialog, scriptable like the message box.
    auto DialogoArchivos = [] { return AbrirArchivo(QString(), QStringLiteral("*.* (Todos los Archivos)|*.*")); };
    const EleccionArchivos e = DialogoArchivos();
    // A cancelled dialog or an empty name adds no row.
    if (!e.aceptado || e.archivo().isEmpty()) return;
    auto* it = new QTreeWidgetItem(ListView1);
    it->setText(0, e.archivo());
    it->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
}

// The extra data window these buttons were meant to open takes a medium and a contact; nothing
// shows the buttons, and the window is left without a use until that is settled.
void frmMA_CONTACTOS::CmdOtros_Click(int) {}

// ---- the command bar ------------------------------------------------------------------------------

void frmMA_CONTACTOS::UtilLum1_click(const QString& BTag) {
    // The branches below compare with capitals, so the tag is raised first and its case in the bar
    // does not matter.
    const QString tag = BTag.toUpper();
    try {
        if (tag == QLatin1String("NUEVO")) {
            // Must precede the flags: it sets Nuevo to false, and a flag raised earlier would be
            // lost.
            inicializa();
            Nuevo = true;
            Borrando = Modificando = false;
            // Proposes the highest stored number plus one: with 41 in the table the box shows 42.
            // If no number comes back, the conversion gives 0 and the first contact is 1.
            const qlonglong maximo =
                session().gDB->BuscaMaximo(QStringLiteral("ma_contactos"), QStringLiteral("idcontacto")).toLongLong();
            QWidget* codigo = caja(QStringLiteral("idcontacto"));
            setTextoControl(codigo, QString::number(maximo + 1));
            // The number begun is the card's though nobody confirms it with Enter: taken meanwhile,
            // it is still this new contact's until the save finds it another.
            m_idEnPantalla = QString::number(maximo + 1);
            codigo->setFocus();
        } else if (tag == QLatin1String("GRABAR")) {
            // GrabarRegistro reports a failure through ErrorCampo. The card is then neither
            // cleared nor left, so what was typed stays there to be corrected; after a success it
            // is emptied and the focus returns to the code.
            if (ValidarCampos()) {
                GrabarRegistro();
                if (!ErrorCampo) inicializa();
            }
            if (!ErrorCampo) txtFields().elemento(0)->setFocus();
        } else if (tag == QLatin1String("BORRAR")) {
            // The second button, No, is the default, so a stray Enter does not delete the contact.
            if (MsgBox(QStringLiteral("Confirma la baja de este registro?"), vbYesNo | vbExclamation | vbDefaultButton2,
                       QStringLiteral("Atención!")) != vbYes)
                return;
            Nuevo = false;
            // GrabarRegistro also carries out deletions; it has to find Borrando as the only one
            // of the three flags set.
            Borrando = true;
            Modificando = false;
            GrabarRegistro();
            // A card opened for an account closes once its contact is deleted; without CuentaRel
            // it stays open. After an error it stays open in either case.
            if (!ErrorCampo && !CuentaRel.isEmpty()) Form_Unload();
        } else if (tag == QLatin1String("PLANILLA")) {
            // Lives on the stack for the length of exec(). The layout and the grid are its
            // children and go with it, while the grid works on the session's own connection.
            QDialog planilla(this);
            planilla.setWindowTitle(QStringLiteral("Contactos"));
            auto* v = new QVBoxLayout(&planilla);
            auto* grilla = new grid::TvDbGrid(&planilla);
            v->addWidget(grilla);
            grilla->engine().setConnection(&session().gDB->gCnn());
            grilla->engine().PrimaryKey = QStringLiteral("idContacto"); // the paging's tie-breaker
            grilla->engine().setSql(QStringLiteral("SELECT * FROM ") + NombreTabla);
            grilla->LoadTvDBGrid();
            planilla.resize(900, 500);
            planilla.exec();
        } else if (tag == QLatin1String("CONSULTAR")) {
            BuscarCampo();
        } else if (tag == QLatin1String("CERRAR")) {
            // When DesdePlanilla is set the window is only hidden, keeping its recordset and
            // contents; otherwise it is unloaded.
            if (DesdePlanilla) hide();
            else Form_Unload();
        } else if (tag == QLatin1String("CANCELAR")) {
            if (MsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"), vbYesNo | vbQuestion | vbDefaultButton2,
                       QStringLiteral("Aviso al Operador")) != vbYes)
                return;
            // Drops the unsaved data without writing anything and closes the detail again, which
            // disables the boxes; hence the focus is set on the code box, the one still enabled.
            inicializa();
            txtFields().elemento(0)->setFocus();
        }
    } catch (const RuntimeError&) {
        // A look-up that failed has said so; the card stays as it was.
    }
}

// Releases the recordset and ends the dialog. The result is Rejected even after a successful save
// or delete, so a caller cannot learn from it what happened. m_cargada stays true: showing the
// same object again does not repeat Form_Load.
void frmMA_CONTACTOS::Form_Unload() {
    if (rsDatos) rsDatos->close();
    rsDatos.reset();
    done(QDialog::Rejected);
    hide();
}

// Covers closing from the title bar, which does not pass through Form_Unload, so the recordset has
// to be released here as well.
void frmMA_CONTACTOS::closeEvent(QCloseEvent* e) {
    if (rsDatos) rsDatos->close();
    rsDatos.reset();
    QDialog::closeEvent(e);
}

// ---- keys -----------------------------------------------------------------------------------------

void frmMA_CONTACTOS::Form_KeyDown(int KeyCode) {
    // While the type-ahead list is open it takes the keys; F5 hands its text to the consult.
    if (BusquedaCodigo1->isVisible()) {
        if (KeyCode != 116) return;
        // The text typed in the type-ahead list replaces that of the current box first, so the
        // consult starts from what the user has just written.
        if (QWidget* t = txtFields().elemento(IndiceActual)) setTextoControl(t, BusquedaCodigo1->TextoIngresado);
    }
    UtilLum1->KeyAnalisis(KeyCode);
}

void frmMA_CONTACTOS::keyPressEvent(QKeyEvent* e) {
    // Esc belongs to the command bar (CANCELAR, or CERRAR), never to the dialog's own reject.
    const int codigo = codigoTecla(e);
    // Codes 113 to 121 are F2 to F10. eventFilter already takes most of them; this catches what it
    // lets through, such as F7 to F9 or a key pressed with a modifier. With the type-ahead list
    // open, Esc ends in Form_KeyDown without effect instead of closing the dialog.
    if (e->key() == Qt::Key_Escape || (codigo >= 113 && codigo <= 121)) {
        Form_KeyDown(codigo);
        return;
    }
    QDialog::keyPressEvent(e);
}

bool frmMA_CONTACTOS::eventFilter(QObject* o, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(o);
    // Keys of another window, such as the grid dialog opened from the bar, fail the window() test
    // and are left alone.
    if (e->type() == QEvent::KeyPress && w && w->window() == this) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int codigo = codigoTecla(k);
        // While the type-ahead list is open it keeps its keys, F5 excepted.
        const bool lista = BusquedaCodigo1->isVisible() && codigo != 116;
        // Only plain keys count as commands: Ctrl, Shift or Alt with a function key goes on to the
        // control.
        if (k->modifiers() == Qt::NoModifier && !lista &&
            (k->key() == Qt::Key_Escape || codigo == 113 || codigo == 114 || codigo == 115 || codigo == 116 || codigo == 117 ||
             codigo == 121)) {
            Form_KeyDown(codigo);
            // Consuming the key matters because the parents carry this same filter: a key left
            // unhandled would travel up and run the command again.
            return true;
        }
    }
    if (!w || nombreArreglo(w) != QLatin1String("txtFields")) return QDialog::eventFilter(o, e);
    const bool notas = dataField(w).compare(QLatin1String("Observaciones"), Qt::CaseInsensitive) == 0;
    try {
        switch (e->type()) {
        case QEvent::FocusIn: txtFields_GotFocus(w); break;
        case QEvent::FocusOut: txtFields_LostFocus(w); break;
        case QEvent::MouseButtonPress:
            // Set here as well as on focus, because a right click opens the consult at once and it
            // must refer to the box under the mouse.
            IndiceActual = indiceControl(w);
            if (static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
                BuscarCampo();
                return true;
            }
            break;
        // The right button already means consult, so the editor's own context menu is suppressed.
        case QEvent::ContextMenu: return true;
        case QEvent::KeyPress: {
            if (notas) break; // the notes take Enter and the arrows as text keys
            auto* k = static_cast<QKeyEvent*>(e);
            const int codigo = codigoTecla(k);
            // Enter, Up and Down confirm the box. They are consumed, so Enter never reaches the
            // dialog's default button handling.
            if (codigo == 13 || codigo == 38 || codigo == 40) {
                TxtFields_KeyDown(indiceControl(w), codigo, 0);
                return true;
            }
            if (TeclearEnCaja(qobject_cast<QLineEdit*>(w), k)) return true;
            break;
        }
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(e);
            // A key held down sends repeated releases; skipping them means the type-ahead search
            // runs once, when the key is really let go.
            if (!k->isAutoRepeat() && !notas) txtFields_KeyUp(w, codigoTecla(k));
            break;
        }
        default: break;
        }
    } catch (const RuntimeError&) {}
    return QDialog::eventFilter(o, e);
}

void frmMA_CONTACTOS::txtFields_GotFocus(QWidget* t) {
    // IndiceActual is what the right click, F5, the type-ahead list and the accounts toolbar later
    // use as the current box, so it outlives the focus itself.
    IndiceActual = indiceControl(t);
    UtilLum1->setConsultaEnabled(!tagControl(t).trimmed().isEmpty());
    fijarColor(t, "BackColor", std::uint32_t(session().gColorFondo));
    fijarColor(t, "ForeColor", std::uint32_t(session().gColorLetra));
    // In boxes with a table the old code is selected so that typing replaces it. The length is
    // that of the trimmed text: "12   " selects two characters.
    if (auto* l = qobject_cast<QLineEdit*>(t); l && !tagControl(t).trimmed().isEmpty())
        l->setSelection(0, int(l->text().trimmed().size()));
}

void frmMA_CONTACTOS::txtFields_LostFocus(QWidget* t) {
    fijarColor(t, "BackColor", vbRGB(255, 255, 255));
    fijarColor(t, "ForeColor", vbRGB(0, 0, 0));
}

// Confirms a box: remembers its text as the previous code, validates it, and passes the key on
// only if that went well. Both real keys and the simulated Enter after a pick come through here,
// so each value meets the same checks.
void frmMA_CONTACTOS::TxtFields_KeyDown(int Index, int KeyCode, int) {
    QWidget* t = txtFields().elemento(Index);
    if (!t) return;
    BusquedaCodigo1->CodigoAnt = textoControl(t);
    qint16 k = qint16(KeyCode);
    if (!gTextos().ClsValidar(k)) return;
    CampoValida(t);
    // On an error the key goes no further, which leaves the user in the box that needs correcting.
    if (ErrorCampo) return;
    if (dataField(t).compare(QLatin1String("Observaciones"), Qt::CaseInsensitive) != 0) gTextos().ClsKeyDown(KeyCode);
}

// Works on release rather than on press because only then does the line edit already contain the
// character just typed.
void frmMA_CONTACTOS::txtFields_KeyUp(QWidget* t, int KeyCode) {
    auto* l = qobject_cast<QLineEdit*>(t);
    if (!l) return;
    BusquedaCodigo1->setGConnString(session().gDB->gConnString);
    BusquedaCodigo1->Buscar = l->text();
    qint16 k = qint16(KeyCode);
    Rt_BusquedaCodigo::BuscarCodigoEnTexto(*BusquedaCodigo1, l, k, QStringLiteral("0"));
}

void frmMA_CONTACTOS::BusquedaCodigo1_CodigoSeleccionado() {
    try {
        QWidget* t = txtFields().elemento(IndiceActual);
        if (t) {
            // The box must hold the chosen code before the simulated Enter, since the validation
            // reads the box and not the list.
            setTextoControl(t, BusquedaCodigo1->codigo.trimmed());
            t->setFocus();
            TxtFields_KeyDown(IndiceActual, kEnterContactos, 0);
        }
    } catch (const RuntimeError&) {}
    // Outside the try block, so the list closes even when the validation raised a RuntimeError.
    BusquedaCodigo1->hide();
}

// ---- the extra contact data -------------------------------------------------------------------------

FrmMA_ContactosAdic::FrmMA_ContactosAdic(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmMA_ContactosAdic"));
    setWindowTitle(QStringLiteral("..."));
    auto* v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize);
    auto* l = new QLabel(QStringLiteral("..."), this);
    l->setObjectName(QStringLiteral("Label1"));
    v->addWidget(l);
    auto* t = new QLineEdit(this);
    t->setObjectName(QStringLiteral("Text1"));
    v->addWidget(t);
    auto* lista = new QTreeWidget(this);
    lista->setObjectName(QStringLiteral("List1"));
    lista->setHeaderHidden(true);
    lista->setRootIsDecorated(false);
    lista->setFont(QFont(QStringLiteral("Times New Roman"), 8));
    v->addWidget(lista);
    auto* b = new QHBoxLayout;
    // The ampersands make Alt+Q and Alt+C the buttons' shortcuts.
    for (const char* n : {"&Quitar", "&Cerrar"}) {
        auto* p = new QPushButton(QLatin1String(n), this);
        p->setAutoDefault(false);
        b->addWidget(p);
    }
    v->addLayout(b);
}

void FrmMA_ContactosAdic::showEvent(QShowEvent* e) {
    // Showing a window again sends this event again; the flag limits the set-up and styling to the
    // first time. Here the load hangs on showing, whereas the contact card loads on first access
    // to its boxes.
    if (!m_cargada) {
        m_cargada = true;
        session().gUtil->setUpWindow(this, false);
        AsignarIconoYBarra(*this);
        AplicarEstilo(*this, true);
    }
    QDialog::showEvent(e);
}

} // namespace tv
