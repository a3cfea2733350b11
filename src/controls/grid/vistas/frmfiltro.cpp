#include "controls/grid/vistas/frmfiltro.h"
#include "common/text/comparar.h"
#include "common/scripts/consultasegura.h"
#include "controls/grid/vistas/vistasdb.h"
#include "controls/toolbar/utillum.h"
#include "data/session.h"
#include "platform/msgbox.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

namespace tv::vistas {

namespace {

// Places in twips, as the suite's forms give them.
QRect tw(int x, int y, int w, int h) { return QRect(x / 15, y / 15, w / 15, h / 15); }

template <class T>
T* en(QWidget* padre, const QRect& r, T* w) {
    w->setParent(padre);
    w->setGeometry(r);
    return w;
}
QLabel* etiqueta(QWidget* p, const QString& t, const QRect& r, bool negrita = false) {
    auto* l = en(p, r, new QLabel(t));
    if (negrita) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}
QPushButton* boton(QWidget* p, const QString& t, const QRect& r) { return en(p, r, new QPushButton(t)); }

// The form's places of the view editor's tabs are from the form's top; inside a tab page they
// move up by the strip of tab captions.
constexpr int kDy = -360;

const char* const kPalabras[] = {"SELECT", "FROM", "WHERE", "INSERT", "UPDATE", "DELETE",  "JOIN",
                                 "INNER",  "LEFT", "RIGHT", "ON",     "AS",     "DECLARE", "SET"};

UtilLum* barra(QWidget* padre, const QRect& r) {
    auto* b = new UtilLum(padre);
    b->InitProperties();
    b->ClearItems();
    b->setAutoOrientacion(false);
    b->setHorizontal(true);
    b->setSoloTitulo(true);
    b->setItemHeight(600);
    b->setGeometry(QRect(r.x(), r.y(), r.width(), 36));
    return b;
}

} // namespace

// ---- colouring -----------------------------------------------------------------------------

ResaltadorSQL::ResaltadorSQL(QTextDocument* doc) : QSyntaxHighlighter(doc) {}

void ResaltadorSQL::highlightBlock(const QString& text) {
    QTextCharFormat azul, verde;
    azul.setForeground(QColor(0, 0, 255));
    verde.setForeground(QColor(0, 255, 0));
    const QString up = text.toUpper();
    for (const char* p : kPalabras) {
        const QString w = QString::fromLatin1(p);
        for (int i = up.indexOf(w); i >= 0; i = up.indexOf(w, i + 1)) setFormat(i, w.size(), azul);
    }
    const int c = text.indexOf(QLatin1String("--"));
    if (c >= 0) setFormat(c, text.size() - c, verde);
}

QString NormalizarSaltosDeLinea(QString& texto) {
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("[SALTO]"), Qt::CaseInsensitive);
    texto.replace(QLatin1Char('\r'), QStringLiteral("[SALTO]"));
    texto.replace(QLatin1Char('\n'), QStringLiteral("[SALTO]"));
    texto.replace(QStringLiteral("[SALTO]"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
    return texto;
}

// ---- query editor --------------------------------------------------------------------------

FrmEditarConsulta::FrmEditarConsulta(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Editar Consulta"));
    setFixedSize(tw(0, 0, 9735, 5055).size());
    auto* marco = en(this, tw(120, 240, 9495, 855), new QWidget);
    en(this, tw(120, 0, 3000, 240), new QLabel(QStringLiteral("Editar Consulta")));
    UtilLum4 = barra(marco, QRect(marco->width() - 250, 0, 250, 36));
    UtilLum4->setObjectName(QStringLiteral("UtilLum4"));
    UtilLum4->AddItem(QStringLiteral("Ejecutar"), QStringLiteral("Ejecutar"));
    UtilLum4->AddItem(QStringLiteral("Cerrar1"), QStringLiteral("Cerrar"));
    txtSql = en(this, tw(120, 1080, 9495, 3855), new QTextEdit);
    txtSql->setObjectName(QStringLiteral("txtSql"));
    txtSql->setAcceptRichText(false);
    txtSql->setFont(QFont(QStringLiteral("Courier New"), 10));
    new ResaltadorSQL(txtSql->document());
    cmdEjecutarSql = boton(this, QStringLiteral("Ejecutar"), tw(360, 1680, 1815, 495));
    cmdEjecutarSql->hide();
    connect(cmdEjecutarSql, &QPushButton::clicked, this, &FrmEditarConsulta::cmdEjecutarSql_Click);
    connect(UtilLum4, &UtilLum::click, this, [this](QString tag) {
        if (tag.trimmed().compare(QLatin1String("Cerrar1"), Qt::CaseInsensitive) == 0) hide();
        else if (tag.trimmed().compare(QLatin1String("Ejecutar"), Qt::CaseInsensitive) == 0) cmdEjecutarSql_Click();
    });
}

void FrmEditarConsulta::MostrarConsulta(const QString& sql) {
    txtSql->setPlainText(sql);
    show();
}

void FrmEditarConsulta::cmdEjecutarSql_Click() {
    const ConsultaRevisada q = RevisarConsultaUsuario(txtSql->toPlainText());
    if (!q.aceptada) {
        AvisoTemporal(mensajeConsultaRechazada(), 0, QStringLiteral("ATENCION"), 0);
        return;
    }
    hide();
    emit ejecutar(q.sql);
}

// ---- view editor ---------------------------------------------------------------------------

FrmFiltro::FrmFiltro(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Configurar Filtros"));
    setFixedSize(tw(0, 0, 9855, 7815 + 120).size());
    crearMarco();
    crearTabVistas(SSTab1->widget(0));
    crearTabCampos(SSTab1->widget(1));
    crearTabFiltros(SSTab1->widget(2));
    crearTabAvanzado(SSTab1->widget(3));
    conectarNavegacion();
    conectarCampos();
    conectarFiltros();
}

// The title, the bar, the four tabs and the buttons under them.
void FrmFiltro::crearMarco() {
    lblTitulo = etiqueta(this, QStringLiteral(" "), tw(240, 240, 5775, 255), true);
    LBLAVANZADO = etiqueta(this, QStringLiteral(" "), tw(5520, 120, 2175, 375), true);
    LBLAVANZADO->setAlignment(Qt::AlignCenter);
    LBLAVANZADO->hide();
    UtilLum3 = barra(this, tw(120 + 8280, 240, 1335, 855));
    UtilLum3->setObjectName(QStringLiteral("UtilLum3"));
    UtilLum3->AddItem(QStringLiteral("Cerrar1"), QStringLiteral("Cerrar"));
    connect(UtilLum3, &UtilLum::click, this, [this](QString tag) {
        if (tag.trimmed().compare(QLatin1String("Cerrar1"), Qt::CaseInsensitive) == 0) {
            hide();
            emit cerrado();
        }
    });
    SSTab1 = en(this, tw(120, 1200, 9615, 6135), new QTabWidget);
    SSTab1->addTab(new QWidget, QStringLiteral("Vistas"));
    SSTab1->addTab(new QWidget, QStringLiteral("Campos a mostrar"));
    SSTab1->addTab(new QWidget, QStringLiteral("Filtros"));
    SSTab1->addTab(new QWidget, QStringLiteral("Avanzado"));
    cmdAnteriorFiltro = boton(this, QStringLiteral("<< Anterior"), tw(120, 7440, 1455, 375));
    cmdSiguienteFiltro = boton(this, QStringLiteral("Siguiente >>"), tw(1560, 7440, 1455, 375));
    cmdOK = boton(this, QStringLiteral("&Grabar"), tw(5760, 7440, 1695, 375));
    CmdEjecutar = boton(this, QStringLiteral("&Grabar y Ejecutar"), tw(7560, 7440, 2175, 375));
}

void FrmFiltro::crearTabVistas(QWidget* t0) {
    etiqueta(t0, QStringLiteral("Nombre vista:"), tw(360, 480 + kDy, 4215, 255));
    cboFiltros = en(t0, tw(360, 840 + kDy, 5175, 315), new QComboBox);
    cboFiltros->setEditable(true);
    CmdNueva = boton(t0, QStringLiteral("Nueva  "), tw(6000, 840 + kDy, 1455, 375));
    cmdBorrar = boton(t0, QStringLiteral("Borrar"), tw(7560, 840 + kDy, 1455, 375));
    chkfavorito = en(t0, tw(360, 1320 + kDy, 2655, 255), new QCheckBox(QStringLiteral("Marcar como FAVORITO ")));
    ChkPideFiltros = en(t0, tw(3000, 1320 + kDy, 3000, 255), new QCheckBox(QStringLiteral("Pedir Filtros antes de consultar")));
    chkAvanzada = en(t0, tw(6300, 1320 + kDy, 2655, 255), new QCheckBox(QStringLiteral("Consulta avanzada ")));
    etiqueta(t0, QStringLiteral("Vistas creadas "), tw(360, 1800 + kDy, 4215, 255));
    LstVistas = en(t0, tw(360, 2160 + kDy, 4335, 3570), new QListWidget);
    etiqueta(t0, QStringLiteral("Escriba un comentario sobre esta vista"), tw(5040, 2040 + kDy, 4455, 255));
    TxtComentario = en(t0, tw(5040, 2400 + kDy, 4335, 1455), new QPlainTextEdit);
    LblInfo = etiqueta(t0, QStringLiteral("Informacion sobre la vista"), tw(5040, 4080 + kDy, 4335, 1200));
    LblInfo->setWordWrap(true);
    LblInfo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
}

void FrmFiltro::crearTabCampos(QWidget* t1) {
    LblTabla = etiqueta(t1, QStringLiteral("Tablas:"), tw(240, 360 + kDy, 855, 375));
    cboTablas = en(t1, tw(1200, 360 + kDy, 2655, 315), new QComboBox);
    etiqueta(t1, QStringLiteral("Campos seleccionados"), tw(5040, 360 + kDy, 3375, 375));
    lstTodos = en(t1, tw(240, 720 + kDy, 3615, 4935), new QListWidget);
    lstSeleccionados = en(t1, tw(5040, 720 + kDy, 3615, 4935), new QListWidget);
    CmdAgregarCampo = boton(t1, QStringLiteral("▶"), tw(3960, 1200 + kDy, 975, 495));
    cmdTodosCampos = boton(t1, QStringLiteral("▶▶"), tw(3960, 1800 + kDy, 975, 495));
    cmdEliminarCampo = boton(t1, QStringLiteral("◀"), tw(3960, 2520 + kDy, 975, 495));
    cmdEliminarTodos = boton(t1, QStringLiteral("◀◀"), tw(3960, 3120 + kDy, 975, 495));
    cmdSubir = boton(t1, QStringLiteral("▲"), tw(8760, 1560 + kDy, 555, 555));
    cmdBajar = boton(t1, QStringLiteral("▼"), tw(8760, 2190 + kDy, 555, 555));
    lblobligatorios = etiqueta(t1, QStringLiteral("..."), tw(240, 5760 + kDy, 8655, 255), true);
}

void FrmFiltro::crearTabFiltros(QWidget* t2) {
    etiqueta(t2, QStringLiteral("Nombre del campo:"), tw(240, 480 + kDy, 2655, 240));
    etiqueta(t2, QStringLiteral("Operador:"), tw(3000, 480 + kDy, 1575, 240));
    etiqueta(t2, QStringLiteral("Valor:"), tw(4680, 480 + kDy, 3015, 240));
    cboField = en(t2, tw(240, 720 + kDy, 2655, 315), new QComboBox);
    cboOperator = en(t2, tw(3000, 720 + kDy, 1575, 315), new QComboBox);
    cboValue = en(t2, tw(4680, 720 + kDy, 3015, 315), new QComboBox);
    cboValue->setEditable(true);
    cmdGetValues = boton(t2, QStringLiteral("&Lista de posibles valores"), tw(4680, 1080 + kDy, 2655, 300));
    optyo[0] = en(t2, tw(7800, 720 + kDy, 600, 240), new QRadioButton(QStringLiteral("&Y")));
    optyo[1] = en(t2, tw(7800, 960 + kDy, 600, 240), new QRadioButton(QStringLiteral("&O")));
    optyo[0]->setChecked(true);
    CmdAgregar = boton(t2, QStringLiteral("Agregar"), tw(8400, 480 + kDy, 975, 315));
    {
        QFont f = CmdAgregar->font();
        f.setBold(true);
        CmdAgregar->setFont(f);
    }
    CmdBorraCriterio = boton(t2, QStringLiteral("Borrar "), tw(8400, 800 + kDy, 975, 315));
    CmdModificaFiltro = boton(t2, QStringLiteral("Modificar"), tw(8400, 1120 + kDy, 975, 315));
    wndReportControl = en(t2, tw(120, 1440 + kDy, 9255, 2895), new QTreeWidget);
    wndReportControl->setRootIsDecorated(false);
    wndReportControl->setHeaderLabels(
        {QStringLiteral("Campo"), QStringLiteral("Operador"), QStringLiteral("Valor"), QStringLiteral("Y/O")});
    wndReportControl->header()->resizeSection(0, 200);
    wndReportControl->header()->resizeSection(2, 220);
    auto* frame3 = en(t2, tw(120, 4440 + kDy, 2535, 1575), new QGroupBox(QStringLiteral("ORDEN DE LECTURA")));
    lstFields = en(frame3, tw(120, 240, 2295, 840), new QListWidget);
    OptOrden[0] = en(frame3, tw(120, 1140, 1000, 300), new QRadioButton(QStringLiteral("&Asc.")));
    OptOrden[1] = en(frame3, tw(1200, 1140, 1100, 300), new QRadioButton(QStringLiteral("&Desc. ")));
    OptOrden[0]->setChecked(true);
    auto* frame2 = en(t2, tw(2760, 4440 + kDy, 3135, 1575), new QGroupBox(QStringLiteral("AGRUPAR POR...")));
    LstGrupo = en(frame2, tw(120, 240, 2895, 1230), new QListWidget);
    auto* frame1 = en(t2, tw(6000, 4440 + kDy, 3375, 1575), new QGroupBox(QStringLiteral("CAMPOS CALCULADOS / TOTALES")));
    lstTotalizar = en(frame1, tw(120, 240, 3165, 900), new QListWidget);
    etiqueta(frame1, QStringLiteral("Funcion : "), tw(120, 1200, 1000, 315));
    CboFuncion = en(frame1, tw(1200, 1180, 2055, 315), new QComboBox);
    CboFuncion->addItems(nombresFunciones());
}

void FrmFiltro::crearTabAvanzado(QWidget* t3) {
    TxtConsulta = en(t3, tw(240, 480 + kDy, 9015, 4815), new QPlainTextEdit);
    TxtConsulta->setFont(QFont(QStringLiteral("Courier New"), 10));
    new ResaltadorSQL(TxtConsulta->document());
    cmdGeneraConsulta = boton(t3, QStringLiteral("Generar Consulta"), tw(240, 5520 + kDy, 2055, 375));
}

// The tabs, the views and the buttons under the tabs.
void FrmFiltro::conectarNavegacion() {
    connect(cmdAnteriorFiltro, &QPushButton::clicked, this, [this] {
        if (SSTab1->currentIndex() > 0) SSTab1->setCurrentIndex(SSTab1->currentIndex() - 1);
    });
    connect(cmdSiguienteFiltro, &QPushButton::clicked, this, [this] {
        // A typed name is enough to go on: the tabs and "&Grabar" follow the name.
        detalleonoff();
        if (cboFiltros->currentText().trimmed().isEmpty()) return;
        if (SSTab1->currentIndex() < 3) SSTab1->setCurrentIndex(SSTab1->currentIndex() + 1);
        RepCtrl_VerUltimo();
    });
    connect(SSTab1, &QTabWidget::currentChanged, this, &FrmFiltro::SSTab1_Click);
    connect(cboFiltros, &QComboBox::activated, this, &FrmFiltro::cboFiltros_Click);
    connect(LstVistas, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        if (it->text().isEmpty()) return;
        cboFiltros->setCurrentText(it->text());
        cboFiltros_Click();
    });
    connect(CmdNueva, &QPushButton::clicked, this, [this] {
        InicializaFiltro();
        cboFiltros->setCurrentText(QString());
        cboFiltros->setFocus();
    });
    connect(cmdBorrar, &QPushButton::clicked, this, &FrmFiltro::cmdBorrar_Click);
    connect(cmdOK, &QPushButton::clicked, this, &FrmFiltro::cmdOK_Click);
    connect(CmdEjecutar, &QPushButton::clicked, this, &FrmFiltro::CmdEjecutar_Click);
}

// Moving fields between the two lists and ordering the chosen ones.
void FrmFiltro::conectarCampos() {
    auto mover = [](QListWidget* de, QListWidget* a, bool todos) {
        if (todos) {
            while (de->count()) a->addItem(de->takeItem(0));
        } else if (de->currentRow() >= 0) {
            a->addItem(de->takeItem(de->currentRow()));
        }
    };
    connect(CmdAgregarCampo, &QPushButton::clicked, this, [=, this] { mover(lstTodos, lstSeleccionados, false); });
    connect(lstTodos, &QListWidget::itemDoubleClicked, this, [=, this] { mover(lstTodos, lstSeleccionados, false); });
    connect(cmdTodosCampos, &QPushButton::clicked, this, [=, this] { mover(lstTodos, lstSeleccionados, true); });
    auto quitar = [this, mover] {
        QListWidgetItem* it = lstSeleccionados->currentItem();
        if (!it) return;
        if (contieneTexto(lblobligatorios->text(), it->text().trimmed()) && !anfitrion.CamposObligatorios.trimmed().isEmpty()) {
            AvisoTemporal(QStringLiteral("No se puede eliminar el campo obligatorio"), 0, QStringLiteral("ATENCION"), 0);
            return;
        }
        mover(lstSeleccionados, lstTodos, false);
    };
    connect(cmdEliminarCampo, &QPushButton::clicked, this, quitar);
    connect(lstSeleccionados, &QListWidget::itemDoubleClicked, this, quitar);
    connect(cmdEliminarTodos, &QPushButton::clicked, this, [=, this] { mover(lstSeleccionados, lstTodos, true); });
    connect(cmdSubir, &QPushButton::clicked, this, [this] {
        const int r = lstSeleccionados->currentRow();
        if (r <= 0) return;
        lstSeleccionados->insertItem(r - 1, lstSeleccionados->takeItem(r));
        lstSeleccionados->setCurrentRow(r - 1);
    });
    connect(cmdBajar, &QPushButton::clicked, this, [this] {
        const int r = lstSeleccionados->currentRow();
        if (r < 0 || r + 1 >= lstSeleccionados->count()) return;
        lstSeleccionados->insertItem(r + 1, lstSeleccionados->takeItem(r));
        lstSeleccionados->setCurrentRow(r + 1);
    });
}

// Criteria, totals and the generated query.
void FrmFiltro::conectarFiltros() {
    connect(CmdAgregar, &QPushButton::clicked, this, [this] { agregarCriterio(false); });
    connect(CmdModificaFiltro, &QPushButton::clicked, this, [this] { agregarCriterio(true); });
    connect(CmdBorraCriterio, &QPushButton::clicked, this, [this] { delete wndReportControl->currentItem(); });
    connect(lstTotalizar, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { CboFuncion->setCurrentText(NombreFuncionTotal(it->data(Qt::UserRole).toInt())); });
    connect(CboFuncion, &QComboBox::activated, this, [this] {
        if (QListWidgetItem* it = lstTotalizar->currentItem())
            it->setData(Qt::UserRole, CodigoFuncionTotal(CboFuncion->currentText()));
    });
    connect(cmdGetValues, &QPushButton::clicked, this, &FrmFiltro::cmdGetValues_Click);
    connect(cmdGeneraConsulta, &QPushButton::clicked, this, [this] {
        RepCtrl_VerUltimo();
        GeneraConsulta();
    });
}

void FrmFiltro::InicializaFiltro() {
    OptOrden[0]->setChecked(true);
    cmdOK->setEnabled(true);
    CambiosSinGrabar = false;
    LblInfo->clear();
    TxtComentario->clear();
    chkfavorito->setChecked(false);
    lstSeleccionados->clear();
    TxtConsulta->clear();
    cboFiltros->setCurrentText(QString());
    ChkPideFiltros->setChecked(false);
    SSTab1->setCurrentIndex(0);
    CargarTablas();
    CargarFiltros();
    lstTodos->clear();
    CargarCamposFiltros();
    CargarOperadores();
    detalleonoff();
    lblobligatorios->setText(anfitrion.CamposObligatorios.trimmed().isEmpty()
                                 ? QString()
                                 : QStringLiteral("Campos obligatorios:") + anfitrion.CamposObligatorios);
}

void FrmFiltro::EditarVista(const QString& nombre) {
    CargarTablas();
    CargarFiltros();
    cboFiltros->setCurrentText(nombre);
    cboFiltros_Click();
    show();
}

void FrmFiltro::CargarTablas() {
    if (m_tablasCargadas) return;
    m_tablasCargadas = true;
    cboTablas->clear();
    if (!anfitrion.Tabla.trimmed().isEmpty()) {
        cboTablas->addItem(anfitrion.Tabla);
        cboTablas->setEnabled(false);
        LblTabla->setText(QStringLiteral("Tabla: "));
    } else {
        cboTablas->addItems(session().gDB->gCnn().tables(false));
    }
}

void FrmFiltro::CargarFiltros() {
    const QStringList l = ::tv::vistas::CargarFiltros(anfitrion.Proceso);
    const QString actual = cboFiltros->currentText();
    cboFiltros->clear();
    cboFiltros->addItems(l);
    cboFiltros->setCurrentText(actual);
    LstVistas->clear();
    LstVistas->addItems(l);
}

void FrmFiltro::CargarCamposFiltros() {
    lstTodos->clear();
    for (const db::ColumnInfo& c : ColumnasDe(anfitrion.Tabla)) lstTodos->addItem(c.name.trimmed());
    VerObligatorios();
}

void FrmFiltro::VerObligatorios() {
    if (anfitrion.CamposObligatorios.trimmed().isEmpty()) return;
    for (const QString& p : anfitrion.CamposObligatorios.split(QChar(0x00A6)))
        if (!p.trimmed().isEmpty() && IndiceEnLista(lstSeleccionados, p.trimmed()) < 0) lstSeleccionados->addItem(p);
    CompararList();
}

void FrmFiltro::CompararList() {
    for (int i = lstTodos->count() - 1; i >= 0; --i)
        for (int k = 0; k < lstSeleccionados->count(); ++k)
            if (igualTextoRecortado(lstTodos->item(i)->text(), lstSeleccionados->item(k)->text())) {
                delete lstTodos->takeItem(i);
                break;
            }
}

void FrmFiltro::QuitarSeleccionados() {
    for (int k = 0; k < lstSeleccionados->count(); ++k)
        for (int i = 0; i < lstTodos->count(); ++i)
            if (igualTextoRecortado(lstTodos->item(i)->text(), lstSeleccionados->item(k)->text())) {
                delete lstTodos->takeItem(i);
                break;
            }
}

void FrmFiltro::CargarFiltrosCampos() {
    cboField->clear();
    lstFields->clear();
    LstGrupo->clear();
    // Only the chosen columns that are missing are added to the totals list, so its ticks and
    // functions stay.
    for (int k = 0; k < lstSeleccionados->count(); ++k) {
        const QString t = lstSeleccionados->item(k)->text();
        cboField->addItem(t);
        lstFields->addItem(t);
        LstGrupo->addItem(t);
        if (IndiceEnLista(lstTotalizar, t) < 0) {
            auto* it = new QListWidgetItem(t, lstTotalizar);
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
            it->setData(Qt::UserRole, 1);
        }
    }
    for (int k = 0; k < lstTodos->count(); ++k) {
        const QString t = lstTodos->item(k)->text();
        cboField->addItem(t);
        lstFields->addItem(t);
        LstGrupo->addItem(t);
    }
    VerSeleccionados();
}

void FrmFiltro::VerSeleccionados() {
    auto elegir = [](QListWidget* l, const QString& t) {
        for (int i = 0; i < l->count(); ++i)
            if (igualTextoRecortado(l->item(i)->text(), t)) {
                l->setCurrentRow(i);
                return;
            }
    };
    elegir(lstFields, CampoOrden);
    elegir(LstGrupo, CampoGrupo);
    OptOrden[SentidoOrden.compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0 ? 1 : 0]->setChecked(true);
}

void FrmFiltro::CargarCamposTotalizar() {
    lstTotalizar->clear();
    for (int k = 0; k < lstSeleccionados->count(); ++k) {
        auto* it = new QListWidgetItem(lstSeleccionados->item(k)->text(), lstTotalizar);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
        it->setData(Qt::UserRole, 1);
    }
    CboFuncion->clear();
    CboFuncion->addItems(nombresFunciones());
}

void FrmFiltro::CargarOperadores() {
    cboOperator->clear();
    cboOperator->addItems(textosOperadores());
    cboOperator->setCurrentIndex(0);
}

void FrmFiltro::optVisible() {
    const bool hay = wndReportControl->topLevelItemCount() > 0;
    optyo[0]->setVisible(hay);
    optyo[1]->setVisible(hay);
}

void FrmFiltro::detalleonoff() {
    const bool e = !cboFiltros->currentText().isEmpty();
    for (int i = 1; i < 4; ++i) SSTab1->setTabEnabled(i, e);
    cmdOK->setEnabled(e);
}

void FrmFiltro::RepCtrl_BorrarTodos() { wndReportControl->clear(); }

void FrmFiltro::RepCtrl_VerUltimo() {
    const int n = wndReportControl->topLevelItemCount();
    if (n > 0) wndReportControl->topLevelItem(n - 1)->setText(3, QString());
}

int FrmFiltro::IndiceEnLista(QListWidget* lista, const QString& texto) {
    for (int i = 0; i < lista->count(); ++i)
        if (igualTexto(lista->item(i)->text(), texto)) return i;
    return -1;
}

void FrmFiltro::agregarCriterio(bool modificar) {
    QString motivo;
    if (!ValidarValorCriterio(cboValue->currentText(), &motivo)) {
        MsgBox(motivo, vbExclamation, QStringLiteral("Atencion"));
        return;
    }
    QTreeWidgetItem* it = modificar ? wndReportControl->currentItem() : new QTreeWidgetItem(wndReportControl);
    if (!it) return;
    it->setText(0, cboField->currentText());
    it->setText(1, simboloOperador(cboOperator->currentText()));
    it->setText(2, cboValue->currentText());
    it->setText(3, optyo[0]->isChecked() ? QStringLiteral("Y") : QStringLiteral("O"));
    optVisible();
}

QList<CriterioVista> FrmFiltro::criterios() const {
    QList<CriterioVista> l;
    for (int i = 0; i < wndReportControl->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = wndReportControl->topLevelItem(i);
        l << CriterioVista{it->text(0), it->text(1), it->text(2), it->text(3)};
    }
    return l;
}

QString FrmFiltro::camposTotalizar() const {
    QStringList l;
    for (int i = 0; i < lstTotalizar->count(); ++i)
        if (lstTotalizar->item(i)->checkState() == Qt::Checked) l << lstTotalizar->item(i)->text();
    return l.join(QLatin1Char(','));
}

DefinicionVista FrmFiltro::definicionActual() const {
    DefinicionVista d;
    d.Tabla = anfitrion.Tabla;
    for (int k = 0; k < lstSeleccionados->count(); ++k) d.Campos << lstSeleccionados->item(k)->text();
    d.Criterios = criterios();
    if (!d.Criterios.isEmpty()) d.Criterios.last().Conector.clear();
    if (QListWidgetItem* o = lstFields->currentItem(); o && !o->text().trimmed().isEmpty()) {
        d.CampoOrden = o->text().trimmed();
        d.SentidoOrden = OptOrden[0]->isChecked() ? QStringLiteral("asc") : QStringLiteral("desc");
    }
    d.PideFiltros = ChkPideFiltros->isChecked();
    if (QListWidgetItem* g = LstGrupo->currentItem(); g && !g->text().trimmed().isEmpty()) d.CampoGrupo = g->text();
    for (int i = 0; i < lstTotalizar->count(); ++i)
        if (lstTotalizar->item(i)->checkState() == Qt::Checked)
            d.Totales << TotalVista{lstTotalizar->item(i)->text(), lstTotalizar->item(i)->data(Qt::UserRole).toInt()};
    d.Comentario = TxtComentario->toPlainText().left(255);
    d.Avanzada = chkAvanzada->isChecked();
    d.ConsultaSql = TxtConsulta->toPlainText();
    return d;
}

void FrmFiltro::GeneraConsulta() {
    if (chkAvanzada->isChecked() && !TxtConsulta->toPlainText().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("No se puede generar en modo avanzado mientras haya texto escrito en avanzado, borre "
                              "todo y vuelva a intentarlo"),
               vbInformation, QStringLiteral("Atencion"));
        return;
    }
    QString error;
    const QString sql = CreaSQL(definicionActual(), &error);
    TxtConsulta->setPlainText(sql.isEmpty() ? QStringLiteral("-- ") + error : sql);
}

void FrmFiltro::SSTab1_Click(int tab) {
    if (tab == 2) {
        CompararList();
        CargarFiltrosCampos();
    } else if (tab == 1) {
        CargarFiltrosCampos();
        if (!chkAvanzada->isChecked()) GeneraConsulta();
    } else if (tab == 3) {
        GeneraConsulta();
    }
}

void FrmFiltro::cboFiltros_Click() {
    detalleonoff();
    lblTitulo->setText(cboFiltros->currentText());
    if (!cboFiltros->currentText().isEmpty()) AsignarDatos();
}

void FrmFiltro::AsignarDatos() {
    const QString nombre = cboFiltros->currentText();
    CargarCamposFiltros();
    lstSeleccionados->clear();
    chkAvanzada->setChecked(false);
    chkfavorito->setChecked(false);
    ChkPideFiltros->setChecked(false);
    TxtComentario->clear();
    LblInfo->clear();
    const QString entidad = EntidadGeneral(anfitrion.Tabla);
    if (igualTextoRecortado(nombre, "General") && !entidad.isEmpty()) {
        // The general view belongs to the suite's outside configurator; the list waits for it and
        // then shows the general view.
        setEnabled(false);
        AbrirConfiguradorGeneral(entidad);
        setEnabled(true);
        hide();
        if (anfitrion.ejecutarVista) anfitrion.ejecutarVista(QStringLiteral("General"));
        return;
    }
    if (igualTextoRecortado(CfgEspecial(QStringLiteral("CC_FAV_") + nombre.trimmed(), anfitrion.Proceso), anfitrion.Proceso))
        chkfavorito->setChecked(true);
    const QString texto = CfgAuxEsp(QStringLiteral("CC_") + nombre, anfitrion.Proceso);
    RepCtrl_BorrarTodos();
    if (!texto.contains(QLatin1Char('@'))) {
        if (!texto.isEmpty()) {
            chkAvanzada->setChecked(true);
            TxtConsulta->setPlainText(anfitrion.sqlActual ? anfitrion.sqlActual() : QString());
        }
    } else {
        const DefinicionVista d = LeerDefinicion(texto);
        if (!d.Tabla.isEmpty()) anfitrion.Tabla = d.Tabla;
        lstSeleccionados->addItems(d.Campos);
        // The saved criteria come back, so saving the view again keeps them.
        for (const CriterioVista& c : d.Criterios)
            new QTreeWidgetItem(wndReportControl, {c.Campo, c.Operador, c.Valor, c.Conector});
        // Order, group and totals are those of this view only.
        CampoOrden = d.CampoOrden;
        SentidoOrden = d.SentidoOrden;
        CampoGrupo = d.CampoGrupo;
        ChkPideFiltros->setChecked(d.PideFiltros);
        LblInfo->setText(d.Info + QStringLiteral("\r\nNombre real: ") + VTP_Nombre(nombre.trimmed(), anfitrion.Proceso) +
                         QStringLiteral("\r\nTabla Origen: ") + anfitrion.Tabla);
        chkAvanzada->setChecked(d.Avanzada);
        TxtComentario->setPlainText(d.Comentario);
        TxtConsulta->setPlainText(d.ConsultaSql);
        CargarCamposTotalizar();
        for (const TotalVista& t : d.Totales) {
            const int i = IndiceEnLista(lstTotalizar, t.Campo);
            if (i < 0) continue;
            lstTotalizar->item(i)->setCheckState(Qt::Checked);
            lstTotalizar->item(i)->setData(Qt::UserRole, t.Funcion);
        }
    }
    optVisible();
    if (!chkAvanzada->isChecked()) {
        CargarFiltrosCampos();
        VerObligatorios();
        QuitarSeleccionados();
    }
    if (chkAvanzada->isChecked()) {
        LBLAVANZADO->setText(QStringLiteral("Modo Avanzado"));
        LBLAVANZADO->setStyleSheet(QStringLiteral("QLabel { background: red; color: white; font-weight: bold; }"));
        LBLAVANZADO->show();
    } else {
        LBLAVANZADO->hide();
    }
}

bool FrmFiltro::ActualizarDatos() {
    VistaAGrabar v{cboFiltros->currentText(),    anfitrion.Proceso, chkfavorito->isChecked(), definicionActual(),
                   anfitrion.CamposObligatorios, GrabarYEjecutar};
    if (v.Nombre.trimmed().isEmpty()) return false;
    const Guardado g = ::tv::vistas::ActualizarDatos(v);
    ConsultaProhibida = g.prohibida;
    if (g.grabado) {
        CambiosSinGrabar = false;
        // Columns the definition added (criteria, order) show as chosen.
        for (const QString& c : v.def.Campos)
            if (IndiceEnLista(lstSeleccionados, c) < 0) lstSeleccionados->addItem(c);
    }
    return g.grabado;
}

void FrmFiltro::cmdOK_Click() {
    const bool grabado = ActualizarDatos();
    QApplication::restoreOverrideCursor();
    if (!grabado) return; // the editor keeps what the clerk typed after a refusal or a failure
    InicializaFiltro();
    SSTab1->setCurrentIndex(0);
}

void FrmFiltro::CmdEjecutar_Click() {
    GrabarYEjecutar = true;
    const QString nombre = cboFiltros->currentText().trimmed();
    const bool grabado = ActualizarDatos();
    if (ConsultaProhibida || !grabado) return;
    hide();
    if (anfitrion.ejecutarVista) anfitrion.ejecutarVista(nombre);
}

void FrmFiltro::cmdBorrar_Click() {
    const QString nombre = cboFiltros->currentText();
    if (nombre.isEmpty()) {
        AvisoTemporal(QStringLiteral("Para poder eliminar un consulata debe de selecionar una"), 64,
                      QStringLiteral("Aviso al operador"), 0);
        cboFiltros->setFocus();
        return;
    }
    if (MsgBox(QStringLiteral("¿Esta seguro de eliminar la consulta ") + nombre + QStringLiteral(" ?"), vbYesNo | vbInformation,
               QStringLiteral("Aviso al operador")) != vbYes)
        return;
    BorrarVista(nombre, anfitrion.Proceso);
    InicializaFiltro();
}

void FrmFiltro::cmdGetValues_Click() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QStringList valores = ListaPosiblesValores(cboField->currentText(), anfitrion.Tabla);
    QApplication::restoreOverrideCursor();
    if (valores.isEmpty()) {
        cboValue->setCurrentText(QString());
        return;
    }
    cboValue->clear();
    cboValue->addItems(valores);
    cboValue->setCurrentIndex(0);
    cboValue->setFocus();
}

} // namespace tv::vistas
