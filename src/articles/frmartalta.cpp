// The article window: its layout, load, activation and unloading, the option boxes and where they
// are kept, the keys, the toolbar and the commands. The boxes' validation and look-ups are in
// frmartalta_campos.cpp, the reset, loading and prices in frmartalta_carga.cpp.
#include "articles/frmartalta.h"
#include "articles/frmartalta_p.h"
#include "articles/servicios_articulo.h"
#include "common/store/config.h"
#include "controls/toolbar/utillum.h"
#include "data/programa.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/dialogoarchivos.h"
#include "platform/runtimeerror.h"
#include "ui/fields/dll_texto.h"
#include "ui/formstate/estadoform.h"
#include "ui/theme/aplicarestilo.h"
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tv {

// Builds the article window and drives it from creation to deferred deletion. frmArtAlta() makes
// the single instance and runs Form_Load, and the next call after an unload makes a fresh one.
// construir creates the widgets, registers the boxes in control arrays and indexes them by column
// name, which is how the other routines find them. Keys, toolbar and buttons end in the same
// handlers, which report through members such as pAceptar, HayError and CodArtNuevo. Closing and
// cancelling both pass through Form_Unload, which stores the options once and then blocks further
// writes through m_descargada.
const char* const kFiltroImagenes = "Archivos de Imagenes|*.Bmp;*.Wmf;*.Jpg;*.Gif;*.ico";

namespace {

const QString kIni = QStringLiteral("ZK412qm.INI");

// The section name starts with the session's gClavePuesto, so each value of it keeps its own
// ChkLimpiar setting. Form_Load reads and grabarLimpiar writes through this one function, which
// keeps both on the same section.
QString seccionLimpiar() { return session().gClavePuesto + QStringLiteral("LimpiarPantallaDeArticulos"); }

// A QPointer turns null by itself when the window is destroyed, so callers only need a null test.
// The closing paths also clear it before the deferred deletion runs, which lets a new window be
// created while the old one still waits to be deleted.
QPointer<FrmArtAlta>& instancia() {
    static QPointer<FrmArtAlta> p;
    return p;
}

// indice must stay within 0 to 13: crearCajasDatos uses it directly as the position in
// CajasArticulo::t. A further box needs a larger array there and wider bounds in the loops of
// construir that run over the fourteen boxes.
struct Caja {
    int indice;
    const char* campo;
    const char* tag;
    int largo;
};
// The data boxes by index: their column, look-up table and length (0: no limit).
const Caja kCajas[] = {
    {0, "IdArticulo", "v_ma_articulos", 25},
    {1, "Descripcion", "", 150},
    {2, "Precio", "", 0},
    {3, "IdUnidad", "V_ta_unidad", 4},
    {4, "IdRubro", "v_ta_rubros", 4},
    {5, "IdTipo", "v_ta_tipoArticulo", 4},
    {6, "IdFamilia", "v_ta_familias", 4},
    {7, "Costo", "", 0},
    {8, "Codigo", "V_MA_ARTICULOS", 25},
    {9, "TasaIVA", "", 0},
    {10, "Utl_P1", "", 0},
    {11, "CodigoArtProveedor", " ", 25},
    {12, "CuentaProveedor", "vt_proveedores", 15},
    {13, "RutaImagen", " ", 150},
};

QLabel* etiqueta(QWidget* padre, const QString& texto, const char* nombre = nullptr) {
    auto* l = new QLabel(texto, padre);
    if (nombre) l->setObjectName(QLatin1String(nombre));
    setTipoControl(l, tipo::Label);
    return l;
}

QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter in a box
    // would then press it. Enter has to stay with the boxes here.
    b->setAutoDefault(false);
    setTipoControl(b, tipo::CommandButton);
    return b;
}

QCheckBox* opcion(QWidget* padre, const char* nombre, const QString& texto) {
    auto* c = new QCheckBox(texto, padre);
    c->setObjectName(QLatin1String(nombre));
    return c;
}

QFont negrita(QFont f) {
    f.setBold(true);
    return f;
}

} // namespace

// The constructor only builds widgets. Settings, toolbar items and style wait for Form_Load, which
// frmArtAlta() calls once the instance pointer is set.
FrmArtAlta::FrmArtAlta(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmArtAlta"));
    setWindowTitle(QStringLiteral("Articulos"));
    construir();
}

FrmArtAlta::~FrmArtAlta() {
    // The focus connection must go first. The child widgets are destroyed after this body, and a
    // focus change at that moment would otherwise run the lambda on a window whose members are
    // already gone.
    disconnect(m_foco);
    // By the time a deferred deletion runs, the pointer may already hold a newer window, so it is
    // cleared only when it still points to this one.
    if (instancia() == this) instancia().clear();
}

// ---- layout -------------------------------------------------------------------------------------

namespace {

// The boxes the data frame's rows place, made before the rows: the data boxes by index, the
// description boxes of the codes and the labels the look-ups fill.
struct CajasArticulo {
    // Plain pointers without ownership: the widgets belong to their Qt parents, so this struct can
    // end with construir. Entries start null, and ordenarFilas relies on both creating functions
    // having filled them.
    QLineEdit* t[14] = {};
    QLineEdit* td[4] = {};
    QLabel* ld[5] = {};
};

// The toolbar, the message line to its right, and the two banner lines under them.
void construirCabecera(FrmArtAlta& f, QVBoxLayout* v) {
    auto* arriba = new QHBoxLayout;
    f.UtilLum1 = new UtilLum(&f);
    f.UtilLum1->setObjectName(QStringLiteral("UtilLum1"));
    f.UtilLum1->InitProperties();
    f.UtilLum1->setItemHeight(600);
    f.UtilLum1->setIconSize(630);
    f.UtilLum1->setIconPx(42);
    f.UtilLum1->setTamanoIcono(42);
    f.UtilLum1->setNormalBackColor(int(vbRGB(42, 42, 42)));
    f.UtilLum1->setActiveBackColor(int(vbRGB(59, 59, 59)));
    f.UtilLum1->setActiveBarColor(int(vbRGB(204, 204, 204)));
    f.UtilLum1->setFixedSize(300, 64);
    arriba->addWidget(f.UtilLum1);
    f.lblMensaje = etiqueta(&f, QStringLiteral("..."), "lblMensaje");
    f.lblMensaje->setWordWrap(true);
    arriba->addWidget(f.lblMensaje, 1);
    v->addLayout(arriba);

    f.Label1 = etiqueta(&f, QStringLiteral("Articulo inexistente...! - Opcion Alta Directa por Codigo de Barra"), "Label1");
    f.Label1->setAlignment(Qt::AlignCenter);
    fijarColor(f.Label1, "BackColor", 0x414141);
    fijarColor(f.Label1, "ForeColor", vbWhite);
    // A QLabel does not paint its own background by default; without this the BackColor set above
    // would not show.
    f.Label1->setAutoFillBackground(true);
    {
        QFont fuente(QStringLiteral("Calibri"), 12);
        fuente.setBold(true);
        f.Label1->setFont(fuente);
    }
    v->addWidget(f.Label1);
    f.Label3 = etiqueta(&f, QStringLiteral("Pulse ESC para cerrar esta pantalla. "), "Label3");
    f.Label3->setAlignment(Qt::AlignCenter);
    fijarColor(f.Label3, "BackColor", vbWhite);
    f.Label3->setAutoFillBackground(true);
    v->addWidget(f.Label3);
}

// The data boxes (the picture's path box outside the frame), their fonts and widths.
void crearCajasDatos(FrmArtAlta& f, CajasArticulo& c) {
    QLineEdit** t = c.t;
    for (const Caja& k : kCajas) {
        QWidget* padre = k.indice == 13 ? static_cast<QWidget*>(&f) : f.FramAlta;
        auto* e = new QLineEdit(padre);
        // Registration gives the box its array name and index. It has to happen before construir
        // collects the arrays, or the box would be missing from txtFields() and from the maps
        // built on it.
        registrarElemento(e, QStringLiteral("txtFields"), qint16(k.indice));
        setTipoControl(e, tipo::TextBox);
        setDataField(e, QLatin1String(k.campo));
        setTagControl(e, QLatin1String(k.tag));
        setMaxLength(e, k.largo);
        // The Qt limit is set only for a positive length, because a QLineEdit with a maximum of 0
        // accepts no text at all. Boxes such as the price (largo 0) keep Qt's default limit.
        if (k.largo > 0) e->setMaxLength(k.largo);
        e->setFrame(false);
        fijarColor(e, "BackColor", vbWhite);
        FrmArtAlta::setCausesValidation(e, true);
        t[k.indice] = e;
    }
    const QFontMetrics medidas = f.fontMetrics();
    // Widths are measured in zeros of the window's font plus 12 pixels for margins. The
    // four-character codes get room for five digits, so a full code is not cut at the edge.
    const int ancho4 = medidas.horizontalAdvance(QStringLiteral("00000")) + 12;
    const int anchoImporte = medidas.horizontalAdvance(QStringLiteral("000000000000")) + 12;
    const QString ayudaProveedor = QStringLiteral("Este es el codigo de articulo que utiliza el proveedor");
    t[1]->setFont(negrita(t[1]->font()));
    // The size hint is read after the bold font is set, so it already counts the larger letters. A
    // hint of 20 pixels gives a minimum height of 30.
    t[1]->setMinimumHeight(t[1]->sizeHint().height() * 3 / 2);
    t[2]->setFont(negrita(t[2]->font()));
    t[9]->setAlignment(Qt::AlignRight);
    t[11]->setToolTip(ayudaProveedor);
    t[13]->setToolTip(ayudaProveedor);
    // This box is placed in no layout. It stays hidden and only carries the RutaImagen value,
    // which CmdBuscar1_Click writes and the row binding in construir covers.
    t[13]->hide();
    t[6]->hide();
    // The family box is hidden and disabled but keeps its column and its place in the array, so
    // the row binding built in construir still includes it.
    t[6]->setEnabled(false);
    for (int i : {3, 4, 5, 6}) t[i]->setFixedWidth(ancho4);
    for (int i : {2, 7, 9, 10}) t[i]->setFixedWidth(anchoImporte);
    t[8]->setMinimumWidth(medidas.horizontalAdvance(QStringLiteral("0000000000000000000")) + 12);
    t[12]->setFixedWidth(medidas.horizontalAdvance(QStringLiteral("0000000000000000")) + 12);
}

// Descriptions beside the codes: the boxes one may type in and the labels the look-ups fill.
void crearDescripciones(FrmArtAlta& f, CajasArticulo& c) {
    struct Desc {
        int i;
        const char* campo;
        const char* tag;
        const char* ayuda;
    };
    // These indices are not those of the code boxes. Rubro is TxtDesc 0 but txtFields 4, brand is
    // 1 against 5, unit 2 against 3 and family 3 against 6. What links a description to its code
    // is the shared column name.
    const Desc descs[] = {{0, "IdRubro", "Descripcion", "Ingrese la descripcion del rubro"},
                          {1, "idTipo", "Descripcion", "Ingrese la descripcion de la Marca"},
                          {2, "IdUnidad", "Descripcion", "Ingrese la descripcion de la Unidad de Medida"},
                          {3, "idFamilia", "Descripcion", ""}};
    for (const Desc& d : descs) {
        auto* e = new QLineEdit(f.FramAlta);
        registrarElemento(e, QStringLiteral("TxtDesc"), qint16(d.i));
        setTipoControl(e, tipo::TextBox);
        setDataField(e, QLatin1String(d.campo));
        setTagControl(e, QLatin1String(d.tag));
        e->setFrame(false);
        fijarColor(e, "BackColor", vbWhite);
        if (*d.ayuda) e->setToolTip(QLatin1String(d.ayuda));
        e->setMinimumWidth(220);
        c.td[d.i] = e;
    }
    c.td[3]->hide();
    const Desc etiquetas[] = {{0, "IdRubro", "Descripcion", ""},
                              {1, "idTipo", "Descripcion", ""},
                              {2, "IdUnidad", "descripcion", ""},
                              {3, "idFamilia", "Descripcion", ""},
                              {4, "CuentaProveedor", "RazonSocial", ""}};
    for (const Desc& d : etiquetas) {
        auto* l = etiqueta(f.FramAlta, QStringLiteral("..."));
        registrarElemento(l, QStringLiteral("lblDesc"), qint16(d.i));
        setDataField(l, QLatin1String(d.campo));
        setTagControl(l, QLatin1String(d.tag));
        c.ld[d.i] = l;
        // Labels 0 to 3 share a row with a TxtDesc box of the same index and start hidden. The
        // supplier, index 4, has no such box, so its label is the one shown from the start.
        if (d.i < 4) l->hide();
    }
    c.ld[3]->setEnabled(false);
    c.ld[4]->setEnabled(false);
    c.ld[4]->setMinimumWidth(260);
}

// The data frame's rows, top to bottom: a caption left, the boxes and their labels right.
void ordenarFilas(FrmArtAlta& f, QGridLayout* g, const CajasArticulo& c) {
    QWidget* const marco = f.FramAlta;
    QLineEdit* const* t = c.t;
    QLineEdit* const* td = c.td;
    QLabel* const* ld = c.ld;
    int fila = 0;
    f.Label2 = etiqueta(marco,
                        QStringLiteral("Puede obtener los datos desde la base de codigos de barra (F7) o completar los datos y "
                                       "pulsar F2 para dar de alta el producto desde esta misma pantalla. El Rubro unidad y "
                                       "Marca pueden ser cambiados."),
                        "Label2");
    f.Label2->setAlignment(Qt::AlignCenter);
    f.Label2->setWordWrap(true);
    g->addWidget(f.Label2, fila++, 0, 1, 2);

    // Adds one grid row and moves fila on, so the order of the calls is the order on screen. The
    // trailing stretch keeps the boxes at their own width on the left. The description row passes
    // false and gives its box the stretch instead, so that it fills the line.
    auto fila2 = [&](QWidget* etiquetaFila, std::initializer_list<QWidget*> ws, bool estirar = true) {
        auto* h = new QHBoxLayout;
        h->setSpacing(6);
        for (QWidget* w : ws) h->addWidget(w);
        if (estirar) h->addStretch();
        if (etiquetaFila) g->addWidget(etiquetaFila, fila, 0);
        g->addLayout(h, fila, 1);
        ++fila;
        return h;
    };

    f.Label9 = etiqueta(marco, QStringLiteral("Codigo de Barras"), "Label9");
    f.Label9->setFont(negrita(f.Label9->font()));
    f.CmdMaestro = boton(marco, "CmdMaestro", QStringLiteral("[F7] Obtener de Base Maestra"));
    f.Image1 = etiqueta(marco, QString(), "Image1");
    f.Image1->setPixmap(f.style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(20, 20));
    fila2(f.Label9, {t[8], f.CmdMaestro, f.Image1});
    auto* hDesc = fila2(etiqueta(marco, QStringLiteral("Descripción")), {t[1]}, false);
    hDesc->setStretch(0, 1);

    QList<QCheckBox*> datos;
    // The position in datos follows the index, and the row below counts on it: datos[0] is Exento
    // and datos[1] is Pesable.
    for (auto [i, texto, campo] : {std::tuple{0, "Exento de IVA", "Exento"}, std::tuple{1, "Producto para Balanza", "Pesable"}}) {
        auto* chk = new QCheckBox(QLatin1String(texto), marco);
        registrarElemento(chk, QStringLiteral("ChkFields"), qint16(i));
        setDataField(chk, QLatin1String(campo));
        datos << chk;
    }
    fila2(etiqueta(marco, QStringLiteral("Alicuota de IVA......")),
          {t[9], etiqueta(marco, QStringLiteral("%")), datos[0], datos[1]});
    auto* utilidad = etiqueta(marco, QStringLiteral("Utilidad"));
    registrarElemento(utilidad, QStringLiteral("lbRubro"), 4);
    fila2(etiqueta(marco, QStringLiteral("Costo......................")),
          {t[7], utilidad, t[10], etiqueta(marco, QStringLiteral("%")), etiqueta(marco, QStringLiteral("Codigo :")), t[0]});
    t[0]->setMinimumWidth(f.fontMetrics().horizontalAdvance(QStringLiteral("0000000000000")) + 12);
    f.lblPreciosIva = etiqueta(marco, QStringLiteral("El precios de Venta informado incluye IVA"), "lblPreciosIva");
    f.lblPreciosIva->setFrameShape(QFrame::Box);
    f.lblPreciosIva->setAlignment(Qt::AlignCenter);
    f.lblPreciosIva->setFont(negrita(f.lblPreciosIva->font()));
    f.lblPreciosIva->hide();
    fila2(etiqueta(marco, QStringLiteral("Precio de venta....")), {t[2], f.lblPreciosIva});
    fila2(etiqueta(marco, QStringLiteral("Unidad Medida:")), {t[3], td[2], ld[2]});
    fila2(etiqueta(marco, QStringLiteral("Rubro:")), {t[4], td[0], ld[0]});
    fila2(etiqueta(marco, QStringLiteral("Marca")), {t[5], td[1], ld[1]});
    fila2(etiqueta(marco, QStringLiteral("Codigo Proveedor")), {t[12], ld[4]});
    f.LblLista = etiqueta(marco, QStringLiteral("LISTA:"), "LblLista");
    fijarColor(f.LblLista, "BackColor", vbWhite);
    f.LblLista->setAutoFillBackground(true);
    f.LblLista->setFont(negrita(f.LblLista->font()));
    fila2(etiqueta(marco, QStringLiteral("Artículo Proveedor")), {t[11], f.LblLista});
    t[11]->setMinimumWidth(f.fontMetrics().horizontalAdvance(QStringLiteral("000000000000000")) + 12);
    auto* familia = etiqueta(marco, QStringLiteral("Familia ( ** NO **)"));
    familia->hide();
    familia->setEnabled(false);
    // The caption and the boxes of the family share one grid row, so fila moves on only with the
    // second insertion below. Hidden widgets take no space in a Qt layout, so the row does not
    // show.
    g->addWidget(familia, fila, 0);
    {
        auto* h = new QHBoxLayout;
        h->addWidget(t[6]);
        h->addWidget(td[3]);
        h->addWidget(ld[3]);
        g->addLayout(h, fila++, 1);
    }
    f.LblProceso = etiqueta(marco, QStringLiteral("..."), "LblProceso");
    f.LblProceso->setFrameShape(QFrame::Box);
    f.LblProceso->setAlignment(Qt::AlignCenter);
    f.LblProceso->setWordWrap(true);
    f.LblProceso->setAutoFillBackground(true);
    // Room for two text lines plus 6 pixels is kept from the start. The window is fixed to its
    // layout's size, so a row that grew with a longer message would resize the whole window.
    f.LblProceso->setMinimumHeight(f.fontMetrics().height() * 2 + 6);
    g->addWidget(f.LblProceso, fila++, 0, 1, 2);
    g->setColumnStretch(1, 1);
}

// The picture, its buttons and the operator's options, right of the data frame.
void construirFoto(FrmArtAlta& f, QHBoxLayout* medio) {
    auto* derecha = new QVBoxLayout;
    medio->addLayout(derecha);
    f.PicLogo = etiqueta(&f, QString(), "PicLogo");
    setTipoControl(f.PicLogo, tipo::PictureBox);
    f.PicLogo->setFixedSize(185, 169);
    f.PicLogo->setAlignment(Qt::AlignCenter);
    derecha->addWidget(f.PicLogo, 0, Qt::AlignHCenter);
    f.imglogo = etiqueta(&f, QString(), "imglogo");
    f.imglogo->setFixedSize(185, 169);
    f.imglogo->hide();
    auto* fotos = new QHBoxLayout;
    f.CmdBuscar1 = boton(&f, "CmdBuscar1", QStringLiteral("Buscar"));
    f.CmdGoogle = boton(&f, "CmdGoogle", QStringLiteral("Google"));
    f.CmdQuitar1 = boton(&f, "CmdQuitar1", QStringLiteral("Quitar"));
    f.CmdPegar = boton(&f, "CmdPegar", QStringLiteral("PEGAR"));
    for (QPushButton* b : {f.CmdBuscar1, f.CmdGoogle, f.CmdQuitar1, f.CmdPegar}) fotos->addWidget(b);
    derecha->addLayout(fotos);
    f.ChkBaseMaestra = opcion(&f, "ChkBaseMaestra", QStringLiteral("Buscar en Base Maestra"));
    f.ChkBuscarImagen = opcion(&f, "ChkBuscarImagen", QStringLiteral("Descargar imagen "));
    f.ChkOrdenDP = opcion(&f, "ChkOrdenDP", QStringLiteral("Descripcion y precio"));
    f.ChkControlPrecios = opcion(&f, "ChkControlPrecios", QStringLiteral("Modo control de precio. "));
    f.ChkControlPrecios->setToolTip(QStringLiteral("solo pide codigo de barra"));
    f.ChkLimpiar = opcion(&f, "ChkLimpiar", QStringLiteral("&Mantener valores al grabar"));
    // Set before conectarOpciones connects the box, so this initial tick writes nothing to the INI
    // file. The ampersand in the caption makes Alt+M its shortcut.
    f.ChkLimpiar->setChecked(true);
    for (QCheckBox* chk : {f.ChkBaseMaestra, f.ChkBuscarImagen, f.ChkOrdenDP, f.ChkControlPrecios, f.ChkLimpiar})
        derecha->addWidget(chk);
    derecha->addStretch();
}

// The hidden buttons: entry points of the keyed commands.
void crearBotonesOcultos(FrmArtAlta& f) {
    f.CmdAlta = boton(&f, "CmdAlta", QStringLiteral("[F2] Grabar"));
    f.CmdCancelar = boton(&f, "CmdCancelar", QStringLiteral("[ESC] Cancelar"));
    f.CmdConsultar = boton(&f, "CmdConsultar", QStringLiteral("[F5] Consultar"));
    f.Command1 = boton(&f, "Command1", QStringLiteral("Command1"));
    // A hidden button still answers click(), which the toolbar uses for CmdConsultar, so hiding
    // them removes only the mouse access.
    for (QPushButton* b : {f.CmdAlta, f.CmdCancelar, f.CmdConsultar, f.Command1}) b->hide();
}

// The reference prices found on the web, under the data frame.
void construirPrecios(FrmArtAlta& f, QVBoxLayout* v) {
    f.Label5 = etiqueta(&f, QStringLiteral("PRECIOS DE REFERENCIA"), "Label5");
    f.Label5->setAlignment(Qt::AlignCenter);
    fijarColor(f.Label5, "BackColor", 0);
    fijarColor(f.Label5, "ForeColor", vbWhite);
    f.Label5->setAutoFillBackground(true);
    v->addWidget(f.Label5);
    QTreeWidget* lista = f.ListView1 = new QTreeWidget(&f);
    lista->setObjectName(QStringLiteral("ListView1"));
    lista->setRootIsDecorated(false);
    lista->setHeaderLabels({QStringLiteral("Comencio"), QStringLiteral("Fecha"), QStringLiteral("Precio"),
                            QStringLiteral("Cantidad Disponible"), QStringLiteral("Disponible"), QStringLiteral(" URL")});
    lista->header()->setStretchLastSection(true);
    // Rows stay in the order they were added (the marking counts on it) and are never edited.
    lista->setSortingEnabled(false);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setAllColumnsShowFocus(true);
    {
        // Widths as laid out (twips at 15 to the pixel), never narrower than the header's text;
        // prices and quantities to the right.
        const int anchos[] = {200, 96, 96, 96, 96};
        // The larger of the two widths wins: if "Cantidad Disponible" measures 110 pixels, 110 +
        // 24 = 134 replaces the 96. The sixth column, the URL, has no width here because the last
        // section stretches over what is left.
        for (int i = 0; i < 5; ++i)
            lista->setColumnWidth(i, qMax(anchos[i], f.fontMetrics().horizontalAdvance(lista->headerItem()->text(i)) + 24));
        for (int i : {2, 3, 4}) lista->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    }
    lista->setFixedHeight(110);
    v->addWidget(lista);
    auto* hint = etiqueta(&f, QStringLiteral("<Haga doble click en un item para abrir la oferta>"));
    registrarElemento(hint, QStringLiteral("Label4"), 2);
    hint->setForegroundRole(QPalette::Highlight);
    v->addWidget(hint);
}

} // namespace

// The order matters: widgets first, then the arrays that collect them, then the maps and bindings
// made from the arrays, and last the event filter, which reaches only the children that exist at
// that moment.
void FrmArtAlta::construir() {
    auto* v = new QVBoxLayout(this);
    // The window always takes the size its layout asks for, so showing or hiding a widget that has
    // a place in it resizes the window.
    v->setSizeConstraint(QLayout::SetFixedSize);
    v->setSpacing(4);
    construirCabecera(*this, v);

    auto* medio = new QHBoxLayout;
    v->addLayout(medio);
    FramAlta = new QFrame(this);
    FramAlta->setObjectName(QStringLiteral("FramAlta"));
    setTipoControl(FramAlta, tipo::Frame);
    FramAlta->setFrameShape(QFrame::StyledPanel);
    medio->addWidget(FramAlta, 1);
    auto* g = new QGridLayout(FramAlta);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    CajasArticulo cajas;
    crearCajasDatos(*this, cajas);
    crearDescripciones(*this, cajas);
    ordenarFilas(*this, g, cajas);
    construirFoto(*this, medio);
    crearBotonesOcultos(*this);
    construirPrecios(*this, v);

    connect(CmdMaestro, &QPushButton::clicked, this, [this] { CmdMaestro_Click(); });
    connect(CmdAlta, &QPushButton::clicked, this, [this] { CmdAlta_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    connect(CmdConsultar, &QPushButton::clicked, this, [this] { Consultar(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(CmdBuscar1, &QPushButton::clicked, this, [this] { CmdBuscar1_Click(); });
    connect(CmdGoogle, &QPushButton::clicked, this, [this] { CmdGoogle_Click(); });
    connect(CmdPegar, &QPushButton::clicked, this, [this] { CmdPegar_Click(); });
    connect(CmdQuitar1, &QPushButton::clicked, this, [this] { CmdQuitar1_Click(); });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1_DblClick(); });
    connect(UtilLum1, &UtilLum::click, this, [this](const QString& tag) { UtilLum1_click(tag); });
    // Connected before Form_Load runs, so the boxes it changes already store their new value.
    conectarOpciones();
    // Enter and Tab go down the rows as the window shows them; the description boxes of the
    // codes come last (an unknown code sends the operator to its own).
    QWidget* anterior = nullptr;
    // The chain is built in pairs: 8 to 1, 1 to 9, and so on to 11. The next loop continues from
    // 11 to the unit, rubro and brand descriptions. Boxes 6 and 13 are left out because they are
    // hidden.
    for (int i : {8, 1, 9, 7, 10, 0, 2, 3, 4, 5, 12, 11}) {
        if (anterior) setTabOrder(anterior, cajas.t[i]);
        anterior = cajas.t[i];
    }
    for (int i : {2, 0, 1}) {
        setTabOrder(anterior, cajas.td[i]);
        anterior = cajas.td[i];
    }

    // The arrays are collected once, so everything registered must exist by now. A name left out
    // of this list gives an empty array in arregloDe, not an error.
    for (const char* nombre : {"txtFields", "TxtDesc", "lblDesc", "ChkFields", "Label4", "lbRubro"})
        m_arreglos.insert(QLatin1String(nombre), arreglo(this, QLatin1String(nombre)));
    // Running from the highest index down makes the lowest one win if two boxes ever carry the
    // same column, since a later insertion replaces the earlier. Keys are in lower case, so every
    // look-up must lower its name too.
    for (int i = 13; i >= 0; --i) m_porCampo.insert(dataField(cajas.t[i]).toLower(), cajas.t[i]);
    // A save reads the description and tick boxes of a few fields by name: found once here.
    const QList<QWidget*> descripciones = arregloDe(QStringLiteral("TxtDesc")).elementos();
    // The description boxes carry the same column names as the code boxes, for example idrubro, so
    // they need a map of their own; in m_porCampo they would replace the code boxes.
    for (auto it = descripciones.crbegin(); it != descripciones.crend(); ++it)
        if (auto* d = qobject_cast<QLineEdit*>(*it)) m_descPorCampo.insert(dataField(d).toLower(), d);
    const QList<QWidget*> marcas = arregloDe(QStringLiteral("ChkFields")).elementos();
    for (auto it = marcas.crbegin(); it != marcas.crend(); ++it)
        if (auto* c = qobject_cast<QCheckBox*>(*it)) m_chkPorCampo.insert(dataField(c).toLower(), c);
    // A load writes the price and utility boxes once where it can: the price from the sale list,
    // the utility from price and cost. They take the row's columns only when the list gives no
    // price; the VAT rate box is written once, formatted, from the row's rate (or the general
    // one); the other boxes always come from the row.
    {
        // The split by column puts boxes 2 and 10 in precio, leaves 9 out of both, and sends the
        // remaining eleven to fila. Each box keeps its txtFields index as its key.
        QMap<int, QPointer<QWidget>> fila, precio;
        for (int i = 0; i < 14; ++i) {
            const QString campo = dataField(cajas.t[i]).toLower();
            if (campo == QLatin1String("tasaiva")) continue;
            (campo == QLatin1String("precio") || campo == QLatin1String("utl_p1") ? precio : fila).insert(i, cajas.t[i]);
        }
        m_enlaceCampos = EnlaceCajas(ArregloControles(QStringLiteral("txtFields"), fila));
        m_enlacePrecio = EnlaceCajas(ArregloControles(QStringLiteral("txtFields"), precio));
    }
    for (QWidget* w : arregloDe(QStringLiteral("ChkFields")).elementos())
        if (auto* c = qobject_cast<QCheckBox*>(w)) m_marcasCarga.append({c, dataField(c)});
    {
        QStringList columnas{QStringLiteral("IdArticulo"),  QStringLiteral("Descripcion"),     QStringLiteral("RutaImagen"),
                             QStringLiteral("codigobarra"), QStringLiteral("CUENTAPROVEEDOR"), QStringLiteral("TasaIVA")};
        // The tick boxes' columns follow the six fixed ones in the order of m_marcasCarga, so
        // entry 6 + i belongs to m_marcasCarga[i]. Adding a fixed column above shifts that offset
        // for whoever reads by position.
        for (const auto& [marca, campo] : std::as_const(m_marcasCarga)) columnas << campo;
        m_columnasCarga = db::PosicionesColumnas(columnas);
    }

    // The window sees every key first; leaving a box validates it unless Enter already did.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    m_foco = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* ahora) {
        // focusChanged covers the whole application and passes null when focus comes from or goes
        // to another program. Only a move between two widgets of this window counts as leaving a
        // box, so switching programs or opening another window validates nothing.
        if (!antes || !ahora || ahora->window() != this || antes->window() != this) return;
        if (nombreArreglo(antes) != QLatin1String("txtFields")) return;
        txtFields_Validate(indiceControl(antes));
    });
}

const ArregloControles& FrmArtAlta::arregloDe(const QString& nombre) const {
    // The shared empty array lets the function return a reference even for an unknown name,
    // without a dangling temporary.
    static const ArregloControles vacio;
    auto it = m_arreglos.constFind(nombre);
    return it == m_arreglos.constEnd() ? vacio : *it;
}

ArregloControles FrmArtAlta::txtFields() const { return arregloDe(QStringLiteral("txtFields")); }
// Tries the exact spelling first and the lower-case name second. A hit on the second is
// remembered, so "Codigo" is lowered once and found directly afterwards. An unknown column is not
// remembered and goes to the framework each time.
QLineEdit* FrmArtAlta::caja(const QString& campo) const {
    // The routines ask for a few boxes by name again and again, each in its own spelling.
    if (QLineEdit* t = m_porCampoEscrito.value(campo)) return t;
    if (QLineEdit* t = m_porCampo.value(campo.toLower())) {
        m_porCampoEscrito.insert(campo, t);
        return t;
    }
    return gTextos().ClsCaja(campo, txtFields()); // the framework's warning and spare box
}
QLineEdit* FrmArtAlta::txtField(int i) const { return arregloDe(QStringLiteral("txtFields")).como<QLineEdit>(i); }
QLineEdit* FrmArtAlta::TxtDesc(int i) const { return arregloDe(QStringLiteral("TxtDesc")).como<QLineEdit>(i); }
QLabel* FrmArtAlta::lblDesc(int i) const { return arregloDe(QStringLiteral("lblDesc")).como<QLabel>(i); }
QCheckBox* FrmArtAlta::ChkFields(int i) const { return arregloDe(QStringLiteral("ChkFields")).como<QCheckBox>(i); }
QLabel* FrmArtAlta::Label4(int i) const { return arregloDe(QStringLiteral("Label4")).como<QLabel>(i); }
QLabel* FrmArtAlta::lbRubro(int i) const { return arregloDe(QStringLiteral("lbRubro")).como<QLabel>(i); }

// Gives null for a column without a tick box, unlike caja, which falls back on a spare box.
// Callers must test the result.
QCheckBox* FrmArtAlta::chkCampo(const QString& campo) const { return m_chkPorCampo.value(campo.toLower()); }

// A null widget, or one whose property was never set, counts as false.
bool FrmArtAlta::causesValidation(const QWidget* w) { return w && w->property("CausesValidation").toBool(); }
void FrmArtAlta::setCausesValidation(QWidget* w, bool on) { w->setProperty("CausesValidation", on); }

// ---- load, activation, unloading ----------------------------------------------------------------

void FrmArtAlta::Form_Load() {
    setWindowIcon(QApplication::windowIcon());
    if (DesdeConsulta) Label1->hide();
    // ChkLimpiar still shows its design value here (checked): only the code box is cleared.
    inicializa();
    cargarbotones();
    RutaImagenes = cfgRecortado("RutaImagenes");
    // A change made here runs the box's own handler, as a click would: the value is stored.
    ChkBaseMaestra->setChecked(!cfgRecortado("WSArticulos").isEmpty());
    const QString limpiar = session().gIni->readValue(kIni, seccionLimpiar(), QStringLiteral("Valor"), QStringLiteral("0"));
    bool ok = false;
    const int valor = limpiar.trimmed().toInt(&ok);
    // Only a whole number other than zero ticks the box: "1" does, while "0", an empty value or a
    // word such as "si" leaves it unticked.
    ChkLimpiar->setChecked(ok && valor != 0);
    if (!ChkLimpiar->isChecked()) grabarLimpiar(); // an unchecked box is written even when unchanged
    // The length is the number of letters C in the setting, in either case: "XXccCCC" gives 5 and
    // "XXCCCC" gives 4. A setting without any C, or an empty one, falls back to 5.
    LargoCodigo = 0;
    const QString tipoEan = cfgRecortado("TIPOEAN");
    for (const QChar c : tipoEan)
        if (c.toUpper() == QLatin1Char('C')) ++LargoCodigo;
    if (LargoCodigo == 0) LargoCodigo = 5;
    AplicarEstilo(*this, true, -1);
}

void FrmArtAlta::conectarOpciones() {
    for (QCheckBox* c : {ChkBaseMaestra, ChkBuscarImagen, ChkOrdenDP, ChkControlPrecios})
        connect(c, &QCheckBox::toggled, this, [this, c] {
            if (!m_descargada) GrabaUltimosValoresDB(*this, QString(), c->objectName(), false);
        });
    connect(ChkLimpiar, &QCheckBox::toggled, this, [this] {
        if (!m_descargada) grabarLimpiar();
    });
}

void FrmArtAlta::grabarLimpiar() {
    // Written as "1" or "0" because Form_Load reads the value back as a number.
    session().gIni->writeValue(kIni, seccionLimpiar(), QStringLiteral("Valor"),
                               ChkLimpiar->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void FrmArtAlta::Form_Activate() {
    // Runs when the window is shown and again each time it becomes active, so it must bear
    // repetition. Each box has its own try: a failed read leaves that box as it is and the others
    // are still restored.
    for (QCheckBox* c : {ChkBuscarImagen, ChkBaseMaestra, ChkOrdenDP, ChkControlPrecios}) {
        try {
            RecuperaUltimosValoresDB(*this, QString(), c->objectName());
        } catch (...) {}
    }
}

void FrmArtAlta::Form_Unload() {
    // Both closing paths may get here, and the second call must do nothing. The flag is set only
    // after the options are stored; from then on the toggled handlers write no more.
    if (m_descargada) return;
    GrabaUltimosValoresDB(*this, QString(), QString(), false);
    grabarLimpiar();
    m_descargada = true;
    borrarTemporales();
}

void FrmArtAlta::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Form_Activate();
}

void FrmArtAlta::changeEvent(QEvent* e) {
    // ActivationChange also arrives when the window loses activation, hence the test that it is
    // now the active one. The visibility test leaves the first load of the options to showEvent.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) Form_Activate();
    QDialog::changeEvent(e);
}

// Closing a dialog only hides it, so the window arranges its own deletion. The instance pointer is
// cleared at once and the deletion waits for the event loop, so the next frmArtAlta() builds a new
// window and this handler ends on a live object.
void FrmArtAlta::closeEvent(QCloseEvent* e) {
    // Closed from its title bar: unloaded, pAceptar as it was.
    Form_Unload();
    QDialog::closeEvent(e);
    if (instancia() == this) instancia().clear();
    deleteLater();
}

// ---- keys and toolbar ---------------------------------------------------------------------------

bool FrmArtAlta::Form_KeyDown(int KeyCode, int) {
    // Each code on its own test: a command that unloads the window ends the chain.
    QPointer<FrmArtAlta> yo(this);
    bool actuo = false;
    if (KeyCode == 113) {
        CmdAlta_Click();
        actuo = true;
    }
    // A handler can run an event loop of its own, for instance in a message box, and the window
    // may be destroyed in it. The answer is then true without touching a member, and keyPressEvent
    // returns at once.
    if (!yo) return true;
    if (KeyCode == 27) {
        cmdCancelar_Click();
        actuo = true;
    }
    if (!yo) return true;
    if (KeyCode == 118) {
        CmdMaestro_Click();
        actuo = true;
    }
    if (!yo) return true;
    if (KeyCode == 116) {
        Consultar();
        actuo = true;
    }
    return actuo;
}

namespace {
// Form_KeyDown acts on 113, 116, 118 and 27; the remaining codes match none of its tests. Any
// other key gives 0, so it passes on to QDialog.
int codigoVB(const QKeyEvent* k) {
    switch (k->key()) {
    case Qt::Key_F2: return 113;
    case Qt::Key_F5: return 116;
    case Qt::Key_F7: return 118;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Up: return 38;
    case Qt::Key_Down: return 40;
    default: return 0;
    }
}
// The modifiers add up as bits: Shift 1, Ctrl 2, Alt 4, so Ctrl with Shift gives 3.
int shiftVB(const QKeyEvent* k) {
    const auto m = k->modifiers();
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}
} // namespace

void FrmArtAlta::keyPressEvent(QKeyEvent* e) {
    // A key that acted is not handed to QDialog, which would reject the dialog on Escape a second
    // time after cmdCancelar_Click.
    if (Form_KeyDown(codigoVB(e), shiftVB(e))) return;
    QDialog::keyPressEvent(e);
}

// Each step is guarded on its own, so one failing item does not keep the others off the toolbar.
// The words CONSULTAR, CANCELAR and GRABAR must agree with those tested in UtilLum1_click, where
// an unknown tag does nothing.
void FrmArtAlta::cargarbotones() {
    auto paso = [](auto&& f) {
        try {
            f();
        } catch (...) {}
    };
    paso([&] { QMetaObject::invokeMethod(UtilLum1, "ClearItems"); });
    paso([&] { UtilLum1->AddItem(QStringLiteral("CONSULTAR"), QStringLiteral("Consultar"), QStringLiteral("F5 Consultar")); });
    paso([&] { UtilLum1->AddItem(QStringLiteral("CANCELAR"), QStringLiteral("Cancelar"), QStringLiteral("ESC Cancelar")); });
    paso([&] { UtilLum1->AddItem(QStringLiteral("GRABAR"), QStringLiteral("Grabar"), QStringLiteral("F2 Grabar")); });
}

void FrmArtAlta::UtilLum1_click(const QString& BTag) {
    const QString t = BTag.toUpper();
    if (t == QLatin1String("CONSULTAR")) CmdConsultar->click();
    else if (t == QLatin1String("GRABAR")) CmdAlta_Click();
    else if (t == QLatin1String("CANCELAR")) cmdCancelar_Click();
}

// ---- commands -----------------------------------------------------------------------------------

void FrmArtAlta::CmdAlta_Click() {
    if (m_enGrabacion) return; // a second F2 while one is saving is ignored
    // With an empty description there is nothing to validate or save, and F2 then just accepts and
    // closes. A failed validation returns before any flag changes, so the window stays as it was.
    if (!txtField(1)->text().trimmed().isEmpty() && !validarAntesDeGrabar()) return;
    pAceptar = true;
    Grabando = true;
    // HayError only says something about this attempt if AltaArticulos ran; without this flag a
    // value left from an earlier save could be taken for a new failure.
    bool intentado = false;
    if (!txtField(1)->text().trimmed().isEmpty()) {
        intentado = true;
        AltaArticulos();
        if (!HayError) {
            // The message is written after the reset so that the reset cannot wipe it. This relies
            // on inicializa leaving CodArtNuevo alone, since the text still needs the new code.
            inicializa();
            fijarColor(LblProceso, "BackColor", vbWhite);
            LblProceso->setText(QStringLiteral("Se ha grabado correctamente el articulo ") + CodArtNuevo);
        }
    }
    // From here CodArtNuevo holds the consulted barcode instead of the saved article's code, which
    // is why the message above had to be made first. PonerCodigo later moves it into the barcode
    // box.
    CodArtNuevo = m_barraConsultada.trimmed();
    // A save that failed keeps the window with what was typed, and the caller is told that
    // nothing was accepted.
    if (intentado && HayError) {
        pAceptar = false;
        // The clerk corrects the entry: prices and utilities are worked out again as they change.
        Grabando = false;
        return;
    }
    // Only hidden, not unloaded, so the caller can still read pAceptar and CodArtNuevo. Opened
    // from a query, the window stays up after saving.
    if (!DesdeConsulta) hide();
}

void FrmArtAlta::cmdCancelar_Click() {
    pAceptar = false;
    hide();
    // The deletion is deferred, so this handler and the button or key event that led here finish
    // on a live object.
    descargarFrmArtAlta();
}

void FrmArtAlta::CmdMaestro_Click() {
    auto paso = [](auto&& f) {
        try {
            f();
        } catch (...) {}
    };
    QString codigo;
    // The barcode is saved because the reset clears its box, then put back and validated to start
    // the look-up. Each step is guarded separately, so a failure in one does not stop those after
    // it.
    paso([&] { codigo = txtField(8)->text(); });
    paso([&] { inicializa(); });
    paso([&] { txtField(8)->setText(codigo); });
    paso([&] { CampoValida(txtField(8)); });
}

void FrmArtAlta::Command1_Click() {
    bool pError = false;
    QString mensaje;
    ObtenerDescMaestra2025(txtField(8)->text(), pError, mensaje, false);
}

void FrmArtAlta::CmdBuscar1_Click() {
    const EleccionArchivos e = AbrirArchivo(QStringLiteral("Buscar Archivos"), QLatin1String(kFiltroImagenes));
    // A cancelled dialog or a blank name leaves the present picture and path untouched.
    if (!e.aceptado || e.archivo().trimmed().isEmpty()) return;
    QString ruta = e.archivo().trimmed();
    caja(QStringLiteral("RutaImagen"))->setText(ruta);
    AsignarFoto(ruta);
}

QVariant FrmArtAlta::PonerCodigo() {
    caja(QStringLiteral("Codigo"))->setText(CodArtNuevo.trimmed());
    // The code is moved, not copied: a second call without a new code would empty the barcode box.
    CodArtNuevo.clear();
    return QVariant();
}

void FrmArtAlta::PerformSearch(const QString&) {}

int FrmArtAlta::GetCommerceIconIndex(QString&) { return 0; }

QString FrmArtAlta::CarpetaTemporal() {
    const QString temp = qEnvironmentVariable("Temp");
    // The Temp variable is taken as it stands, without checking the folder. Only the fallback
    // below is created when missing, and the path comes back without a trailing separator.
    if (!temp.isEmpty()) return temp;
    // The user's data folder: the program's folder is not the user's to write in.
    const QString carpeta = session().gUtil->withTrailingSeparator(carpetaDatos()) + QStringLiteral(".temp");
    if (!QDir(carpeta).exists() && !QDir().mkpath(carpeta))
        throw RuntimeError(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + carpeta);
    return carpeta;
}

// ---- the work of other windows, reached through the installed services ------------------------

QVariant FrmArtAlta::AltaArticulos() {
    // The service gives no result here; it works on the window itself, and CmdAlta_Click reads the
    // outcome from HayError and CodArtNuevo.
    serviciosArticulo().AltaArticulos(*this);
    return QVariant();
}

QString FrmArtAlta::ObtenerDescMaestra(const QString& codigo, bool& pError, QString& mensaje) {
    return serviciosArticulo().ObtenerDescMaestra(*this, codigo, pError, mensaje);
}

QString FrmArtAlta::ObtenerDescMaestra2025(const QString& codigo, bool& pError, QString& mensaje, bool llenarlist) {
    return serviciosArticulo().ObtenerDescMaestra2025(*this, codigo, pError, mensaje, llenarlist);
}

void FrmArtAlta::DescargarImagen() { serviciosArticulo().DescargarImagen(*this); }

// ---- reads made at scanner speed -----------------------------------------------------------------

std::unique_ptr<db::Recordset> lecturaLigada(const QString& sql, const QVariantList& valores) {
    std::unique_ptr<db::Recordset> rs = sentenciaLigada(sql, valores);
    // For statements that must return rows. A missing or closed recordset becomes an error here,
    // so callers can read the result without testing it first.
    if (!rs || !rs->isOpen())
        throw RuntimeError(3704, QStringLiteral("La operación no está permitida si el objeto está cerrado."));
    return rs;
}

std::unique_ptr<db::Recordset> sentenciaLigada(const QString& sql, const QVariantList& valores) {
    db::Connection& c = session().gDB->gCnn();
    std::unique_ptr<db::Recordset> rs = c.executeBoundKept(sql, valores);
    // Failures are taken from the connection's error list and turned into an exception. Without an
    // error the recordset is returned as it came, possibly null or closed, which is why reads go
    // through lecturaLigada.
    if (!c.errors().isEmpty()) throw errorDeConexion(c);
    return rs;
}

QString sentenciaTablaCodigos(const QString& tabla) {
    // A table name cannot be bound as a value, so only the four listed names reach the statement.
    // " V_TA_Unidad " gives "SELECT * FROM v_ta_unidad"; another table gives an empty text, which
    // the caller must test for.
    const QString t = tabla.trimmed().toLower();
    for (const char* pequena : {"v_ta_rubros", "v_ta_tipoarticulo", "v_ta_unidad", "v_ta_familias"})
        if (t == QLatin1String(pequena)) return QStringLiteral("SELECT * FROM ") + t;
    return QString();
}

RuntimeError errorDeConexion(db::Connection& c) {
    // Only the first error of the list is reported. An empty list gives a default one instead of
    // reading past its end.
    const db::Error e = c.errors().isEmpty() ? db::Error{} : c.errors().first();
    return RuntimeError(int(ErrorInfo::fromDb(e).number), e.description);
}

// ---- the one instance ---------------------------------------------------------------------------

FrmArtAlta& frmArtAlta() {
    if (!instancia()) {
        // The pointer is stored before Form_Load runs, so code called during the load that asks
        // for frmArtAlta() gets this window and does not start a second one.
        instancia() = new FrmArtAlta;
        instancia()->Form_Load();
    }
    return *instancia();
}

// Asks without creating; calling frmArtAlta() for the same question would build and load a window.
bool frmArtAltaCargada() { return !instancia().isNull(); }

void descargarFrmArtAlta() {
    // The pointer is copied first because clearing the instance would lose it. With no window open
    // the call does nothing.
    FrmArtAlta* f = instancia().data();
    if (!f) return;
    f->Form_Unload();
    instancia().clear();
    f->hide();
    f->deleteLater();
}

} // namespace tv
