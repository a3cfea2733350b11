/*
 * Runs the accounts list: a filter grid over the client or the supplier view, with ticks for group
 * actions and a card window for a single account. The constructor builds the widgets and cargar
 * fills them once, so the window can be made ahead and loaded when it is first asked for.
 * Form_Load fixes the mode in m_clientes, which later decides the view, the saved views' name and
 * the card's mode. Grid signals return to the TvDbGridA1 handlers, which trap errors through
 * protegido. A save in the card reloads the page, and closing the window ends the program.
 */
#include "accounts/list/frmprincipalclinew.h"
#include "platform/db/dialect_tokens.h"
#include "accounts/card/frmmaclientes.h"
#include "common/store/mostrarerror.h"
#include "common/text/comparar.h"
#include "controls/grid/tvdbgridcfiltros.h"
#include "controls/grid/vistas/vistasdb.h"
#include "controls/toolbar/utillum.h"
#include "data/busquedacuentas.h"
#include "data/programa.h"
#include "data/session.h"
#include "data/sessiontext.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "platform/runtimeerror.h"
#include "ui/fields/dll_texto.h"
#include "ui/theme/aplicarestilo.h"
#include "ui/theme/barraestado.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <functional>
#include <utility>

namespace tv {

namespace {

// Holds the one window. The QPointer turns null by itself when the window is destroyed, so the
// functions at the end of the file see that and can build a new one.
QPointer<FrmPrincipalCliNew>& instancia() {
    static QPointer<FrmPrincipalCliNew> w;
    return w;
}

// The suite knows this program's saved views by this name, whatever the executable is called.
const QString kProgramaVistas = QStringLiteral("TORBANEX");

constexpr int kTwips = 15; // twips a pixel
// Whole-number division, so fractions of a pixel are dropped: 5040, 2400, 6255, 3600 becomes a
// rectangle at 336, 160 of 417 by 240 pixels.
QRect twips(int x, int y, int w, int h) { return QRect(x / kTwips, y / kTwips, w / kTwips, h / kTwips); }

// Runs a handler; an error it did not trap is reported under the routine's name.
void protegido(const QString& rutina, const std::function<void()>& f) {
    // The handlers are called from Qt signals, and an exception must not travel back through Qt's
    // event loop. RuntimeError goes first because it carries its own number; other standard
    // exceptions are reported under 5.
    try {
        f();
    } catch (const RuntimeError& e) {
        MostrarError(ErrorInfo::make(std::uint32_t(e.number), e.description), QVariant(), rutina);
    } catch (const std::exception& e) {
        MostrarError(ErrorInfo::make(5, QString::fromLocal8Bit(e.what())), QVariant(), rutina);
    }
}

// The card's CODIGO box, found by its data field (touching the boxes loads the card).
QWidget* cajaCodigo(FrmMaClientes& card) {
    const ArregloControles cajas = card.txtFields();
    return cajas.elemento(gTextos().ClsID(QStringLiteral("CODIGO"), cajas));
}

} // namespace

// With cargar false the window is only built, and the load waits for a later call to the method of
// the same name, which the parameter hides here (hence this->).
FrmPrincipalCliNew::FrmPrincipalCliNew(QWidget* parent, bool cargar) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmPrincipalCliNew"));
    setWindowTitle(QStringLiteral("Actualización de Clientes"));
    // Gives 1099 by 438 pixels, which the available screen area replaces below whenever a screen
    // is found.
    resize(16485 / kTwips, 6570 / kTwips);
    // Maximised; the whole screen also where no window manager honours the state.
    if (QScreen* pantalla = screen()) setGeometry(pantalla->availableGeometry());
    setWindowState(Qt::WindowMaximized);
    construir();
    // Must be raised before the call below, since cargar returns at once while the flag is down.
    m_porCargar = true;
    if (cargar) this->cargar();
}

void FrmPrincipalCliNew::cargar() {
    // The flag drops before the load starts, so a second call, even one made while Form_Load is
    // still running, does nothing. It also means that frmPrincipalCliNewCargada says yes from this
    // point, not from the end of the load.
    if (!std::exchange(m_porCargar, false)) return;
    Form_Load();
    // The program's end from this window (Escape, closing it) waits for the card's answer.
    setEndProgramGuard([] { return !frmMaClientesCreada() || frmMaClientes().AbandonarCarga(); });
}

// Creates and connects the widgets without loading the list. Form_Load uses the grid, the status
// bar and the button bar without testing them, so this has to run before it.
void FrmPrincipalCliNew::construir() {
    auto* centro = new QWidget(this);
    centro->setObjectName(QStringLiteral("centro"));
    // The grid fills the window but for a narrow margin on the left (its designed place) and the
    // status bar below.
    auto* lay = new QVBoxLayout(centro);
    // The side margins come to 8 and 5 pixels; the bottom 4 is already in pixels.
    lay->setContentsMargins(120 / kTwips, 0, 80 / kTwips, 4);
    m_grid = new grid::TvDbGridCFiltros(centro);
    m_grid->setObjectName(QStringLiteral("TvDbGridA1"));
    // A search over a large company counts its matches for seconds: the clerk gets the window
    // back with the first page, and the count follows.
    m_grid->engine().cuentaAparte = true;
    lay->addWidget(m_grid);
    setCentralWidget(centro);

    m_sb = new BarraEstado(this);
    m_sb->setObjectName(QStringLiteral("sbStatusBar"));
    setStatusBar(m_sb);

    // The portal invitations' progress frame, over the grid and hidden until a sending starts.
    m_fraInvitacion = new QFrame(centro);
    m_fraInvitacion->setObjectName(QStringLiteral("fraInvitacionPortal"));
    m_fraInvitacion->setAutoFillBackground(true);
    m_fraInvitacion->setFrameShape(QFrame::Box);
    // The frame is a child of centro but is not added to its layout, so it keeps this place and
    // covers the grid instead of pushing it aside.
    m_fraInvitacion->setGeometry(twips(5040, 2400, 6255, 3600));
    m_frame5 = new QFrame(m_fraInvitacion);
    m_frame5->setObjectName(QStringLiteral("Frame5"));
    m_frame5->setAutoFillBackground(true);
    m_frame5->setGeometry(twips(120, 120, 6015, 855));
    m_utilLum3 = new UtilLum(m_frame5);
    m_utilLum3->setObjectName(QStringLiteral("UtilLum3"));
    m_utilLum3->setGeometry(twips(5040, 120, 975, 855));
    // The labels are children of the frame: their rectangles count from its corner, and hiding the
    // frame hides them as well.
    auto etiqueta = [this](const char* nombre, const QString& texto, QRect r, Qt::Alignment a) {
        auto* l = new QLabel(texto, m_fraInvitacion);
        l->setObjectName(QString::fromLatin1(nombre));
        l->setGeometry(r);
        l->setAlignment(a | Qt::AlignVCenter);
        return l;
    };
    m_lblInvitacion = etiqueta("lblInvitacionPortal", QStringLiteral("Enviando invitacion a:"), twips(240, 1140, 5775, 375),
                               Qt::AlignHCenter);
    m_lblProgreso = etiqueta("lblInvitacionPortalProgreso", QStringLiteral("Enviando 0 de 0"), twips(240, 1665, 5775, 300),
                             Qt::AlignHCenter);
    m_lblSinEmail = etiqueta("lblInvitacionSinEmail", QStringLiteral("Sin email (doble clic para editar):"),
                             twips(240, 2040, 5775, 255), Qt::AlignLeft);
    m_lstSinEmail = new QListWidget(m_fraInvitacion);
    m_lstSinEmail->setObjectName(QStringLiteral("lstInvitacionSinEmail"));
    m_lstSinEmail->setGeometry(twips(240, 2295, 5775, 1035));
    m_fraInvitacion->hide();

    connect(m_grid, &grid::TvDbGridCFiltros::MsFlexGridDblClick, this, &FrmPrincipalCliNew::TvDbGridA1_MsFlexGridDblClick);
    connect(m_grid, &grid::TvDbGridCFiltros::ImagenClick, this, &FrmPrincipalCliNew::TvDbGridA1_ImagenClick);
    connect(m_grid, &grid::TvDbGridCFiltros::Toolbar3Click, this, &FrmPrincipalCliNew::TvDbGridA1_Toolbar3Click);
    connect(m_grid, &grid::TvDbGridCFiltros::cmbAccionClick, this, &FrmPrincipalCliNew::TvDbGridA1_cmbAccionClick);
    connect(m_utilLum3, &UtilLum::click, this, &FrmPrincipalCliNew::UtilLum3_click);
    connect(m_lstSinEmail, &QListWidget::itemDoubleClicked, this, [this] { lstInvitacionSinEmail_DblClick(); });
}

// Starts on the given connection the reads that the list will need. LIMIT 0 brings no rows but
// still makes the database resolve the view. The mode passed here has to match the one Form_Load
// finds in the session, or the other view is the one warmed.
void FrmPrincipalCliNew::anticiparLecturas(db::Connection& c, bool clientes) {
    c.startSideQueries(grid::TvDbGridCFiltros::preguntasDeCuentas(c.backend(), clientes));
    // The list's view: its first read on the session made ahead loads the view's relations there.
    c.warmAhead(QStringLiteral("SELECT * FROM %1 LIMIT 0")
                    .arg(db::dialect::detail::quoteNativeName(clientes ? QStringLiteral("VT_CLIENTES")
                                                                       : QStringLiteral("VT_PROVEEDORES"))));
}

// The order of the steps matters: the grid's settings come before the load that uses them, and the
// colours after the style they depend on.
void FrmPrincipalCliNew::Form_Load() {
    // Every step runs; one that fails is skipped.
    auto paso = [](const std::function<void()>& f) {
        // Each step has its own trap, so a failure in the status bar, for example, does not keep
        // the grid from loading. Nothing is reported.
        try {
            f();
        } catch (const std::exception&) {}
    };
    const QVariant& modo = session().gModoClientes;
    // A session value that is not set counts as false and opens the suppliers.
    m_clientes = modo.isValid() && modo.toBool();
    paso([&] { CargarBarraEstado(*m_sb, QString()); });
    paso([&] {
        grid::TvDbGridCFiltros& g = *m_grid;
        g.Tabla = m_clientes ? QStringLiteral("VT_CLIENTES") : QStringLiteral("VT_PROVEEDORES");
        g.Cliente = m_clientes;
        g.Proveedor = !m_clientes;
        g.ClavePrimaria = QStringLiteral("CODIGO");
        // The engine gets the key as well because the double click takes the name of the key
        // column from there.
        g.engine().PrimaryKey = QStringLiteral("CODIGO");
        // The search box over a million accounts reads only those the search indexes point at.
        g.engine().acotarBusqueda = db::acotarBusquedaCuentas;
        // Gives TORBANEX_C or TORBANEX_P, so clients and suppliers keep separate saved views.
        g.Proceso = kProgramaVistas + (m_clientes ? QStringLiteral("_C") : QStringLiteral("_P"));
        g.setNuevoVisible(true);
        g.setEditarVisible(true);
        g.setBorrarVisible(false);
    });
    // Comes after the settings above, because the view and the rows are loaded for the table, the
    // mode and the process name set there.
    paso([&] { CargarDatos(); });
    paso([&] {
        UtilLum& b = *m_utilLum3;
        b.setSoloTitulo(false);
        b.setHorizontal(true);
        b.setModoHorizontal(true);
        b.setAutoOrientacion(false);
        b.setHorizontalStartPad(0);
        b.setHorizontalGap(0);
        b.setButtonGap(0);
        b.setShowCaptions(false);
        b.setTopBotones(150);
        b.setTamanoIcono(45);
        b.setItemHeight(570);
        // Emptied first, so that the bar ends up with the one close button.
        b.ClearItems();
        b.AddItem(QStringLiteral("Cerrar1"), QStringLiteral("Cerrar"));
    });
    paso([&] { AplicarEstilo(*this, true); });
    // After the look, which sets the bar's theme: the frame takes the bar's colour.
    paso([&] { colorMarcoInvitacion(); });
}

// Gives the frame the background of the button bar's theme and white lettering. It reads the theme
// from the bar, so it has to run again if the theme changes later.
void FrmPrincipalCliNew::colorMarcoInvitacion() {
    QColor c;
    switch (m_utilLum3->Theme()) {
    case 1: c = QColor(96, 138, 204); break;
    case 2: c = QColor(42, 42, 42); break;
    case 3: c = QColor(160, 155, 135); break;
    case 4: c = QColor(135, 133, 150); break;
    case 5: c = QColor(122, 122, 122); break;
    // Another theme leaves c invalid; the backgrounds then stay as they are and only the lettering
    // turns white.
    default: break;
    }
    // The casts give the braced list one element type, as it mixes QFrame and QLabel pointers.
    for (QWidget* w :
         {static_cast<QWidget*>(m_frame5), static_cast<QWidget*>(m_fraInvitacion), static_cast<QWidget*>(m_lblInvitacion),
          static_cast<QWidget*>(m_lblProgreso), static_cast<QWidget*>(m_lblSinEmail)}) {
        QPalette p = w->palette();
        if (c.isValid()) p.setColor(QPalette::Window, c);
        p.setColor(QPalette::WindowText, Qt::white);
        w->setPalette(p);
    }
    for (QLabel* l : {m_lblInvitacion, m_lblProgreso}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    // The list is a child of the recoloured frame, so it gets its own black on white and does not
    // depend on the colours passed down.
    QPalette p = m_lstSinEmail->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    m_lstSinEmail->setPalette(p);
}

// Loads the saved view first and the rows after it. It serves the first load and also the reload
// after the configurator.
void FrmPrincipalCliNew::CargarDatos() {
    grid::TvDbGridCFiltros& g = *m_grid;
    g.engine().PageSize = 2000;
    g.engine().Columnas = true;
    g.pCheckList = true;
    g.CargarVista();
    // Works once: the flag is lowered as it is read, so later reloads keep the view that
    // CargarVista chose. It sits between the view and the rows so that the rows are read for the
    // view finally shown.
    if (std::exchange(PrimeroLoVisible, false)) g.MostrarPrimeroLoVisible();
    g.CargarDatos();
}

// Looks for a caption in row 0 from column 1 on, passing over the tick column. When there is none
// it returns Cols(), one past the last column, so callers must compare before they use the result.
int FrmPrincipalCliNew::queCol(const QString& Nombre) const {
    const grid::MSFlexGrid& m = *m_grid->MsFlexGrid();
    for (int c = 1; c < m.Cols(); ++c)
        if (igualTexto(m.TextMatrix(0, c).trimmed(), Nombre)) return c;
    return m.Cols();
}

// Like queCol, but for the grid it is given, from column 0 and with the title trimmed too. Cols()
// again means not found.
int FrmPrincipalCliNew::IndexColGrid1(const QString& Titulo, const grid::MSFlexGrid& Grid) {
    const QString t = Titulo.trimmed();
    for (int c = 0; c < Grid.Cols(); ++c)
        if (igualTexto(Grid.TextMatrix(0, c).trimmed(), t)) return c;
    return Grid.Cols();
}

// The same search with both texts put in upper case and compared exactly, instead of through
// igualTexto.
int FrmPrincipalCliNew::IndexCol(const QString& Titulo, const grid::MSFlexGrid& Grid) {
    const QString t = Titulo.trimmed().toUpper();
    for (int c = 0; c < Grid.Cols(); ++c)
        if (Grid.TextMatrix(0, c).trimmed().toUpper() == t) return c;
    return Grid.Cols();
}

// Writes the same mark in column 0 of each row below the captions, totals rows included. The
// grid's current column is left at 0.
void FrmPrincipalCliNew::LimpiarMarcas() {
    grid::MSFlexGrid& m = *m_grid->MsFlexGrid();
    for (int r = 1; r < m.Rows(); ++r) {
        m.setCol(0);
        m.setTextMatrix(r, 0, QStringLiteral("q"));
    }
}

void FrmPrincipalCliNew::TvDbGridA1_MsFlexGridDblClick() {
    protegido(QStringLiteral("TvDbGridA1_MsFlexGridDblClick"), [this] {
        const grid::MSFlexGrid& m = *m_grid->MsFlexGrid();
        // Only the page's data rows name an account: not the captions, not the totals rows.
        const int datos = int(m_grid->engine().valoresPagina().size());
        const int r = m.Row();
        // With 50 accounts on the page, rows 1 to 50 name an account; row 0 holds the captions and
        // anything from 51 on is refused.
        if (m.Rows() < 2 || datos < 1 || r < 1 || r > datos) return;
        const QString clave = m_grid->engine().PrimaryKey;
        // The key column is found by its caption at each double click, because its position
        // depends on the view that is loaded.
        const int c = IndexColGrid1(clave, m);
        if (c >= m.Cols()) {
            // The view does not show the key: say so rather than read past the last column.
            MsgBox(QStringLiteral("Falta la columna clave ") + clave +
                       QStringLiteral(" en la vista: no se puede abrir la cuenta."),
                   vbExclamation, QStringLiteral("Atención"));
            return;
        }
        // The blank test uses a trimmed copy, while the card receives the code just as the grid
        // shows it.
        const QString codigo = m.TextMatrix(r, c);
        if (codigo.trimmed().isEmpty()) return;
        FrmMaClientes& card = fichaDesdeLista();
        QWidget* caja = cajaCodigo(card);
        // The code must be in the box before CampoValida runs on that box below.
        setTextoControl(caja, codigo);
        card.show();
        card.raise();
        card.activateWindow();
        card.CampoValida(caja);
        if (QWidget* t1 = card.txt(1)) t1->setFocus();
        // Set after CampoValida, so that this value is the one that stands when the card is handed
        // to the clerk.
        card.Editando = true;
    });
}

// Prepares the card for use from the list. The mode is set before a box is touched, because
// reaching the boxes loads the card and that load depends on the mode.
FrmMaClientes& FrmPrincipalCliNew::fichaDesdeLista() {
    FrmMaClientes& card = frmMaClientes();
    card.pClientes = m_clientes;
    card.DesdePlanilla = true;
    // The same card may come through here many times. Without the unique connection each opening
    // would add another one, and a single save would reload the page several times.
    connect(&card, &FrmMaClientes::CuentaGrabada, this, &FrmPrincipalCliNew::FichaGrabada, Qt::UniqueConnection);
    return card;
}

// The saved code is not used: the whole current page is read again, so the list shows the change
// wherever the account stands.
void FrmPrincipalCliNew::FichaGrabada(const QString&) {
    protegido(QStringLiteral("FichaGrabada"), [this] { m_grid->RecargarPagina(); });
}

// Has no trap of its own; the two handlers that call it run it inside protegido.
void FrmPrincipalCliNew::NuevaFicha() {
    FrmMaClientes& card = fichaDesdeLista();
    // Locating the box loads the card, which keeps only the current mode's title account.
    QWidget* caja = cajaCodigo(card);
    const Session& s = session();
    // Once the card is loaded only the title account of the current mode is left, so joining the
    // two gives that one without testing the mode.
    setTextoControl(caja, card.UltimoClienteProveedor(s.gTituloClientes + s.gTituloProveedores));
    card.CampoValida(caja);
    card.show();
    card.raise();
    card.activateWindow();
}

void FrmPrincipalCliNew::TvDbGridA1_ImagenClick(const QString& Boton) {
    protegido(QStringLiteral("TvDbGridA1_ImagenClick"), [&] {
        const QString b = Boton.trimmed();
        // Editar takes the same path as a double click, so it works on the current row and obeys
        // the same limits.
        if (igualTexto(b, QStringLiteral("Nuevo"))) NuevaFicha();
        else if (igualTexto(b, QStringLiteral("Editar"))) TvDbGridA1_MsFlexGridDblClick();
        else if (igualTexto(b, QStringLiteral("SALIR"))) close();
    });
}

void FrmPrincipalCliNew::TvDbGridA1_Toolbar3Click(const QString& Button) {
    protegido(QStringLiteral("TvDbGridA1_Toolbar3Click"), [&] {
        const QString k = Button.trimmed();
        if (igualTexto(k, QStringLiteral("Configurar"))) AbrirConfigurador();
        else if (igualTexto(k, QStringLiteral("SALIR"))) close();
        else if (igualTexto(k, QStringLiteral("NUEVO"))) NuevaFicha();
    });
}

// Returns what the configurator answered, or false at once when one is already open. The second
// case does not reload the list.
bool FrmPrincipalCliNew::AbrirConfigurador() {
    // One configurator at a time: the list keeps answering while it runs.
    if (m_esperandoConfigurador) return false;
    m_esperandoConfigurador = true;
    const bool ok = vistas::EjecutarConfiguradorSesion(m_clientes ? QStringLiteral("CLIENTES") : QStringLiteral("PROVEEDORES"));
    // Lowered before the reload, so an error while reading the rows does not keep the configurator
    // from being opened again.
    m_esperandoConfigurador = false;
    // Changed queries show at once.
    CargarDatos();
    return ok;
}

// Returns the codes of the ticked accounts in row order. The list is empty both when nothing is
// ticked and when the view has no CODIGO column; only the second case shows a message here.
QStringList FrmPrincipalCliNew::CuentasMarcadas() {
    const grid::MSFlexGrid& m = *m_grid->MsFlexGrid();
    const int c = queCol(QStringLiteral("CODIGO"));
    if (c >= m.Cols()) {
        MsgBox(QStringLiteral("Falta la columna clave CODIGO en la vista: no se pueden leer las cuentas marcadas."),
               vbExclamation, QStringLiteral("Aviso"));
        return {};
    }
    // Ticks belong to the loaded page's data rows only (not the totals rows).
    const int datos = qMin(int(m_grid->engine().valoresPagina().size()), m.Rows() - 1);
    QStringList codigos;
    // A ticked row whose code is blank is left out, since it names no account.
    for (int r = 1; r <= datos; ++r)
        if (grid::TvDbGridCFiltros::marcada(m.TextMatrix(r, 0)) && !m.TextMatrix(r, c).trimmed().isEmpty())
            codigos << m.TextMatrix(r, c);
    return codigos;
}

// Sends the chosen action to its routine. The outputs are tried first and leave before the ticks
// are read here; the remaining actions all receive the same list of codes.
void FrmPrincipalCliNew::TvDbGridA1_cmbAccionClick(QString& Cual) {
    protegido(QStringLiteral("TvDbGridA1_cmbAccionClick"), [&] {
        // The outputs match the text as received (the combo's entries come trimmed); the rest
        // match it trimmed.
        if (igualTexto(Cual, QStringLiteral("Imprimir Sobre")) || igualTexto(Cual, QStringLiteral("SOBRE")))
            return ImprimirSobres();
        if (igualTexto(Cual, QStringLiteral("Imprimir Guia Transporte")) || igualTexto(Cual, QStringLiteral("HOJARUTA")))
            return ImprimirGuias();
        if (igualTexto(Cual, QStringLiteral("Ver Mapa")) || igualTexto(Cual, QStringLiteral("MAPA"))) return VerMapa();
        if (igualTexto(Cual, QStringLiteral("Enviar Mensaje")) || igualTexto(Cual, QStringLiteral("MAIL")))
            return EnviarMensaje();
        // Read once, before the action is known, so a text that matches nothing below still asks
        // for a ticked account first.
        const QStringList codigos = CuentasMarcadas();
        if (codigos.isEmpty()) {
            MsgBox(QStringLiteral("Debe seleccionar al menos una cuenta!"), vbInformation, QStringLiteral("Aviso"));
            return;
        }
        const QString t = Cual.trimmed();
        if (igualTexto(t, QStringLiteral("Enviar invitacion al Portal"))) return EnviarInvitacionesPortal(codigos);
        if (igualTexto(t, QStringLiteral("Aumentar Valores de Facturacion automatica"))) return AumentarValoresFacAuto(codigos);
        if (igualTexto(t, QStringLiteral("Agregar concepto Facturacion Automatica"))) return AgregarConceptoFacAuto(codigos);
        // AsignarCampo receives the text as written in this table, not as it came from the combo,
        // so an entry added here needs the same spelling there.
        static const char* const asignaciones[] = {"Asignar Vendedor",
                                                   "Asignar Retencion Ganancias",
                                                   "Asignar Retencion Ingresos Brutos",
                                                   "Asignar Retencion Ingresos SUSS",
                                                   "Asignar Zona",
                                                   "Asignar Motivo De Compra",
                                                   "Asignar Categoria",
                                                   "Asignar Clasificacion",
                                                   "Asignar Imputacion",
                                                   "Lugar de Entrega"};
        for (const char* a : asignaciones)
            if (igualTexto(t, QString::fromLatin1(a))) return AsignarCampo(QString::fromLatin1(a), codigos);
    });
}

// The key of the button is ignored because the bar has only the one that closes the frame.
void FrmPrincipalCliNew::UtilLum3_click(const QString&) { m_fraInvitacion->hide(); }

void FrmPrincipalCliNew::closeEvent(QCloseEvent* e) {
    // Closing the list ends the program; an open card with a load in progress asks first, and
    // "No" keeps both windows open.
    if (!endProgramAllowed()) {
        // Ignoring the event keeps this window open, and returning here skips the exit below.
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
    // The exit is explicit because another window, such as the card, may still be open, and Qt
    // would then not end the program by itself. It waits for the base class to accept the close.
    if (e->isAccepted()) QCoreApplication::exit(0);
}

// Gives the window, loaded: a new one loads in its constructor, and one made ahead loads here on
// the first call. On later calls cargar finds its flag down and does nothing.
FrmPrincipalCliNew& frmPrincipalCliNew() {
    if (!instancia()) instancia() = new FrmPrincipalCliNew;
    else instancia()->cargar();
    return *instancia();
}

// Builds the window without loading it, so the later request only has the load left to do. A
// window that already exists is left as it is.
void prepararFrmPrincipalCliNew() {
    if (!instancia()) instancia() = new FrmPrincipalCliNew(nullptr, false);
}

// A window that was only made ahead does not count, since its m_porCargar is still up.
bool frmPrincipalCliNewCargada() { return !instancia().isNull() && !instancia()->m_porCargar; }

// Deletes at once rather than later, so it must not be called from one of the window's own
// handlers, and references obtained from frmPrincipalCliNew are invalid afterwards. With no window
// the delete does nothing.
void descargarFrmPrincipalCliNew() {
    delete instancia().data();
    instancia().clear();
}

} // namespace tv
