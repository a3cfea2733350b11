// The card's window: its controls, their captions and places, and the binding of every box.
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/frmmaclientes_ui_p.h"
#include "accounts/card/servicios.h"
#include "controls/grid/tvdbgrid.h"
#include "controls/toolbar/utillum.h"
#include "ui/layout/filaflexible.h"
#include "ui/theme/barraestado.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tv {

namespace {

// The body's row, which scrolls on its least size only. Asked for a height for its width, the tab
// strip answers for all its pages at once (a grid's pager that could wrap on one of them), and
// the body showed a scroll bar for room no page of the current tab used.
class FilaCuerpo : public QHBoxLayout {
public:
    using QHBoxLayout::QHBoxLayout;
    bool hasHeightForWidth() const override { return false; }
};

// Where a box sits.
enum Lugar { H, G, GDom, M, MCorr, C, CVend, N, F };

struct DefCaja {
    int indice;
    const char* campo;
    const char* tag;
    int largo;
    Lugar lugar;
    const char* titulo;
    bool oculta;
};

// The 75 boxes of the account record, in index order.
const DefCaja kCajas[] = {
    {0, "CODIGO", "VT_CLIENTES", 30, H, "Código", false},
    {1, "Razon_Social", "", 30, H, "", false},
    {2, "CONTACTO", "", 30, H, "Contacto", false},
    {3, "CALLE", "VT_MAPINFO_CALLES", 30, GDom, "Calle", false},
    {4, "NUMERO", "", 6, GDom, "Nro.", false},
    {5, "PISO", "", 2, GDom, "Piso", false},
    {6, "DEPARTAMENTO", "", 2, GDom, "Dpto.", false},
    {7, "CPOSTAL", "ta_codigospostales", 10, GDom, "Cod.Postal", false},
    {8, "LOCALIDAD", "MAPINFO_LOCALIDADES", 30, GDom, "Localidad", false},
    {9, "PROVINCIA", "TA_ESTADOS", 4, GDom, "Provincia", false},
    {10, "PAIS", "TA_PAISES", 4, GDom, "Pais", false},
    {11, "TELEFONO", "", 20, GDom, "Telefonos", false},
    {12, "FAX", "", 20, GDom, "Cel.", false},
    {13, "MAIL", "", 150, GDom, "E-Mail", false},
    {14, "DOCUMENTO_TIPO", "TA_TIPODOCUMENTO", 50, G, "Tipo Doc.:", false},
    {15, "NUMERO_DOCUMENTO", "", 13, G, "Número:", false},
    {16, "IVA", "TA_CONDIVA", 4, G, "Cond. de IVA:", false},
    {17, "OBSERVACIONES", "", 50, G, "Observaciones", false},
    {18, "IDCOND_Cpra_Vta", "V_TA_Cpra_Vta", 4, C, "Condición de Venta", false},
    {19, "idcategoria", "V_TA_CATEGORIA", 0, G, "Categoría", false},
    {20, "LIMITE_CREDITO", "", 0, C, "Límite de Crédito Total", false},
    {21, "IDVendedor", "V_TA_Vendedores", 4, G, "Vendedor", false},
    {22, "IdMotivoVta", "V_TA_MotivoVta", 4, G, "Motivo Venta", false},
    {23, "Clase", "", 4, C, "Clase Precio", false},
    {24, "IdLista", "V_MA_PRECIOS", 4, C, "Lista de Precios", false},
    {25, "Descuento", "", 0, C, "% Descuento habitual", false},
    {26, "RETIVA_IdRetencion", "RETPER", 4, M, "Otras Retenciones", true},
    {27, "RETGAN_IdRetencion", "RETPER", 4, M, "Retención Ganancias", true},
    {28, "RETIBR_IdRetencion", "RETPER", 4, M, "Retención Ing.Brutos", true},
    {29, "LugarEntrega", "", 4, M, "Lugar Entrega", false},
    {30, "CALLE_FIS", "VT_MAPINFO_CALLES", 30, MCorr, "Calle", false},
    {31, "NUMERO_FIS", "", 6, MCorr, "Nro:", false},
    {32, "PISO_FIS", "", 2, MCorr, "Piso", false},
    {33, "DEPARTAMENTO_FIS", "", 2, MCorr, "Dpto", false},
    {34, "CPOSTAL_FIS", "MAPINFO_LOCALIDADESCP", 10, MCorr, "Cod.Postal", false},
    {35, "LOCALIDAD_FIS", "MAPINFO_LOCALIDADES", 30, MCorr, "Localidad", false},
    {36, "PROVINCIA_FIS", "FIS_TA_ESTADOS", 4, MCorr, "Provincia", false},
    {37, "PAIS_FIS", "FIS_TA_PAISES", 4, MCorr, "Pais:", false},
    {38, "TELEFONO_FIS", "", 20, MCorr, "Tel.", false},
    {39, "FAX_FIS", "", 20, MCorr, "Cel.", false},
    {40, "Consignacion", "", 0, M, "% Porcentaje por Liquidacion Consignaciones ", false},
    {41, "Zona", "zona", 4, M, "Zona entrega", false},
    {42, "RETGAN_NROINS", "", 8, M, "Nro. Ing. Brutos", false},
    {43, "CuentaPrincipal", "vt_proveedores", 0, M, "Transportista", false},
    {44, "MANUAL", "", 5000, N, "", false},
    {45, "IDVendedor1", "V_TA_Vendedores", 4, CVend, "", false},
    {46, "IDVendedor2", "V_TA_Vendedores", 4, CVend, "", false},
    {47, "IDVendedor3", "V_TA_Vendedores", 4, CVend, "", false},
    {48, "IDVendedor4", "V_TA_Vendedores", 4, CVend, "", false},
    {49, "IDVendedor5", "V_TA_Vendedores", 4, CVend, "", false},
    {50, "LIMITE_CREDITO1", "", 0, CVend, "", false},
    {51, "LIMITE_CREDITO2", "", 0, CVend, "", false},
    {52, "LIMITE_CREDITO3", "", 0, CVend, "", false},
    {53, "LIMITE_CREDITO4", "", 0, CVend, "", false},
    {54, "LIMITE_CREDITO5", "", 0, CVend, "", false},
    {55, "DatosPago", "Sucursales_Banco", 4, C, "Datos para el Pago", false},
    {56, "Web", "", 0, GDom, "Web", false},
    {57, "CodigoOpcional", "", 4, H, "Código Opcional:", true},
    {58, "dto1", "", 0, C, "% Desc x Articulo", false},
    {59, "Dto2", "", 0, C, "", false},
    {60, "Dto3", "", 0, C, "", false},
    {61, "IDCOND_Cpra_Vta_Vdor1", "V_TA_Cpra_Vta", 4, CVend, "", false},
    {62, "IDCOND_Cpra_Vta_Vdor2", "V_TA_Cpra_Vta", 4, CVend, "", false},
    {63, "IDCOND_Cpra_Vta_Vdor3", "V_TA_Cpra_Vta", 4, CVend, "", false},
    {64, "IDCOND_Cpra_Vta_Vdor4", "V_TA_Cpra_Vta", 4, CVend, "", false},
    {65, "IDCOND_Cpra_Vta_Vdor5", "V_TA_Cpra_Vta", 4, CVend, "", false},
    {66, "idDepositoEntregaOC", "v_ta_deposito", 30, M, "Deposito para entregas de Orden de Compra", false},
    {67, "FhVtoExento", "FECHA", 10, M, "Exento Retención fecha :", true},
    {68, "IdListaRMTRF", "V_MA_PRECIOS", 4, C, "Lista para RMTransferecias", false},
    {69, "Clasificacion", "TA_CLASIFICACIONES", 4, G, "Clasificacion", true},
    {70, "RETSUSS_IdRetencion", "RETPER", 4, M, "Retención SUSS", true},
    {71, "clave", "", 8, M, "Clave Web", true},
    {72, "CBU", "", 0, C, "CBU", false},
    {73, "Alias", "", 0, C, "Alias", false},
    {74, "RutaImagen", "", 0, F, "", true},
};

struct DefChk {
    const char* campo;
    const char* titulo;
};
const DefChk kChks[] = {
    {"ExentoIVAServicios", "Exento de IVA en &Servicios"},
    {"ExentoIVAArticulos", "Exento de IVA en &Articulos"},
    {"ExentoIVAOtros", "Exento de IVA en &Otros Conceptos"},
    {"FCC_Sin_OC", "Permite Facturas sin Orden de Compra"},
    {"BLOQUEO", "&BLOQUEADA"},
    {"OCCambiaCosto", "El precio de Costo se cambia con la Orden de Compra"},
    {"EmiteSobresPorOP", "Emite Sobres por Orden de Pago"},
    {"ProveedorLocal", "Proveedor &Local"},
    {"ProveedorCompartido", "Proveedor &Compartido"},
    {"Limite_Credito", "Usa siempre precio proveedor"},
    {"OBJETIVO", "OBJETIVO"},
};

// Description labels: look-up table and bound column.
struct DefDetalle {
    const char* tag;
    const char* campo;
};
const DefDetalle kDetalles[] = {
    {"TA_ESTADOS", "PROVINCIA"}, {"TA_PAISES", "PAIS"}, {"TA_TIPODOCUMENTO", "DOCUMENTO_TIPO"},
    {"TA_CONDIVA", "IVA"}, {"V_TA_CPRA_VTA", "IDCOND_Cpra_Vta"}, {"V_TA_CATEGORIA", "idcategoria"},
    {"V_TA_Vendedores", "IDVendedor"}, {"V_MA_PRECIOS", "IdLista"}, {"V_TA_MotivoVta", "IdMotivoVta"},
    {"FIS_TA_ESTADOS", "PROVINCIA_FIS"}, {"FIS_TA_PAISES", "PAIS_FIS"}, {"VT_PROVEEDORES", "CuentaPrincipal"},
    {"V_TA_Vendedores", "IDVendedor1"}, {"V_TA_Vendedores", "IDVendedor2"}, {"V_TA_Vendedores", "IDVendedor3"},
    {"V_TA_Vendedores", "IDVendedor4"}, {"V_TA_Vendedores", "IDVendedor5"},
    {"V_TA_CPRA_VTA", "IDCOND_Cpra_Vta_Vdor5"}, {"V_TA_CPRA_VTA", "IDCOND_Cpra_Vta_Vdor4"},
    {"V_TA_CPRA_VTA", "IDCOND_Cpra_Vta_Vdor3"}, {"V_TA_CPRA_VTA", "IDCOND_Cpra_Vta_Vdor2"},
    {"V_TA_CPRA_VTA", "IDCOND_Cpra_Vta_Vdor1"}, {"", "Clasificacion"},
};

const char* const kRet[] = {"Otras Retenciones", "Retención Ganancias", "Retención Ing.Brutos", "Nro. Ing. Brutos",
                            "Exento Retención fecha :", "Retención SUSS", "Clave Web", "Insc. en Convenio"};
// The box each retention label stands beside.
const int kRetCaja[] = {26, 27, 28, 42, 67, 70, 71, -1};

QLabel* etiqueta(const QString& t, QWidget* p, const char* nombre = nullptr) {
    auto* l = new QLabel(t, p);
    if (nombre) l->setObjectName(QString::fromLatin1(nombre));
    return l;
}

// A figure box: as wide as the text it is given, and never narrower than a sample of what it
// holds, so that an empty box keeps its place. Both are measured with the font the box has when
// laid out (the look gives it its face and size after the window is built), never a fixed width.
class CajaCifra : public QLabel {
public:
    CajaCifra(const QString& muestra, int holgura, QWidget* p) : QLabel(p), m_muestra(muestra), m_holgura(holgura) {}
    QSize minimumSizeHint() const override { return conPiso(QLabel::minimumSizeHint()); }
    QSize sizeHint() const override { return conPiso(QLabel::sizeHint()); }

private:
    QSize conPiso(QSize s) const {
        s.setWidth(qMax(s.width(), fontMetrics().horizontalAdvance(m_muestra) + 2 * frameWidth() + m_holgura));
        return s;
    }
    QString m_muestra;
    int m_holgura;
};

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

QTreeWidget* listView(const char* nombre, QWidget* p) {
    auto* l = new QTreeWidget(p);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setRootIsDecorated(false);
    setTipoControl(l, tipo::ListView);
    return l;
}

// The places of a grid of captions and boxes, two or three to a row. The places are given again
// whenever a box is shown or hidden (the mode hides some at load), so that the boxes shown close
// up in their order and a hidden one leaves no hole; the caption and the description of a hidden
// box are put away with it, and come back when it shows again.
class ReflujoRejilla : public QObject {
public:
    struct Entrada {
        QLabel* l;
        QWidget* caja;
        QWidget* detalle;
        QPointer<QHBoxLayout> fila;  // the box with what stands beside it, or none
        bool ancha;
    };
    ReflujoRejilla(QGridLayout* g, int porFila) : QObject(g), m_g(g), m_porFila(porFila) {}
    ~ReflujoRejilla() override {
        // The grid deletes the rows it holds; a row put away with its hidden box is ours.
        m_colocando = true;
        for (const Entrada& e : m_entradas)
            if (e.fila && !e.fila->parent()) delete e.fila.data();
    }
    void agregar(const Entrada& e) {
        m_entradas << e;
        for (QWidget* w : {static_cast<QWidget*>(e.l), e.caja, e.detalle})
            if (w) w->installEventFilter(this);
        colocar();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!m_colocando && (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)) colocar();
        return QObject::eventFilter(o, e);
    }

private:
    static constexpr const char* kGuardada = "tvGuardadaConSuCaja";
    static void guardar(QWidget* w, bool guardada) {
        if (!w) return;
        if (guardada && !w->isHidden()) {
            w->setProperty(kGuardada, true);
            w->hide();
        } else if (!guardada && w->property(kGuardada).toBool()) {
            w->setProperty(kGuardada, QVariant());
            w->show();
        }
    }
    void colocar() {
        m_colocando = true;
        for (const Entrada& e : m_entradas) {
            if (e.l) m_g->removeWidget(e.l);
            if (e.fila) m_g->removeItem(e.fila);
            else m_g->removeWidget(e.caja);
        }
        int pos = 0;
        for (const Entrada& e : m_entradas) {
            const bool oculta = e.caja->isHidden();
            guardar(e.l, oculta);
            guardar(e.detalle, oculta);
            if (oculta) continue;
            if (e.ancha && pos % m_porFila) pos += m_porFila - pos % m_porFila;
            const int fila = pos / m_porFila, col = (pos % m_porFila) * 3;
            const int span = e.ancha ? m_porFila * 3 - 1 : 2;
            if (e.l) m_g->addWidget(e.l, fila, col);
            if (e.fila) m_g->addLayout(e.fila, fila, col + 1, 1, span);
            else m_g->addWidget(e.caja, fila, col + 1, 1, span);
            pos += e.ancha ? m_porFila : 1;
        }
        m_colocando = false;
    }

    QGridLayout* m_g;
    int m_porFila;
    QList<Entrada> m_entradas;
    bool m_colocando = false;
};

// A box and what stands beside it in a grid of places: caption, box and description.
struct Rejilla {
    QGridLayout* g;
    int porFila = 2;
    ReflujoRejilla* r = nullptr;
    void poner(QLabel* l, QWidget* caja, QWidget* detalle = nullptr, bool ancha = false) {
        if (!r) r = new ReflujoRejilla(g, porFila);
        QHBoxLayout* h = nullptr;
        if (detalle) {
            h = new QHBoxLayout;
            h->setSpacing(4);
            h->addWidget(caja, 1);
            h->addWidget(detalle, 2);
        }
        r->agregar({l, caja, detalle, h, ancha});
    }
};

} // namespace

QWidget* PiezasFicha::detalleDe(int caja) const {
    for (int i = 0; i < int(std::size(kDetalles)); ++i)
        if (QString::fromLatin1(kDetalles[i].campo).compare(dataField(cajas[caja]), Qt::CaseInsensitive) == 0)
            return detalles[i];
    return nullptr;
}

void FrmMaClientes::construir() {
    setObjectName(QStringLiteral("FrmMaClientes"));
    setWindowTitle(QStringLiteral("Archivo Maestro de Clientes"));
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
    desplazable->setWidgetResizable(true);
    auto* cuerpo = new QWidget;
    cuerpo->setObjectName(QStringLiteral("CuerpoFicha"));
    auto* medio = new FilaCuerpo(cuerpo);
    medio->setContentsMargins(0, 0, 0, 0);
    desplazable->setWidget(cuerpo);
    raiz->addWidget(desplazable, 1);
    SSTab1 = new QTabWidget(central);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    setTipoControl(SSTab1, tipo::SSTab);
    medio->addWidget(SSTab1, 1);

    // The boxes, built first so that every place can take its own.
    QWidget* t0 = new QWidget;
    t0->setObjectName(QStringLiteral("SSTab1_0"));
    PiezasFicha piezas;
    construirCajas(central, piezas);
    construirPestanaDatos(t0, piezas);
    SSTab1->addTab(t0, QStringLiteral("&Carga de Datos"));
    construirPestanaDescuentos();
    construirPestanaSaldos();
    construirPestanaNotas(piezas);
    construirPestanaAlertas();
    construirPestanaCptesAuto();

    // Tab 6: contracts.
    auto* t6 = new QWidget;
    construirContratos(t6);
    SSTab1->addTab(t6, QStringLiteral("Contratos"));

    medio->addWidget(construirPanelImagen(central, piezas.cajas[74]));

    sbStatusBar = new BarraEstado(this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    setStatusBar(sbStatusBar);

    connect(SSTab1, &QTabWidget::currentChanged, this, [this] { SSTab1_Click(); });
    connect(UtilLum1, &UtilLum::click, this, [this](const QString& t) { UtilLum1_click(t); });
    connect(UtilLum2, &UtilLum::click, this, [this](const QString& t) { UtilLum2_click(t); });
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
    UtilLum1->setFixedWidth(390);   // its seven items (the band's two bars share one line down to 1024 pixels)
    UtilLum1->setMinimumHeight(57);
    UtilLum2->setMinimumHeight(33);
    for (UtilLum* b : {UtilLum1, UtilLum2}) b->setMaximumHeight(64);
    UtilLum2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    banda->addWidget(UtilLum1);
    banda->addWidget(UtilLum2);
    Label26 = etiqueta(QStringLiteral("Unid. Negocio"), Frame14, "Label26");
    cboUnegocio = new QComboBox(Frame14);
    cboUnegocio->setObjectName(QStringLiteral("cboUnegocio"));
    cboUnegocio->setMinimumContentsLength(18);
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
    Frame14->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    Frame14->setMinimumHeight(64);
    return Frame14;
}

// The boxes of the account record, their captions, descriptions and check boxes, built first so
// that every place can take its own.
void FrmMaClientes::construirCajas(QWidget* central, PiezasFicha& p) {
    auto& cajas = p.cajas;
    auto& titulos = p.titulos;
    auto& detalles = p.detalles;
    auto& chks = p.chks;
    auto& rets = p.rets;
    for (const DefCaja& d : kCajas) {
        QWidget* w;
        if (d.indice == 17 || d.indice == 44) {
            auto* e = new QPlainTextEdit(central);
            e->setTabChangesFocus(true);
            e->setMaximumHeight(d.indice == 17 ? 48 : QWIDGETSIZE_MAX);
            w = e;
        } else {
            auto* e = new QLineEdit(central);
            if (d.largo > 0) e->setMaxLength(d.largo);
            w = e;
        }
        registrarElemento(w, QStringLiteral("txtFields"), qint16(d.indice));
        setDataField(w, QString::fromLatin1(d.campo));
        setTagControl(w, QString::fromLatin1(d.tag));
        setMaxLength(w, d.largo);
        if (d.oculta) w->setVisible(false);
        w->installEventFilter(this);
        cajas.insert(d.indice, w);
        if (*d.titulo) {
            QLabel* l = etiqueta(QString::fromUtf8(d.titulo), central);
            l->setBuddy(w);
            w->setProperty("tvEtiqueta", QVariant::fromValue<QObject*>(l));
            if (d.oculta) l->setVisible(false);
            titulos.insert(d.indice, l);
        }
    }
    cajas[1]->setToolTip(QStringLiteral("Razon Social"));
    for (int i = 0; i < int(std::size(kDetalles)); ++i) {
        auto* l = new QLabel(central);
        registrarElemento(l, QStringLiteral("lblDetalle"), qint16(i));
        setTagControl(l, QString::fromLatin1(kDetalles[i].tag));
        setDataField(l, QString::fromLatin1(kDetalles[i].campo));
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(60);
        detalles.insert(i, l);
    }
    for (int i = 0; i < int(std::size(kChks)); ++i) {
        auto* c = new QCheckBox(QString::fromUtf8(kChks[i].titulo), central);
        registrarElemento(c, QStringLiteral("ChkFields"), qint16(i));
        setDataField(c, QString::fromLatin1(kChks[i].campo));
        connect(c, &QCheckBox::stateChanged, this, [this, i] { ChkFields_Click(i); });
        chks << c;
    }
    chks[7]->setVisible(false);
    chks[8]->setVisible(false);
    for (int i = 0; i < 8; ++i) {
        QLabel* l;
        if (kRetCaja[i] >= 0) {
            l = titulos.take(kRetCaja[i]);
            l->setText(QString::fromUtf8(kRet[i]));
        } else {
            l = etiqueta(QString::fromUtf8(kRet[i]), central);
        }
        registrarElemento(l, QStringLiteral("LblRet"), qint16(i));
        rets << l;
    }
    LblCodigo = titulos.take(0);
    LblCodigo->setObjectName(QStringLiteral("LblCodigo"));
    auto nombrar = [&](int caja, const char* nombre) {
        QLabel* l = titulos.value(caja);
        if (l) l->setObjectName(QString::fromLatin1(nombre));
        return l;
    };
    Label1_3 = nombrar(20, "Label1");
    if (Label1_3) registrarElemento(Label1_3, QStringLiteral("Label1"), 3);
    lblVendedor0 = nombrar(21, "lblVendedor");
    if (lblVendedor0) registrarElemento(lblVendedor0, QStringLiteral("lblVendedor"), 0);
    LblPago = nombrar(55, "LblPago");
    LblLista = nombrar(24, "LblLista");
    lblClase = nombrar(23, "lblClase");
    lblMotivo = nombrar(22, "lblMotivo");
    lblCondCpraVta = nombrar(18, "lblCondCpraVta");
    LblLiquidacion = nombrar(40, "LblLiquidacion");
    lblDepositoEntrega = nombrar(66, "lblDepositoEntrega");
    lblCodOpt = nombrar(57, "lblCodOpt");
}

// Tab 0: the account's head and the inner tabs.
void FrmMaClientes::construirPestanaDatos(QWidget* t0, PiezasFicha& p) {
    auto& cajas = p.cajas;
    auto& titulos = p.titulos;
    auto& chks = p.chks;
    auto* v0 = new QVBoxLayout(t0);
    v0->setContentsMargins(4, 4, 4, 4);
    v0->addWidget(chks[7]);
    auto* cabeza = new QFrame(t0);
    cabeza->setObjectName(QStringLiteral("FrameCabeza"));
    setTipoControl(cabeza, tipo::Frame);
    auto* gc = new QGridLayout(cabeza);
    gc->setContentsMargins(2, 2, 2, 2);
    TxtSucursal = new QLineEdit(cabeza);
    TxtSucursal->setObjectName(QStringLiteral("TxtSucursal"));
    setDataField(TxtSucursal, QStringLiteral("SUCURSAL"));
    setTagControl(TxtSucursal, QStringLiteral("MA_CUENTASSUC"));
    TxtSucursal->setMaxLength(30);
    setMaxLength(TxtSucursal, 30);
    TxtSucursal->setFixedWidth(50);
    TxtSucursal->installEventFilter(this);
    auto* barra = etiqueta(QStringLiteral("/"), cabeza, "LblBarraSucursal");
    gc->addWidget(LblCodigo, 0, 0);
    cajas[0]->setMinimumWidth(120);
    gc->addWidget(cajas[0], 0, 1);
    gc->addWidget(TxtSucursal, 0, 2);
    gc->addWidget(barra, 0, 3);
    gc->addWidget(cajas[1], 0, 4, 1, 3);
    gc->addWidget(chks[4], 0, 7);
    gc->addWidget(titulos.take(2), 1, 0);
    gc->addWidget(cajas[2], 1, 1, 1, 4);
    gc->addWidget(chks[10], 1, 7);
    gc->addWidget(lblCodOpt, 1, 5);
    titulos.remove(57);
    gc->addWidget(cajas[57], 1, 6);
    LblClasificacion = etiqueta(QString(), cabeza, "LblClasificacion");
    LblClasificacion->setAutoFillBackground(true);
    gc->addWidget(LblClasificacion, 0, 8, 2, 1);
    gc->setColumnStretch(4, 1);
    v0->addWidget(cabeza);

    SSTab3 = new QTabWidget(t0);
    SSTab3->setObjectName(QStringLiteral("SSTab3"));
    setTipoControl(SSTab3, tipo::SSTab);
    v0->addWidget(SSTab3, 1);
    construirDatosGenerales(p);
    construirMasDatos(p);
    construirCondicionesVenta(p);
    construirDatosContactos();
    construirDocumentosRelacionados();
}

// Inner tab 0: general data.
void FrmMaClientes::construirDatosGenerales(PiezasFicha& p) {
    auto& cajas = p.cajas;
    auto& titulos = p.titulos;
    auto* p0 = new QWidget;
    auto* v30 = new QVBoxLayout(p0);
    auto* dom = new QGroupBox(QStringLiteral("Domicilio "), p0);
    dom->setObjectName(QStringLiteral("FrmDomicilio"));
    Rejilla rdom{new QGridLayout(dom)};
    rdom.porFila = 3;
    auto* CmdAbrirURL = new QPushButton(QStringLiteral(">>"), dom);
    CmdAbrirURL->setObjectName(QStringLiteral("CmdAbrirURL"));
    auto* CmdEnviarMail = new QPushButton(QStringLiteral(">>"), dom);
    CmdEnviarMail->setObjectName(QStringLiteral("CmdEnviarMail"));
    for (QPushButton* b : {CmdAbrirURL, CmdEnviarMail}) b->setFixedWidth(30);
    for (int i : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) rdom.poner(titulos.take(i), cajas[i], p.detalleDe(i), i == 3);
    rdom.poner(titulos.take(13), cajas[13], CmdEnviarMail);
    rdom.poner(titulos.take(56), cajas[56], CmdAbrirURL);
    v30->addWidget(dom);
    auto* gen = new QWidget(p0);
    Rejilla rgen{new QGridLayout(gen)};
    rgen.g->setContentsMargins(0, 0, 0, 0);
    for (int i : {14, 15, 16, 19, 21, 22}) rgen.poner(titulos.take(i), cajas[i], p.detalleDe(i));
    txtImputacion = new QLineEdit(gen);
    txtImputacion->setObjectName(QStringLiteral("txtImputacion"));
    setDataField(txtImputacion, QStringLiteral("CodigoImputacion"));
    txtImputacion->setMaxLength(15);
    setMaxLength(txtImputacion, 15);
    txtImputacion->installEventFilter(this);
    DescImputacion = etiqueta(QStringLiteral("..."), gen, "DescImputacion");
    DescImputacion->setFrameShape(QFrame::StyledPanel);
    rgen.poner(etiqueta(QStringLiteral("Imputación"), gen), txtImputacion, DescImputacion);
    rgen.poner(titulos.take(69), cajas[69], p.detalleDe(69));
    rgen.poner(titulos.take(17), cajas[17], nullptr, true);
    ChkVerEnCpte = new QCheckBox(QStringLiteral("Mostrar las observaciones en la carga de comprobantes"), gen);
    ChkVerEnCpte->setObjectName(QStringLiteral("ChkVerEnCpte"));
    rgen.poner(nullptr, ChkVerEnCpte, nullptr, true);
    v30->addWidget(gen);
    v30->addStretch(1);
    SSTab3->addTab(p0, QStringLiteral("&Datos Generales"));
}

// Inner tab 1: more data.
void FrmMaClientes::construirMasDatos(PiezasFicha& p) {
    auto& cajas = p.cajas;
    auto& titulos = p.titulos;
    auto& chks = p.chks;
    auto& rets = p.rets;
    auto* p1 = new QWidget;
    auto* v31 = new QVBoxLayout(p1);
    FrmDomicilioFiscal = new QGroupBox(QStringLiteral(" Datos de Correspondencia "), p1);
    FrmDomicilioFiscal->setObjectName(QStringLiteral("FrmDomicilioFiscal"));
    Rejilla rfis{new QGridLayout(FrmDomicilioFiscal)};
    rfis.porFila = 3;
    for (int i = 30; i <= 39; ++i) rfis.poner(titulos.take(i), cajas[i], p.detalleDe(i), i == 30);
    v31->addWidget(FrmDomicilioFiscal);
    auto* mas = new QWidget(p1);
    Rejilla rmas{new QGridLayout(mas)};
    rmas.g->setContentsMargins(0, 0, 0, 0);
    for (int i : {29, 41}) rmas.poner(titulos.take(i), cajas[i]);
    rmas.poner(titulos.take(43), cajas[43], p.detalleDe(43));
    for (int k : {0, 1, 2, 5, 3, 4, 6}) rmas.poner(rets[k], cajas[kRetCaja[k]]);
    rmas.poner(LblLiquidacion, cajas[40]);
    titulos.remove(40);
    rmas.poner(lblDepositoEntrega, cajas[66], nullptr, true);
    titulos.remove(66);
    rmas.poner(nullptr, chks[3], nullptr, true);
    v31->addWidget(mas);
    auto* iibb = new QGroupBox(QStringLiteral("Situacion IIBB"), p1);
    iibb->setObjectName(QStringLiteral("FrameIIBB"));
    auto* gi = new QGridLayout(iibb);
    Opt00 = new QRadioButton(QStringLiteral("Inscripto"), iibb);
    Opt01 = new QRadioButton(QStringLiteral("No inscripto con obligación de inscripción"), iibb);
    Opt02 = new QRadioButton(QStringLiteral(" No inscripto sin obligación de inscripción"), iibb);
    Opt00->setObjectName(QStringLiteral("Opt00"));
    Opt01->setObjectName(QStringLiteral("Opt01"));
    Opt02->setObjectName(QStringLiteral("Opt02"));
    auto* grupoSit = new QButtonGroup(iibb);
    for (QRadioButton* o : {Opt00, Opt01, Opt02}) grupoSit->addButton(o);
    gi->addWidget(Opt00, 0, 0);
    gi->addWidget(Opt01, 0, 1);
    gi->addWidget(Opt02, 0, 2);
    auto* conv = new QFrame(iibb);
    conv->setObjectName(QStringLiteral("FrameConvenio"));
    auto* hc = new QHBoxLayout(conv);
    hc->setContentsMargins(0, 0, 0, 0);
    OptSi = new QRadioButton(QStringLiteral("Si"), conv);
    OptNo = new QRadioButton(QStringLiteral("No"), conv);
    OptSi->setObjectName(QStringLiteral("OptSi"));
    OptNo->setObjectName(QStringLiteral("OptNo"));
    hc->addWidget(rets[7]);
    hc->addWidget(OptSi);
    hc->addWidget(OptNo);
    hc->addStretch(1);
    gi->addWidget(conv, 1, 0);
    CmbConcepto = new QComboBox(iibb);
    CmbConcepto->setObjectName(QStringLiteral("CmbConcepto"));
    CmbConcepto->setMinimumContentsLength(30);
    CmbConcepto->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    gi->addWidget(CmbConcepto, 1, 1, 1, 2);
    v31->addWidget(iibb);
    v31->addStretch(1);
    SSTab3->addTab(p1, QStringLiteral("&Más Datos"));
}

// Inner tab 2: sale conditions.
void FrmMaClientes::construirCondicionesVenta(PiezasFicha& p) {
    auto& cajas = p.cajas;
    auto& titulos = p.titulos;
    auto& chks = p.chks;
    auto& detalles = p.detalles;
    auto* p2 = new QWidget;
    auto* v32 = new QVBoxLayout(p2);
    auto* cond = new QWidget(p2);
    Rejilla rcon{new QGridLayout(cond)};
    rcon.porFila = 3;
    rcon.g->setContentsMargins(0, 0, 0, 0);
    rcon.poner(lblCondCpraVta, cajas[18], p.detalleDe(18));
    titulos.remove(18);
    rcon.poner(Label1_3, cajas[20]);
    titulos.remove(20);
    rcon.poner(titulos.take(25), cajas[25]);
    LblDesClase = etiqueta(QString(), cond, "LblDesClase");
    LblDesClase->setFrameShape(QFrame::StyledPanel);
    rcon.poner(lblClase, cajas[23], LblDesClase);
    titulos.remove(23);
    rcon.poner(LblLista, cajas[24], p.detalleDe(24));
    titulos.remove(24);
    {
        auto* dtos = new QHBoxLayout;
        for (int i : {58, 59, 60}) dtos->addWidget(cajas[i]);
        auto* holder = new QWidget(cond);
        holder->setLayout(dtos);
        dtos->setContentsMargins(0, 0, 0, 0);
        cajas[58]->setProperty("tvFila", QVariant::fromValue<QObject*>(holder));
        rcon.poner(titulos.take(58), holder);
    }
    rcon.poner(LblPago, cajas[55]);
    titulos.remove(55);
    rcon.poner(titulos.take(72), cajas[72]);
    rcon.poner(titulos.take(73), cajas[73]);
    LblMoneda = etiqueta(QStringLiteral("Moneda predeterminada:"), cond, "LblMoneda");
    CmbMoneda = new QComboBox(cond);
    CmbMoneda->setObjectName(QStringLiteral("CmbMoneda"));
    rcon.poner(LblMoneda, CmbMoneda);
    rcon.poner(titulos.take(68), cajas[68]);
    v32->addWidget(cond);
    FrmVendedores = new QGroupBox(QStringLiteral("Limite de Crédito y Condición de Venta por Vendedor"), p2);
    FrmVendedores->setObjectName(QStringLiteral("FrmVendedores"));
    auto* gv = new QGridLayout(FrmVendedores);
    gv->setVerticalSpacing(2);
    for (int r = 0; r < 5; ++r) {
        gv->addWidget(cajas[45 + r], r, 0);
        gv->addWidget(detalles[12 + r], r, 1);
        gv->addWidget(cajas[50 + r], r, 2);
        gv->addWidget(cajas[61 + r], r, 3);
        gv->addWidget(detalles[21 - r], r, 4);
    }
    gv->setColumnStretch(1, 2);
    gv->setColumnStretch(4, 2);
    v32->addWidget(FrmVendedores);
    auto* checks = new QGridLayout;
    checks->addWidget(chks[5], 0, 0);
    checks->addWidget(chks[6], 0, 1);
    checks->addWidget(chks[9], 1, 0);
    ChkLiberar = new QCheckBox(QStringLiteral("Permitir Facturar con deuda Vencida"), p2);
    ChkLiberar->setObjectName(QStringLiteral("ChkLiberar"));
    ChkEfc = new QCheckBox(QStringLiteral("Comprobante para facturación automática: EFC"), p2);
    ChkEfc->setObjectName(QStringLiteral("ChkEfc"));
    checks->addWidget(ChkLiberar, 2, 0);
    checks->addWidget(ChkEfc, 2, 1);
    v32->addLayout(checks);
    frmObs = new QGroupBox(QStringLiteral(" Observaciones "), p2);
    frmObs->setObjectName(QStringLiteral("frmObs"));
    auto* vo = new QVBoxLayout(frmObs);
    RtxtObsNota = new QTextEdit(frmObs);
    RtxtObsNota->setObjectName(QStringLiteral("RtxtObsNota"));
    RtxtObsNota->setMinimumHeight(60);
    vo->addWidget(RtxtObsNota);
    v32->addWidget(frmObs, 1);
    v32->addStretch(0);
    SSTab3->addTab(p2, QStringLiteral("Condiciones de Venta"));
}

// Inner tab 3: contacts and custom fields.
void FrmMaClientes::construirDatosContactos() {
    auto* p3 = new QWidget;
    auto* v33 = new QVBoxLayout(p3);
    v33->addWidget(etiqueta(QStringLiteral("Contactos relacionados a la cuenta"), p3, "Label3"));
    LstContactos = listView("LstContactos", p3);
    // The columns the list is filled with, shown before its first filling too.
    LstContactos->setHeaderLabels({QStringLiteral("Contacto"), QStringLiteral("Cargo")});
    LstContactos->setColumnWidth(0, 4900 / 15);
    v33->addWidget(LstContactos, 1);
    v33->addWidget(etiqueta(QStringLiteral("Campos  Personalizados"), p3));
    MSFlexGrid5 = flexGrid("MSFlexGrid5", p3);
    v33->addWidget(MSFlexGrid5, 1);
    txtEdit2 = new QLineEdit(p3);
    txtEdit2->setObjectName(QStringLiteral("txtEdit2"));
    txtEdit2->setFrame(false);
    txtEdit2->hide();
    SSTab3->addTab(p3, QStringLiteral("Datos de Contactos"));
}

// Inner tab 4: related documents.
void FrmMaClientes::construirDocumentosRelacionados() {
    auto* p4 = new QWidget;
    auto* v34 = new QVBoxLayout(p4);
    ListView1 = listView("ListView1", p4);
    ListView1->setHeaderLabels({QStringLiteral("Ruta"), QStringLiteral("Observaciones")});
    v34->addWidget(ListView1);
    SSTab3->addTab(p4, QStringLiteral("Documentos Relacionados"));
}

// Tab 1: discounts per purchase condition.
void FrmMaClientes::construirPestanaDescuentos() {
    auto* t1 = new QWidget;
    auto* v1 = new QVBoxLayout(t1);
    v1->addWidget(etiqueta(QStringLiteral("Establezca el porcentaje de descuento por cada condición de compra"), t1));
    MSFlexGrid1 = flexGrid("MSFlexGrid1", t1);
    v1->addWidget(MSFlexGrid1, 1);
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
    QFont negrita = CmdReimprimir->font();
    negrita.setBold(true);
    CmdReimprimir->setFont(negrita);
    CmdReimprimir->setEnabled(false);
    h2->addWidget(CmdReimprimir);
    v2->addLayout(h2);
    TvDbGrid3 = new grid::TvDbGrid(t2);
    TvDbGrid3->setObjectName(QStringLiteral("TvDbGrid3"));
    TvDbGrid3->engine().PrimaryKey = QStringLiteral("ID");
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
    for (QHBoxLayout* h : filas6) lineas6->addLayout(h);
    auto fig = [&](const char* nombre, const char* t, int f, int c, bool caja) {
        QLabel* l;
        if (caja) {
            // The balance's wording keeps room for amounts up to millions; the other boxes for a
            // plain amount.
            const bool saldo = qstrcmp(nombre, "LblSaldoActual") == 0;
            l = new CajaCifra(saldo ? QStringLiteral("Saldo  Acreedor : 9,999,999.99") : QStringLiteral("$ 000000.00"),
                              saldo ? 12 : 6, Frame6);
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
    completarSaldos(filas6[0]);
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
        registrarElemento(c, QStringLiteral("chkDia"), qint16(i));
        chkDia << c;
        gvis->addWidget(c, 0, i + 1);
    }
    gvis->addWidget(etiqueta(QStringLiteral("Obs"), visitas, "Label28"), 1, 0, Qt::AlignTop);
    txtObservaciones = new QPlainTextEdit(visitas);
    txtObservaciones->setObjectName(QStringLiteral("txtObservaciones"));
    txtObservaciones->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtObservaciones->setMaximumHeight(80);
    setMaxLength(txtObservaciones, 255);
    gvis->addWidget(txtObservaciones, 1, 1, 1, 7);
    cmdAsiganarOrden = new QPushButton(QStringLiteral("Asiganar Orden"), visitas);
    cmdAsiganarOrden->setObjectName(QStringLiteral("cmdAsiganarOrden"));
    gvis->addWidget(cmdAsiganarOrden, 2, 5, 1, 3);
    g3->addWidget(visitas, 1, 1);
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
                                            "realizando las siguiente configuraciones:"), Frame3, "Label14");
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
    g5->setColumnStretch(2, 1);
    v5->addWidget(Frame3);
    MSFlexGrid3 = flexGrid("MSFlexGrid3", t5);
    v5->addWidget(MSFlexGrid3, 1);
    SSTab1->addTab(t5, QStringLiteral("Cptes-Automaticos"));
    SSTab1->setTabIcon(5, style()->standardIcon(QStyle::SP_FileDialogDetailedView));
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
    PicLogo->setFixedSize(177, 169);   // 2655 x 2535 twips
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
    vi->addWidget(rutaImagen);
    vi->addStretch(1);
    return panelImagen;
}

} // namespace tv
