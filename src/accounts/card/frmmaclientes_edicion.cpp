// Editing on the card: the events of the boxes (focus, keys, leaving), the type-ahead hosting,
// the look-up command, and the overlay editors of the purchase-conditions and custom-fields grids.
#include "accounts/card/busquedacodigo_host.h"
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/celdas_p.h"
#include "common/business/cuentas.h"
#include "common/store/config.h"
#include "common/text/helpers.h"
#include "common/text/comparar.h"
#include "controls/toolbar/utillum.h"
#include "data/programa.h"
#include "data/session.h"
#include "lookup/consultas.h"
#include "lookup/lib_clscons3.h"
#include "lookup/busqueda/rt_busquedacodigo.h"
#include "platform/msgbox.h"
#include "ui/fields/dll_texto.h"
#include "ui/rtf/lectorrtf.h"
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tv {

namespace {

// Carries a box on the card from focus to confirmation. filtroEdicion receives the raw Qt events
// and hands them to the txtFields, TxtSucursal and txtImputacion handlers, which pass the value to
// CampoValida and read the outcome from ErrorValidacion. CampoActual and IndiceFoco remember the
// box in use, so that the type-ahead and BuscarCampo know where to write a chosen code; the
// CausesValidation property keeps a value confirmed by key from being checked again on leaving.
// The two grids work apart: filtroGrillas opens a line edit over a cell, and CerrarEditorGrilla
// writes its text back to the cell it was opened on.
constexpr int kEnterEdicion = 13, kUpEdicion = 38, kDownEdicion = 40;

// Packs the modifiers into one number, a bit for each key: Shift 1, Ctrl 2, Alt 4. Ctrl and Shift
// held together give 3.
int estadoShift(const QInputEvent* e) {
    int s = 0;
    if (e->modifiers() & Qt::ShiftModifier) s |= 1;
    if (e->modifiers() & Qt::ControlModifier) s |= 2;
    if (e->modifiers() & Qt::AltModifier) s |= 4;
    return s;
}
// The character code of a key press: Enter 13, Backspace 8, else its one character (0: none).
qint16 codigoCaracter(const QKeyEvent* k) {
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) return 13;
    if (k->key() == Qt::Key_Backspace) return 8;
    // Keys whose text is a control character, such as Tab or Escape, and keys without text, such
    // as the arrows, fall through to 0, which the filters read as "nothing typed". A character
    // above 0x7FFF turns negative in the qint16; the casts back to char16_t or ushort restore it.
    if (k->text().size() == 1 && k->text().at(0).unicode() >= 32) return qint16(k->text().at(0).unicode());
    return 0;
}

// Decided by the data field, not by the widget's class. In these boxes Enter and the arrows belong
// to the text, so the filter neither confirms on them nor checks the characters typed.
bool multilinea(const QWidget* w) {
    return igualTextoRecortado(dataField(w), "OBSERVACIONES") || igualTextoRecortado(dataField(w), "MANUAL");
}

// Starts from the box's own palette and replaces two roles, so its other colours stay as they
// were. Without the focus the box is always black on white, whatever it had before.
void colores(QWidget* w, bool foco) {
    QPalette p = w->palette();
    const Session& s = session();
    p.setColor(QPalette::Base, foco ? colorDeNumero(std::uint32_t(s.gColorFondo)) : QColor(Qt::white));
    p.setColor(QPalette::Text, foco ? colorDeNumero(std::uint32_t(s.gColorLetra)) : QColor(Qt::black));
    w->setPalette(p);
}

// The date chooser of the date boxes: the chosen day as the boxes show it, empty on cancel.
QString ElegirFecha(QWidget* padre, const QString& actual) {
    QDialog d(padre);
    d.setWindowTitle(QStringLiteral("Fecha"));
    auto* v = new QVBoxLayout(&d);
    auto* cal = new QCalendarWidget(&d);
    // Text that is not a full dd/MM/yyyy date gives an invalid QDate, and the calendar then stays
    // on the current day, its default.
    const QDate previa = QDate::fromString(actual.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (previa.isValid()) cal->setSelectedDate(previa);
    v->addWidget(cal);
    auto* b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    v->addWidget(b);
    QObject::connect(b, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // Double-clicking a day, or pressing Enter on it, accepts the dialog without going through the
    // OK button.
    QObject::connect(cal, &QCalendarWidget::activated, &d, &QDialog::accept);
    if (d.exec() != QDialog::Accepted) return QString();
    return cal->selectedDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// A text file of the workstation, read as UTF-8 when it is valid UTF-8 and as Windows text
// otherwise.
QString leerTexto(const QByteArray& datos) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString t = utf8(datos);
    if (!utf8.hasError()) return t;
    t.clear();
    // The cast matters where char is signed: byte 0xF1 would otherwise arrive as -15 instead of
    // 241.
    for (char c : datos) t += caracterCp1252(static_cast<unsigned char>(c));
    return t;
}

} // namespace

// The bank branches of the branches file as one statement of constant rows. False (and the
// number of the line, from 1) when a line lacks its description.
bool SentenciaSucursalesBanco(const QString& contenido, QString& sql, int& lineaMala) {
    // Both results are reset first, so a caller that reuses its variables never sees an earlier
    // file's statement. Content with nothing but blank lines returns true with an empty sql, which
    // the caller has to check for.
    sql.clear();
    lineaMala = 0;
    int n = 0;
    for (QString linea : contenido.split(QLatin1Char('\n'))) {
        // Blank lines are counted too, so the number reported matches the one a text editor shows.
        ++n;
        // The split is on line feeds, so a file with Windows line ends leaves a carriage return
        // that would otherwise end up inside the description.
        if (linea.endsWith(QLatin1Char('\r'))) linea.chop(1);
        if (linea.trimmed().isEmpty()) continue;
        const QStringList campos = linea.split(QLatin1Char(','));
        // One bad line rejects the whole file: the rows gathered so far are dropped, so no partial
        // list can be shown. Fields after the second are ignored.
        if (campos.size() < 2) {
            lineaMala = n;
            sql.clear();
            return false;
        }
        // The lines "1,Centro" and "2,Norte" give one SELECT for the first and a UNION SELECT for
        // the second. UNION, unlike UNION ALL, also merges rows that are equal in both columns.
        sql += (sql.isEmpty() ? QStringLiteral("SELECT ") : QStringLiteral(" UNION SELECT ")) + DB_Dll::SQLValue(campos[0]) +
               QStringLiteral(" as Sucursal,") + DB_Dll::SQLValue(campos[1]) + QStringLiteral(" as Descripcion ");
    }
    return true;
}

// ---- set-up ----------------------------------------------------------------------------------------

void FrmMaClientes::construirEdicion() {
    // The names the required-field message shows.
    const char* const ayudas[][2] = {{"CALLE", "Calle"},
                                     {"LOCALIDAD", "Localidad"},
                                     {"PROVINCIA", "Provincia"},
                                     {"PAIS", "Pais"},
                                     {"NUMERO_DOCUMENTO", "Número de Documento"}};
    // A tooltip already set on the box wins; these names just fill the empty ones. A box the card
    // does not have is passed over.
    for (const auto& a : ayudas)
        if (QWidget* w = caja(QLatin1String(a[0])); w && w->toolTip().isEmpty()) w->setToolTip(QString::fromUtf8(a[1]));
    // filtroGrillas tells these four widgets apart by pointer: the grids for opening an editor,
    // the line edits for the keys typed in one.
    for (QWidget* w : {static_cast<QWidget*>(MSFlexGrid1), static_cast<QWidget*>(MSFlexGrid5), static_cast<QWidget*>(TxtEdit),
                       static_cast<QWidget*>(txtEdit2)})
        w->installEventFilter(this);
    for (QTableWidget* g : {MSFlexGrid1, MSFlexGrid5}) {
        QLineEdit* edt = g == MSFlexGrid1 ? TxtEdit : txtEdit2;
        // By the time this signal arrives the grid's current cell is already the new one. The
        // edited text still reaches the old cell because CerrarEditorGrilla uses the position
        // stored in the editor, not the grid's current one.
        connect(g, &QTableWidget::currentCellChanged, this, [this, g, edt](int f, int c, int, int) {
            // LeaveCell: the editor's text goes into the cell it was opened on.
            if (g == MSFlexGrid5) UtilLum1->setConsultaEnabled(true);
            CerrarEditorGrilla(g, edt);
            // The header row is not a row of data.
            if (f == 0 && g->rowCount() > 1) {
                // This call runs the same handler again for row 1, which is why the outer run
                // returns at once. Landing on row 0, column 4 moves to row 1, column 4; a column
                // of -1 becomes 0. A grid with the header row alone is left where it is.
                g->setCurrentCell(1, qMax(0, c));
                return;
            }
            // EnterCell
            TextPropiedades(TxtEdit, g == MSFlexGrid1 ? c : -1);
        });
        // A click on the cell that is already current raises no currentCellChanged, so the
        // editor's settings are renewed here as well. The -1 passed for the other grid makes
        // TextPropiedades return without touching anything.
        connect(g, &QTableWidget::cellClicked, this,
                [this, g](int, int c) { TextPropiedades(TxtEdit, g == MSFlexGrid1 ? c : -1); });
        // Code 32 makes MsflexGridEdt open the cell with its present text instead of replacing it.
        connect(g, &QTableWidget::cellDoubleClicked, this, [this, g, edt](int, int) { MsflexGridEdt(g, edt, 32); });
    }
}

// ---- events of the boxes -------------------------------------------------------------------------

QWidget* FrmMaClientes::cajaActual() const {
    // 99 and 98 are the marks that the focus handlers of txtImputacion and TxtSucursal leave in
    // CampoActual, as those two boxes are not elements of the txtFields array.
    if (CampoActual == 99) return txtImputacion;
    if (CampoActual == 98) return TxtSucursal;
    return txt(CampoActual);
}

// Translates Qt events into the handlers' calls. Returning true consumes the event; focus, mouse
// and key-release events always return false, so the box still does its own work with them.
bool FrmMaClientes::filtroEdicion(QObject* o, QEvent* e) {
    // Every event of every box passes here (the card switching its boxes on and off, painting):
    // those the card does not handle leave before the box is looked up.
    switch (e->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: break;
    default: return false;
    }
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return false;
    const bool esCaja = nombreArreglo(o) == QLatin1String("txtFields") && indiceControl(o) >= 0;
    if (!esCaja && o != TxtSucursal && o != txtImputacion) return false;
    const int i = esCaja ? indiceControl(o) : -1;
    switch (e->type()) {
    case QEvent::FocusIn:
        if (o == txtImputacion) txtImputacion_GotFocus();
        else if (o == TxtSucursal) TxtSucursal_GotFocus();
        else txtFields_GotFocus(i);
        return false;
    case QEvent::FocusOut: {
        const auto razon = static_cast<QFocusEvent*>(e)->reason();
        // The value is checked when the user moves away by Tab, mouse or shortcut. Focus taken by
        // the program (OtherFocusReason), by a popup or by another window does not validate, which
        // lets the handlers here call setFocus without setting off a check.
        if (esCaja && (razon == Qt::TabFocusReason || razon == Qt::BacktabFocusReason || razon == Qt::MouseFocusReason ||
                       razon == Qt::ShortcutFocusReason)) {
            bool cancelar = false;
            txtFields_Validate(i, cancelar);
        }
        // Runs after the validation and whatever its result, so a box that loses the focus gets
        // its normal colours back in every case.
        if (o == TxtSucursal) TxtSucursal_LostFocus();
        else if (esCaja) txtFields_LostFocus(i);
        return false;
    }
    case QEvent::MouseButtonPress:
        if (esCaja) txtFields_MouseDown(i);
        return false;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        const int codigo = codigoTecla(k);
        if (o == txtImputacion || o == TxtSucursal) {
            // These two boxes handle the three confirming keys alone; the rest goes to the line
            // edit, with no character check.
            if (codigo == kEnterEdicion || codigo == kUpEdicion || codigo == kDownEdicion) {
                if (o == txtImputacion) txtImputacion_KeyDown(codigo, estadoShift(k));
                else TxtSucursal_KeyDown(codigo, estadoShift(k));
                return true;
            }
            return false;
        }
        const bool confirma = (codigo == kEnterEdicion || codigo == kUpEdicion || codigo == kDownEdicion) && !multilinea(w);
        // Sees every key, not just the confirming ones: ClsValidar, inside, decides which of them
        // go on to validation.
        txtFields_KeyDown(i, codigo, estadoShift(k));
        // Consumed even when the value was refused, so the line edit never acts on an Enter or an
        // arrow itself.
        if (confirma) return true;
        if (multilinea(w)) return false;
        qint16 ascii = codigoCaracter(k);
        if (ascii == 0) return false;
        const qint16 tecleado = ascii;
        // The code travels by reference and its value afterwards is the verdict: 0 drops the key,
        // a different code replaces the character, and the same code lets the box insert it
        // normally.
        txtFields_KeyPress(i, ascii);
        if (ascii == 0) return true;
        if (ascii != tecleado) {
            // The replacement is inserted by hand, over any selected text, and the original key is
            // consumed; otherwise both characters would appear.
            if (auto* le = qobject_cast<QLineEdit*>(w)) le->insert(QString(QChar(ushort(ascii))));
            return true;
        }
        return false;
    }
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(e);
        // A key held down sends repeated release events; skipping those runs the type-ahead once,
        // when the key is really let go.
        if (esCaja && !k->isAutoRepeat()) txtFields_KeyUp(i, codigoTecla(k), estadoShift(k));
        return false;
    }
    default: return false;
    }
}

// Makes the box the current one and arms its validation: CausesValidation stays true until
// txtFields_KeyDown or txtFields_Validate has checked the value. The look-up command is enabled
// when the box's Tag names a list.
void FrmMaClientes::txtFields_GotFocus(int Index) {
    QWidget* w = txt(Index);
    if (!w) return;
    w->setProperty("CausesValidation", true);
    CampoActual = Index;
    IndiceFoco = Index;
    UtilLum1->setConsultaEnabled(!tagControl(w).trimmed().isEmpty());
    if (UtilLum1->ConsultaEnabled().toBool())
        if (auto* le = qobject_cast<QLineEdit*>(w)) {
            // After the box's own focus handling, which has its own idea of the selection.
            const QPointer<QLineEdit> p(le);
            // The zero timer runs once the present event has been handled. By then the box may
            // have been destroyed or have lost the focus, hence the QPointer and the hasFocus
            // check.
            QTimer::singleShot(0, this, [p] {
                if (p && p->hasFocus()) p->setSelection(0, int(p->text().trimmed().size()));
            });
        }
    colores(w, true);
    // With this setting on, the choice made from the Tag above is overridden: the command stays
    // enabled in the DatosPago box alone. It has to come after the selection step, which still
    // goes by the Tag.
    if (CfgEsSiRecortado(cfg(QStringLiteral("USA_WS_ITAU"))))
        UtilLum1->setConsultaEnabled(igualTextoRecortado(dataField(w), "DatosPago"));
}

// Confirms a box by key; the look-up and the type-ahead call it too, with Enter, to confirm a code
// they have written. The text is handed to AnotarCodigoAnterior before CampoValida runs.
void FrmMaClientes::txtFields_KeyDown(int Index, int KeyCode, int Shift) {
    (void)Shift;
    QWidget* w = txt(Index);
    if (!w) return;
    AnotarCodigoAnterior(*this, textoControl(w));
    qint16 k = qint16(KeyCode);
    if (!gTextos().ClsValidar(k)) return;
    if (multilinea(w)) return;
    CampoValida(w);
    // Disarmed whatever the result, so leaving the box does not check the same value a second
    // time. The next txtFields_GotFocus arms it again.
    w->setProperty("CausesValidation", false);
    // A refused value ends here, before ClsKeyDown is reached.
    if (ErrorValidacion) return;
    gTextos().ClsKeyDown(kEnterEdicion);
}

void FrmMaClientes::txtFields_KeyPress(int Index, qint16& KeyAscii) {
    QWidget* w = txt(Index);
    if (!w || multilinea(w)) return;
    if (KeyAscii == kEnterEdicion) KeyAscii = 0;
    gTextos().ClsDatosOk(qobject_cast<QLineEdit*>(w), KeyAscii);
}

void FrmMaClientes::txtFields_KeyUp(int Index, int KeyCode, int Shift) {
    (void)Shift;
    QWidget* w = txt(Index);
    if (!w) return;
    if (igualTextoRecortado(tagControl(w), "Sucursales_Banco")) setTagControl(w, QStringLiteral("V_TA_Bancos"));
    // In supplier mode the type-ahead must search suppliers, so the Tag is changed for the length
    // of the AbrirBusquedaCodigo call.
    if (!pClientes && igualTextoRecortado(tagControl(w), "VT_CLIENTES")) setTagControl(w, QStringLiteral("VT_PROVEEDORES"));
    AbrirBusquedaCodigo(*this, qobject_cast<QLineEdit*>(w), KeyCode);
    // Puts the customers' Tag back. The look-up command is not affected by which of the two is
    // there, since in this mode BusquedaCampoFicha::cuentas reads both as suppliers.
    if (!pClientes && igualTextoRecortado(tagControl(w), "VT_PROVEEDORES")) setTagControl(w, QStringLiteral("VT_CLIENTES"));
}

void FrmMaClientes::txtFields_LostFocus(int Index) {
    if (QWidget* w = txt(Index)) colores(w, false);
}

// Clicking a box that already has the focus raises no FocusIn, so the current index is also set
// here.
void FrmMaClientes::txtFields_MouseDown(int Index) {
    CampoActual = Index;
    IndiceFoco = Index;
}

void FrmMaClientes::txtFields_Validate(int Index, bool& Cancel) {
    (void)Cancel; // the focus always leaves, even from a refused value
    QWidget* w = txt(Index);
    // Two reasons to skip: the value was already checked by a confirming key, or a validation is
    // still running and something it did, such as showing a message, made a box lose the focus.
    if (!w || !w->property("CausesValidation").toBool() || m_validandoSalida) return;
    const QString codigo = textoControl(caja(QStringLiteral("CODIGO"))).trimmed();
    if (codigo.isEmpty()) return;
    // A code box holding one of the two configured titles does not hold an account yet, so nothing
    // is validated, just as with an empty code.
    if (codigo.compare(cfg(QStringLiteral("TituloClientes")).trimmed(), Qt::CaseInsensitive) == 0 ||
        codigo.compare(cfg(QStringLiteral("TituloProveedores")).trimmed(), Qt::CaseInsensitive) == 0)
        return;
    m_validandoSalida = true;
    CampoValida(w);
    m_validandoSalida = false;
    w->setProperty("CausesValidation", false);
    // After the first box the focus goes to box 2, whichever one the user was heading for. The
    // timer lets the focus change in progress finish first; OtherFocusReason keeps the box left
    // behind from being validated by this jump.
    if (Index == 0)
        QTimer::singleShot(0, this, [this] {
            if (QWidget* c = txt(2); c && c->isEnabled()) c->setFocus(Qt::OtherFocusReason);
        });
}

void FrmMaClientes::txtImputacion_GotFocus() {
    // 99 stands for this box in both indexes; cajaActual and BuscarCampo turn it back into
    // txtImputacion.
    CampoActual = IndiceFoco = 99;
    UtilLum1->setConsultaEnabled(true);
}

void FrmMaClientes::txtImputacion_KeyDown(int KeyCode, int) {
    qint16 k = qint16(KeyCode);
    if (!gTextos().ClsValidar(k)) return;
    // Same steps as in txtFields_KeyDown, without the CausesValidation property: this box is not
    // validated on losing the focus, so a confirming key is what checks it.
    CampoValida(txtImputacion);
    if (!ErrorValidacion) gTextos().ClsKeyDown(kEnterEdicion);
}

void FrmMaClientes::TxtSucursal_GotFocus() {
    // 98 stands for the branch box, as 99 does for txtImputacion.
    CampoActual = IndiceFoco = 98;
    UtilLum1->setConsultaEnabled(true);
    colores(TxtSucursal, true);
}

void FrmMaClientes::TxtSucursal_KeyDown(int KeyCode, int) {
    qint16 k = qint16(KeyCode);
    if (!gTextos().ClsValidar(k)) return;
    CampoValida(TxtSucursal);
    if (!ErrorValidacion) gTextos().ClsKeyDown(kEnterEdicion);
}

void FrmMaClientes::TxtSucursal_LostFocus() { colores(TxtSucursal, false); }

// When the type-ahead loses the focus its list is hidden and the focus returns to the box it was
// serving, still recorded in CampoActual.
void FrmMaClientes::BusquedaCodigo1_LostFocus() {
    OcultarBusquedaCodigo(*this);
    if (QWidget* w = txt(CampoActual)) w->setFocus(Qt::OtherFocusReason);
}

void FrmMaClientes::BusquedaCodigo1_CodigoSeleccionado(const QString& codigo) {
    QWidget* w = txt(CampoActual);
    if (!w) {
        OcultarBusquedaCodigo(*this);
        return;
    }
    setTextoControl(w, codigo.trimmed());
    // The focus returns before the confirmation, so the box is current and its validation armed
    // when txtFields_KeyDown runs. Confirming first would let this focus change arm it again, and
    // the value would be checked twice.
    w->setFocus(Qt::OtherFocusReason);
    txtFields_KeyDown(CampoActual, kEnterEdicion, 0);
    OcultarBusquedaCodigo(*this);
}

// ---- the look-up command -------------------------------------------------------------------------

// The look-up command on one box: the list its Tag names is shown, and a code picked is written
// into the box and confirmed as if the clerk had pressed Enter there. Each part below serves the
// lists of one kind and says whether the Tag was one of its own.
struct BusquedaCampoFicha {
    // BuscarCampo fills these members by position in a braced list, so their order must match the
    // one there.
    FrmMaClientes& f;
    QWidget* box;
    bool contrato; // a box of the contracts page
    QString tag;
    QString codigoSql; // the account's code as a literal of a statement

    bool es(const char* t) const { return igualTextoRecortado(tag, t); }
    // Runs the shared look-up object and returns the chosen row's devuelto column as text. The sql
    // argument may be a full SELECT or just a table name, in which case condicion carries the
    // filter. The object is common to the program, so its result is read at once.
    QString consulta(const QString& sql, const QString& devuelto, const QString& condicion = QString(),
                     QStringList* coleccion = nullptr) {
        Lib_ClsCons3& c = gConsulta();
        c.CampoDevuelto = devuelto;
        QString busqueda, where = condicion;
        c.ConsultaSearch(sql, coleccion, QString(), &busqueda, &where, QString(), false, QString());
        return utilSesion().textOf(c.ValorDevuelto);
    }
    // Closing a list without choosing leaves the box as it was.
    bool poner(const QString& v, bool recortar, QWidget* destino = nullptr) {
        // A blank result counts as a cancelled list. Callers confirm the box only on true, so
        // cancelling neither changes nor validates anything.
        if (v.trimmed().isEmpty()) return false;
        setTextoControl(destino ? destino : box, recortar ? v.trimmed() : v);
        return true;
    }
    void enter(QWidget* destino) {
        if (contrato) return; // the contract boxes' own confirmation belongs to the contracts page
        const int i = indiceControl(destino);
        // The boxes outside the txtFields array have no index for txtFields_KeyDown, so their
        // value goes straight to CampoValida. The array's boxes take the Enter path, with its
        // disarming of the validation on leaving.
        if (destino == f.txtImputacion || destino == f.TxtSucursal || i < 0) f.CampoValida(destino);
        else f.txtFields_KeyDown(i, kEnterEdicion, 0);
    }
    void sucursalesBanco();
    bool deLaCuenta();
    bool tablaDeCodigos();
    bool cuentas();
    void codigoPostal();
};

// The bank branches, from the branches file of the data folder.
void BusquedaCampoFicha::sucursalesBanco() {
    const QString ruta = utilSesion().withTrailingSeparator(carpetaDatos()) + QStringLiteral("sucursales_itau.txt");
    // Checked apart from the opening below, so that an absent file and one that cannot be read
    // give different messages.
    if (!ExisteArchivo(ruta)) {
        MsgBox(QStringLiteral("No existe el archivo de sucursales Itau!"), vbInformation, QStringLiteral("Aviso"));
        return;
    }
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        MsgBox(QStringLiteral("No se pudo leer el archivo de sucursales Itau!"), vbInformation, QStringLiteral("Aviso"));
        return;
    }
    QString sql;
    int mala = 0;
    if (!SentenciaSucursalesBanco(leerTexto(archivo.readAll()), sql, mala)) {
        MsgBox(QStringLiteral("El archivo de sucursales Itau tiene una linea sin descripcion (linea %1)").arg(mala),
               vbInformation, QStringLiteral("Aviso"));
        return;
    }
    // A file with nothing but blank lines is valid but has no rows, so no list is opened.
    if (sql.isEmpty()) return;
    poner(consulta(sql, QStringLiteral("sucursal")), true);
}

// The account's own contacts and branches.
bool BusquedaCampoFicha::deLaCuenta() {
    // The contact is written into the box that asked for it. On the contracts page it is also
    // confirmed through that page's own handler, since enter does nothing there.
    if (es("VT_MA_CUENTAS_CONTACTOS")) {
        if (poner(consulta(QStringLiteral("SELECT NOMBRE_Y_APELLIDO,IDCONTACTO,CARGO, OBSERVACIONES FROM VT_MA_CUENTAS_CONTACTOS "
                                          "WHERE CUENTA = ") +
                               codigoSql,
                           QStringLiteral("IDCONTACTO")),
                  true) &&
            contrato)
            f.TxtContrato_KeyDown(f.IndiceFoco, kEnterEdicion, 0);
        return true;
    }
    // The branch goes to TxtSucursal even when another box carries this Tag, and it is validated
    // there directly. Branches with DADA_DE_BAJA set are not offered.
    if (es("ma_cuentassuc")) {
        if (poner(consulta(QStringLiteral("SELECT SUCURSAL,RAZON_SOCIAL, CONTACTO, LOCALIDAD FROM MA_CUENTASSUC  with(nolock) "
                                          "WHERE CODIGO = ") +
                               codigoSql + QStringLiteral(" AND DADA_DE_BAJA = 0"),
                           QStringLiteral("sucursal")),
                  true, f.TxtSucursal))
            f.CampoValida(f.TxtSucursal);
        return true;
    }
    return false;
}

// The code tables with a list of their own: classifications, the fixed tables, sellers, price
// lists, purchase and sale conditions and zones.
bool BusquedaCampoFicha::tablaDeCodigos() {
    if (es("TA_CLASIFICACIONES")) {
        // The result belongs to the classification box, which may not be the one that asked. If
        // the card has no such box no list is shown, yet the Tag still counts as handled.
        QWidget* destino = f.caja(QStringLiteral("Clasificacion"));
        if (destino && poner(consulta(QStringLiteral("SELECT Codigo,Descripcion from TA_CLASIFICACIONES order by codigo"),
                                      QStringLiteral("Codigo")),
                             true, destino))
            f.CampoValida(destino);
        return true;
    }
    // Here the Tag is itself the table's name, and it enters the statement only after matching one
    // of these four.
    if (es("TA_CONDIVA") || es("TA_ESTADOS") || es("TA_PAISES") || es("TA_TIPODOCUMENTO")) {
        if (poner(consulta(QStringLiteral("SELECT CODIGO,DESCRIPCION FROM ") + tag + QStringLiteral(" ORDER BY DESCRIPCION"),
                           QStringLiteral("CODIGO")),
                  true))
            enter(box);
        return true;
    }
    // These Tags differ in name from the tables they read, so the table is chosen here instead of
    // being taken from the Tag.
    if (es("FIS_TA_ESTADOS") || es("FIS_TA_PAISES")) {
        const QString tabla = es("FIS_TA_ESTADOS") ? QStringLiteral("TA_ESTADOS") : QStringLiteral("TA_PAISES");
        if (poner(consulta(QStringLiteral("SELECT CODIGO,DESCRIPCION FROM ") + tabla +
                               QStringLiteral(" with(nolock) ORDER BY DESCRIPCION"),
                           QStringLiteral("CODIGO")),
                  true))
            enter(box);
        return true;
    }
    if (es("V_TA_VENDEDORES")) {
        if (poner(consulta(QStringLiteral("SELECT IDVENDEDOR,NOMBRE FROM V_TA_VENDEDORES ORDER BY NOMBRE"),
                           QStringLiteral("IdVendedor")),
                  false))
            enter(box);
        return true;
    }
    if (es("V_MA_PRECIOS")) {
        // Offers the lists of the card's own TipoLista. DISTINCT leaves one row for each pair of
        // code and name, however many price rows share it.
        if (poner(consulta(QStringLiteral("SELECT DISTINCT IdLista, NOMBRE FROM V_MA_PRECIOS WHERE TIPOLISTA = ") +
                               DB_Dll::SQLValue(f.TipoLista) + QStringLiteral(" ORDER BY NOMBRE"),
                           QStringLiteral("IdLista")),
                  false))
            enter(box);
        return true;
    }
    if (es("V_TA_CPRA_VTA")) {
        // A condition is offered when its HABILITADOPARA is empty or contains the mode's letter: V
        // for customers, C for suppliers. One marked "CV" appears in both modes, one marked "C"
        // just for suppliers.
        const QString cond = QStringLiteral(
                                 " (HABILITADOPARA IS NULL OR HABILITADOPARA ='' OR CHARINDEX('%1',HABILITADOPARA,1)>0)")
                                 .arg(f.pClientes ? QLatin1Char('V') : QLatin1Char('C'));
        if (poner(consulta(QStringLiteral("V_TA_CPRA_VTA"), QStringLiteral("IDCond_Cpra_Vta"), cond), true)) enter(box);
        return true;
    }
    if (es("zona")) {
        // Zones have no table of their own here: grouping the values in use on the accounts gives
        // each one once.
        if (poner(consulta(QStringLiteral("select zona from ma_cuentasadic group by zona"), QStringLiteral("zona")), true))
            enter(box);
        return true;
    }
    return false;
}

// Customers, suppliers, and the ledger accounts that take entries.
bool BusquedaCampoFicha::cuentas() {
    if (es("VT_CLIENTES") || es("vt_proveedores")) {
        // In supplier mode both Tags list suppliers; in customer mode each Tag lists its own kind.
        const bool proveedores = es("vt_proveedores") || !f.pClientes;
        QString r;
        if (session().gUsaConsultaLike) {
            QString tabla = proveedores ? QStringLiteral("VT_Proveedores") : QStringLiteral("VT_Clientes");
            // This kind of search starts from what is already typed in the box. The choice is then
            // read from the shared look-up object, replacing whatever the call left in r.
            QString texto = textoControl(box);
            SubConsultaLike(tabla, texto, r);
            r = utilSesion().textOf(gConsulta().ValorDevuelto);
        } else {
            r = consulta(proveedores ? QStringLiteral("VT_PROVEEDORES") : QStringLiteral("VT_CLIENTES"), QStringLiteral("CODIGO"),
                         QString(), &gConsulta().CmpsDevueltos);
        }
        if (poner(r, false)) enter(box);
        return true;
    }
    if (es("MA_CUENTAS")) {
        // Leaves out heading accounts, those with a TIPOVISTA or MEDIODEPAGO, and the reserved
        // ones. CuentasReservadas goes inside an IN list, so it has to supply at least one
        // literal: an empty list is not valid SQL.
        const QString v = consulta(
            QStringLiteral("SELECT CODIGO,DESCRIPCION FROM MA_CUENTAS WHERE  (TIPOVISTA IS NULL OR TIPOVISTA = '') AND  "
                           "(MEDIODEPAGO IS NULL OR MEDIODEPAGO = '') AND (TITULO = 0) AND (NOT CODIGO IN (") +
                CuentasReservadas() + QStringLiteral(" ))"),
            QStringLiteral("CODIGO"));
        // The code goes to txtImputacion whichever box asked, and its description is read and
        // shown here instead of through CampoValida.
        if (poner(v, false, f.txtImputacion))
            f.DescImputacion->setText(utilSesion().textOf(
                bdSesion().DatosTabla(QStringLiteral("ma_cuentas"), v, QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"))));
        return true;
    }
    return false;
}

// Postal codes: the code, its locality, and the province the code rule fills in.
void BusquedaCampoFicha::codigoPostal() {
    QString tabla = tag, desc, clave, extra, cond;
    ConsultaTabla(tabla, desc, clave, extra, true, cond);
    if (!poner(clave, true)) return;
    QWidget* localidad = f.caja(QStringLiteral("LOCALIDAD"));
    QWidget* provincia = f.caja(QStringLiteral("Provincia"));
    // Both are emptied before the code is confirmed, so nothing from the previous postal code
    // stays if the rule does not fill them.
    setTextoControl(localidad, QString());
    setTextoControl(provincia, QString());
    enter(box);
    // Written after the confirmation so that the locality picked in the list prevails over one the
    // code's rule may have set. The province keeps what the rule gave it and is confirmed last.
    setTextoControl(localidad, extra);
    if (provincia) enter(provincia);
}

void FrmMaClientes::BuscarCampo() {
    OcultarBusquedaCodigo(*this);
    QWidget* box = IndiceFoco == 99   ? static_cast<QWidget*>(txtImputacion)
                   : IndiceFoco == 98 ? static_cast<QWidget*>(TxtSucursal)
                                      : txt(IndiceFoco);
    bool contrato = false;
    // On this page IndiceFoco is read as an index into TxtContrato, so the box chosen above is
    // discarded.
    if (SSTab1->currentIndex() == 6) {
        // The contracts page has its own boxes; without them there is nothing to look up.
        box = arreglo(this, QStringLiteral("TxtContrato")).elemento(IndiceFoco);
        contrato = true;
    }
    if (!box) return;
    ControlActual = box;
    // The Tag is copied here, so the parts go on working with the same name even if the box's Tag
    // changes during the look-up.
    BusquedaCampoFicha b{*this, box, contrato, tagControl(box).trimmed(),
                         DB_Dll::SQLValue(textoControl(caja(QStringLiteral("CODIGO"))))};

    // The order matters: Tags with a treatment of their own are tried first and the general
    // look-up takes what remains. Each part returns false without showing anything when the Tag is
    // not its own, and the chain stops at the first true, even if the user cancelled that list.
    if (b.es("Sucursales_Banco")) {
        b.sucursalesBanco();
    } else if (b.es("VT_MAPINFO_CALLES") || b.es("MAPINFO_LOCALIDADES")) {
        QString tabla = b.tag, texto = textoControl(box), r;
        SubConsultaLike(tabla, texto, r);
        if (b.poner(r, true)) b.enter(box);
    } else if (b.es("MAPINFO_LOCALIDADESCP") || b.deLaCuenta() || b.tablaDeCodigos() || b.cuentas()) {
        // done, or (the localities by postal code) nothing to look up
    } else if (b.es("FECHA")) {
        // A cancelled chooser returns empty text, which poner ignores, so the date in the box
        // survives.
        if (b.poner(ElegirFecha(this, textoControl(box)), false)) b.enter(box);
    } else if (b.es("ta_codigospostales")) {
        b.codigoPostal();
    } else {
        // Any other table through the general look-up of tables; withholdings and collections by mode.
        QString tabla = b.es("RETPER") ? (pClientes ? QStringLiteral("V_TA_PERCEPCION") : QStringLiteral("V_TA_RETENCIONES"))
                                       : b.tag;
        QString desc, clave, extra, cond;
        ConsultaTabla(tabla, desc, clave, extra, true, cond);
        if (b.poner(clave, false)) b.enter(box);
    }
}

// ---- the grids' overlay editors ------------------------------------------------------------------

void FrmMaClientes::TextPropiedades(QLineEdit* texto, int Columna) {
    // Applies to the percentage editor alone, recognised by its object name; txtEdit2 is left as
    // it is.
    if (!texto || texto->objectName().trimmed().compare(QLatin1String("TxtEdit"), Qt::CaseInsensitive) != 0) return;
    // Columns 3 to 7 hold the percentages. Marking the editor as a "Descuento" field is what lets
    // CampoValida treat its text as one; any other column, including the -1 callers pass for the
    // other grid, changes nothing.
    if (Columna < 3 || Columna > 7) return;
    setDataField(texto, QStringLiteral("Descuento"));
    setTagControl(texto, QString());
    setMaxLength(texto, 0);
}

// Opens the line edit over the grid's current cell. KeyAscii decides how it starts: codes 0 to 32
// (Enter, Backspace, space) keep the cell's text with the cursor at its end, while a printable
// character replaces it. Typing 5 over "12" leaves "5".
void FrmMaClientes::MsflexGridEdt(QTableWidget* g, QLineEdit* Edt, int KeyAscii) {
    if (!g || !Edt) return;
    const int f = g->currentRow(), c = g->currentColumn();
    if (f < 1 || c < 0) return; // nothing current, or the header row
    const bool condiciones = g->objectName().compare(QLatin1String("msflexgrid1"), Qt::CaseInsensitive) == 0;
    if (condiciones && c <= 2) return;
    // The names of the custom fields are the columns they are saved into: not editable.
    if (g == MSFlexGrid5 && c == 0) return;
    if (KeyAscii >= 0 && KeyAscii <= 32) {
        Edt->setText(celda(g, f, c));
        Edt->setCursorPosition(int(Edt->text().size()));
    } else {
        QChar ch{char16_t(KeyAscii)};
        // Comma and point both stand for the configured decimal separator, so either key of the
        // keyboard works.
        if (ch == QLatin1Char(',') || ch == QLatin1Char('.'))
            ch = gTextos().SimboloDec().isEmpty() ? ch : gTextos().SimboloDec().at(0);
        // A percentage takes digits and one decimal separator only.
        if (condiciones && !ch.isDigit() && QString(ch) != gTextos().SimboloDec()) return;
        Edt->setText(QString(ch));
        Edt->setCursorPosition(1);
    }
    // The cell is stored in the editor itself. CerrarEditorGrilla writes there, even when the
    // grid's current cell has moved on in the meantime.
    Edt->setProperty("tvFila", f);
    Edt->setProperty("tvColumna", c);
    const QRect r = g->visualRect(g->model()->index(f, c));
    // visualRect is relative to the grid's viewport while the editor is placed relative to its own
    // parent. mapTo needs that parent to be an ancestor of the viewport.
    const QPoint p = g->viewport()->mapTo(Edt->parentWidget(), r.topLeft());
    Edt->setGeometry(QRect(p, r.size()));
    Edt->show();
    Edt->raise();
    TextPropiedades(Edt, c);
    if (auto* it = g->item(f, c)) g->scrollToItem(it);
    Edt->setFocus(Qt::OtherFocusReason);
}

bool FrmMaClientes::CerrarEditorGrilla(QTableWidget* g, QLineEdit* Edt) {
    // isHidden is true only after an explicit hide. An editor left open on a tab page that is not
    // showing still counts as open, and its text is saved. Once closed, further calls do nothing,
    // so the several handlers that close it do not interfere.
    if (!g || !Edt || Edt->isHidden()) return false;
    const QVariant f = Edt->property("tvFila"), c = Edt->property("tvColumna");
    if (f.isValid() && c.isValid()) ponerCelda(g, f.toInt(), c.toInt(), Edt->text());
    Edt->hide();
    return true;
}

// After this call no text is left waiting in an editor: what was being typed is in the grids'
// cells.
void FrmMaClientes::CerrarEditoresGrillas() {
    CerrarEditorGrilla(MSFlexGrid1, TxtEdit);
    CerrarEditorGrilla(MSFlexGrid5, txtEdit2);
}

// Closes the editor and moves the current cell according to the key. In the conditions grid Enter
// goes from (2,5) to (2,6), and from (2,7) to (3,1), or to (2,1) when row 2 is the last. In the
// custom fields it goes down the value column.
void FrmMaClientes::EditKeyCode(QTableWidget* g, QLineEdit* Edt, int KeyCode, int Shift) {
    (void)Shift;
    if (!g) return;
    CerrarEditorGrilla(g, Edt);
    g->setFocus(Qt::OtherFocusReason);
    const int f = g->currentRow(), c = g->currentColumn();
    const bool condiciones = g->objectName().compare(QLatin1String("msflexgrid1"), Qt::CaseInsensitive) == 0;
    const bool hayOtra = f + 1 < g->rowCount();
    int nf = f, nc = c;
    if (KeyCode == kEnterEdicion) {
        if (condiciones && c >= 3 && c <= 6) nc = c + 1;
        else if (condiciones && c == 7) {
            nc = 1;
            if (hayOtra) nf = f + 1;
        } else if (!condiciones && c == 1 && hayOtra) nf = f + 1;
    } else if (KeyCode == kUpEdicion) {
        // Row 1 is the first row of data, so Up never reaches the header.
        if (f > 1) nf = f - 1;
    } else if (KeyCode == kDownEdicion) {
        if (hayOtra) {
            nf = f + 1;
            nc = 0;
        }
    }
    // When the target is the same cell the move is skipped; otherwise setCurrentCell runs the
    // handler set in construirEdicion, which prepares the editor for the new column.
    if (nf != f || nc != c) g->setCurrentCell(nf, nc);
    if (auto* it = g->item(g->currentRow(), g->currentColumn())) g->scrollToItem(it);
}

void FrmMaClientes::MsflexKey(QTableWidget* g, int KeyCode) {
    if (!g || g->objectName().compare(QLatin1String("msflexgrid5"), Qt::CaseInsensitive) == 0) return;
    if (KeyCode == 46) {
        if (g->rowCount() > 2) g->removeRow(g->currentRow());
    } else if (KeyCode == 35) {
        gTextos().ClsKeyDown(kEnterEdicion);
    } else if (KeyCode == 45) {
        g->insertRow(qMax(1, g->currentRow()));
    }
}

bool FrmMaClientes::filtroGrillas(QObject* o, QEvent* e) {
    if (o == MSFlexGrid1 || o == MSFlexGrid5) {
        auto* g = static_cast<QTableWidget*>(o);
        QLineEdit* edt = g == MSFlexGrid1 ? TxtEdit : txtEdit2;
        // The grid regaining the focus ends any edit in progress: the text goes into its cell and
        // the editor is hidden.
        if (e->type() == QEvent::FocusIn) {
            TextPropiedades(TxtEdit, g == MSFlexGrid1 ? g->currentColumn() : -1);
            CerrarEditorGrilla(g, edt);
        } else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const int codigo = codigoTecla(k);
            if (g == MSFlexGrid5) MsflexKey(g, codigo);
            if (g == MSFlexGrid1) TextPropiedades(TxtEdit, g->currentColumn());
            const qint16 ascii = codigoCaracter(k);
            // Typing on a cell opens its editor with that character. Arrows have code 0 and go on
            // to the table for moving about, and so do combinations with Ctrl or Alt. The key is
            // consumed even if MsflexGridEdt declines the column.
            if (ascii != 0 && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                MsflexGridEdt(g, edt, ascii);
                return true;
            }
        }
        return false;
    }
    if (o == TxtEdit || o == txtEdit2) {
        auto* edt = static_cast<QLineEdit*>(o);
        QTableWidget* g = edt == TxtEdit ? MSFlexGrid1 : MSFlexGrid5;
        if (e->type() == QEvent::FocusIn) {
            if (edt == TxtEdit) TextPropiedades(TxtEdit, g->currentColumn());
            else UtilLum1->setConsultaEnabled(!tagControl(txtEdit2).trimmed().isEmpty());
            return false;
        }
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const int codigo = codigoTecla(k);
        if (codigo == kEnterEdicion || codigo == kUpEdicion || codigo == kDownEdicion) {
            if (edt == TxtEdit) {
                CampoValida(TxtEdit);
                // A refused percentage keeps the editor open on its cell, with the text as typed,
                // and the key is consumed.
                if (ErrorValidacion) return true;
            }
            // The custom fields have no rule: a failure left by another box does not hold them.
            EditKeyCode(g, edt, codigo, 0);
            return true;
        }
        const qint16 ascii = codigoCaracter(k);
        // Backspace and keys without a character go to the line edit, which handles them itself.
        if (ascii < 32 || g->currentColumn() <= 0) return false;
        QChar ch{char16_t(ascii)};
        const QString sep = gTextos().SimboloDec();
        if (ch == QLatin1Char(',') || ch == QLatin1Char('.')) {
            // A second separator is swallowed. With a comma configured, typing 1 2 . 5 gives
            // "12,5", and another point after that has no effect.
            if (edt->text().trimmed().contains(sep)) return true;
            edt->insert(sep);
            return true;
        }
        // A percentage takes digits and one decimal separator only.
        if (edt == TxtEdit && !ch.isDigit()) return true;
        return false;
    }
    return false;
}

// colores has internal linkage, so this is the way in for code outside this source that paints a
// box with the same focus colours.
void coloresCaja(QWidget* w, bool foco) { colores(w, foco); }

} // namespace tv
