#include "controls/grid/tvdbgridcfiltros.h"
#include <utility>
#include "controls/grid/auxmaps.h"
#include "controls/propertybag.h"
#include "controls/toolbar/utillum.h"
#include "controls/grid/vistas/frmfiltro.h"
#include "controls/grid/vistas/vistasdb.h"
#include "common/scripts/consultasegura.h"
#include "common/export/modexportarexcel.h"
#include "common/store/mostrarerror.h"
#include "common/text/fechas.h"
#include "common/text/helpers.h"
#include "common/windows/dll_display.h"
#include "common/text/comparar.h"
#include "ui/layout/filaflexible.h"
#include "data/programa.h"
#include "data/session.h"
#include "lookup/consultas.h"
#include "lookup/lib_clscons3.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "platform/runtimeerror.h"
#include "platform/variant.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QChildEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

namespace tv::grid {

namespace {
// The search box's hint, read from its start (set text is otherwise scrolled to its end).
void ponerIndicacion(QLineEdit* t) {
    t->setText(GridEngine::kPlaceholder);
    t->setCursorPosition(0);
}
} // namespace

namespace {

// The suite knows this program's saved views by this name ("TORBANEX_C", "TORBANEX_P").
const QString kProgramaVistas = QStringLiteral("TORBANEX");

const QString kGeneral = QStringLiteral("General");
const QString kFacturacionAut = QStringLiteral("Datos de Facturacion Automatica");
const QString kFacturacionAutCli = QStringLiteral("Facturacion Automatica por Cliente");
const QString kConfigurar = QStringLiteral("CONFIGURAR VISTA");

// The first bar's items that follow a visibility property, in the properties' order; the sixth
// property is the action combo.
const char* const kItemsVisibles[] = {"Nuevo", "Editar", "Eliminar", "Mapa", "Salir"};
const char* const kPropiedades[] = {"NuevoVisible", "EditarVisible", "BorrarVisible", "MapsVisible", "CerrarVisible", "AccionVisible"};

// The colour the filter bar takes from the first bar's theme.
QColor colorDeTema(int tema) {
    switch (tema) {
    case 1: return QColor(96, 138, 204);
    case 2: return QColor(42, 42, 42);
    case 3: return QColor(160, 155, 135);
    case 4: return QColor(135, 133, 150);
    case 5: return QColor(122, 122, 122);
    default: return QColor(42, 42, 42);
    }
}

// The check column: "q" drawn as an empty box, "þ" as a ticked one.
class CabeceraMarcas : public QHeaderView {
public:
    explicit CabeceraMarcas(QWidget* parent) : QHeaderView(Qt::Vertical, parent) { setSectionsClickable(true); }
protected:
    void paintSection(QPainter* p, const QRect& rect, int section) const override {
        const QString t = model() ? model()->headerData(section, Qt::Vertical, Qt::DisplayRole).toString() : QString();
        if (t != QLatin1String("q") && !TvDbGridCFiltros::marcada(t)) {
            QHeaderView::paintSection(p, rect, section);
            return;
        }
        p->save();
        p->fillRect(rect, QColor(230, 230, 230));
        p->setPen(QColor(180, 180, 180));
        p->drawLine(rect.topRight(), rect.bottomRight());
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
        QStyleOptionButton o;
        const int lado = qMin(16, qMin(rect.width(), rect.height()) - 4);
        o.rect = QRect(rect.center().x() - lado / 2, rect.center().y() - lado / 2, lado, lado);
        o.state = QStyle::State_Enabled | (TvDbGridCFiltros::marcada(t) ? QStyle::State_On : QStyle::State_Off);
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, p, this);
        p->restore();
    }
};

// A table name or view name the host gave (letters, digits, "_", "." and brackets): anything
// else is not put into a statement.
bool nombreSeguro(const QString& n) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.\\[\\]]*$"));
    return re.match(n.trimmed()).hasMatch();
}

// A value read as a Boolean: a Boolean, a number (0 false) or the words True/False (in either
// language); anything else is not one.
bool comoBooleano(const QVariant& v, bool* out) {
    if (!tv::hasValue(v)) return false;
    const int id = v.metaType().id();
    if (id == QMetaType::Bool) { *out = v.toBool(); return true; }
    if (id != QMetaType::QString) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok) *out = d != 0;
        return ok;
    }
    const QString t = v.toString().trimmed();
    for (const char* w : {"true", "verdadero"}) if (t.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) { *out = true; return true; }
    for (const char* w : {"false", "falso"}) if (t.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) { *out = false; return true; }
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (ok) *out = d != 0;
    return ok;
}

} // namespace

// ---- construction --------------------------------------------------------------------------

TvDbGridCFiltros::TvDbGridCFiltros(QWidget* parent)
    : GrillaControl(GridVariant::tvDbGridCFiltros(), "TvDbGridCFiltros", parent),
      pCheckList(m_engine->pCheckList),
      pCamposTotalizar(m_engine->pCamposTotalizar),
      gTotalFinal(m_engine->gTotalFinal),
      gCamposSum(m_engine->gCamposSum),
      gLeyendaTot(m_engine->gLeyendaTot),
      gColorTot(m_engine->gColorTot),
      gPintarFila(m_engine->gPintarFila),
      pColorIntercalado(m_engine->pColorIntercalado),
      prevRow(m_engine->prevRow) {
    const QFont ui(QStringLiteral("Segoe UI"), 9);

    // ---- filter bar ----
    m_filtros = new QFrame(this);
    m_filtros->setObjectName(QStringLiteral("FrmFiltros1"));
    // One line on a wide screen; on a narrow one the row breaks, so that no command is pushed
    // out of the window.
    auto* fl = new tv::FilaFlexible(m_filtros, 6);
    fl->setContentsMargins(6, 3, 6, 3);
    m_label2 = new QLabel(QStringLiteral("VISTA "), m_filtros);
    QFont negrita = ui;
    negrita.setBold(true);
    m_label2->setFont(negrita);
    m_cboVista = new QComboBox(m_filtros);
    m_cboVista->setObjectName(QStringLiteral("cboVista"));
    m_cboVista->setEditable(true);
    m_cboVista->setInsertPolicy(QComboBox::NoInsert);
    // The designed widths are what the boxes get when the row has room; on a narrower screen
    // they give way before the action combo at the row's end is pushed out of sight.
    m_cboVista->setItemDelegate(new QStyledItemDelegate(m_cboVista));
    m_cboVista->setSizePolicy(QSizePolicy::Expanding, m_cboVista->sizePolicy().verticalPolicy());
    m_cboVista->setMinimumWidth(120);
    m_cboVista->setMaximumWidth(2655 / kTwipsPorPixel);
    m_cmdProcesaFiltro = boton(QStringLiteral("▶"), QStringLiteral("Ejecutar"), m_filtros, 30);
    m_cmdProcesaFiltro->setObjectName(QStringLiteral("CmdProcesaFiltro"));
    for (int i : {0, 1, 4}) {
        m_utilLum[i] = new UtilLum(m_filtros);
        m_utilLum[i]->setObjectName(QStringLiteral("UtilLum%1").arg(i + 1));
    }
    m_txtBuscar = new QLineEdit(m_filtros);
    m_txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    m_txtBuscar->setFont(ui);
    m_txtBuscar->setMinimumWidth(80);
    // As wide as its hint when the row has room.
    m_txtBuscar->setMaximumWidth(QFontMetrics(ui).horizontalAdvance(GridEngine::kPlaceholder) + 16);
    m_cboFiltroCampo = new QComboBox(m_filtros);
    m_cboFiltroCampo->setObjectName(QStringLiteral("CboFiltroCampo"));
    m_cboFiltroCampo->setStyleSheet(QStringLiteral("QComboBox { background: #FFE0C0; color: black; }"));
    m_cboFiltroCampo->setMinimumWidth(1530 / kTwipsPorPixel);
    auto* accion = new QWidget(m_filtros);
    auto* al = new QVBoxLayout(accion);
    al->setContentsMargins(0, 0, 0, 0);
    al->setSpacing(1);
    m_lblAccion = new QLabel(QStringLiteral("Seleccione y elija una accion"), accion);
    m_lblAccion->setObjectName(QStringLiteral("LblAccion"));
    m_cmbAccion = new QComboBox(accion);
    m_cmbAccion->setObjectName(QStringLiteral("cmbAccion"));
    // Its open list draws its items as a list view does, in the list's own colours (the menu look
    // would take the bar's light letters onto the list's light background).
    m_cmbAccion->setItemDelegate(new QStyledItemDelegate(m_cmbAccion));
    m_cmbAccion->setMinimumWidth(150);
    m_cmbAccion->setMaximumWidth(2775 / kTwipsPorPixel);
    al->addWidget(m_lblAccion);
    al->addWidget(m_cmbAccion);
    // Created hidden; nothing shows it.
    m_cmdMarcarDesmarcar = new QPushButton(QStringLiteral("Marcar / Desmarcar"), m_filtros);
    m_cmdMarcarDesmarcar->setObjectName(QStringLiteral("cmdMarcarDesmarcar"));
    m_cmdMarcarDesmarcar->hide();

    fl->addWidget(m_label2);
    fl->addWidget(m_cboVista);
    fl->addWidget(m_cmdProcesaFiltro);
    fl->addWidget(m_utilLum[1]);
    fl->addWidget(m_txtBuscar);
    fl->addWidget(m_utilLum[4]);
    fl->addWidget(m_cboFiltroCampo);
    fl->addWidget(m_utilLum[0]);
    fl->addWidget(accion);

    // ---- grid and cell editor ----
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->setVerticalHeader(new CabeceraMarcas(m_grid));
    m_grid->setModel(m_engine->MsFlexGrid);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_txtEdit = new QLineEdit(m_grid->viewport());
    m_txtEdit->setFrame(false);
    m_txtEdit->resize(885 / kTwipsPorPixel, 285 / kTwipsPorPixel);
    m_txtEdit->hide();
    m_txtEdit->setMouseTracking(true);

    // ---- command bar ----
    m_comandos = new QFrame(this);
    m_comandos->setObjectName(QStringLiteral("FrmComandos"));
    auto* cl = new QHBoxLayout(m_comandos);
    cl->setContentsMargins(6, 2, 6, 2);
    m_cboRegistros = new QComboBox(m_comandos);
    m_cboRegistros->setEditable(true);
    m_cboRegistros->addItems({"5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "100", "500", "1000", "2000"});
    m_cboRegistros->setInsertPolicy(QComboBox::NoInsert);
    m_cboRegistros->setFixedWidth(70);
    auto* lblPagSelect = crearControlesPaginado(
        m_comandos, {negrita, 120, QStringLiteral("QLabel { background: white; border: 2px solid black; padding: 2px 4px; }"), 72, 64, nullptr, 30});
    m_lblTotalReg = new QLabel(QStringLiteral("Total Reg: "), m_comandos);
    m_lblTotalReg->setObjectName(QStringLiteral("LblTotalReg"));
    m_lblTotalReg->setMinimumWidth(1335 / kTwipsPorPixel);
    // The cancel button and the load's message and progress stay inside the control, shown
    // while a load runs.
    m_cmdCancel = new QPushButton(m_engine->variant().textoCancelar, m_comandos);
    m_cmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    m_cmdCancel->hide();
    m_picMsg = new QLabel(QStringLiteral("Cargando..."), m_comandos);
    m_picMsg->setObjectName(QStringLiteral("PicMsg"));
    m_picMsg->setFont(QFont(QStringLiteral("Calibri"), 9));
    m_picMsg->hide();
    m_pbar = new QProgressBar(m_comandos);
    m_pbar->setObjectName(QStringLiteral("Pbar"));
    m_pbar->setRange(0, 100);
    m_pbar->setFixedSize(1960 / kTwipsPorPixel, 240 / kTwipsPorPixel);
    m_pbar->setTextVisible(false);
    m_pbar->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{m_cboRegistros, m_cmdPrimero, m_cmdAnterior, m_lblPaginas, m_cmdSiguiente,
                                                       m_cmdUltimo, lblPagSelect, m_cboPagSelect, m_toolbar2, m_ordenAsc,
                                                       m_ordenDesc, m_ordenN, m_lblTotalReg})
        cl->addWidget(w);
    // The load's banner takes the room the bar has left and never asks for more: it comes and
    // goes while the window is on screen (a reload, a search), and a window as wide as a small
    // screen would otherwise grow past it for good.
    auto* banda = new QWidget(m_comandos);
    banda->setObjectName(QStringLiteral("BandaCarga"));
    banda->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* bl = new QHBoxLayout(banda);
    bl->setSizeConstraint(QLayout::SetNoConstraint);
    bl->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{m_cmdCancel, m_picMsg, m_pbar}) bl->addWidget(w);
    bl->addStretch(1);
    cl->addWidget(banda, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setFrameShape(QFrame::StyledPanel);
    m_status->setMinimumHeight(19);

    // The two editor frames (the saved views' editor and the query editor) are made when first
    // reached; their bars are theirs (they close and run from them).
    m_utilLum[2] = m_utilLum[3] = nullptr;
    m_barraLista[2] = m_barraLista[3] = true;

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(2);
    main->addWidget(m_filtros);
    main->addWidget(m_grid, 1);
    main->addWidget(m_comandos);
    main->addWidget(m_status);

    // ---- wiring ----
    m_pintaCeldaActual = true;
    m_pintaTrasCambio = true;
    m_vistaSoloEnDatos = true;
    conectarGrillaYEditor();
    m_engine->totalesFinales = [this] {
        if (!CampoGrupo.trimmed().isEmpty() && CantTotales() > 0) TotalizarPorGrupo();
        else TotalizadorFinal();
    };
    connect(m_engine, &GridEngine::controlesCambiados, this, &TvDbGridCFiltros::refrescar);
    connect(m_engine, &GridEngine::progreso, this, [this](bool visible, int valor) {
        m_cmdCancel->setVisible(visible);
        m_picMsg->setVisible(visible);
        m_pbar->setVisible(visible);
        m_pbar->setValue(valor);
    });
    connect(m_engine->MsFlexGrid, &MSFlexGrid::colWidthChanged, this, [this](int c, int twips) {
        if (c == 0) m_grid->verticalHeader()->setFixedWidth(qMax(20, twips / kTwipsPorPixel));
        else {
            m_grid->setColumnHidden(c - 1, twips == 0);
            if (twips > 0) m_grid->setColumnWidth(c - 1, twips / kTwipsPorPixel);
        }
    });
    conectarPaginado();
    connect(m_txtBuscar, &QLineEdit::returnPressed, this, [this] { protegido("txtBuscar_KeyDown", [this] { buscar(); }); });
    connect(m_cmdProcesaFiltro, &QToolButton::clicked, this, [this] {
        protegido("CmdProcesaFiltro_Click", [this] {
            m_engine->sql.clear();
            ProcesaFiltros();
        });
    });
    connect(m_cboVista->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
        // Typing selects the first entry that begins with the text, the rest of it selected.
        if (t.isEmpty()) return;
        for (int i = 0; i < m_cboVista->count(); ++i)
            if (m_cboVista->itemText(i).startsWith(t, Qt::CaseInsensitive)) {
                const QString entrada = m_cboVista->itemText(i);
                m_cboVista->setCurrentIndex(i);
                m_cboVista->lineEdit()->setText(entrada);
                m_cboVista->lineEdit()->setSelection(int(t.size()), int(entrada.size() - t.size()));
                return;
            }
    });
    connect(m_cboVista, qOverload<int>(&QComboBox::activated), this, &TvDbGridCFiltros::cboVista_Click);
    connect(m_cmbAccion, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        protegido("cmbAccion_Click", [this, i] {
            QString cual = m_cmbAccion->itemText(i).trimmed();
            raise("cmbAccionClick");
            emit cmbAccionClick(cual);
        });
    });
    connect(m_cmdMarcarDesmarcar, &QPushButton::clicked, this, &TvDbGridCFiltros::cmdMarcarDesmarcar_Click);
    connect(m_utilLum[0], &UtilLum::click, this, [this](const QString& t) { protegido("UtilLum1_click", [&] { UtilLum1_click(t); }); });
    connect(m_utilLum[1], &UtilLum::click, this, [this](const QString& t) { protegido("UtilLum2_click", [&] { UtilLum2_click(t); }); });
    // The fifth bar's "Buscar" does nothing: the search runs with Enter in the box.
    // A click on a row's check cell, and on the corner cell (the captions' row of column 0).
    connect(m_grid->verticalHeader(), &QHeaderView::sectionClicked, this, [this](int s) {
        m_engine->MsFlexGrid->setRow(s + 1);
        MSFlexGrid1_Click(s + 1, 0);
    });
    if (auto* esquina = m_grid->findChild<QAbstractButton*>()) {
        esquina->disconnect();
        connect(esquina, &QAbstractButton::clicked, this, [this] {
            m_engine->MsFlexGrid->setRow(0);
            MSFlexGrid1_Click(0, 0);
        });
    }

    UserControl_Initialize();
    // A page shown from its first rows gets the widths a load leaves now, and again once whole.
    connect(m_engine, &GridEngine::filasAnticipadasMostradas, this, [this] {
        AjustarColumnas();
        m_ajustarAlCompletar = true;
    }, Qt::DirectConnection);
    connect(m_engine, &GridEngine::cargaTerminada, this, [this] {
        if (std::exchange(m_ajustarAlCompletar, false)) AjustarColumnas();
        setEnabled(true);
        if (!m_desplazamiento) return;
        // The rows laid out first, so the scroll bars have their new range.
        m_grid->doItemsLayout();
        m_grid->horizontalScrollBar()->setValue(m_desplazamiento->x());
        m_grid->verticalScrollBar()->setValue(m_desplazamiento->y());
        m_desplazamiento.reset();
    });
    m_engine->LblTotalReg = QStringLiteral("Total Reg: ");
    refrescar();

    for (QObject* c : children())
        if (c->isWidgetType()) vigilar(c);
    m_listo = true;
}

TvDbGridCFiltros::~TvDbGridCFiltros() = default;

tv::vistas::FrmFiltro* TvDbGridCFiltros::frmFiltro() const {
    if (m_frmFiltro) return m_frmFiltro;
    auto* self = const_cast<TvDbGridCFiltros*>(this);
    m_frmFiltro = new tv::vistas::FrmFiltro(self);
    m_frmFiltro->setObjectName(QStringLiteral("frmFiltro"));
    m_frmFiltro->setAutoFillBackground(true);
    m_frmFiltro->hide();
    self->m_utilLum[2] = m_frmFiltro->UtilLum3;
    tv::vistas::FrmFiltro::Anfitrion& a = m_frmFiltro->anfitrion;
    a.Tabla = m_editorTabla;
    a.Proceso = m_editorProceso;
    a.CamposObligatorios = m_editorObligatorios;
    a.sqlActual = [self] { return self->m_engine->sql; };
    a.ejecutarVista = [self](const QString& n) {
        self->m_cboVista->setCurrentText(n);
        self->CargarVista(n);
        if (!igualTextoRecortado(n, kConfigurar)) self->ProcesaFiltros();
    };
    a.ejecutarConsulta = [self](const QString& q) { self->loadUserQuery(q); };
    return m_frmFiltro;
}

tv::vistas::FrmEditarConsulta* TvDbGridCFiltros::frmEditar() const {
    if (m_frmEditar) return m_frmEditar;
    auto* self = const_cast<TvDbGridCFiltros*>(this);
    m_frmEditar = new tv::vistas::FrmEditarConsulta(self);
    m_frmEditar->setObjectName(QStringLiteral("frmEditar"));
    m_frmEditar->setAutoFillBackground(true);
    m_frmEditar->hide();
    self->m_utilLum[3] = m_frmEditar->UtilLum4;
    connect(m_frmEditar, &tv::vistas::FrmEditarConsulta::ejecutar, self,
            [self](const QString& q) { self->protegido("cmdEjecutarSql_Click", [&] { self->loadUserQuery(q); }); });
    return m_frmEditar;
}

UtilLum* TvDbGridCFiltros::UtilLum3() const { return frmFiltro()->UtilLum3; }
UtilLum* TvDbGridCFiltros::UtilLum4() const { return frmEditar()->UtilLum4; }

void TvDbGridCFiltros::UserControl_Initialize() {
    m_engine->PaginaActual = 1;
    m_engine->CamposSel.clear();
    setEnabled(false);
    try {
        CargarUtillum();
    } catch (...) {
        // A bar that could not be set up keeps what it had; the control goes on.
    }
    CargarCombo();
    m_cboRegistros->setEditText(QString());
}

void TvDbGridCFiltros::RecargarPagina() {
    m_desplazamiento = QPoint(m_grid->horizontalScrollBar()->value(), m_grid->verticalScrollBar()->value());
    m_engine->RecargarPagina();
}

void TvDbGridCFiltros::setConnection(tv::db::Connection* conn, bool threaded) {
    m_conn = conn;
    if (threaded) m_engine->setConnectionThreaded(conn);
    else m_engine->setConnection(conn);
}

tv::db::Connection& TvDbGridCFiltros::conexion() const { return m_conn ? *m_conn : tv::session().gDB->gCnn(); }

QString TvDbGridCFiltros::lblPaginas() const { return m_lblPaginas->text(); }

void TvDbGridCFiltros::protegido(const char* rutina, const std::function<void()>& f) {
    try {
        f();
    } catch (const tv::RuntimeError& e) {
        tv::MostrarError(tv::ErrorInfo::make(std::uint32_t(e.number), e.description), QVariant(), QString::fromLatin1(rutina));
    } catch (const tv::ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        tv::MostrarError(tv::ErrorInfo::make(5, QString::fromLocal8Bit(e.what())), QVariant(), QString::fromLatin1(rutina));
    }
}

// ---- life ------------------------------------------------------------------------------------

void TvDbGridCFiltros::InitProperties() {
    m_engine->InitProperties();
}

void TvDbGridCFiltros::ReadProperties(const tv::PropertyBag& bag) {
    m_engine->ReadProperties(bag);
    // Read in this order; four of them reach their items now, "Editar" and the action combo
    // when the host sets or reads their property.
    static const int orden[] = {0, 2, 3, 1, 4, 5};
    for (int i : orden) m_visibles[i] = bag.readBool(QString::fromLatin1(kPropiedades[i]), true);
    for (int i : {0, 2, 3, 4}) aplicarVisible(i);
}

void TvDbGridCFiltros::WriteProperties(tv::PropertyBag& bag) {
    m_engine->WriteProperties(bag);
    // "AccionVisible" is not kept.
    static const int orden[] = {0, 2, 3, 1, 4};
    for (int i : orden) bag.WriteProperty(QString::fromLatin1(kPropiedades[i]), m_visibles[i], true);
    for (int i : {0, 2, 3, 4}) aplicarVisible(i);
}

void TvDbGridCFiltros::aplicarVisible(int i) {
    if (i < 5) {
        AcomodarBotones(QString::fromLatin1(kItemsVisibles[i]), m_visibles[i]);
    } else {
        m_lblAccion->setVisible(m_visibles[5]);
        m_cmbAccion->setVisible(m_visibles[5]);
    }
}

QVariant TvDbGridCFiltros::leerVisible(int i) {
    aplicarVisible(i);
    return m_visibles[i];
}

void TvDbGridCFiltros::fijarVisible(int i, const QVariant& v) {
    bool valor = false;
    if (!comoBooleano(v, &valor)) throw tv::RuntimeError(13, QStringLiteral("No coinciden los tipos"));
    m_visibles[i] = valor;
    emit PropertyChanged(QString::fromLatin1(kPropiedades[i]));
    aplicarVisible(i);
}

// ---- command bars ----------------------------------------------------------------------------

void TvDbGridCFiltros::configurarBarra(UtilLum* b) {
    b->InitProperties();
    b->setSoloTitulo(false);
    b->setHorizontal(true);
    b->setModoHorizontal(true);
    b->setAutoOrientacion(false);
    b->setHorizontalStartPad(0);
    b->setHorizontalGap(0);
    b->setButtonGap(0);
    b->setShowCaptions(false);
    b->setTopBotones(150);
    b->setTamanoIcono(45);
    b->setItemHeight(570);
    b->setNormalBackColor(int(MSFlexGrid::rgb(42, 42, 42)));
    b->setActiveBackColor(int(MSFlexGrid::rgb(59, 59, 59)));
    b->setActiveBarColor(int(MSFlexGrid::rgb(204, 204, 204)));
    b->ClearItems();
}

void TvDbGridCFiltros::CargarUtillum() {
    UtilLum* b = m_utilLum[0];
    // One layout for the whole set-up, not one for each property and button.
    b->IniciarActualizacion();
    configurarBarra(b);
    for (const char* t : {"Recargar", "AjustesCol", "excel", "Nuevo", "Editar", "Eliminar", "Mapa", "Salir"}) {
        const QString tag = QString::fromLatin1(t);
        const QString caption = tag == QLatin1String("AjustesCol") ? QStringLiteral("Ajustar")
                                : tag == QLatin1String("excel")    ? QStringLiteral("Exportar") : tag;
        b->AddItem(tag, caption);
    }
    b->TerminarActualizacion();
    ajustarBarraATitulos(b);
    PrepararUtilLum(2);
    PrepararUtilLum(5);
    colorTema();
    for (bool& v : m_visibles) v = true;
}

void TvDbGridCFiltros::colorTema() {
    const QColor c = colorDeTema(m_utilLum[0]->Theme());
    const QString fondo = c.name();
    const QString letra = QStringLiteral("#F0F0F0");   // the button-face colour
    m_filtros->setStyleSheet(QStringLiteral("QFrame#FrmFiltros1 { background: %1; }"
                                            "QLabel { color: %2; background: %1; }"
                                            "QComboBox#cboVista, QComboBox#cmbAccion, QLineEdit#txtBuscar"
                                            " { background: %1; color: %2; border: 1px solid #808080; padding: 1px 3px; }"
                                            // The open lists are drawn by the platform on its own light
                                            // background: dark letters there, whatever the bar's colour.
                                            "QComboBox#cboVista QAbstractItemView, QComboBox#cmbAccion QAbstractItemView"
                                            " { background: white; color: black; selection-background-color: %1;"
                                            " selection-color: %2; }")
                                 .arg(fondo, letra));
}

// The program's icon set has no pictures for most of these commands, and their captions in
// 70-pixel item boxes were cut ("Recar...", "Expor..."): the bars show their items as titles, each
// as wide as its text, on one row, and take the width that needs.
void TvDbGridCFiltros::ajustarBarraATitulos(UtilLum* b) {
    b->setSoloTitulo(true);
    b->setFixedSize(qMax(40, b->AnchoParaFilas(1)), 52);
}

void TvDbGridCFiltros::PrepararUtilLum(int indice) {
    if (indice < 2 || indice > 5 || m_barraLista[indice - 1]) return;
    UtilLum* b = m_utilLum[indice - 1];
    b->IniciarActualizacion();
    configurarBarra(b);
    switch (indice) {
    case 2: b->AddItem(QStringLiteral("Ajustes1"), QStringLiteral("Ajustes")); break;
    case 3: b->AddItem(QStringLiteral("Cerrar1"), QStringLiteral("Cerrar")); break;
    case 4:
        b->AddItem(QStringLiteral("Ejecutar"), QStringLiteral("Ejecutar"));
        b->AddItem(QStringLiteral("Cerrar1"), QStringLiteral("Cerrar"));
        break;
    case 5: b->AddItem(QStringLiteral("Buscar"), QStringLiteral("Buscar")); break;
    default: break;
    }
    b->TerminarActualizacion();
    ajustarBarraATitulos(b);
    m_barraLista[indice - 1] = true;
}

void TvDbGridCFiltros::AcomodarBotones(const QString& Tag, bool valor) {
    try {
        m_utilLum[0]->SetItemVisible(Tag, valor);
        // The bar is as wide as its shown titles: a hidden one gives its room back to the row.
        ajustarBarraATitulos(m_utilLum[0]);
    } catch (...) {
    }
}

void TvDbGridCFiltros::UtilLum1_click(const QString& BTag) {
    const QString t = BTag.trimmed();
    GridEngine& e = *m_engine;
    if (igualTextoRecortado(t, QStringLiteral("recargar"))) {
        e.Actualizar();
    } else if (igualTextoRecortado(t, QStringLiteral("AjustesCol"))) {
        AjustarColumnas();
        raise("ColumnasAjustadas");
        emit ColumnasAjustadas();
    } else if (igualTextoRecortado(t, QStringLiteral("excel"))) {
        QString consulta = e.SqlExportar.trimmed().isEmpty() ? QString(e.sql).replace(QLatin1Char('|'), QLatin1Char(','))
                                                             : e.SqlExportarTexto();
        if (consulta.trimmed().isEmpty()) return;
        tv::ModExportarExcel::ExportarRecordsetExcel(consulta, true, QString(), QString(), QString(), nullptr, 0, QString());
    } else if (igualTextoRecortado(t, QStringLiteral("Mapa"))) {
        if (CrearAux()) IniciarMapa();
    } else {
        raise("ImagenClick");
        emit ImagenClick(BTag);
    }
}

void TvDbGridCFiltros::UtilLum2_click(const QString& BTag) {
    if (!igualTextoRecortado(BTag, QStringLiteral("Ajustes1"))) return;
    m_cboVista->setEditText(kConfigurar);
    ProcesaFiltros();
}

// The editors' bars are answered by the editors themselves; these pass a click on to them.
void TvDbGridCFiltros::UtilLum3_click(const QString& BTag) { emit frmFiltro()->UtilLum3->click(BTag); }

void TvDbGridCFiltros::UtilLum4_click(const QString& BTag) { emit frmEditar()->UtilLum4->click(BTag); }

void TvDbGridCFiltros::Image1_Click() {
    raise("ImagenClick");
    emit ImagenClick(QStringLiteral("Salir"));
}

void TvDbGridCFiltros::cmdEjecutarSql_Click() { frmEditar()->cmdEjecutarSql->click(); }

QTextEdit* TvDbGridCFiltros::txtSql() const { return frmEditar()->txtSql; }
QListWidget* TvDbGridCFiltros::lstSeleccionados() const { return frmFiltro()->lstSeleccionados; }

void TvDbGridCFiltros::loadUserQuery(const QString& consulta) {
    // Refuse before anything changes when the read-only guard cannot start (a transaction open).
    {
        tv::SoloLectura g(tv::session().gDB->gCnn(), 60);
        if (!g.activa()) {
            tv::MsgBox(g.error());
            return;
        }
    }
    tv::gCartel().CartelInicio(QStringLiteral("Cargando Datos"), 0);
    bool cancelado = false;
    tv::gCartel().CartelMostrar(cancelado, QStringLiteral("Cargando Datos"), QStringLiteral("Vista: ") + m_cboVista->currentText());
    m_engine->runner().setSoloLectura(true);
    m_engine->sql = consulta;
    m_engine->PageSize = 2000;
    m_engine->Columnas = true;
    AjustarColumnas();
    LoadTvDBGrid();
    tv::gCartel().CartelCerrar();
}

void TvDbGridCFiltros::EditarVista() { frmFiltro()->EditarVista(m_cboVista->currentText()); }

// ---- views -----------------------------------------------------------------------------------

void TvDbGridCFiltros::VerificarProceso() {
    if (!Proceso.isEmpty()) return;
    Proceso = kProgramaVistas + (Cliente ? QStringLiteral("_C") : Proveedor ? QStringLiteral("_P") : QString());
}

void TvDbGridCFiltros::CargarVista(const QString& Vista) {
    VerificarProceso();
    CrearVistaGeneral();
    m_editorTabla = Tabla;
    m_editorProceso = Proceso;
    m_editorObligatorios = CamposObligatorios;
    if (m_frmFiltro) {
        m_frmFiltro->anfitrion.Tabla = Tabla;
        m_frmFiltro->anfitrion.Proceso = Proceso;
        m_frmFiltro->anfitrion.CamposObligatorios = CamposObligatorios;
    }
    m_cboVista->clear();
    m_cboVista->addItem(kGeneral);
    m_cboVista->setCurrentIndex(0);
    if (Proceso.compare(kProgramaVistas + QStringLiteral("_C"), Qt::CaseInsensitive) == 0) {
        m_cboVista->addItem(kFacturacionAut);
        m_cboVista->addItem(kFacturacionAutCli);
    }
    for (const QString& N : tv::vistas::CargarFiltros(Proceso))
        if (!igualTextoRecortado(N, kGeneral)) m_cboVista->addItem(N.trimmed());
    const QString favorita = tv::vistas::VistaFavorita(Proceso);
    m_cboVista->addItem(kConfigurar);
    // The box keeps its width in the row; the list it drops is as wide as its longest name.
    QAbstractItemView* lista = m_cboVista->view();
    lista->setMinimumWidth(lista->sizeHintForColumn(0) + 2 * lista->frameWidth() +
                           lista->verticalScrollBar()->sizeHint().width());
    if (!Vista.isEmpty()) {
        const int i = m_cboVista->findText(Vista, Qt::MatchFixedString);
        if (i >= 0) m_cboVista->setCurrentIndex(i);
        m_cboVista->setEditText(Vista);
    } else if (favorita.trimmed().isEmpty()) {
        m_cboVista->setCurrentIndex(0);
    } else {
        int i = -1;
        for (int k = 0; k < m_cboVista->count() && i < 0; ++k)
            if (m_cboVista->itemText(k).startsWith(favorita, Qt::CaseInsensitive)) i = k;
        if (i >= 0) m_cboVista->setCurrentIndex(i);
        m_cboVista->setEditText(i >= 0 ? m_cboVista->itemText(i) : favorita);
    }
}

void TvDbGridCFiltros::ProcesaFiltros() {
    auto vista = [this] { return m_cboVista->currentText().trimmed(); };
    if (igualTextoRecortado(vista(), kGeneral) || igualTextoRecortado(vista(), QStringLiteral("Combo1"))) {
        CargarVista();
        m_cboVista->setCurrentIndex(0);
        m_cboVista->setEditText(kGeneral);
    }
    VerificarProceso();
    if (igualTextoRecortado(vista(), kConfigurar)) {
        PrepararUtilLum(2);
        VerificarProceso();
        frmFiltro()->anfitrion.Tabla = Tabla;
        frmFiltro()->anfitrion.Proceso = Proceso;
        frmFiltro()->anfitrion.CamposObligatorios = CamposObligatorios;
        frmFiltro()->move(qMax(0, qMin(6000 / kTwipsPorPixel, width() - frmFiltro()->width())), m_grid->y());
        frmFiltro()->GrabarYEjecutar = false;
        frmFiltro()->show();
        frmFiltro()->raise();
        frmFiltro()->InicializaFiltro();
        frmFiltro()->RepCtrl_Cargar();
        frmFiltro()->CargarFiltrosCampos();
        frmFiltro()->optVisible();
        CargarVista(vista());
        return;
    }
    if (igualTextoRecortado(vista(), kGeneral) || igualTextoRecortado(vista(), kFacturacionAut) || igualTextoRecortado(vista(), kFacturacionAutCli)) {
        CargarDatos();
        return;
    }
    const QString X = vista();
    const QListWidgetItem* orden = frmFiltro()->lstFields->currentItem();
    const tv::vistas::ConsultaVista q =
        tv::vistas::VTP_Sql(X, Proceso, frmFiltro()->criterios(), orden ? orden->text() : QString(),
                            frmFiltro()->OptOrden[1]->isChecked(), m_engine->PrimaryKey);
    if (q.editable) {
        // A free query the clerk may change: it is shown, and runs from the query editor.
        frmEditar()->move(qMax(0, (width() - frmEditar()->width()) / 2), m_grid->y());
        frmEditar()->MostrarConsulta(q.sqlEditable);
        frmEditar()->raise();
        return;
    }
    if (q.pideFiltros) {
        frmFiltro()->move(qMax(0, qMin(6000 / kTwipsPorPixel, width() - frmFiltro()->width())), m_grid->y());
        frmFiltro()->EditarVista(X);
        frmFiltro()->raise();
        frmFiltro()->SSTab1->setCurrentIndex(2);
        return;
    }
    if (q.sql.isEmpty()) return;
    tv::gCartel().CartelInicio(QStringLiteral("Cargando Datos"), 0);
    bool cancelado = false;
    tv::gCartel().CartelMostrar(cancelado, QStringLiteral("Cargando Datos"), QStringLiteral("Vista: ") + m_cboVista->currentText());
    pCamposTotalizar = frmFiltro()->camposTotalizar();
    m_engine->PrimaryKey = q.clavePrimaria;
    // A saved view's pages read a view made from what a user wrote: they run as a typed query does.
    m_engine->runner().setSoloLectura(true);
    m_engine->sql = q.sql;
    AjustarColumnas();
    LoadTvDBGrid();
    tv::gCartel().CartelCerrar();
}

void TvDbGridCFiltros::quitarTop(QString& q) const {
    int L = tv::LimiteConsultas();
    if (L <= 0) L = 1000;
    q.remove(QRegularExpression(QStringLiteral("TOP ") + QString::number(L) + QStringLiteral("(?!\\d)"),
                                QRegularExpression::CaseInsensitiveOption));
}

void TvDbGridCFiltros::CargarDatos() {
    tv::Dll_Display& cartel = tv::gCartel();
    try {
        // The connection is made by the program's start before the list opens.
        CargarCombo();
        cartel.CartelInicio(QStringLiteral("Cargando Datos"), 0);
        bool cancelado = false;
        cartel.CartelMostrar(cancelado, QStringLiteral("Cargando Datos"), QStringLiteral("Vista: ") + m_cboVista->currentText());
        const QString vista = m_cboVista->currentText().trimmed();
        QString Q;
        auto general = [](const char* tabla) {
            QString v = QString::fromLatin1(tabla), clave = QStringLiteral("CtaCodigo");
            QString q = tv::ArmarConsultaGrilla(v, clave);
            // Without a look-up mask file the builder gives the bare view: its whole list.
            if (!q.contains(QLatin1String("SELECT"), Qt::CaseInsensitive)) q = QStringLiteral("SELECT * FROM ") + q;
            return q;
        };
        if (Cliente) {
            m_engine->PrimaryKey = QStringLiteral("Codigo");
            if (igualTextoRecortado(vista, kFacturacionAut)) {
                Q = QStringLiteral("SELECT * from VT_PL_Clientes_FacturacionAut");
                pCamposTotalizar = QStringLiteral("importe,importeanterior");
            } else if (igualTextoRecortado(vista, kFacturacionAutCli)) {
                CrearVistaFacturacionAutCli();
                Q = QStringLiteral("SELECT * from VT_PL_Clientes_FacturacionAutCli");
                pCamposTotalizar = QStringLiteral("abono,otros,total");
            } else {
                Q = general("VT_CLIENTES");
            }
        } else if (Proveedor) {
            m_engine->PrimaryKey = QStringLiteral("Codigo");
            Q = general("VT_PROVEEDORES");
        } else if (!m_engine->sql.trimmed().isEmpty()) {
            Q = m_engine->sql;
        } else {
            Q = tv::vistas::VTP_Sql(vista, Proceso, {}, QString(), false, m_engine->PrimaryKey).sql;
        }
        quitarTop(Q);
        m_engine->runner().setSoloLectura(false);
        m_engine->sql = Q;
        m_engine->PageSize = 2000;
        m_engine->Columnas = true;
        AjustarColumnas();
        LoadTvDBGrid();
        cartel.CartelCerrar();
    } catch (const tv::RuntimeError& e) {
        cartel.CartelCerrar();
        tv::MostrarError(tv::ErrorInfo::make(std::uint32_t(e.number), e.description), QVariant(), QStringLiteral("Cargar Datos"));
    }
}

void TvDbGridCFiltros::CrearVistaGeneral() {
    if (!nombreSeguro(Tabla)) return;
    tv::db::Connection& c = conexion();
    c.errors().clear();
    auto rs = c.executeBound(QStringLiteral("SELECT CLAVE FROM TA_CONFIGURACION WHERE CLAVE = 'CC_GENERAL' AND VALOR = ? and grupo = ?"),
                             {Proceso, Proceso});
    if (rs && rs->isOpen() && !rs->eof()) return;
    c.errors().clear();
    QString texto = QStringLiteral("@A") + Tabla + QStringLiteral("\r\n");
    // The columns are listed whether the view has rows or not.
    auto sonda = c.execute(QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" WHERE 1 = 0"));
    if (sonda && sonda->isOpen())
        for (const auto& col : sonda->columns()) texto += QStringLiteral("@C") + col.name + QStringLiteral("\r\n");
    c.errors().clear();
    texto += QStringLiteral("\r\n@IUltimo cambio:") + tv::FechaServidor().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
             QStringLiteral(" usuario: ") + tv::session().gUsuarioLogeado + QStringLiteral("\r\n@Y");
    const QString tabla = tv::session().gTablaConfiguracion.trimmed().isEmpty() ? QStringLiteral("TA_CONFIGURACION")
                                                                                : tv::session().gTablaConfiguracion.trimmed();
    c.executeBound(QStringLiteral("INSERT INTO ") + tabla +
                       QStringLiteral(" (CLAVE,VALOR,VALORAUX,POLITICANEGOCIO,GRUPO) VALUES('CC_GENERAL',?,?,0,?)"),
                   {Proceso, texto, Proceso});
    if (!c.errors().isEmpty()) {
        tv::MsgBox(c.errors().first().description, tv::vbOKOnly);
        c.errors().clear();
    }
}

void TvDbGridCFiltros::CargarVistaGeneral() {
    // The general list's columns, for the view editor's chosen list (nothing in the program calls it).
    QString v = QStringLiteral("VT_CLIENTES"), clave = QStringLiteral("CtaCodigo");
    const QString s = tv::ArmarConsultaGrilla(v, clave);
    static const QRegularExpression re(QStringLiteral("^\\s*SELECT\\s+TOP\\s+\\d+\\s+(.*?)\\s+FROM\\s"),
                                       QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(s);
    if (!m.hasMatch()) return;
    for (const QString& p : m.captured(1).split(QLatin1Char(','))) frmFiltro()->lstSeleccionados->addItem(p.trimmed());
}

void TvDbGridCFiltros::CrearVistaFacturacionAutCli() {
    if (m_vistaFacturacionAutCliLista) return;
    const QString C = QStringLiteral(
        "CREATE VIEW dbo.VT_PL_Clientes_FacturacionAutCli AS "
        "SELECT A.CTACODIGO, B.SucursalCuenta AS SUC, A.RAZON_SOCIAL, A.CONTACTO, B.FechaUltMov AS FhUltMov, "
        "B.Periodicidad, B.TC, B.Unegocio, A.IdVendedor AS VENDEDOR, "
        "ISNULL(D.ABONO,0) AS ABONO, ISNULL(D.TOTAL,0) - ISNULL(D.ABONO,0) AS OTROS, ISNULL(D.TOTAL,0) AS TOTAL, "
        "ISNULL(D.CONCEPTOS,0) AS CONCEPTOS, B.Concepto, A.CODIGO "
        "FROM dbo.Vt_Clientes AS A INNER JOIN dbo.MA_CUENTAS_AUTOCPTES AS B ON A.CODIGO = B.Cuenta "
        "LEFT OUTER JOIN (SELECT Cuenta, ISNULL(SucursalCuenta,0) AS SucursalCuenta, COUNT(*) AS CONCEPTOS, "
        "SUM(CASE WHEN UPPER(Detalle) LIKE ''%<PERIODO>%'' AND (ISNULL(Cuotas,0) <= 0 OR ISNULL(NroUltimaCuota,0) <= Cuotas) THEN ISNULL(Importe,0) ELSE 0 END) AS ABONO, "
        "SUM(CASE WHEN ISNULL(Cuotas,0) <= 0 OR ISNULL(NroUltimaCuota,0) <= Cuotas THEN ISNULL(Importe,0) ELSE 0 END) AS TOTAL "
        "FROM dbo.MA_CUENTAS_AUTOCPTESDET GROUP BY Cuenta, ISNULL(SucursalCuenta,0)) AS D "
        "ON D.Cuenta = B.Cuenta AND D.SucursalCuenta = ISNULL(B.SucursalCuenta,0) "
        "WHERE A.Dada_De_Baja = 0 AND B.Activo = 1");
    tv::db::Connection& c = conexion();
    c.errors().clear();
    c.exec(QStringLiteral("IF OBJECT_ID('dbo.VT_PL_Clientes_FacturacionAutCli','V') IS NULL EXEC('") + C + QStringLiteral("')"));
    if (c.errors().isEmpty()) {
        m_vistaFacturacionAutCliLista = true;
        return;
    }
    const QString d = c.errors().first().description;
    c.errors().clear();
    tv::MsgBox(QStringLiteral("No se pudo crear la vista VT_PL_Clientes_FacturacionAutCli:\r\n") + d, tv::vbExclamation,
               QStringLiteral("Facturacion Automatica por Cliente"));
}

// ---- loading ---------------------------------------------------------------------------------

void TvDbGridCFiltros::LoadTvDBGrid() {
    if (!m_conn && !m_engine->runner().connection()) m_engine->setConnection(&tv::session().gDB->gCnn());
    setEnabled(true);
    ConfigurarFlexGridModern();
    m_engine->LoadTvDBGrid();
    // Its first rows only: the widths were fitted to them, and are fitted again to the whole page.
    if (m_engine->paginaParcial()) return;
    AjustarColumnas();
}

void TvDbGridCFiltros::AjustarColumnas() {
    m_engine->AjustarColumnas();
    if (pCheckList && m_engine->MsFlexGrid->Rows() > 1) m_engine->MsFlexGrid->setColWidth(0, 400);
    aplicarAnchos();
}

int TvDbGridCFiltros::IndexColGrid(const QString& Titulo) const {
    const MSFlexGrid& g = *m_engine->MsFlexGrid;
    for (int c = 0; c < g.Cols(); ++c)
        if (igualTextoRecortado(g.TextMatrix(0, c), Titulo)) return c;
    return -1;
}

namespace {
// An amount in ten-thousandths from a cell's text (thousands "," and decimal "."); blank is 0.
bool leerCelda(const QString& t, qint64* out) {
    QString s = t.trimmed();
    if (s.isEmpty()) { *out = 0; return true; }
    s.remove(QLatin1Char(','));
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (!ok) return false;
    *out = qint64(std::llround(d * 10000.0));
    return true;
}
QString importe(qint64 diezMil, int decimales) { return tv::FmtMoneda(double(diezMil) / 10000.0, decimales, true); }
} // namespace

void TvDbGridCFiltros::TotalizadorFinal() {
    MSFlexGrid& g = *m_engine->MsFlexGrid;
    QString fuente = !gCamposSum.trimmed().isEmpty() ? gCamposSum : pCamposTotalizar;
    QStringList nombres;
    for (const QString& n : fuente.split(QLatin1Char(','))) if (!n.trimmed().isEmpty()) nombres << n.trimmed();
    if (nombres.isEmpty()) nombres << QStringLiteral("Importe");
    QList<int> columnas;
    for (int c = 0; c < g.Cols(); ++c)
        for (const QString& n : nombres)
            if (igualTextoRecortado(g.TextMatrix(0, c), n) && !columnas.contains(c)) columnas << c;
    if (columnas.isEmpty()) return;
    if (gColorTot == 0) gColorTot = MSFlexGrid::rgb(180, 230, 230);
    if (gLeyendaTot.isEmpty()) gLeyendaTot = QStringLiteral("Total");
    // The sums of the page's data rows, from their values (never a totals row summed again).
    const ValoresPagina& valores = m_engine->valoresPagina();
    const int fila = g.Rows();
    g.setRows(fila + 1);
    for (int c : columnas) {
        qint64 suma = 0;
        for (int r = 1; r <= valores.size() && r < fila; ++r) {
            qint64 v = 0;
            if (leerCelda(g.TextMatrix(r, c), &v)) suma += v;
        }
        g.setTextMatrix(fila, c, importe(suma, -1));
    }
    const int f = columnas.first();
    const int leyenda = f <= 1 ? f + 1 : f - 1;
    if (leyenda < g.Cols()) g.setTextMatrix(fila, leyenda, gLeyendaTot);
    g.setRow(fila);
    QList<int> pintar = columnas;
    if (gPintarFila) { pintar.clear(); for (int c = 0; c < g.Cols(); ++c) pintar << c; }
    else if (leyenda < g.Cols()) pintar << leyenda;
    for (int c : pintar) { g.setCol(c); g.setCellBackColor(gColorTot); }
}

void TvDbGridCFiltros::TotalizarPorGrupo() {
    MSFlexGrid& g = *m_engine->MsFlexGrid;
    if (CampoGrupo.trimmed().isEmpty() || CantTotales() == 0 || g.Rows() < 2) return;
    const int cg = IndexColGrid(CampoGrupo);
    if (cg < 0) return;
    QList<int> cols;
    for (const QString& t : CamposTotal) cols << IndexColGrid(t);
    struct Grupo { QString texto; QList<qint64> montos; };
    QList<Grupo> grupos;
    QList<qint64> general(CantTotales(), 0);
    // The data rows only: the totals rows the page fill added are not a group.
    const int filas = qMin(g.Rows() - 1, int(m_engine->valoresPagina().size()));
    QString anterior;
    for (int r = 1; r <= filas; ++r) {
        const QString texto = g.TextMatrix(r, cg);
        if (r == 1 || texto.compare(anterior, Qt::CaseInsensitive) != 0) grupos.append({texto, QList<qint64>(CantTotales(), 0)});
        anterior = texto;
        for (int i = 0; i < CantTotales(); ++i) {
            if (cols[i] < 0) continue;
            const int f = FuncionesTotal.value(i, 1);
            qint64 v = 0;
            if (f == 1) {
                if (!leerCelda(g.TextMatrix(r, cols[i]), &v)) v = 0;
            } else if (f == 2) {
                v = 1;
            } else {
                continue;
            }
            grupos.last().montos[i] += v;
            general[i] += v;
        }
    }
    auto texto = [this](int i, qint64 v) {
        return FuncionesTotal.value(i, 1) == 2 ? QString::number(v) : importe(v, -1);
    };
    auto fila = [&](const QString& etiqueta, const QList<qint64>& montos, quint32 color) {
        const int r = g.Rows();
        g.setRows(r + 1);
        for (int c = 0; c < g.Cols(); ++c) g.setTextMatrix(r, c, QString());
        g.setTextMatrix(r, cg, etiqueta);
        for (int i = 0; i < CantTotales(); ++i)
            if (cols[i] >= 0 && (FuncionesTotal.value(i, 1) == 1 || FuncionesTotal.value(i, 1) == 2))
                g.setTextMatrix(r, cols[i], texto(i, montos[i]));
        g.setRow(r);
        for (int c = 0; c < g.Cols(); ++c) { g.setCol(c); g.setCellBackColor(color); }
    };
    for (const Grupo& gr : grupos)
        fila(QStringLiteral("TOTAL ") + CampoGrupo + QStringLiteral(": ") + gr.texto, gr.montos, MSFlexGrid::rgb(0, 255, 255));
    fila(QStringLiteral("TOTAL GENERAL"), general, MSFlexGrid::rgb(255, 255, 0));
}

// The check column's rows are 400 twips high; the others 300.
int TvDbGridCFiltros::altoFilaTwips() const { return pCheckList ? 400 : 300; }

void TvDbGridCFiltros::inicializa() {
    m_engine->inicializa();
    setEnabled(false);
    m_txtEdit->clear();
    m_txtEdit->hide();
}

void TvDbGridCFiltros::aplicarAnchos() {
    const MSFlexGrid& g = *m_engine->MsFlexGrid;
    if (g.ColWidth(0) > 0) m_grid->verticalHeader()->setFixedWidth(qMax(20, g.ColWidth(0) / kTwipsPorPixel));
    for (int c = 1; c < g.Cols(); ++c) {
        if (g.ColWidth(c) < 0) continue;
        m_grid->setColumnHidden(c - 1, g.ColWidth(c) == 0);
        if (g.ColWidth(c) > 0) m_grid->setColumnWidth(c - 1, g.ColWidth(c) / kTwipsPorPixel);
    }
}

void TvDbGridCFiltros::refrescar() {
    m_actualizando = true;
    GridEngine& e = *m_engine;
    m_lblPaginas->setText(e.lblPaginas);
    if (e.PaginaSeleccionada >= 0 && e.PaginaSeleccionada < m_cboPagSelect->count()) m_cboPagSelect->setCurrentIndex(e.PaginaSeleccionada);
    if (!m_cboRegistros->lineEdit()->hasFocus() && e.UltimaPagina > 0) {
        e.EvitarRecarga = true;
        m_cboRegistros->setEditText(QString::number(e.PageSize));
        e.EvitarRecarga = false;
    }
    if (m_cboFiltroCampo->count() != e.CboFiltroCampo.size() ||
        (m_cboFiltroCampo->count() > 1 && m_cboFiltroCampo->itemText(1) != e.CboFiltroCampo.value(1))) {
        m_cboFiltroCampo->clear();
        m_cboFiltroCampo->addItems(e.CboFiltroCampo);
    }
    m_cboFiltroCampo->setCurrentIndex(qBound(0, e.CboFiltroCampoIndex, m_cboFiltroCampo->count() - 1));
    m_status->setText(e.StatusOrden);
    m_lblTotalReg->setText(e.LblTotalReg.isEmpty() ? QStringLiteral("Total Reg: ") : e.LblTotalReg);
    for (QWidget* w : std::initializer_list<QWidget*>{m_ordenAsc, m_ordenDesc, m_ordenN, m_toolbar2}) w->setVisible(!e.OcultarOrdenar);
    for (int i = 0; i < 2; ++i) m_menuOrden->actions()[i]->setText(e.menuOrden[i]);
    if (!m_txtBuscar->hasFocus()) mostrarBusqueda();
    m_actualizando = false;
}

void TvDbGridCFiltros::buscar() {
    QString texto = m_txtBuscar->text();
    if (texto == GridEngine::kPlaceholder) texto.clear();
    m_engine->BuscarTexto(texto, m_cboFiltroCampo->currentIndex());
    m_grid->setFocus();
    mostrarBusqueda();
}

void TvDbGridCFiltros::mostrarBusqueda() {
    const QString& t = m_engine->txtBuscar;
    if (t.isEmpty() || t == GridEngine::kPlaceholder) {
        ponerIndicacion(m_txtBuscar);
        return;
    }
    m_txtBuscar->setText(t);
    m_txtBuscar->setCursorPosition(0);
}

// ---- actions ---------------------------------------------------------------------------------

void TvDbGridCFiltros::CargarCombo() {
    ponerIndicacion(m_txtBuscar);
    if (!Cliente && !Proveedor) return;
    m_cmbAccion->clear();
    m_cmbAccion->addItem(QString());
    if (Cliente) m_cmbAccion->addItem(QStringLiteral("Enviar invitacion al Portal"));
    m_cmbAccion->addItems({QStringLiteral("Ver Mapa"), QStringLiteral("Enviar Mensaje")});
    if (Cliente)
        m_cmbAccion->addItems({QStringLiteral("Imprimir Guia Transporte"), QStringLiteral("Imprimir Sobre"), QStringLiteral("Asignar Vendedor"),
                               QStringLiteral("Asignar Zona"), QStringLiteral("Aumentar Valores de Facturacion automatica"),
                               QStringLiteral("Agregar concepto Facturacion Automatica"), QStringLiteral("Lugar De Entrega")});
    else
        m_cmbAccion->addItems({QStringLiteral("Asignar Retencion Ganancias"), QStringLiteral("Asignar Retencion Ingresos Brutos"),
                               QStringLiteral("Asignar Retencion Ingresos SUSS"), QStringLiteral("Asignar Motivo De Compra"),
                               QStringLiteral("Asignar Categoria"), QStringLiteral("Asignar Clasificacion"),
                               QStringLiteral("Asignar Imputacion")});
}

int TvDbGridCFiltros::queCol(const QString& Nombre) const {
    const MSFlexGrid& g = *m_engine->MsFlexGrid;
    for (int c = 1; c < g.Cols(); ++c)
        if (igualTextoRecortado(g.TextMatrix(0, c), Nombre)) return c;
    return g.Cols();
}

bool TvDbGridCFiltros::CrearAux() {
    const MSFlexGrid& g = *m_engine->MsFlexGrid;
    const int clave = queCol(ClavePrimaria);
    QVariantList codigos;
    const int datos = int(m_engine->valoresPagina().size());
    if (clave < g.Cols())
        for (int r = 1; r <= datos && r < g.Rows(); ++r)
            if (marcada(g.TextMatrix(r, 0))) codigos << g.TextMatrix(r, clave);
    if (codigos.isEmpty()) {
        tv::MsgBox(QStringLiteral("No hay cuentas marcadas: marque las cuentas que quiere ver en el mapa."), tv::vbInformation,
                   QStringLiteral("Mapa"));
        return false;
    }
    if (!nombreSeguro(Tabla)) {
        tv::MsgBox(QStringLiteral("La lista no tiene una tabla de cuentas valida."), tv::vbExclamation, QStringLiteral("Mapa"));
        return false;
    }
    const QString lote = NuevoLoteMapa();
    if (!LlenarAuxMaps(conexion(), Tabla, codigos, tv::session().gUsuarioLogeado, lote)) return false;
    m_lote = lote;
    return true;
}

QString TvDbGridCFiltros::programaMapas() { return ProgramaMapas(); }

bool TvDbGridCFiltros::IniciarMapa() { return IniciarProgramaMapas(m_lote); }

void TvDbGridCFiltros::cmdMarcarDesmarcar_Click() {
    MSFlexGrid& g = *m_engine->MsFlexGrid;
    const int datos = int(m_engine->valoresPagina().size());
    for (int r = 1; r <= datos && r < g.Rows(); ++r)
        g.setTextMatrix(r, 0, g.TextMatrix(r, 0).compare(QLatin1String("q"), Qt::CaseInsensitive) == 0 ? QStringLiteral("þ") : QStringLiteral("q"));
}

void TvDbGridCFiltros::MSFlexGrid1_Click(int mouseRow, int mouseCol) {
    MSFlexGrid& g = *m_engine->MsFlexGrid;
    const int fila = g.Row(), col = g.Col();
    if (mouseRow > 0) {
        if (prevRow != -1) DespintarFila(prevRow);
        PintarFila(fila);
        prevRow = fila;
        g.setRow(fila);
        g.setCol(col);
    }
    if (pCheckList && mouseCol == 0) {
        auto invertir = [&g](int r) {
            g.setTextMatrix(r, 0, g.TextMatrix(r, 0).compare(QLatin1String("q"), Qt::CaseInsensitive) == 0 ? QStringLiteral("þ")
                                                                                                           : QStringLiteral("q"));
        };
        // Marks belong to the data rows: the captions' row and the totals rows keep theirs.
        const int datos = int(m_engine->valoresPagina().size());
        if (fila != 0) {
            if (fila <= datos) invertir(fila);
        } else {
            for (int r = 1; r <= datos && r < g.Rows(); ++r) invertir(r);
        }
    }
    if (m_engine->pPintaFilaSel && fila > 0) {
        g.setCellBackColor(MSFlexGrid::rgb(0, 255, 255));
        g.setCellFontBold(true);
    }
    raise("MsFlexGridClick");
    emit MsFlexGridClick();
}

// ---- pictures --------------------------------------------------------------------------------

void TvDbGridCFiltros::AjustarProporcion(float w, float h, float W, float H, float& anchoFinal, float& altoFinal) {
    auto reducir = [](float& a, float& b, float limite) {
        const float p = a > 0 ? b * 100.0f / a : 0.0f;
        a = limite;
        b = a * p / 100.0f;
    };
    for (;;) {
        if (w <= W && h <= H) break;
        if (w <= W || (w > W && h > H && w < h)) reducir(h, w, H);
        else reducir(w, h, W);
    }
    anchoFinal = w;
    altoFinal = h;
}

void TvDbGridCFiltros::Escalar_Imagen(const QPixmap& Img1, QLabel* Destino) {
    if (Img1.isNull() || !Destino) return;
    float w = 0, h = 0;
    AjustarProporcion(float(Img1.width()), float(Img1.height()), float(Destino->width()), float(Destino->height()), w, h);
    QPixmap lienzo(Destino->size());
    lienzo.fill(Qt::transparent);
    QPainter p(&lienzo);
    p.drawPixmap(QRectF((Destino->width() - w) / 2, (Destino->height() - h) / 2, w, h), Img1, Img1.rect());
    p.end();
    Destino->setPixmap(lienzo);
}

// ---- keys ------------------------------------------------------------------------------------

void TvDbGridCFiltros::vigilar(QObject* o) {
    o->installEventFilter(this);
    for (QObject* c : o->children())
        if (c->isWidgetType()) vigilar(c);
}

void TvDbGridCFiltros::childEvent(QChildEvent* e) {
    if (m_listo && e->added() && e->child()->isWidgetType()) vigilar(e->child());
    QWidget::childEvent(e);
}

bool TvDbGridCFiltros::eventFilter(QObject* o, QEvent* ev) {
    if (!m_listo) return false;
    if (ev->type() == QEvent::ChildAdded) {
        auto* c = static_cast<QChildEvent*>(ev)->child();
        if (c->isWidgetType()) vigilar(c);
        return false;
    }
    if (ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        // F3 and F9 reach no part of the control; Escape ends the program, but an open
        // drop-down takes its own Escape (it only closes), and the end may be refused by a
        // window with work not saved.
        if (k->key() == Qt::Key_F3 || k->key() == Qt::Key_F9) return true;
        if (k->key() == Qt::Key_Escape) {
            if (o->isWidgetType() && static_cast<QWidget*>(o)->window()->windowType() == Qt::Popup) return false;
            tv::requestEndProgram(0);
            return true;
        }
    }
    if (o == m_txtBuscar) {
        if (ev->type() == QEvent::FocusIn && m_txtBuscar->text().compare(GridEngine::kPlaceholder, Qt::CaseInsensitive) == 0)
            m_txtBuscar->clear();
        else if (ev->type() == QEvent::FocusOut)
            mostrarBusqueda();
        return false;
    }
    // Backspace does not edit the page size here.
    if (o == m_cboRegistros->lineEdit() && ev->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(ev)->key() == Qt::Key_Backspace)
        return true;
    if (auto r = filtrarEventoGrilla(o, ev)) return *r;
    return QWidget::eventFilter(o, ev);
}

void TvDbGridCFiltros::trasTeclaGrilla(int code) {
    if (code == 39 || code == 37) { raise("MsFlexGridEnterCell"); emit MsFlexGridEnterCell(); }
}

// The click goes to MSFlexGrid1_Click (marks, painting) with the cell under the pointer, which
// raises MsFlexGridClick.
void TvDbGridCFiltros::clicGrilla(QMouseEvent* m) {
    const QModelIndex i = m_grid->indexAt(m->position().toPoint());
    const int fila = i.isValid() ? i.row() + 1 : -1, col = i.isValid() ? i.column() + 1 : -1;
    QMetaObject::invokeMethod(this, [this, fila, col] { protegido("MSFlexGrid1_Click", [&] { MSFlexGrid1_Click(fila, col); }); },
                              Qt::QueuedConnection);
}

void TvDbGridCFiltros::focoEditor(bool entra) {
    m_txtEdit->setStyleSheet(entra ? QStringLiteral("QLineEdit { background: cyan; font-weight: bold; }")
                                   : QStringLiteral("QLineEdit { background: white; }"));
}

} // namespace tv::grid
