/*
 * Runs the maps window: a list of stops the user fills with typed addresses or accounts, puts in
 * order and exports. The constructor builds the controls, connects them and then loads the firm's
 * address and an empty list. Typed stops and accounts alike enter through AgregaCuenta, which
 * makes a row and hands it to the ListaMapa model behind the tree. A sender of many accounts can
 * call precargarCuentas, then retenerFilas(true), then AgregaCuenta for each account in the same
 * order, and must end with retenerFilas(false) for held rows to appear. frmMapa() gives one shared
 * window; closing it clears the shared pointer at once and deletes the window later.
 */
#include "maps/frmmapa.h"
#include "maps/frmprincipalmapas.h"
#include "maps/listamapa.h"
#include "maps/paginasmapa.h"
#include "common/export/exportacion.h"
#include "common/export/modexportarexcel.h"
#include "common/store/arreglos.h"
#include "common/store/config.h"
#include "common/store/mostrarerror.h"
#include "common/text/comparar.h"
#include "common/text/helpers.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "lookup/lib_clscons3.h"
#include "platform/db/connection.h"
#include "platform/db/posicionescolumnas.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include "ui/theme/aplicarestilo.h"
#include "ui/theme/barraestado.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStringBuilder>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <utility>

namespace tv {

namespace {

// A QPointer turns null by itself when the window is destroyed, so a window deleted by another
// route is never handed out again.
QPointer<FrmMapa>& instanciaMapa() {
    static QPointer<FrmMapa> p;
    return p;
}

// The hook Form_Load runs before anything else; while none is set it is skipped.
std::function<void()>& verificarConexion() {
    static std::function<void()> f;
    return f;
}

const QString kTipDireccion = QStringLiteral("Calle y numero, localidad, provincia");

// The list as the spreadsheet export reads it: the columns as wide as on screen, every row.
class ListaExportable : public exportar::TablaExportable {
public:
    // Keeps references, not copies: the list and the view must outlive the object, as they do in
    // CmdExcel_Click, where it lives for one call.
    ListaExportable(const maps::ListaMapa& l, const QTreeView& v) : m_l(l), m_v(v) {}
    int Columnas() const override { return maps::ListaMapa::kColumnas; }
    QString Titulo(int col) const override { return maps::ListaMapa::titulos().value(col); }
    // Follows the width on screen, the user's own resizing included: a column 100 pixels wide is
    // given as 1500.
    int Ancho(int col) const override { return m_v.columnWidth(col) * 15; }
    // The place where the column is seen, counted from 1, not its index in the model: a column
    // dragged to the front gives 1.
    int Posicion(int col) const override { return m_v.header()->visualIndex(col) + 1; }
    int Filas() const override { return m_l.filas(); }
    QString Texto(int fila, int col) const override { return m_l.texto(fila, col); }
private:
    const maps::ListaMapa& m_l;
    const QTreeView& m_v;
};

// The tag is kept as a dynamic property that CmdConsultar reads to choose the kind of look-up; a
// box made with an empty tag has none and gets no look-up.
QLineEdit* caja(QWidget* parent, const char* nombre, const QString& tag, const QString& tip) {
    auto* t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(nombre));
    if (!tag.isEmpty()) t->setProperty("Tag", tag);
    t->setToolTip(tip);
    return t;
}

QToolButton* botonImagen(QWidget* parent, const char* nombre, QStyle::StandardPixmap imagen, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setIcon(parent->style()->standardIcon(imagen));
    b->setIconSize(QSize(24, 24));
    b->setToolTip(tip);
    b->setAutoRaise(false);
    b->setMinimumSize(36, 36);
    return b;
}

QPushButton* boton(QWidget* parent, const char* nombre, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(nombre));
    return b;
}

} // namespace

// Must be set before the window is made, since only Form_Load, called by the constructor, runs it.
void FrmMapa::setVerificarConexion(std::function<void()> f) { verificarConexion() = std::move(f); }

FrmMapa::FrmMapa(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmMapa"));
    setWindowTitle(QStringLiteral("Mapas - Google Maps"));
    auto* central = new QWidget(this);
    setCentralWidget(central);

    QGroupBox* entrada = construirEntrada(central);
    QGroupBox* unaDir = construirUnaDireccion(central);
    QGroupBox* ruta = construirRuta(central);
    QHBoxLayout* medio = construirLista(central);
    QHBoxLayout* pie = construirPie(central);
    QHBoxLayout* opciones = construirOpciones(central);
    m_pagina = std::make_unique<maps::PaginaMapa>();

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(unaDir, 2);
    arriba->addWidget(ruta, 3);
    // The tick boxes go on top although they are built last; the order of these calls, not that of
    // construction, sets the place on screen. The list's row has the only stretch, so it takes the
    // spare height.
    auto* main = new QVBoxLayout(central);
    main->addLayout(opciones);
    main->addWidget(entrada);
    main->addLayout(arriba);
    main->addLayout(medio, 1);
    main->addLayout(pie);

    m_sb = new BarraEstado(this);
    setStatusBar(m_sb);

    // Both calls need every control, the model and the status bar to exist already: conectar uses
    // the pointers unchecked and Form_Load fills the boxes, the bar and the list.
    conectar();
    Form_Load();
}

// The stop entry: the address looked for, the message its marker shows, and the look-up.
QGroupBox* FrmMapa::construirEntrada(QWidget* central) {
    auto* entrada = new QGroupBox(central);
    auto* el = new QGridLayout(entrada);
    auto* lblDetalle = new QLabel(QStringLiteral("Escriba la direccion buscada o pulse F5"), entrada);
    // This tag sends CmdConsultar to the account picker, where the other address boxes use the
    // search on MA_CUENTAS.
    m_txtDetalle = caja(entrada, "txtDetalle", QStringLiteral("VT_CLIENTES2"), kTipDireccion);
    auto* lblMensaje = new QLabel(QStringLiteral("Mensaje a Mostrar"), entrada);
    m_txtMensaje = caja(entrada, "TxtMensaje", QStringLiteral("VT_CLIENTES2"), QStringLiteral("Mensaje a Mostrar"));
    m_cmbIcono = new QComboBox(entrada);
    m_cmbIcono->setObjectName(QStringLiteral("CmbIcono"));
    m_cmbIcono->setEditable(true);
    m_cmbIcono->addItems(
        {QStringLiteral("Marcador"), QStringLiteral("Bien"), QStringLiteral("Error"), QStringLiteral("Transito")});
    m_cmbIcono->setEditText(QStringLiteral("Marcador"));
    m_cmbIcono->setToolTip(QStringLiteral("Icono"));
    // Hidden, yet still read: imgAgregar_Click passes its text as the marker of a typed stop, so
    // such stops get "Marcador" as long as no code changes the text.
    m_cmbIcono->hide();
    // A label, which has no clicked signal: eventFilter catches the mouse release on it instead.
    m_imgAgregar = new QLabel(entrada);
    m_imgAgregar->setObjectName(QStringLiteral("imgAgregar"));
    m_imgAgregar->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(24, 24));
    m_imgAgregar->setCursor(Qt::PointingHandCursor);
    m_imgAgregar->setToolTip(QStringLiteral("Agregar Item"));
    m_cmdBuscar = boton(entrada, "CmdBuscar", QStringLiteral("[F5] Buscar Contactos"));
    el->addWidget(lblDetalle, 0, 0);
    el->addWidget(lblMensaje, 0, 1);
    el->addWidget(m_txtDetalle, 1, 0);
    el->addWidget(m_txtMensaje, 1, 1);
    el->addWidget(m_imgAgregar, 1, 2);
    el->addWidget(m_cmdBuscar, 1, 3);
    el->setColumnStretch(0, 3);
    el->setColumnStretch(1, 2);
    return entrada;
}

// The single address.
QGroupBox* FrmMapa::construirUnaDireccion(QWidget* central) {
    auto* unaDir = new QGroupBox(QStringLiteral("Buscar una direccion"), central);
    auto* ul = new QHBoxLayout(unaDir);
    m_txtDireccion = caja(unaDir, "TxtDireccion", QStringLiteral("VT_CLIENTES"), kTipDireccion);
    m_cmdGeneraUno = boton(unaDir, "CmdGeneraUno", QStringLiteral("Generar Maoa"));
    ul->addWidget(m_txtDireccion, 1);
    ul->addWidget(m_cmdGeneraUno);
    return unaDir;
}

// The route: where from, where to, and whether to show its distance.
QGroupBox* FrmMapa::construirRuta(QWidget* central) {
    auto* ruta = new QGroupBox(QStringLiteral("Marcar Recorrido"), central);
    auto* rl = new QGridLayout(ruta);
    m_txtOrigen = caja(ruta, "TxtOrigen", QStringLiteral("VT_CLIENTES"), kTipDireccion);
    m_txtDestino = caja(ruta, "TxtDestino", QStringLiteral("VT_CLIENTES"), kTipDireccion);
    m_chkRecorrido = new QCheckBox(QStringLiteral("Incluir Distancia y Recorrido "), ruta);
    m_chkRecorrido->setObjectName(QStringLiteral("ChkRecorrido"));
    m_chkRecorrido->setChecked(true);
    m_cmdGeneraRuta = boton(ruta, "CmdGeneraRuta", QStringLiteral("Generar Ruta"));
    rl->addWidget(new QLabel(QStringLiteral("Origen (Desde Donde)"), ruta), 0, 0);
    rl->addWidget(m_txtOrigen, 0, 1);
    rl->addWidget(new QLabel(QStringLiteral("Destino (Hasta Donde)"), ruta), 1, 0);
    rl->addWidget(m_txtDestino, 1, 1);
    rl->addWidget(m_chkRecorrido, 0, 2);
    rl->addWidget(m_cmdGeneraRuta, 1, 2);
    rl->setColumnStretch(1, 1);
    return ruta;
}

// The list of stops and the buttons at its side.
QHBoxLayout* FrmMapa::construirLista(QWidget* central) {
    // The window owns the model and the view only shows it, so rows are changed through m_lista
    // and not through the view.
    m_lista = new maps::ListaMapa(this);
    m_lvwDB = new QTreeView(central);
    m_lvwDB->setObjectName(QStringLiteral("lvwDB"));
    m_lvwDB->setModel(m_lista);
    m_lvwDB->setRootIsDecorated(false);
    // Lets the view measure one row and take the rest as equal, which keeps long lists quick; a
    // row of another height would be drawn wrongly.
    m_lvwDB->setUniformRowHeights(true);
    m_lvwDB->setAllColumnsShowFocus(true);
    // filaSeleccionada takes the first selected row as the only one, which holds because of this
    // mode.
    m_lvwDB->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvwDB->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows are never edited in place.
    m_lvwDB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Needed for the sectionClicked signal. The view's own sorting is not switched on;
    // lvwDB_ColumnClick sorts through the model.
    m_lvwDB->header()->setSectionsClickable(true);
    m_lvwDB->header()->setSortIndicatorShown(true);
    m_lvwDB->header()->setStretchLastSection(false);
    m_lvwDB->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* botones = new QVBoxLayout;
    m_cmdSubir = botonImagen(central, "cmdSubir", QStyle::SP_ArrowUp, QString());
    m_cmdBajar = botonImagen(central, "cmdBajar", QStyle::SP_ArrowDown, QString());
    m_cmdQuita = botonImagen(central, "CmdQuita", QStyle::SP_TrashIcon, QStringLiteral("Borrar"));
    m_cmdLimpiar = botonImagen(central, "CmdLimpiar", QStyle::SP_DialogResetButton, QStringLiteral("Quitar Todo"));
    m_cmdExcel = botonImagen(central, "CmdExcel", QStyle::SP_DialogSaveButton, QStringLiteral("Exportar a Excel"));
    m_cmdLeer = botonImagen(central, "CmdLeer", QStyle::SP_DialogOpenButton, QStringLiteral("Importar de Excel"));
    for (QWidget* b : std::initializer_list<QWidget*>{m_cmdSubir, m_cmdBajar, m_cmdQuita, m_cmdLimpiar, m_cmdExcel, m_cmdLeer})
        botones->addWidget(b);
    botones->addStretch(1);
    auto* medio = new QHBoxLayout;
    medio->addWidget(m_lvwDB, 1);
    medio->addLayout(botones);
    return medio;
}

// The buttons under the list.
QHBoxLayout* FrmMapa::construirPie(QWidget* central) {
    m_cmdGenera = boton(central, "CmdGenera", QStringLiteral("Generar Marcadores"));
    m_cmdSalir = boton(central, "CmdSalir", QStringLiteral("[ESC] Salir"));
    // Only a mark on the button; the Escape key itself is tied to CmdSalir_Click in conectar.
    m_cmdSalir->setProperty("Cancel", true);
    auto* pie = new QHBoxLayout;
    pie->addWidget(m_cmdGenera);
    pie->addStretch(1);
    pie->addWidget(m_cmdSalir);
    return pie;
}

// The controls of the older marker page, all ticked.
QHBoxLayout* FrmMapa::construirOpciones(QWidget* central) {
    auto* opciones = new QHBoxLayout;
    // Each call also adds its box to the row, so the order of the calls below is the order on
    // screen.
    auto casilla = [&](const char* nombre, const char* caption) {
        auto* c = new QCheckBox(QString::fromLatin1(caption), central);
        c->setObjectName(QString::fromLatin1(nombre));
        c->setChecked(true);
        opciones->addWidget(c);
        return c;
    };
    m_chkctm = casilla("Chkctm", "Con Tipo de Mapa");
    m_chkcbc = casilla("Chkcbc", "Con Barra de Control");
    m_chkce = casilla("Chkce", "Con Escala");
    m_chkcm = casilla("Chkcm", "Con Miniatura");
    opciones->addStretch(1);
    return opciones;
}

// The buttons, the list's header, the keys and the boxes whose keys the window sees.
void FrmMapa::conectar() {
    connect(m_cmdSubir, &QToolButton::clicked, this, &FrmMapa::cmdSubir_Click);
    connect(m_cmdBajar, &QToolButton::clicked, this, &FrmMapa::cmdBajar_Click);
    connect(m_cmdQuita, &QToolButton::clicked, this, &FrmMapa::CmdQuita_Click);
    connect(m_cmdLimpiar, &QToolButton::clicked, this, &FrmMapa::CmdLimpiar_Click);
    connect(m_cmdExcel, &QToolButton::clicked, this, &FrmMapa::CmdExcel_Click);
    connect(m_cmdLeer, &QToolButton::clicked, this, &FrmMapa::CmdLeer_Click);
    connect(m_cmdSalir, &QPushButton::clicked, this, &FrmMapa::CmdSalir_Click);
    connect(m_cmdBuscar, &QPushButton::clicked, this, &FrmMapa::CmdBuscar_Click);
    connect(m_cmdGenera, &QPushButton::clicked, this, &FrmMapa::CmdGenera_Click);
    connect(m_cmdGeneraUno, &QPushButton::clicked, this, &FrmMapa::CmdGeneraUno_Click);
    connect(m_cmdGeneraRuta, &QPushButton::clicked, this, &FrmMapa::CmdGeneraRuta_Click);
    connect(m_lvwDB->header(), &QHeaderView::sectionClicked, this, &FrmMapa::lvwDB_ColumnClick);
    // A window shortcut works whichever control has the focus, so Escape closes the window from
    // within the boxes and the list too.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &FrmMapa::CmdSalir_Click);
    // The captions name F5 for the look-up.
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, &FrmMapa::CmdBuscar_Click);
    // eventFilter remembers the last of these boxes to get the focus, for CmdConsultar. The
    // message box is not among them, so moving to it leaves the remembered box as it was.
    for (QWidget* w : std::initializer_list<QWidget*>{m_txtOrigen, m_txtDestino, m_txtDireccion, m_txtDetalle})
        w->installEventFilter(this);
    m_imgAgregar->installEventFilter(this);
}

// Reached from the deleteLater of closeEvent or at once from descargarFrmMapa.
FrmMapa::~FrmMapa() {
    // The last page written goes with the window; a file that cannot go is left.
    m_pagina->soltar();
    if (!RutaPagina.isEmpty() && ExisteArch(RutaPagina)) QFile::remove(RutaPagina);
}

// Order counts here: the connection hook runs before the settings are read, and the style is
// applied before the column widths are measured for the last time.
void FrmMapa::Form_Load() {
    if (verificarConexion()) verificarConexion()();
    CargarBarraEstado(*m_sb, QString());
    // Qt gives no primary screen when none is attached; the two sizes then keep the values they
    // had.
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        m_altoPantalla = s->geometry().height();
        m_anchoPantalla = s->geometry().width();
    }
    // The firm's own address starts the route and the single address.
    auto valor = [](const char* clave) { return Cfg(QString::fromLatin1(clave)).trimmed(); };
    // Parts the settings lack are left out with their separators: no lone commas in the box.
    QStringList partes{(valor("CALLE") + QLatin1Char(' ') + valor("numero")).trimmed(), valor("LOCALIDAD"), valor("PROVINCIA")};
    // Qt holds a null and an empty text equal, so both kinds go. With CALLE "Mitre", numero "250",
    // no LOCALIDAD and PROVINCIA "Salta" the box reads "Mitre 250,Salta"; with no settings at all
    // it stays empty, because the blank between street and number was trimmed away.
    partes.removeAll(QString());
    m_txtOrigen->setText(partes.join(QLatin1Char(',')));
    m_txtDireccion->setText(m_txtOrigen->text());
    InicializaListView();
    AplicarEstilo(*this);
    // The widths are counted in the font the look gave the window.
    anchosColumnas();
    resize(1000, 640);
}

// ---- the list ---------------------------------------------------------------------------------

void FrmMapa::anchosColumnas() {
    // A column's width is given as a number of letters X: 30 of them, with an X 8 pixels wide,
    // make 240 pixels. It must be called again whenever the font changes.
    const QFontMetrics fm(m_lvwDB->font());
    const int x = fm.horizontalAdvance(QLatin1Char('X'));
    for (int c = 0; c < maps::ListaMapa::kColumnas; ++c) m_lvwDB->setColumnWidth(c, maps::ListaMapa::anchoEnX(c) * x);
}

// Empties the list and also puts back the standard widths, so widths the user dragged are lost
// when the list is cleared. The arrow is set from the model's own sort column so that the two
// agree.
void FrmMapa::InicializaListView() {
    m_lista->vaciar();
    anchosColumnas();
    m_lvwDB->header()->setSortIndicator(m_lista->columnaOrden(), Qt::AscendingOrder);
}

// Compares without outer blanks but with case, and the first match wins. An unknown title gives 0,
// the same answer as the first column, so the caller cannot tell them apart.
int FrmMapa::IndiceColumna(const QString& titulo) const {
    const QString buscado = titulo.trimmed();
    const QStringList& t = maps::ListaMapa::titulos();
    for (int c = 0; c < t.size(); ++c)
        if (t[c].trimmed() == buscado) return c;
    return 0;
}

void FrmMapa::AsignarOrdinal() { m_lista->numerar(); }

// Called after each change of rows or order. While noAsignaOrdinal is set the stops keep the
// numbers they came with.
void FrmMapa::numerarSiCorresponde() {
    if (!noAsignaOrdinal) AsignarOrdinal();
}

namespace {

// A branch of VT_PARA_MAPAS as the server compares it: as a number when it is one.
QString claveSucursal(const QString& sucursal) {
    // " 0003" becomes "3" and "a1 " becomes "A1"; an empty branch is no number and stays empty.
    bool ok = false;
    const qlonglong suc = sucursal.trimmed().toLongLong(&ok);
    return ok ? QString::number(suc) : sucursal.trimmed().toUpper();
}

// The plain comparison comes first to spare the conversion in the usual case; otherwise "0001" and
// "1" count as the same branch.
bool mismaSucursal(const QString& a, const QString& b) { return a == b || claveSucursal(a) == claveSucursal(b); }

// The list's row of the view's current row, marked with `marcador`.
QStringList filaDeVista(db::Recordset& rs, const QString& marcador) {
    // The recordset must stand on a row; it is read and not moved. The result has kColumnas cells,
    // and those after the marker stay empty.
    const Util& u = *session().gUtil;
    // The view's columns stand where they stood for the previous account.
    enum {
        kRazon,
        kCalle,
        kNumero,
        kCodPostal,
        kLocalidad,
        kProvincia,
        kPais,
        kContacto,
        kTelefono,
        kObservaciones,
        kZona,
        kCodigo,
        kSucursal
    };
    // Static, so that the places found serve from one row and one recordset to the next. The names
    // must stay in the order of the enum above, because its values index the list that en()
    // returns.
    static db::PosicionesColumnas posiciones({QStringLiteral("razonSocial"), QStringLiteral("Calle"), QStringLiteral("Numero"),
                                              QStringLiteral("CodPostal"), QStringLiteral("Localidad"),
                                              QStringLiteral("Provincia"), QStringLiteral("Pais"), QStringLiteral("Contacto"),
                                              QStringLiteral("Telefono"), QStringLiteral("Observaciones"), QStringLiteral("Zona"),
                                              QStringLiteral("codigo"), QStringLiteral("Sucursal")});
    const QList<int>& en = posiciones.en(rs);
    // A cell's text as textOf gives it; a text is taken out of its value, not copied.
    auto texto = [&](int c) {
        // The value is a local copy, so its text can be moved out without touching the recordset.
        // This reaches into QVariant's internals: it holds only for a text stored inside the
        // variant itself (not shared), and must be checked again when Qt is upgraded. Null texts
        // and other types go through textOf.
        QVariant v = rs.value(en.at(c));
        QVariant::Private& d = v.data_ptr();
        if (d.typeId() == QMetaType::QString && !d.is_shared) {
            QString& s = *reinterpret_cast<QString*>(&d.data.data);
            if (!s.isNull()) return std::move(s);
        }
        return u.textOf(v);
    };
    // Trimmed where a blank ends it: most texts have none.
    auto campo = [&](int c) {
        // Looks at both ends before trimming, so a text without outer blanks is returned as it is,
        // with no further work.
        QString s = texto(c);
        if (!s.isEmpty() && (s.at(0).isSpace() || s.at(s.size() - 1).isSpace())) return std::move(s).trimmed();
        return s;
    };
    QStringList fila;
    fila.resize(maps::ListaMapa::kColumnas);
    QString* t = fila.data();
    // The name is the one cell taken untrimmed; the others go through campo.
    t[0] = texto(kRazon);
    t[1] = campo(kCalle) % QChar(u' ') % campo(kNumero);
    // The order here is the order of the list's columns from 2 on: resto[0], the postal code, goes
    // to cell 2, resto[3], the country, to cell 5 and resto[9], the branch, to cell 11. Moving an
    // entry moves its column.
    const int resto[] = {kCodPostal, kLocalidad,     kProvincia, kPais,   kContacto,
                         kTelefono,  kObservaciones, kZona,      kCodigo, kSucursal};
    for (int i = 0; i < 10; ++i) t[2 + i] = campo(resto[i]);
    t[12] = marcador;
    return fila;
}

// The view's rows of the given codes, in one statement, each with the place of its code in the
// list (column tv_lugar, from 0); the codes are looked up one by one in the order given, so that
// no code needs finding again in what comes back. On PostgreSQL the codes go as one array, each
// looked up by itself (the view's accounts by their key): codes compare by collation, and
// PostgreSQL, which reckons such a comparison as cheap as any, would rather read every account and
// compare each with the list, which on a large company costs seconds where the look-ups cost
// milliseconds. (OFFSET 0 keeps the look-up a look-up: the planner does not merge it into a join.)
// On SQLite the codes go as one JSON array.
std::unique_ptr<db::Recordset> leerCuentasVista(db::Connection& c, const QStringList& codigos) {
    // WITH ORDINALITY counts from 1, hence k.o - 1. A code the view lacks gives no row, and a code
    // with several branches gives one row for each, all with the same tv_lugar.
    if (c.backend() == db::Backend::PostgreSQL) {
        return c.executeSingle(QStringLiteral("SELECT v.*, k.o - 1 AS tv_lugar FROM unnest(?::bpchar[]) WITH ORDINALITY AS "
                                              "k(c, o) CROSS JOIN LATERAL (SELECT * FROM \"VT_PARA_MAPAS\" w WHERE "
                                              "w.\"CODIGO\" = k.c OFFSET 0) AS v"),
                               {arregloTextosPg(codigos)}, false);
    }
    // json_each already numbers an array's items from 0, so the key needs no correction. In SQLite
    // CROSS JOIN also fixes the order: the codes form the outer loop and the view is looked up for
    // each.
    return c.executeSingle(QStringLiteral("SELECT v.*, k.key AS tv_lugar FROM json_each(?) k CROSS JOIN VT_PARA_MAPAS v "
                                          "WHERE v.codigo = k.value"),
                           {arregloTextosJson(codigos)}, false);
}

} // namespace

// Takes pairs of code and branch and fills m_precargadas with one entry for each, in the same
// order, for AgregaCuenta to consume. What an earlier call read is dropped first, so a failure
// leaves nothing read ahead.
void FrmMapa::precargarCuentas(const QList<QPair<QString, QString>>& cuentas) {
    olvidarPrecarga();
    // A page of the picker in one statement (each statement is planned anew on a server): well
    // under what every backend binds in one.
    constexpr qsizetype kCodigosPorLectura = 5000;
    db::Connection& c = session().gDB->gCnn();
    std::vector<Precargada> leidas;
    leidas.reserve(size_t(cuentas.size()));
    // Blank and repeated codes get their entry too, since AgregaCuenta walks the entries in step
    // with the accounts sent. An entry whose row stays empty means the view has no such account.
    for (const auto& cs : cuentas) leidas.push_back({cs.first, cs.second, {}});
    const Util& u = *session().gUtil;
    // 12000 accounts take three reads, of 5000, 5000 and 2000.
    for (qsizetype desde = 0; desde < cuentas.size(); desde += kCodigosPorLectura) {
        // Blank codes are never looked up (AgregaCuenta makes no row of the view for them).
        QStringList codigos;
        // Leads from a code's place in the statement back to its account. With accounts A, blank
        // and C the codes are A and C and lugares holds 0 and 2, so a row with tv_lugar 1 belongs
        // to account 2.
        std::vector<size_t> lugares;
        for (qsizetype i = desde; i < qMin(cuentas.size(), desde + kCodigosPorLectura); ++i)
            if (!cuentas[i].first.isEmpty()) {
                codigos << cuentas[i].first;
                lugares.push_back(size_t(i));
            }
        if (codigos.isEmpty()) continue;
        // Cleared first so that the check after the read sees only the errors of this read.
        c.errors().clear();
        auto rs = leerCuentasVista(c, codigos);
        // A read that fails leaves every account to its own read, which reports the failure.
        if (!c.errors().isEmpty() || !rs || !rs->isOpen()) {
            c.errors().clear();
            return;
        }
        const int colLugar = rs->fieldIndex(QStringLiteral("tv_lugar")), colSucursal = rs->fieldIndex(QStringLiteral("Sucursal"));
        for (; !rs->eof(); rs->moveNext()) {
            const qlonglong k = rs->value(colLugar).toLongLong();
            // A place outside this batch would index past lugares, so its row is passed over.
            if (k < 0 || k >= qlonglong(lugares.size())) continue;
            Precargada& p = leidas[lugares[size_t(k)]];
            // As the read of one account takes the first row the view gives for its code and branch.
            if (p.fila.isEmpty() && mismaSucursal(u.textOf(rs->value(colSucursal)), p.sucursal))
                p.fila = filaDeVista(*rs, QString());
        }
    }
    // Stored only once every batch has been read: AgregaCuenta takes an empty entry as "not in the
    // view", so a half-filled list would silently lose accounts.
    m_precargadas = std::move(leidas);
    m_siguiente = 0;
}

// Both go together, as m_siguiente is an index into the entries. Accounts sent afterwards are read
// one by one.
void FrmMapa::olvidarPrecarga() {
    m_precargadas.clear();
    m_siguiente = 0;
}

// Makes a row from one of three sources: the parameters when Cta is empty, the entry read ahead,
// or a read of its own. For an account, the address parameters are not used, as the view supplies
// them. The row then goes to the list or, while rows are held, to m_retenidas.
void FrmMapa::AgregaCuenta(const QString& Cta, const QString& Suc, QString marcador, const QString& Direccion,
                           const QString& Nombre, const QString& CodPostal, const QString& Localidad, const QString& Provincia,
                           const QString& Pais) {
    if (marcador.isEmpty()) marcador = QStringLiteral("Marcador");
    QStringList fila;
    // The account the sender read ahead comes next: the view's row, or none when it has none.
    const bool leida = m_siguiente < m_precargadas.size() && m_precargadas[m_siguiente].codigo == Cta &&
                       m_precargadas[m_siguiente].sucursal == Suc;
    // The entry is used up even when its row is empty, so the next account meets the next entry.
    // An account that does not match the next entry consumes nothing and is read by itself.
    if (leida) fila = std::move(m_precargadas[m_siguiente++].fila);
    // Comes after the step above because precargarCuentas makes entries for blank codes as well;
    // taking such an entry keeps the later ones in step, and its empty row is replaced here.
    if (Cta.isEmpty()) {
        fila.clear();
        fila.reserve(maps::ListaMapa::kColumnas);
        fila << Nombre << Direccion << CodPostal << Localidad << Provincia << Pais;
        // Cells 6 to 11 have no value in a typed stop; they are filled with empty texts so that
        // the marker lands in cell 12, as in the rows of filaDeVista.
        for (int c = 6; c < 12; ++c) fila << QString();
        fila << marcador << QString();
    } else if (leida) {
        // The row was read ahead with an empty marker, since the marker is known only now.
        if (!fila.isEmpty()) fila[12] = marcador;
    } else {
        db::Connection& c = session().gDB->gCnn();
        std::unique_ptr<db::Recordset> rs;
        // Repeats while the user answers Retry. Ignore goes on without a row for this account, and
        // any other answer leaves at once, adding nothing.
        for (;;) {
            // Without this a retry would find the error of the round before and report it again
            // even after a good read.
            c.errors().clear();
            // Sent once per added account (a sender that did not read its accounts ahead sends
            // many): rewritten and planned once.
            rs = c.executeBoundKept(QStringLiteral("SELECT * FROM VT_PARA_MAPAS WHERE codigo = ? AND Sucursal = ?"), {Cta, Suc});
            if (c.errors().isEmpty()) break;
            // The error box lets the window paint: the list shows every row sent before this one.
            if (m_retener) {
                // The first call puts the waiting rows in the list, the second goes back to
                // holding the ones that follow.
                retenerFilas(false);
                retenerFilas(true);
            }
            const short r = MostrarError(ErrorInfo::fromDb(c.errors().first()), QVariant(), QStringLiteral("AgregaCuenta"));
            if (r == vbRetry) continue;
            if (r != vbIgnore) return;
            rs.reset();
            break;
        }
        // Only the first row the view gives for the code and branch is used; an account not in the
        // view adds nothing.
        if (rs && rs->isOpen() && !rs->eof()) fila = filaDeVista(*rs, marcador);
    }
    // An account without a row also stops here if others wait, as the numbering comes when they
    // are added. With nothing waiting it goes on to the numbering below at once.
    if (m_retener && (!fila.isEmpty() || !m_retenidas.isEmpty())) {
        // The numbering after this row is the one after the waiting rows.
        if (!fila.isEmpty()) m_retenidas << std::move(fila);
        return;
    }
    if (!fila.isEmpty()) m_lista->agregar(std::move(fila), !noAsignaOrdinal);
    numerarSiCorresponde();
}

// Turning the holding off adds all waiting rows in one step; turning it on leaves them waiting.
// The exchange empties m_retenidas before the list is touched, so the same rows cannot be added
// twice.
void FrmMapa::retenerFilas(bool retener) {
    if (!retener && !m_retenidas.isEmpty()) m_lista->agregarVarias(std::exchange(m_retenidas, {}), !noAsignaOrdinal);
    m_retener = retener;
}

// Counted from 0, or -1 when nothing is selected.
int FrmMapa::filaSeleccionada() const {
    const QModelIndexList sel = m_lvwDB->selectionModel()->selectedRows();
    return sel.isEmpty() ? -1 : sel.first().row();
}

// A row outside the list is ignored and the selection stays. The current row moves along with the
// selection, so the arrow keys go on from there.
void FrmMapa::seleccionarFila(int fila) {
    if (fila < 0 || fila >= m_lista->filas()) return;
    const QModelIndex i = m_lista->index(fila, 0);
    m_lvwDB->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Swaps the order numbers of the selected row and its neighbour, not the rows; the sort that
// follows makes them change places. With numbers 1, 2, 3 and the second row selected, 38 gives 2,
// 1, 3, and sorting brings the selected stop to the top. For 38 the sort is left to
// cmdSubir_Click.
void FrmMapa::IntercambiarOrden(int KeyCode) {
    const int p = filaSeleccionada(); // 0 based
    if (p < 0) return;
    // 38 takes the row above and 40 the one below; another code gives -1, as does 38 on the first
    // row, and the check that follows ends the call.
    const int otra = KeyCode == 38 ? p - 1 : KeyCode == 40 ? p + 1 : -1;
    if (otra < 0 || otra >= m_lista->filas()) return;
    const QString a = m_lista->texto(p, maps::ListaMapa::kOrden);
    const QString b = m_lista->texto(otra, maps::ListaMapa::kOrden);
    m_lista->setTexto(p, maps::ListaMapa::kOrden, b);
    m_lista->setTexto(otra, maps::ListaMapa::kOrden, a);
    if (KeyCode == 40) {
        m_lista->ordenarPor(maps::ListaMapa::kOrden);
        seleccionarFila(p);
    }
}

void FrmMapa::cmdSubir_Click() {
    const int p = filaSeleccionada() + 1; // 1 based, 0 none
    // Ends both when nothing is selected (0) and when the stop is already first (1).
    if (p < 2) return;
    IntercambiarOrden(38);
    m_lvwDB->setFocus();
    m_lista->ordenarPor(maps::ListaMapa::kOrden);
    m_lvwDB->header()->setSortIndicator(maps::ListaMapa::kOrden, Qt::AscendingOrder);
    // From the third row p is 3; the stop now stands second, which is index 1, or p - 2. It stays
    // selected, so repeated clicks keep moving the same stop.
    seleccionarFila(p - 2);
}

void FrmMapa::cmdBajar_Click() {
    const int p = filaSeleccionada() + 1;
    // The last row has p equal to the number of rows and cannot go down; an empty list ends here
    // too.
    if (p >= m_lista->filas()) return;
    IntercambiarOrden(40);
    m_lvwDB->setFocus();
    m_lista->ordenarPor(maps::ListaMapa::kOrden);
    m_lvwDB->header()->setSortIndicator(maps::ListaMapa::kOrden, Qt::AscendingOrder);
    // p counts from 1, so read as an index from 0 it is the row below the old place: from the
    // second row, p is 2 and the stop is now at index 2.
    seleccionarFila(p);
}

// The order is ascending however often the title is clicked. Qt turns the arrow round by itself on
// a click, so it is set back here. Unless noAsignaOrdinal is set, the stops are then numbered
// anew.
void FrmMapa::lvwDB_ColumnClick(int columna) {
    m_lista->ordenarPor(columna);
    m_lvwDB->header()->setSortIndicator(columna, Qt::AscendingOrder);
    numerarSiCorresponde();
}

void FrmMapa::CmdQuita_Click() {
    // A row with a blank name goes like any other: the clerk selected it to remove it.
    const int p = filaSeleccionada();
    if (m_lista->filas() == 0 || p < 0) return;
    m_lista->quitar(p, !noAsignaOrdinal);
    numerarSiCorresponde();
}

void FrmMapa::CmdLimpiar_Click() {
    // Any answer but Yes keeps the list.
    if (MsgBox(QStringLiteral("Esta seguro de quitar todas las direcciones cargadas en pantalla ?"), vbYesNo | vbQuestion,
               QStringLiteral("Atencion")) == vbYes)
        InicializaListView();
}

void FrmMapa::CmdExcel_Click() {
    const ListaExportable t(*m_lista, *m_lvwDB);
    ModExportarExcel::ExportarListViewExcel(t, true, false, 0, 0, 0);
}

// Goes through closeEvent, as the close box does, so the button and Escape release the window in
// the same way.
void FrmMapa::CmdSalir_Click() { close(); }

// The base class decides first, and a refused close changes nothing. The shared pointer is cleared
// at once because deleteLater waits for the event loop; a frmMapa() call in between would
// otherwise get the window about to be deleted. It is cleared only if it points to this window.
void FrmMapa::closeEvent(QCloseEvent* e) {
    QMainWindow::closeEvent(e);
    if (!e->isAccepted()) return;
    if (instanciaMapa() == this) instanciaMapa().clear();
    deleteLater();
}

// ---- the entry panel --------------------------------------------------------------------------

bool FrmMapa::eventFilter(QObject* o, QEvent* e) {
    // The stop box is remembered like the others but its text is not selected. The selection ends
    // at the trimmed length: in "Mitre 250" followed by three blanks, 9 characters are selected.
    if (e->type() == QEvent::FocusIn) {
        auto* t = qobject_cast<QLineEdit*>(o);
        // After the box's own handling of the focus, which selects in its own way.
        if (t && t != m_txtDetalle) QTimer::singleShot(0, t, [t] { t->setSelection(0, int(t->text().trimmed().size())); });
        if (t) m_recordada = t;
    } else if (e->type() == QEvent::KeyPress && o == m_txtDetalle) {
        // Both Enter keys add the stop. The event is not swallowed, so the box still gets it
        // through the base class.
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            int ascii = 13;
            txtDetalle_KeyPress(ascii);
        }
    } else if (e->type() == QEvent::MouseButtonRelease && o == m_imgAgregar) {
        imgAgregar_Click();
        // The release has been dealt with, so it does not reach the label.
        return true;
    }
    return QMainWindow::eventFilter(o, e);
}

void FrmMapa::txtDetalle_KeyPress(int& KeyAscii) {
    if (KeyAscii == 13) imgAgregar_Click();
}

// The empty code makes AgregaCuenta build the row from its parameters: the address box becomes the
// address and the message box the name. The whole address stays in that one cell, with locality,
// province and country left empty.
void FrmMapa::imgAgregar_Click() {
    AgregaCuenta(QString(), QString(), m_cmbIcono->currentText().trimmed(), m_txtDetalle->text().trimmed(),
                 m_txtMensaje->text().trimmed(), QString(), QString(), QString(), QString());
}

// On false the address is left untouched. A database error is shown to the user first; an account
// without a row returns false with no message.
bool FrmMapa::direccionCuenta(const QString& codigo, QString& direccion) {
    DB_Dll& db = *session().gDB;
    db::Connection& c = db.gCnn();
    c.errors().clear();
    auto rs = c.executeBound(QStringLiteral("SELECT * FROM ma_cuentasadic WHERE codigo = ?"), {codigo});
    if (!c.errors().isEmpty()) {
        MostrarError(ErrorInfo::fromDb(c.errors().first()), QVariant(), QStringLiteral("CmdConsultar"));
        return false;
    }
    if (!rs || !rs->isOpen() || rs->eof()) return false;
    const Util& u = *session().gUtil;
    auto campo = [&](const char* n) { return u.textOf(rs->value(QString::fromLatin1(n))); };
    // The account holds the province as a code; its name is looked up in ta_estados.
    const QString provincia = db.DatosTabla(QStringLiteral("ta_estados"), campo("Provincia"), QStringLiteral("Descripcion"),
                                            QStringLiteral("Codigo"), 8, QString(), true, false)
                                  .toString();
    // Gives for instance "Mitre 250,Rosario,Santa Fe". Unlike in Form_Load the commas stay when a
    // part is missing: without a locality it is "Mitre 250,,Santa Fe".
    direccion = campo("Calle") + QLatin1Char(' ') + campo("Numero") + QLatin1Char(',') + campo("Localidad") + QLatin1Char(',') +
                provincia;
    return true;
}

void FrmMapa::CmdConsultar() {
    // Null until one of the watched boxes has had the focus; there is then nothing to look up for.
    auto* t = qobject_cast<QLineEdit*>(m_recordada);
    if (!t) return;
    const QString tag = t->property("Tag").toString();
    if (tag == QLatin1String("VT_CLIENTES")) {
        Lib_ClsCons3& cons = gConsulta();
        // Names the column wanted back and must be set before the search, whose answer is then
        // read from ValorDevuelto.
        cons.CampoDevuelto = QStringLiteral("CODIGO");
        QString campo, condicion = QStringLiteral(" TIPOVISTA ='CL' OR TIPOVISTA = 'PR'");
        cons.ConsultaSearch(QStringLiteral("MA_CUENTAS"), nullptr, QString(), &campo, &condicion, QString(), false, QString());
        t->setText(cons.ValorDevuelto.toString());
    } else if (tag == QLatin1String("VT_CLIENTES2")) {
        // No answer is taken from the picker here: the lines below go on with the text the box
        // already holds, and end if it is blank.
        FrmPrincipalMapas& picker = frmPrincipalMapas();
        picker.show();
        picker.raise();
    } else {
        return;
    }
    // From here the box's text is taken as an account code. If the account is found its address
    // replaces the code; if not, the text stays.
    const QString codigo = t->text();
    if (codigo.trimmed().isEmpty()) return;
    QString direccion;
    if (!direccionCuenta(codigo, direccion)) return;
    t->setText(direccion);
    if (t == m_txtDetalle) {
        // The account's description becomes the message. It has to be in the box before
        // imgAgregar_Click, which reads both boxes to make the stop.
        m_txtMensaje->setText(session()
                                  .gDB
                                  ->DatosTabla(QStringLiteral("ma_cuentas"), codigo, QStringLiteral("descripcion"),
                                               QStringLiteral("Codigo"), 8, QString(), true, false)
                                  .toString());
        imgAgregar_Click();
    }
}

// ---- the instance -----------------------------------------------------------------------------

FrmMapa& frmMapa() {
    // The pointer is set only after the constructor ends, so code that runs inside it, the
    // connection hook included, must not call frmMapa(): it would build a second window.
    if (!instanciaMapa()) instanciaMapa() = new FrmMapa;
    return *instanciaMapa();
}

// False as soon as the window has accepted its close, even while its deletion is still pending.
bool frmMapaCargada() { return !instanciaMapa().isNull(); }

// Destroys the window at once, unlike closing it, so it must not be called from one of the
// window's own handlers. With no window loaded it does nothing.
void descargarFrmMapa() {
    delete instanciaMapa().data();
    instanciaMapa().clear();
}

} // namespace tv
