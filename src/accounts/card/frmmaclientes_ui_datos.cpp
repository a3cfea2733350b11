// The card's data tab: the 75 boxes of the account record with their captions, descriptions and
// check boxes, the account's head, and the five inner tabs that place them.
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/frmmaclientes_ui_p.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tv {

using fichaui::etiqueta;
using fichaui::flexGrid;
using fichaui::listView;

namespace {

// Where a box sits.
enum Lugar { H, G, GDom, M, MCorr, C, CVend, N, F };

// One row describes one box; construirCajas turns each row into a widget and keys it by indice, so
// the indices must stay unique. The placing methods ask for boxes by these same numbers.
struct DefCaja {
    int indice;
    const char* campo;
    // Passed on to the widget with setTagControl. Several boxes can carry the same tag, so a box
    // is told apart by its index or field, not by this.
    const char* tag;
    // 0 means that no limit is set on the line edit, which then keeps Qt's own default.
    int largo;
    Lugar lugar;
    // An empty string means the box gets no label at all, and titulos then has no entry for its
    // index.
    const char* titulo;
    // True starts the box hidden together with its caption; the grid then gives it no place until
    // other code shows it.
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
// The position in this table is the check box's index everywhere: in chks, in its registration as
// ChkFields and in the number handed to ChkFields_Click. A new row belongs at the end, or the
// fixed indices used by the placing methods shift.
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
    // The key by which detalleDe pairs a description with its box. The tag would not do, since
    // V_TA_Vendedores alone stands in six rows.
    const char* campo;
};
// The position is the lblDetalle index, and the sellers' grid counts on it: rows 12 to 16 are
// IDVendedor1 to 5 going up, while rows 17 to 21 are the conditions of sale of sellers 5 to 1
// going down.
const DefDetalle kDetalles[] = {
    {"TA_ESTADOS", "PROVINCIA"},
    {"TA_PAISES", "PAIS"},
    {"TA_TIPODOCUMENTO", "DOCUMENTO_TIPO"},
    {"TA_CONDIVA", "IVA"},
    {"V_TA_CPRA_VTA", "IDCOND_Cpra_Vta"},
    {"V_TA_CATEGORIA", "idcategoria"},
    {"V_TA_Vendedores", "IDVendedor"},
    {"V_MA_PRECIOS", "IdLista"},
    {"V_TA_MotivoVta", "IdMotivoVta"},
    {"FIS_TA_ESTADOS", "PROVINCIA_FIS"},
    {"FIS_TA_PAISES", "PAIS_FIS"},
    {"VT_PROVEEDORES", "CuentaPrincipal"},
    {"V_TA_Vendedores", "IDVendedor1"},
    {"V_TA_Vendedores", "IDVendedor2"},
    {"V_TA_Vendedores", "IDVendedor3"},
    {"V_TA_Vendedores", "IDVendedor4"},
    {"V_TA_Vendedores", "IDVendedor5"},
    {"V_TA_CPRA_VTA", "IDCOND_Cpra_Vta_Vdor5"},
    {"V_TA_CPRA_VTA", "IDCOND_Cpra_Vta_Vdor4"},
    {"V_TA_CPRA_VTA", "IDCOND_Cpra_Vta_Vdor3"},
    {"V_TA_CPRA_VTA", "IDCOND_Cpra_Vta_Vdor2"},
    {"V_TA_CPRA_VTA", "IDCOND_Cpra_Vta_Vdor1"},
    {"", "Clasificacion"},
};

// Runs in step with kRetCaja: entry k here is the text of the label for box kRetCaja[k], for
// example 3 goes with box 42. The last entry has -1, as it captions a pair of radio buttons and
// not a box.
const char* const kRet[] = {"Otras Retenciones", "Retención Ganancias",      "Retención Ing.Brutos",
                            "Nro. Ing. Brutos",  "Exento Retención fecha :", "Retención SUSS",
                            "Clave Web",         "Insc. en Convenio"};
// The box each retention label stands beside.
const int kRetCaja[] = {26, 27, 28, 42, 67, 70, 71, -1};

// The places of a grid of captions and boxes, two or three to a row. The places are given again
// whenever a box is shown or hidden (the mode hides some at load), so that the boxes shown close
// up in their order and a hidden one leaves no hole; the caption and the description of a hidden
// box are put away with it, and come back when it shows again.
class ReflujoRejilla : public QObject {
public:
    // Plain pointers that colocar uses on every pass, so the box, and the caption and description
    // if given, must live as long as the grid. Caption and description may be null; the box may
    // not.
    struct Entrada {
        QLabel* l;
        QWidget* caja;
        QWidget* detalle;
        // Guarded because the grid deletes the rows it still holds when it dies; the pointer then
        // reads as null and the destructor does not delete the row a second time.
        QPointer<QHBoxLayout> fila; // the box with what stands beside it, or none
        // A wide entry starts on a new row and takes the whole of it.
        bool ancha;
    };
    // Being a child of the grid, the object dies with it, so nobody else needs to keep or delete
    // it.
    ReflujoRejilla(QGridLayout* g, int porFila) : QObject(g), m_g(g), m_porFila(porFila) {}
    ~ReflujoRejilla() override {
        // The grid deletes the rows it holds; a row put away with its hidden box is ours.
        m_colocando = true;
        for (const Entrada& e : m_entradas)
            if (e.fila && !e.fila->parent()) delete e.fila.data();
    }
    void agregar(const Entrada& e) {
        m_entradas << e;
        // The caption and description are watched too, not just the box. If other code shows the
        // caption of a box that is still hidden, colocar puts it away again and marks it, so it
        // appears once the box does, whichever of the two is shown first.
        for (QWidget* w : {static_cast<QWidget*>(e.l), e.caja, e.detalle})
            if (w) w->installEventFilter(this);
        // Places everything again at each addition, so the grid is right after every call and no
        // closing step is needed.
        colocar();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // ShowToParent and HideToParent arrive on an explicit show or hide even while the tab
        // itself is not on screen, so changes made before the card appears are caught as well. The
        // flag stops the shows and hides made inside colocar from starting it again.
        if (!m_colocando && (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)) colocar();
        // The base version returns false, so the event goes on to the widget and to its other
        // filters.
        return QObject::eventFilter(o, e);
    }

private:
    static constexpr const char* kGuardada = "tvGuardadaConSuCaja";
    // Hides a companion of a hidden box, or brings it back. The mark is set just when this method
    // did the hiding, so a caption or description that other code hid stays hidden when its box
    // returns.
    static void guardar(QWidget* w, bool guardada) {
        if (!w) return;
        if (guardada && !w->isHidden()) {
            w->setProperty(kGuardada, true);
            w->hide();
        } else if (!guardada && w->property(kGuardada).toBool()) {
            // An invalid QVariant removes the dynamic property, so the widget is no longer counted
            // as put away.
            w->setProperty(kGuardada, QVariant());
            w->show();
        }
    }
    // Empties the grid of its entries and fills it again from the start in the order they were
    // added. With three to a row, if boxes stand at places 3, 4 and 5 and the one at 4 is hidden,
    // the next moves from place 5 to 4, that is from column 6 to column 3 of row 1.
    void colocar() {
        m_colocando = true;
        for (const Entrada& e : m_entradas) {
            if (e.l) m_g->removeWidget(e.l);
            // The row comes out as one item and keeps its box and description inside. Out of the
            // grid it has no parent, which is how the destructor knows the rows it must delete.
            if (e.fila) m_g->removeItem(e.fila);
            else m_g->removeWidget(e.caja);
        }
        int pos = 0;
        for (const Entrada& e : m_entradas) {
            // isHidden tells whether the box itself was hidden. isVisible would be false for every
            // box while its tab is not on screen, and the whole grid would be emptied.
            const bool oculta = e.caja->isHidden();
            guardar(e.l, oculta);
            guardar(e.detalle, oculta);
            if (oculta) continue;
            // Moves on to the start of the next row unless already at one. With three to a row,
            // place 4 gives 4 + 3 - 1 = 6, the first place of row 2.
            if (e.ancha && pos % m_porFila) pos += m_porFila - pos % m_porFila;
            // Each place is three grid columns wide, one for the caption and two for the box, so
            // place 4 of a grid of three falls in row 1, column 3.
            const int fila = pos / m_porFila, col = (pos % m_porFila) * 3;
            // A wide box spans all that is left after the caption's column: 3 * 3 - 1 = 8 columns
            // with three to a row, 5 with two.
            const int span = e.ancha ? m_porFila * 3 - 1 : 2;
            if (e.l) m_g->addWidget(e.l, fila, col);
            if (e.fila) m_g->addLayout(e.fila, fila, col + 1, 1, span);
            else m_g->addWidget(e.caja, fila, col + 1, 1, span);
            // A wide entry uses up a full row of places, so the next one begins a fresh row.
            pos += e.ancha ? m_porFila : 1;
        }
        m_colocando = false;
    }

    QGridLayout* m_g;
    int m_porFila;
    QList<Entrada> m_entradas;
    // True while colocar or the destructor is at work; eventFilter then leaves the places alone.
    bool m_colocando = false;
};

// A box and what stands beside it in a grid of places: caption, box and description.
struct Rejilla {
    QGridLayout* g;
    // Must be set before the first call to poner, which hands it to the ReflujoRejilla; a later
    // change has no effect.
    int porFila = 2;
    ReflujoRejilla* r = nullptr;
    // Adds one entry in reading order, so the order of the calls is the order on screen. A caption
    // may be null, which leaves its column empty. The Rejilla itself can go out of scope
    // afterwards, since the grid owns the object that keeps the places.
    void poner(QLabel* l, QWidget* caja, QWidget* detalle = nullptr, bool ancha = false) {
        if (!r) r = new ReflujoRejilla(g, porFila);
        QHBoxLayout* h = nullptr;
        if (detalle) {
            // Made without a parent; the grid takes it over when it places the row. Box and
            // description share the width one to two, unless one of them has a fixed width.
            h = new QHBoxLayout;
            h->setSpacing(4);
            h->addWidget(caja, 1);
            h->addWidget(detalle, 2);
        }
        r->agregar({l, caja, detalle, h, ancha});
    }
};

} // namespace

// Finds the description by comparing the box's field with the table, ignoring case, and takes the
// label at the same position: box 9, PROVINCIA, gives label 0. Returns null for a box such as
// CALLE that has no row there, and poner then places the box alone. Needs construirCajas to have
// run, as it reads the field from the widget.
QWidget* PiezasFicha::detalleDe(int caja) const {
    for (int i = 0; i < int(std::size(kDetalles)); ++i)
        if (QString::fromLatin1(kDetalles[i].campo).compare(dataField(cajas[caja]), Qt::CaseInsensitive) == 0) return detalles[i];
    return nullptr;
}

// The boxes of the account record, their captions, descriptions and check boxes, built first so
// that every place can take its own.
void FrmMaClientes::construirCajas(QWidget* central, PiezasFicha& p) {
    // References, so what is added or taken here is seen by the methods that place the boxes later
    // with the same PiezasFicha.
    auto& cajas = p.cajas;
    auto& titulos = p.titulos;
    auto& detalles = p.detalles;
    auto& chks = p.chks;
    auto& rets = p.rets;
    // Everything is created with central as parent; a layout moves each widget under its own page
    // or frame when it is placed there.
    for (const DefCaja& d : kCajas) {
        QWidget* w;
        if (d.indice == 17 || d.indice == 44) {
            auto* e = new QPlainTextEdit(central);
            // Tab moves to the next box instead of writing a tab character into the text.
            e->setTabChangesFocus(true);
            e->setMaximumHeight(d.indice == 17 ? 48 : QWIDGETSIZE_MAX);
            w = e;
        } else {
            auto* e = new QLineEdit(central);
            // A limit of 0 would make QLineEdit refuse all typing, so it is left out for the rows
            // that give no length.
            if (d.largo > 0) e->setMaxLength(d.largo);
            w = e;
        }
        registrarElemento(w, QStringLiteral("txtFields"), qint16(d.indice));
        setDataField(w, QString::fromLatin1(d.campo));
        setTagControl(w, QString::fromLatin1(d.tag));
        // QPlainTextEdit has no length limit of its own, so for boxes 17 and 44 the length is
        // handed over here alone.
        setMaxLength(w, d.largo);
        if (d.oculta) w->setVisible(false);
        w->installEventFilter(this);
        cajas.insert(d.indice, w);
        if (*d.titulo) {
            QLabel* l = etiqueta(QString::fromUtf8(d.titulo), central);
            l->setBuddy(w);
            // Lets code that holds just the box reach its caption, which matters because captions
            // leave titulos as they are placed.
            w->setProperty("tvEtiqueta", QVariant::fromValue<QObject*>(l));
            if (d.oculta) l->setVisible(false);
            titulos.insert(d.indice, l);
        }
    }
    // This box has no caption, so the tooltip is what names it.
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
        // stateChanged also fires when code alters the check, not just on a click, so
        // ChkFields_Click runs then too.
        connect(c, &QCheckBox::stateChanged, this, [this, i] { ChkFields_Click(i); });
        chks << c;
    }
    chks[7]->setVisible(false);
    chks[8]->setVisible(false);
    for (int i = 0; i < 8; ++i) {
        QLabel* l;
        if (kRetCaja[i] >= 0) {
            // Reuses the caption already made for the box, which keeps its buddy link and its
            // hidden state. It leaves titulos here, so from now on it is reached through rets.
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
    // Names a caption but leaves it in titulos, unlike LblCodigo above, so the method that places
    // it must also drop the entry. The value is null if the box has no caption, hence the checks
    // before registering.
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
    // construirCajas must have run before this method, which places LblCodigo, lblCodOpt and the
    // boxes made there.
    auto* v0 = new QVBoxLayout(t0);
    v0->setContentsMargins(4, 4, 4, 4);
    // Hidden since construirCajas, and a hidden widget takes no room in the layout; its place
    // above the head is ready for when it is shown.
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
    // The name spans columns 4 to 6, above the optional code in columns 5 and 6. When that code is
    // hidden, the head keeps its shape.
    gc->addWidget(cajas[1], 0, 4, 1, 3);
    gc->addWidget(chks[4], 0, 7);
    gc->addWidget(titulos.take(2), 1, 0);
    gc->addWidget(cajas[2], 1, 1, 1, 4);
    gc->addWidget(chks[10], 1, 7);
    gc->addWidget(lblCodOpt, 1, 5);
    // Drops the entry and not the label, which lblCodOpt still points to and the grid now holds.
    titulos.remove(57);
    gc->addWidget(cajas[57], 1, 6);
    LblClasificacion = etiqueta(QString(), cabeza, "LblClasificacion");
    LblClasificacion->setAutoFillBackground(true);
    gc->addWidget(LblClasificacion, 0, 8, 2, 1);
    // Column 4 is shared by the name and the contact, so both widen when the card does.
    gc->setColumnStretch(4, 1);
    v0->addWidget(cabeza);

    SSTab3 = new QTabWidget(t0);
    SSTab3->setObjectName(QStringLiteral("SSTab3"));
    setTipoControl(SSTab3, tipo::SSTab);
    v0->addWidget(SSTab3, 1);
    // SSTab3 must exist before these calls, since each adds its own page. Their order fixes the
    // inner tab numbers, 0 to 4.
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
    // The street is wide and fills row 0. Boxes 4 to 6 then take places 3 to 5 in row 1, 7 to 9
    // row 2 and 10 to 12 row 3, as long as none is hidden.
    for (int i : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) rdom.poner(titulos.take(i), cajas[i], p.detalleDe(i), i == 3);
    // The button goes in as the description, so it stands right beside the box and is put away
    // with it. Its fixed width of 30 leaves the rest of the place to the box.
    rdom.poner(titulos.take(13), cajas[13], CmdEnviarMail);
    rdom.poner(titulos.take(56), cajas[56], CmdAbrirURL);
    v30->addWidget(dom);
    auto* gen = new QWidget(p0);
    Rejilla rgen{new QGridLayout(gen)};
    rgen.g->setContentsMargins(0, 0, 0, 0);
    // No porFila is set here, so the default of two to a row holds.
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
    // Hidden at the start, so it takes no place. The wide remarks box that follows begins in row 4
    // either way: from place 7 it is moved on to 8, and with this box shown it is at 8 already.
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
    // The order on screen differs from the order of the labels: the SUSS box, label 5, comes right
    // after the other retentions. Label 7 is left out because it has no box, and kRetCaja gives -1
    // for it.
    for (int k : {0, 1, 2, 5, 3, 4, 6}) rmas.poner(rets[k], cajas[kRetCaja[k]]);
    rmas.poner(LblLiquidacion, cajas[40]);
    // LblLiquidacion is this same caption, so the entry goes once the label is placed.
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
    // A button group is exclusive by default, so just one of the three situations can be chosen.
    auto* grupoSit = new QButtonGroup(iibb);
    for (QRadioButton* o : {Opt00, Opt01, Opt02}) grupoSit->addButton(o);
    gi->addWidget(Opt00, 0, 0);
    gi->addWidget(Opt01, 0, 1);
    gi->addWidget(Opt02, 0, 2);
    // Gives Si and No a parent of their own. Radio buttons exclude each other among siblings, so
    // this pair works apart from the three options above.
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
    // The width follows the minimum of 30 characters and not the longest item, so long concepts do
    // not stretch the tab.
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
    // Clase has no row in kDetalles, so its description is a label made here and kept as a member.
    rcon.poner(lblClase, cajas[23], LblDesClase);
    titulos.remove(23);
    rcon.poner(LblLista, cajas[24], p.detalleDe(24));
    titulos.remove(24);
    {
        auto* dtos = new QHBoxLayout;
        for (int i : {58, 59, 60}) dtos->addWidget(cajas[i]);
        // The three discounts share one caption and one place, so a plain widget holds them and
        // acts as the box. The grid watches this holder; hiding a single discount does not free
        // the place.
        auto* holder = new QWidget(cond);
        holder->setLayout(dtos);
        dtos->setContentsMargins(0, 0, 0, 0);
        // Lets code that has box 58 find the holder, which is what must be hidden or shown to move
        // the whole row with its caption.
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
    // One row per seller: seller, description, credit limit, condition of sale and its
    // description. Row 0 takes boxes 45, 50 and 61 with labels 12 and 21; row 4 takes 49, 54 and
    // 65 with labels 16 and 17. The last label counts down because kDetalles lists those five in
    // reverse.
    for (int r = 0; r < 5; ++r) {
        gv->addWidget(cajas[45 + r], r, 0);
        gv->addWidget(detalles[12 + r], r, 1);
        gv->addWidget(cajas[50 + r], r, 2);
        gv->addWidget(cajas[61 + r], r, 3);
        gv->addWidget(detalles[21 - r], r, 4);
    }
    // The two description columns take the spare width, and the boxes keep close to their own
    // size.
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
    // With stretch 0 it gets no spare height while frmObs, with stretch 1, is shown; if frmObs is
    // hidden it fills the bottom and keeps the rest at the top.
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
    // Integer division gives a width of 326 pixels.
    LstContactos->setColumnWidth(0, 4900 / 15);
    v33->addWidget(LstContactos, 1);
    v33->addWidget(etiqueta(QStringLiteral("Campos  Personalizados"), p3));
    MSFlexGrid5 = flexGrid("MSFlexGrid5", p3);
    v33->addWidget(MSFlexGrid5, 1);
    // Belongs to the page but to no layout, so the code that uses it has to set its position and
    // show it. The explicit hide keeps it from appearing along with the tab.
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
    // Added last, which makes it inner tab 4.
    SSTab3->addTab(p4, QStringLiteral("Documentos Relacionados"));
}

} // namespace tv
