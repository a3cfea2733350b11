#include "maps/frmprincipalmapas.h"
#include "maps/frmmapa.h"
#include "common/store/mostrarerror.h"
#include "common/windows/dll_display.h"
#include "controls/grid/msflexgrid.h"
#include "controls/grid/tvdbgridm.h"
#include "controls/grid/vistas/vistasdb.h"
#include "controls/propertybag.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/msgbox.h"
#include "ui/theme/aplicarestilo.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace tv {

namespace {

QPointer<FrmPrincipalMapas>& instanciaPrincipal() {
    static QPointer<FrmPrincipalMapas> p;
    return p;
}

constexpr int kTwips = 15;
constexpr int kCederPaginaMs = 10;
constexpr int kFilasPorLectura = 4;

// Runs a step; a failure goes to the error reporter under the routine's name. Retry runs the step
// again, Ignore goes on; false when the user chose to leave the routine.
template <class F>
bool paso(const QString& rutina, F&& f) {
    for (;;) {
        try {
            f();
            return true;
        } catch (const ErrorInfo& e) {
            gCartel().CartelCerrar();
            const short r = MostrarError(e, QVariant(), rutina);
            if (r == vbRetry) continue;
            return r == vbIgnore;
        }
    }
}

} // namespace

FrmPrincipalMapas::FrmPrincipalMapas(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmPrincipalMapas"));
    setWindowTitle(QStringLiteral("Actualización de Contactos"));
    resize(14400 / kTwips, 5955 / kTwips);
    m_grid = new grid::TvDbGridM(this);
    m_grid->setObjectName(QStringLiteral("TvDbGridM1"));
    m_grid->move(0, 0);
    // The window's stored settings of the grid.
    m_grid->ReadProperties(PropertyBag());
    grid::GridEngine& e = m_grid->engine();
    e.PageSize = 4000;
    e.AnchoColFijo = false;
    e.Columnas = false;
    e.OcultarOrdenar = false;
    e.OrdenSent = 0;
    e.FormatDate = 103;
    m_grid->setConnection(&session().gDB->gCnn());
    // Escape closes this window only: the map window beside it keeps its rows.
    m_grid->EscapeCierraVentana = true;

    connect(m_grid, &grid::TvDbGridM::MSFlexGridRowColChange, this, &FrmPrincipalMapas::TvDbGridM1_MSFlexGridRowColChange);
    connect(m_grid, &grid::TvDbGridM::MsFlexGridSelChange, this, &FrmPrincipalMapas::TvDbGridM1_MsFlexGridSelChange);
    connect(m_grid, &grid::TvDbGridM::MSFlexGridKeyUp, this, &FrmPrincipalMapas::TvDbGridM1_MSFlexGridKeyUp);
    connect(m_grid, &grid::TvDbGridM::Toolbar3Click, this, &FrmPrincipalMapas::TvDbGridM1_Toolbar3Click);
    // A new page has no colours of its own: nothing is highlighted on it yet.
    connect(m_grid, &grid::TvDbGridM::GrillaCargada, this, [this](int&) { m_filaResaltada = -1; });

    Form_Load();
    if (const QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

FrmPrincipalMapas::~FrmPrincipalMapas() = default;

void FrmPrincipalMapas::Form_Load() {
    CargarDatos();
    grid::MSFlexGrid& g = *m_grid->MsFlexGrid();
    g.setRow(qMin(1, g.Rows() - 1));
    g.setCol(qMin(1, g.Cols() - 1));
    TvDbGridM1_MSFlexGridRowColChange();
    m_grid->setGuiaEnabled(false);
    m_grid->setSobreEnabled(false);
    AplicarEstilo(*this, true, -1);
}

void FrmPrincipalMapas::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    m_grid->resize(qMax(0, width() - 200 / kTwips), qMax(0, height() - 500 / kTwips));
}

void FrmPrincipalMapas::CargarDatos() {
    grid::MSFlexGrid& g = *m_grid->MsFlexGrid();
    g.FillStyle = 1;
    g.setFocusRect(0);
    g.setHighLight(0);
    g.SelectionMode = 0;
    g.AllowBigSelection = false;
    g.AllowUserResizing = 1;
    bool cancelado = false;
    gCartel().CartelInicio(QStringLiteral("Cargando"), 1);
    gCartel().CartelMostrar(cancelado);
    gCartel().CartelMostrar(cancelado, QStringLiteral("Cargando Datos"));
    grid::GridEngine& e = m_grid->engine();
    e.PrimaryKey = QStringLiteral("Codigo");
    e.setSql(QStringLiteral("Select * from VT_PARA_MAPAS "));
    e.Columnas = true;
    m_grid->AjustarColumnas();
    m_grid->LoadTvDBGrid();
    m_grid->AjustarColumnas();
    gCartel().CartelCerrar();
}

int FrmPrincipalMapas::IndexCol(const QString& Titulo, const grid::MSFlexGrid& Grid) {
    const QString t = Titulo.trimmed();
    for (int c = 0; c < Grid.Cols(); ++c)
        if (Grid.TextMatrix(0, c).trimmed().compare(t, Qt::CaseInsensitive) == 0) return c;
    return Grid.Cols();
}

void FrmPrincipalMapas::ValidaLocalidad(QString& Localidad, QString& Provincia) {
    if (!Provincia.isEmpty()) {
        Provincia = session()
                        .gDB
                        ->DatosTabla(QStringLiteral("ta_estados"), Provincia, QStringLiteral("DESCRIPCION"),
                                     QStringLiteral("Codigo"), 8, QString(), true, false)
                        .toString();
        if (Provincia.isEmpty()) Provincia = QStringLiteral("Buenos Aires, Argentina");
    }
    if (Provincia.isEmpty()) Provincia = QStringLiteral("Buenos Aires");
    const QString l = Localidad.trimmed();
    for (const char* capital : {"CAP.FED.", "CAPITAL FEDERAL", "CAP.FED"}) {
        if (l.compare(QLatin1String(capital), Qt::CaseInsensitive) == 0) {
            Provincia = QStringLiteral("Argentina");
            Localidad = QStringLiteral("Capital Federal");
            return;
        }
    }
}

// ---- the highlight ----------------------------------------------------------------------------

void FrmPrincipalMapas::pintarFila(int fila, bool seleccionada) {
    grid::MSFlexGrid& g = *m_grid->MsFlexGrid();
    if (fila < g.FixedRows() || fila >= g.Rows()) return;
    // Column 0, the row numbers, is never painted.
    g.setRowColors(fila, 1, g.Cols() - 1, seleccionada ? g.BackColorSel() : g.BackColor(),
                   seleccionada ? g.ForeColorSel() : g.ForeColor());
}

void FrmPrincipalMapas::TvDbGridM1_MSFlexGridRowColChange() {
    if (m_enCambio || modoRango) return;
    m_enCambio = true;
    grid::MSFlexGrid& g = *m_grid->MsFlexGrid();
    const int fila = g.Row();
    if (modoAlternar) {
        // The row changes sides; the others keep theirs.
        const bool marcada = g.backColorAt(fila, 1) == qint64(g.BackColorSel());
        pintarFila(fila, !marcada);
    } else if (fila != m_filaResaltada || g.backColorAt(fila, 1) != qint64(g.BackColorSel())) {
        // Only the row left and the row entered change: every other row already has the normal
        // colours, so the grid looks as if all of it had been repainted.
        if (m_filaResaltada != fila) pintarFila(m_filaResaltada, false);
        pintarFila(fila, true);
        m_filaResaltada = fila;
    }
    m_enCambio = false;
}

void FrmPrincipalMapas::TvDbGridM1_MsFlexGridSelChange() {
    if (!modoRango || m_enCambio) return;
    m_enCambio = true;
    grid::MSFlexGrid& g = *m_grid->MsFlexGrid();
    const int desde = g.Row(), hasta = g.RowSel(), colFin = g.ColSel();
    for (int r = g.FixedRows(); r < g.Rows(); ++r) pintarFila(r, false);
    for (int r = qMin(desde, hasta); r <= qMax(desde, hasta); ++r) pintarFila(r, true);
    m_filaResaltada = -1;
    g.setRow(hasta);
    g.setCol(colFin);
    m_enCambio = false;
}

void FrmPrincipalMapas::TvDbGridM1_MSFlexGridKeyUp(int&, int&) {
    modoAlternar = false;
    modoRango = false;
}

// ---- the commands -----------------------------------------------------------------------------

void FrmPrincipalMapas::TvDbGridM1_Toolbar3Click(const QString& Key) {
    if (Key.compare(QLatin1String("SALIR"), Qt::CaseInsensitive) == 0) close();
    else if (Key.compare(QLatin1String("MAPA"), Qt::CaseInsensitive) == 0) agregarAlMapa();
    else if (Key.compare(QLatin1String("Configurar"), Qt::CaseInsensitive) == 0) configurar();
}

void FrmPrincipalMapas::agregarAlMapa() {
    const int n = AgregarFilasAlMapa();
    if (n < 0) return;
    MsgBox(QStringLiteral("Se agregaron al mapa ") + QString::number(n) + QStringLiteral(" direcciones"), vbInformation,
           QStringLiteral("Atencion"));
    CargarDatos();
}

int FrmPrincipalMapas::AgregarFilasAlMapa() {
    const QString rutina = QStringLiteral("TvDbGridM1_Toolbar3Click");
    grid::MSFlexGrid& g = *m_grid->MsFlexGrid();
    int colClave = 0, colSucursal = 0;
    gCartel().CartelInicio(QStringLiteral("Agregar direcciones"), 1);
    const bool seguir = paso(rutina, [&] {
        colClave = IndexCol(m_grid->engine().PrimaryKey, g);
        colSucursal = IndexCol(QStringLiteral("Sucursal"), g);
        if (colClave >= g.Cols() || colSucursal >= g.Cols())
            throw ErrorInfo::make(381, QStringLiteral("Falta la columna ") +
                                           (colClave >= g.Cols() ? m_grid->engine().PrimaryKey : QStringLiteral("Sucursal")) +
                                           QStringLiteral(" en la vista de contactos."));
        g.setCol(colClave);
    });
    if (!seguir || colClave >= g.Cols() || colSucursal >= g.Cols()) {
        gCartel().CartelCerrar();
        return -1;
    }
    const int ultima = qMin(int(m_grid->engine().valoresPagina().size()), g.Rows() - 1);
    const QPointer<FrmPrincipalMapas> vivo(this);
    // One clock for both: it says when the banner and the events are due.
    QElapsedTimer reloj;
    reloj.start();
    qint64 refresco = 0, ceder = 0;
    int n = 0;
    // The highlight follows the rows sent, and the map window's list takes them, but both are
    // only seen when the windows paint, in the trips through the event loop: the highlight reaches
    // the row sent last just before each of them and at the end, the colours then as if it had
    // stepped on every row, and the rows the map window held back go into its list together.
    // While the clerk holds a key that marks rows (each row toggled, or a range), the highlight
    // steps on every row.
    int pendiente = -1;
    const auto alcanzar = [&] {
        if (pendiente >= 0) {
            g.setRow(pendiente);
            TvDbGridM1_MSFlexGridRowColChange();
            pendiente = -1;
        }
        if (frmMapaCargada()) frmMapa().retenerFilas(false);
    };
    {
        QList<QPair<QString, QString>> cuentas;
        cuentas.reserve(ultima);
        for (int r = 1; r <= ultima; ++r) cuentas.append({g.TextMatrix(r, colClave), g.TextMatrix(r, colSucursal)});
        frmMapa().precargarCuentas(cuentas);
    }
    for (int r = 1; r <= ultima; ++r) {
        pendiente = r;
        if (modoAlternar || modoRango) alcanzar();
        const QString codigo = g.TextMatrix(r, colClave);
        // The map window is reached on every row: the clerk may close it meanwhile, and the next
        // row then loads it again.
        FrmMapa& mapa = frmMapa();
        mapa.retenerFilas(true);
        mapa.AgregaCuenta(codigo, g.TextMatrix(r, colSucursal), QString(), QString(), QString(), QString(), QString(), QString(),
                          QString());
        ++n;
        // The rows go faster than an eye follows the banner: its line is repainted a few times a
        // second. The window events (the cancel button's click among them) run whenever a few
        // milliseconds have passed: a trip through the event loop for every row would cost more
        // than the row itself, and the clerk sees no difference.
        bool cancelado = false;
        // The clock is read every few rows: that delays a trip by microseconds, where a reading
        // on every row costs a fair part of the row on a machine whose clock asks the system.
        const bool mirar = r % kFilasPorLectura == 0;
        const qint64 ahora = mirar ? reloj.elapsed() : 0;
        if (r == 1 || r == ultima || (mirar && ahora - refresco >= 50)) {
            alcanzar();
            gCartel().CartelMostrar(cancelado, QStringLiteral("Agregando Direcciones"), codigo);
            refresco = ceder = reloj.elapsed();
        } else {
            if (mirar && ahora - ceder >= kCederPaginaMs) {
                alcanzar();
                QCoreApplication::processEvents();
                ceder = reloj.elapsed();
            }
            cancelado = gCartel().CancelPedido();
        }
        if (!vivo) {
            // This window was closed while the rows went.
            if (frmMapaCargada()) frmMapa().olvidarPrecarga();
            gCartel().CartelCerrar();
            return -1;
        }
        if (cancelado) break;
    }
    alcanzar();
    if (frmMapaCargada()) frmMapa().olvidarPrecarga();
    gCartel().CartelCerrar();
    m_enviadas = n;
    return n;
}

void FrmPrincipalMapas::configurar() {
    // One configurator at a time: the window keeps answering while it runs.
    if (m_configurando) return;
    m_configurando = true;
    vistas::EjecutarConfiguradorSesion(QStringLiteral("vt_pl_clientes"));
    m_configurando = false;
    CargarDatos();
}

void FrmPrincipalMapas::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    if (!e->isAccepted()) return;
    if (instanciaPrincipal() == this) instanciaPrincipal().clear();
    deleteLater();
}

FrmPrincipalMapas& frmPrincipalMapas() {
    if (!instanciaPrincipal()) instanciaPrincipal() = new FrmPrincipalMapas;
    return *instanciaPrincipal();
}

bool frmPrincipalMapasCargada() { return !instanciaPrincipal().isNull(); }

void descargarFrmPrincipalMapas() {
    delete instanciaPrincipal().data();
    instanciaPrincipal().clear();
}

} // namespace tv
