#include "controls/grid/tvdbgridcfiltros.h"
#include "controls/grid/tvdbgridcfiltros_p.h"
#include <utility>
#include "controls/propertybag.h"
#include "controls/toolbar/utillum.h"
#include "controls/grid/vistas/frmfiltro.h"
#include "common/store/mostrarerror.h"
#include "ui/layout/filaflexible.h"
#include "data/session.h"
#include "platform/process.h"
#include "platform/runtimeerror.h"
#include "platform/variant.h"
#include "platform/db/connection.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

namespace tv::grid {

using namespace cfiltros;

namespace {

// The first bar's items that follow a visibility property, in the properties' order; the sixth
// property is the action combo.
const char* const kItemsVisibles[] = {"Nuevo", "Editar", "Eliminar", "Mapa", "Salir"};
const char* const kPropiedades[] = {"NuevoVisible", "EditarVisible", "BorrarVisible",
                                    "MapsVisible",  "CerrarVisible", "AccionVisible"};

// The check column: "q" drawn as an empty box, "þ" as a ticked one.
class CabeceraMarcas : public QHeaderView {
public:
    explicit CabeceraMarcas(QWidget* parent) : QHeaderView(Qt::Vertical, parent) { setSectionsClickable(true); }
protected:
    // The rows' labels measured once each: the header's width is worked out again, over two
    // hundred rows, at every change of the page, and a page's load makes several (a fifth of a
    // start's work went to measuring the same numbers again). A label measures the same while
    // the header's font, style and sort indicator stay; a label with a font, size or picture of
    // its own is measured as always.
    QSize sectionSizeFromContents(int logicalIndex) const override {
        const QAbstractItemModel* m = model();
        if (!m) return QHeaderView::sectionSizeFromContents(logicalIndex);
        for (int propio : {int(Qt::SizeHintRole), int(Qt::FontRole), int(Qt::DecorationRole)})
            if (m->headerData(logicalIndex, orientation(), propio).isValid())
                return QHeaderView::sectionSizeFromContents(logicalIndex);
        QString clave = m->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        clave.append(QChar(isSortIndicatorShown() ? u'1' : u'0'));
        if (const auto it = m_medidas.constFind(clave); it != m_medidas.cend()) return *it;
        const QSize medida = QHeaderView::sectionSizeFromContents(logicalIndex);
        if (m_medidas.size() >= 4096) m_medidas.clear();
        m_medidas.insert(clave, medida);
        return medida;
    }
    void changeEvent(QEvent* e) override {
        // A font, style, palette or direction of its own: the labels measure anew.
        m_medidas.clear();
        QHeaderView::changeEvent(e);
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ScreenChangeInternal) m_medidas.clear(); // another resolution
        return QHeaderView::event(e);
    }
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
private:
    mutable QHash<QString, QSize> m_medidas; // by label (and sort indicator)
};

// A value read as a Boolean: a Boolean, a number (0 false) or the words True/False (in either
// language); anything else is not one.
bool comoBooleano(const QVariant& v, bool* out) {
    if (!tv::hasValue(v)) return false;
    const int id = v.metaType().id();
    if (id == QMetaType::Bool) {
        *out = v.toBool();
        return true;
    }
    if (id != QMetaType::QString) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok) *out = d != 0;
        return ok;
    }
    const QString t = v.toString().trimmed();
    for (const char* w : {"true", "verdadero"})
        if (t.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) {
            *out = true;
            return true;
        }
    for (const char* w : {"false", "falso"})
        if (t.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) {
            *out = false;
            return true;
        }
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
    crearFiltros();
    crearGrilla(QStringLiteral("MSFlexGrid1"));
    m_grid->setVerticalHeader(new CabeceraMarcas(m_grid));
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    crearComandos();
    crearEstado(QStringLiteral("StatusBar1"), 19);

    // The two editor frames (the saved views' editor and the query editor) are made when first
    // reached; their bars are theirs (they close and run from them).
    m_utilLum[2] = m_utilLum[3] = nullptr;
    m_barraLista[2] = m_barraLista[3] = true;

    apilar(m_filtros, m_comandos, m_status);
    conectar();

    UserControl_Initialize();
    // A page shown from its first rows gets the widths a load leaves now, and again once whole.
    connect(
        m_engine, &GridEngine::filasAnticipadasMostradas, this,
        [this] {
            AjustarColumnas();
            m_ajustarAlCompletar = true;
        },
        Qt::DirectConnection);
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

    vigilarHijos();
}

TvDbGridCFiltros::~TvDbGridCFiltros() = default;

void TvDbGridCFiltros::crearFiltros() {
    const QFont ui(QStringLiteral("Segoe UI"), 9);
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
}

void TvDbGridCFiltros::crearComandos() {
    QFont negrita(QStringLiteral("Segoe UI"), 9);
    negrita.setBold(true);
    m_comandos = new QFrame(this);
    m_comandos->setObjectName(QStringLiteral("FrmComandos"));
    auto* cl = new QHBoxLayout(m_comandos);
    cl->setContentsMargins(6, 2, 6, 2);
    crearCboRegistros(m_comandos);
    m_cboRegistros->setFixedWidth(70);
    auto* lblPagSelect = crearControlesPaginado(
        m_comandos, {negrita, 120, QStringLiteral("QLabel { background: white; border: 2px solid black; padding: 2px 4px; }"), 72,
                     64, nullptr, 30});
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
}

void TvDbGridCFiltros::conectar() {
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
    seguirAnchos(true);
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
    connect(m_utilLum[0], &UtilLum::click, this,
            [this](const QString& t) { protegido("UtilLum1_click", [&] { UtilLum1_click(t); }); });
    connect(m_utilLum[1], &UtilLum::click, this,
            [this](const QString& t) { protegido("UtilLum2_click", [&] { UtilLum2_click(t); }); });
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
}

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

void TvDbGridCFiltros::InitProperties() { m_engine->InitProperties(); }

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

// ---- keys ------------------------------------------------------------------------------------

bool TvDbGridCFiltros::eventFilter(QObject* o, QEvent* ev) {
    if (!m_vigilando || vigilarAgregado(ev)) return false;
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
        else if (ev->type() == QEvent::FocusOut) mostrarBusqueda();
        return false;
    }
    // Backspace does not edit the page size here.
    if (o == m_cboRegistros->lineEdit() && ev->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(ev)->key() == Qt::Key_Backspace)
        return true;
    if (auto r = filtrarEventoGrilla(o, ev)) return *r;
    return QWidget::eventFilter(o, ev);
}

void TvDbGridCFiltros::trasTeclaGrilla(int code) {
    if (code == 39 || code == 37) {
        raise("MsFlexGridEnterCell");
        emit MsFlexGridEnterCell();
    }
}

// The click goes to MSFlexGrid1_Click (marks, painting) with the cell under the pointer, which
// raises MsFlexGridClick.
void TvDbGridCFiltros::clicGrilla(QMouseEvent* m) {
    const QModelIndex i = m_grid->indexAt(m->position().toPoint());
    const int fila = i.isValid() ? i.row() + 1 : -1, col = i.isValid() ? i.column() + 1 : -1;
    QMetaObject::invokeMethod(
        this, [this, fila, col] { protegido("MSFlexGrid1_Click", [&] { MSFlexGrid1_Click(fila, col); }); }, Qt::QueuedConnection);
}

void TvDbGridCFiltros::focoEditor(bool entra) {
    m_txtEdit->setStyleSheet(entra ? QStringLiteral("QLineEdit { background: cyan; font-weight: bold; }")
                                   : QStringLiteral("QLineEdit { background: white; }"));
}

} // namespace tv::grid
