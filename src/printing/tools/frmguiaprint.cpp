/*
 * Builds the guide window, fills its address boxes and turns them into formulas for the report.
 * The constructor creates the twenty boxes from kCajas and then runs Form_Load, which copies an
 * address from the open card or, failing that, from the list, and looks up the descriptions of the
 * codes. A toolbar command enters through TBarRep1_click, which records the destination and either
 * calls Imprimir or, with both frames hidden, just hides the window. Imprimir reads the boxes, the
 * checked option and the codes in lblCodigo at that moment, so later corrections by the clerk
 * count. The box index ties everything together: tables, lambdas and formulas all rely on the same
 * numbering.
 */
#include "printing/tools/frmguiaprint.h"
#include "common/store/mostrarerror.h"
#include "common/text/formulas.h"
#include "controls/grid/grillacontrol.h"
#include "controls/grid/msflexgrid.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include "printing/reports/tvprint2.h"
#include "printing/tools/tbarrep.h"
#include "ui/fields/dll_texto.h"
#include "ui/registro/controles.h"
#include "ui/theme/aplicarestilo.h"
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv {

namespace {

// The position in kCajas is the box's index in m_txtFields, and campo is the name by which the
// same box is found on the account card. The tool tip is converted from UTF-8 and may carry
// accents; campo and rotulo are converted from Latin-1, so they must stay plain ASCII.
struct Caja {
    const char* campo;
    int largo;
    const char* ayuda;  // tool tip, empty: none
    const char* rotulo; // label beside it
};
// Boxes 0-9 are the main address, 10-19 the correspondence one.
constexpr Caja kCajas[20] = {
    {"CALLE", 30, "Calle", "Calle"},
    {"NUMERO", 6, "Número", "Nro."},
    {"PISO", 2, "", "Piso"},
    {"DEPARTAMENTO", 2, "", "Dpto."},
    {"CPOSTAL", 10, "Código Postal", "Cod.Postal"},
    {"LOCALIDAD", 30, "Localidad", "Localidad"},
    {"PROVINCIA", 4, "Provincia", "Provincia"},
    {"PAIS", 4, "Pais", "Pais"},
    {"TELEFONO", 20, "", "Telefonos"},
    {"FAX", 20, "", "Cel."},
    {"CALLE_FIS", 30, "Calle", "Calle"},
    {"NUMERO_FIS", 6, "Número", "Nro:"},
    {"PISO_FIS", 2, "", "Piso"},
    {"DEPARTAMENTO_FIS", 2, "", "Dpto"},
    {"CPOSTAL_FIS", 10, "Código Postal", "Cod.Postal"},
    {"LOCALIDAD_FIS", 30, "Localidad", "Localidad"},
    {"TELEFONO_FIS", 20, "", "Tel."},
    {"PROVINCIA_FIS", 4, "Provincia", "Provincia"},
    {"FAX_FIS", 20, "", "Cel."},
    {"PAIS_FIS", 4, "Pais", "Pais:"},
};

// The description labels: their index, the box beside which they stand and the table they read.
struct Detalle {
    // The public number of the label (0, 1, 23 or 24), not its position in kDetalles or
    // m_lblDetalle.
    int indice;
    // Compared ignoring case, so "Provincia" here matches the box whose data field is "PROVINCIA".
    const char* campo;
    const char* tabla;
};
constexpr Detalle kDetalles[4] = {{0, "Provincia", "TA_ESTADOS"},
                                  {1, "Pais", "TA_PAISES"},
                                  {23, "PROVINCIA_FIS", "FIS_TA_ESTADOS"},
                                  {24, "PAIS_FIS", "FIS_TA_PAISES"}};

// The box beside each description label (the same order as kDetalles).
constexpr int kCajaDetalle[4] = {6, 7, 17, 19};

// The list's column headers that fill the main boxes.
constexpr const char* kEncabezados[10] = {"Calle",     "Numero",    "Piso", "Departamento", "CPostal",
                                          "Localidad", "Provincia", "Pais", "TELEFONO",     "Fax"};

// A window of the program by its name: the card and the list are each the only one of their kind.
QWidget* ventanaAbierta(const QString& nombre) {
    // The name may belong to a top-level window or to a widget nested inside one, so both are
    // tried. Hidden ones are skipped, since their data is not what the clerk is looking at; with
    // no match the result is null.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        if (w->objectName() == nombre) return w;
        if (QWidget* dentro = w->findChild<QWidget*>(nombre)) {
            if (dentro->isVisible()) return dentro;
        }
    }
    return nullptr;
}

} // namespace

FrmGuiaPrint::FrmGuiaPrint(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmGuiaPrint"));
    setWindowTitle(QStringLiteral("Impresion de Guia para transporte"));
    auto* raiz = new QVBoxLayout(this);
    // The window keeps to the layout's size hint, which lets it shrink when SoloDestino hides the
    // frames.
    raiz->setSizeConstraint(QLayout::SetFixedSize);
    raiz->setContentsMargins(0, 0, 0, 8);

    TBarRep1 = new TBarRep(this);
    TBarRep1->setObjectName(QStringLiteral("TBarRep1"));
    TBarRep1->setFixedHeight(64);
    raiz->addWidget(TBarRep1);
    connect(TBarRep1, &TBarRep::click, this, &FrmGuiaPrint::TBarRep1_click);

    lblCodigo = new QLabel(this);
    lblCodigo->setObjectName(QStringLiteral("lblCodigo"));
    // Never displayed: it only carries the account codes that Imprimir reads.
    lblCodigo->hide();

    const int anchoLetra = fontMetrics().averageCharWidth();
    // Creates box i and stores it in m_txtFields. The registered name and index let arreglo()
    // gather the boxes, and the data field lets ClsCaja find one by name, so both must be set
    // before Form_Load.
    auto caja = [&](int i) {
        auto* t = new QLineEdit(this);
        registrarElemento(t, QStringLiteral("txtFields"), qint16(i));
        setDataField(t, QString::fromLatin1(kCajas[i].campo));
        setMaxLength(t, kCajas[i].largo);
        t->setMaxLength(kCajas[i].largo);
        t->setToolTip(QString::fromUtf8(kCajas[i].ayuda));
        // The width counts between 4 and 24 average letters plus 16 pixels: a box of 2 characters
        // is drawn for 4, and one of 30 for 24, its text scrolling inside.
        t->setFixedWidth(std::max(4, std::min(kCajas[i].largo, 24)) * anchoLetra + 16);
        t->installEventFilter(this);
        m_txtFields[i] = t;
        return t;
    };
    // Takes the position in kDetalles; position 2 creates the label numbered 23.
    auto detalle = [&](int k) {
        auto* l = new QLabel(QStringLiteral("..."), this);
        registrarElemento(l, QStringLiteral("lblDetalle"), qint16(kDetalles[k].indice));
        l->setMinimumWidth(150);
        m_lblDetalle[k] = l;
        return l;
    };
    // One row of label + box pairs; the first label of each row is as wide as the widest of them,
    // so the boxes of a frame line up.
    const int anchoPrimero = fontMetrics().horizontalAdvance(QStringLiteral("Cod.Postal")) + 8;
    auto fila = [&](QVBoxLayout* marco, std::initializer_list<QWidget*> piezas) {
        auto* h = new QHBoxLayout;
        h->setSpacing(6);
        bool primero = true;
        for (QWidget* w : piezas) {
            // Only a label in first place gets the common width; the later ones keep their own.
            if (auto* l = qobject_cast<QLabel*>(w); l && primero) l->setFixedWidth(anchoPrimero);
            primero = false;
            h->addWidget(w);
        }
        h->addStretch();
        marco->addLayout(h);
    };
    auto rotulo = [&](int i) { return new QLabel(QString::fromLatin1(kCajas[i].rotulo), this); };
    // The first six boxes follow from base, but the rest are passed one by one because the two
    // groups order them differently: the telephone is base + 8 in the main address and base + 6 in
    // the other. Between them the two calls must create every index once, since later code uses
    // all twenty boxes and four labels without a null check.
    auto marco = [&](const QString& nombre, const QString& titulo, int base, int iDetalleProv, int iDetallePais, int cajaTel,
                     int cajaFax, int cajaProv, int cajaPais) {
        auto* g = new QGroupBox(titulo, this);
        g->setObjectName(nombre);
        setTipoControl(g, tipo::Frame);
        auto* v = new QVBoxLayout(g);
        v->setSpacing(4);
        // A braced list is evaluated from left to right, so the boxes are created in reading
        // order, which is also Qt's default tab order.
        fila(v, {rotulo(base), caja(base), rotulo(base + 1), caja(base + 1), rotulo(base + 2), caja(base + 2), rotulo(base + 3),
                 caja(base + 3)});
        fila(v, {rotulo(base + 4), caja(base + 4), rotulo(base + 5), caja(base + 5)});
        fila(v,
             {rotulo(cajaProv), caja(cajaProv), detalle(iDetalleProv), rotulo(cajaPais), caja(cajaPais), detalle(iDetallePais)});
        fila(v, {rotulo(cajaTel), caja(cajaTel), rotulo(cajaFax), caja(cajaFax)});
        return g;
    };

    auto* opciones = new QHBoxLayout;
    opciones->setContentsMargins(12, 6, 12, 0);
    // Both buttons have the window as parent, which makes them exclude each other even though they
    // sit in different layouts.
    m_optDatos[0] = new QRadioButton(QStringLiteral("Imprimir Domicilio principal"), this);
    m_optDatos[1] = new QRadioButton(QStringLiteral("Imprimir Domicilio correspondencia"), this);
    registrarElemento(m_optDatos[0], QStringLiteral("OptDatos"), 0);
    registrarElemento(m_optDatos[1], QStringLiteral("OptDatos"), 1);
    opciones->addWidget(m_optDatos[0]);
    opciones->addStretch();
    raiz->addLayout(opciones);

    auto* cuerpo = new QVBoxLayout;
    cuerpo->setContentsMargins(12, 0, 12, 0);
    Frame4 = marco(QStringLiteral("Frame4"), QStringLiteral("Domicilio "), 0, 0, 1, 8, 9, 6, 7);
    cuerpo->addWidget(Frame4);
    m_segundaOpcion = new QHBoxLayout;
    m_segundaOpcion->setContentsMargins(0, 6, 0, 0);
    m_segundaOpcion->addWidget(m_optDatos[1]);
    cuerpo->addLayout(m_segundaOpcion);
    // The 2 and 3 are positions in kDetalles, that is, labels 23 and 24; 16, 18, 17 and 19 are the
    // telephone, Cel., province and country boxes.
    Frame9 = marco(QStringLiteral("Frame9"), QStringLiteral(" Datos de Correspondencia "), 10, 2, 3, 16, 18, 17, 19);
    cuerpo->addWidget(Frame9);
    raiz->addLayout(cuerpo);
    m_opciones = opciones;

    // One option is checked from the start, so FormulasDomicilio has an address to give without a
    // click.
    m_optDatos[0]->setChecked(true);
    // Last, because it writes to the boxes and labels created above.
    Form_Load();
}

FrmGuiaPrint::~FrmGuiaPrint() = default;

// Translates the public number into a position: 23 is found at k = 2. Any other number than the
// four in kDetalles gives null, so the caller must check.
QLabel* FrmGuiaPrint::lblDetalle(int i) const {
    for (int k = 0; k < 4; ++k)
        if (kDetalles[k].indice == i) return m_lblDetalle[k];
    return nullptr;
}

QString FrmGuiaPrint::texto(int i) const { return m_txtFields[i]->text(); }

// Every step that fails is passed over: a window that cannot read the card or the list still
// prints what the clerk types.
void FrmGuiaPrint::Form_Load() {
    try {
        // The list is read only when the card returned false; an exception from the card leaves
        // this block and skips the list too.
        if (!CopiarDeFicha()) CopiarDeLista();
    } catch (...) {}
    // The clerk sees what the copied codes stand for before printing, not "..." until Enter.
    for (int k = 0; k < 4; ++k) {
        // The try is inside the loop so that a table that cannot be read costs only its own
        // description.
        try {
            // A box without a code keeps the "..." of its label.
            if (!m_txtFields[kCajaDetalle[k]]->text().trimmed().isEmpty()) MostrarDescripcion(k);
        } catch (...) {}
    }
    try {
        AplicarEstilo(*this, true, -1);
    } catch (...) {}
}

// All twenty boxes from the open card, when its street is not empty.
bool FrmGuiaPrint::CopiarDeFicha() {
    QWidget* ficha = ventanaAbierta(QStringLiteral("FrmMaClientes"));
    if (!ficha) return false;
    const ArregloControles cajas = arreglo(ficha, QStringLiteral("txtFields"));
    if (cajas.vacio()) return false;
    Dll_Texto& t = gTextos();
    // The street is tested before anything is written, so a false result leaves the boxes
    // untouched for CopiarDeLista.
    if (textoControl(t.ClsCaja(dataField(m_txtFields[0]), cajas, false)).isEmpty()) return false;
    // Boxes are paired by data field, not by index, so the card may number its own differently.
    for (QLineEdit* c : m_txtFields) c->setText(textoControl(t.ClsCaja(dataField(c), cajas, false)));
    return true;
}

// The main boxes from the list's current row, by the columns' headers.
void FrmGuiaPrint::CopiarDeLista() {
    QWidget* lista = ventanaAbierta(QStringLiteral("FrmPrincipalCliNew"));
    if (!lista) return;
    auto* grilla = lista->findChild<grid::GrillaControl*>(QStringLiteral("TvDbGridA1"));
    grid::MSFlexGrid* g = grilla ? grilla->MsFlexGrid() : nullptr;
    // An empty heading over the current column is taken as a list with nothing to copy.
    if (!g || g->TextMatrix(0, g->Col()).isEmpty()) return;
    for (int c = 0; c < g->Cols(); ++c) {
        // Matching by heading makes the column order irrelevant: a column headed "NUMERO" fills
        // box 1 wherever it stands. Headings outside kEncabezados are ignored, and boxes 10 to 19
        // are never filled from the list.
        const QString encabezado = g->TextMatrix(0, c);
        for (int i = 0; i < 10; ++i)
            if (encabezado.compare(QLatin1String(kEncabezados[i]), Qt::CaseInsensitive) == 0)
                m_txtFields[i]->setText(g->TextMatrix(g->Row(), c));
    }
}

// Hiding the frames also switches the mode: TBarRep1_click looks at them to decide whether to
// print here or leave it to the caller.
void FrmGuiaPrint::SoloDestino() {
    Frame4->hide();
    Frame9->hide();
    m_segundaOpcion->removeWidget(m_optDatos[1]);
    m_opciones->insertWidget(1, m_optDatos[1]);
    // Inserted at the same position 1 as the button, which pushes the button along: first option,
    // 24 pixels, second option, stretch.
    m_opciones->insertSpacing(1, 24);
    adjustSize();
}

void FrmGuiaPrint::showEvent(QShowEvent* e) {
    // The flags hold the choice of this showing only.
    Impresora = false;
    Pantalla = false;
    // Also drops what Form_Load stored from the constructor, so a code validated after the window
    // appears is read again from its table.
    m_descripciones.clear();
    QDialog::showEvent(e);
}

// Tags are compared ignoring case, and each choice clears the opposite flag so that at most one is
// set. The printer is set as destination at once, while the screen is only recorded here and set
// by Imprimir.
void FrmGuiaPrint::TBarRep1_click(QString& BTag) {
    reportes::TvPrint2& p = ModGlobal::gImpresion();
    if (BTag.compare(QLatin1String("IMPRESORA"), Qt::CaseInsensitive) == 0) {
        p.setDestino(p.DestinoImpresora());
        Impresora = true;
        Pantalla = false;
    } else if (BTag.compare(QLatin1String("PANTALLA"), Qt::CaseInsensitive) == 0) {
        Pantalla = true;
        Impresora = false;
    } else {
        done(QDialog::Rejected);
        return;
    }
    // isHidden() asks about the frames themselves; isVisible() would also be false whenever the
    // whole window is not showing, and the command would be taken for destination only.
    if (!Frame4->isHidden() || !Frame9->isHidden()) {
        Imprimir();
    } else {
        // The caller prints the guides of many accounts: none carries an address typed here, so
        // each prints the account's own (the guide report falls back to it on an empty address).
        p.AsignarFormulas({QStringLiteral("Domiciliocli = ''"), QStringLiteral("cp_cli = ''"), QStringLiteral("pciacli = ''"),
                           QStringLiteral("Telefono = ''")});
        hide();
    }
}

// "C1,C2" gives two comparisons of the code field joined by "or ", one for each account. Codes are
// not trimmed, so the list must have no blanks around its commas; an empty list still gives one
// comparison, with an empty code.
QString FrmGuiaPrint::FormulaSeleccion(const QString& codigos) {
    const QString campo = QStringLiteral("{vt_clientes.Codigo} = ");
    QStringList partes;
    for (const QString& c : codigos.split(QLatin1Char(','))) partes << campo + LiteralFormula(c);
    return partes.join(QStringLiteral("or "));
}

// Each box's text enters as a literal of the formula language, so an apostrophe in a street
// ("O'Higgins") prints as typed. Street and number are apart by a blank, as the envelope prints
// them ("Avenida Colon 8884").
QStringList FrmGuiaPrint::FormulasDomicilio() const {
    // L reads the box when called, so the formulas hold the text of that moment. Empty boxes keep
    // their place: without a floor, the blanks on both sides of it still enter the address. The
    // country boxes, 7 and 19, are in neither set.
    auto L = [this](int i) { return LiteralFormula(texto(i)); };
    const QString y = QStringLiteral(" & ' ' & ");
    if (m_optDatos[0]->isChecked())
        return {QStringLiteral("Domiciliocli= ") + L(0) + y + L(1) + y + L(2) + y + L(3),
                QStringLiteral("cp_cli= ") + L(4) + y + L(5), QStringLiteral("pciacli= ") + L(6),
                QStringLiteral("Telefono= ") + L(8) + y + L(9)};
    // The telephone is box 16 and the province 17, the reverse of what the order of the main boxes
    // would suggest.
    if (m_optDatos[1]->isChecked())
        return {QStringLiteral("Domiciliocli = ") + L(10) + y + L(11) + y + L(12) + y + L(13),
                QStringLiteral("cp_cli= ") + L(14) + y + L(15), QStringLiteral("pciacli= ") + L(17),
                QStringLiteral("Telefono= ") + L(16) + y + L(18)};
    // Four entries even without an option, because Imprimir indexes f[0] to f[3].
    return {QString(), QString(), QString(), QString()};
}

void FrmGuiaPrint::Imprimir() {
    const QString seleccion = FormulaSeleccion(lblCodigo->text());
    const QStringList f = FormulasDomicilio();
    const QStringList ordenes{QStringLiteral("+{vt_clientes.razon_social}"), QString()};
    reportes::TvPrint2& p = ModGlobal::gImpresion();
    // With neither flag set, as when called without a toolbar command, the destination already
    // held by the report object stays.
    if (Impresora) p.setDestino(p.DestinoImpresora());
    else if (Pantalla) p.setDestino(p.DestinoPantalla());
    const Session& s = session();
    const QString reporte = s.gModoClientes.toBool() ? QStringLiteral("GuiaTransporte") : QStringLiteral("GuiaTransporteP");
    try {
        p.ImprimirReporte(reporte, ordenes, seleccion, s.gConexionReportes, f[0], f[1], f[2], f[3], QString(), QString(),
                          QString(), QString());
    } catch (const RuntimeError& e) {
        MostrarError(ErrorInfo::make(std::uint32_t(e.number), e.description), QVariant(),
                     QStringLiteral("FrmGuiaPrint.Imprimir"));
    }
}

void FrmGuiaPrint::CampoValida(QLineEdit* texto) {
    const QString valor = texto->text().trimmed();
    const QString campo = dataField(texto).trimmed();
    if (valor.isEmpty()) {
        MsgBox(QStringLiteral("Debe ingresar el campo : ") + texto->toolTip(), vbInformation,
               QStringLiteral("Aviso al operador"));
        return;
    }
    // Only the four province and country fields have a table to read; for any other box the loop
    // ends without doing anything.
    for (int k = 0; k < 4; ++k) {
        if (campo.compare(QLatin1String(kDetalles[k].campo), Qt::CaseInsensitive) != 0) continue;
        MostrarDescripcion(k);
        return;
    }
}

void FrmGuiaPrint::MostrarDescripcion(int k) {
    const Detalle& d = kDetalles[k];
    const QString campo = QString::fromLatin1(d.campo);
    // The code is taken from the box by its data field, so this works for a k coming from
    // Form_Load as well as from CampoValida.
    const QString codigo = gTextos().ClsCaja(campo, arreglo(this, QStringLiteral("txtFields")), false)->text().trimmed();
    // A description is read once per showing of the window.
    const QString clave = QString::fromLatin1(d.tabla) + QLatin1Char('\n') + codigo.toUpper();
    auto it = m_descripciones.constFind(clave);
    if (it == m_descripciones.constEnd())
        it = m_descripciones.insert(clave,
                                    session()
                                        .gDB
                                        ->DatosTabla(QString::fromLatin1(d.tabla), codigo, QStringLiteral("Descripcion"),
                                                     QStringLiteral("Codigo"), 8, QString(), true, false)
                                        .toString()
                                        .trimmed());
    m_lblDetalle[k]->setText(*it);
    // The tool tip repeats the text for when the label is too narrow to show it whole.
    m_lblDetalle[k]->setToolTip(*it);
}

bool FrmGuiaPrint::eventFilter(QObject* o, QEvent* e) {
    auto* caja = qobject_cast<QLineEdit*>(o);
    if (!caja) return QDialog::eventFilter(o, e);
    if (e->type() == QEvent::FocusIn) {
        const Session& s = session();
        fijarColor(caja, "BackColor", std::uint32_t(s.gColorFondo));
        fijarColor(caja, "ForeColor", std::uint32_t(s.gColorLetra));
    } else if (e->type() == QEvent::FocusOut) {
        fijarColor(caja, "BackColor", vbWhite);
        fijarColor(caja, "ForeColor", 0);
    } else if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Qt keys are turned into the Windows key codes that ClsValidar works with: both Enter
        // keys become 13, Up 38 and Down 40. The 0 marks any other key, which goes on to the box
        // as usual.
        qint16 codigo = (k == Qt::Key_Return || k == Qt::Key_Enter) ? 13 : k == Qt::Key_Up ? 38 : k == Qt::Key_Down ? 40 : 0;
        if (codigo != 0 && gTextos().ClsValidar(codigo)) {
            // A failed look-up must neither escape from the event filter nor keep the focus in the
            // box, so the exception ends here and the move below still happens.
            try {
                CampoValida(caja);
            } catch (...) {}
            // Up moves on too, as Enter does.
            gTextos().ClsKeyDown(13);
            // Enter is not typed into a box (no box of this window takes several lines).
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace tv
