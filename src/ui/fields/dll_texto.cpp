/*
 * Ties the boxes of a form to database columns through the field name each box carries, and
 * filters what is typed into them. Limits come first: ClsLimitaTextos leaves a maximum length and
 * a FECHA tag on a box, and ClsDatosOk later chooses its mask from the length and the tag. Filling
 * and blanking go through setTextoControl, which skips writes that would change nothing.
 * EnlaceCajas and CajasEnBlanco hold the result of one walk over the boxes, so it can be reused
 * from record to record. A key travels as a 16-bit code by reference and comes back as zero once
 * it has been dealt with.
 */
#include "ui/fields/dll_texto.h"
#include <QHash>
#include "common/text/helpers.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTime>

namespace tv {

namespace {

// kUp and kDown are key codes, not characters: as characters 38 and 40 are "&" and "(", so they
// are compared only in the key-down methods and not in ClsDatosOk.
constexpr qint16 kEnter = 13, kBackspace = 8, kUp = 38, kDown = 40;

// A plain range check instead of QChar::isDigit, which would also accept the digits of other
// scripts.
bool esDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
// Accented letters and "Ñ" fall outside the range, so the plate mask turns them into blanks.
bool esMayuscula(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }
bool esMinuscula(QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); }

// 1-based character access of a fixed-width mask text.
void poner(QString& s, int pos, QChar c) {
    // A position outside the text is ignored, so the masks can pass a cursor position without
    // checking it first.
    if (pos >= 1 && pos <= s.size()) s[pos - 1] = c;
}
// Outside the text the result is a null character, which is neither digit nor letter, so the
// callers' tests simply fail.
QChar en(const QString& s, int pos) { return pos >= 1 && pos <= s.size() ? s.at(pos - 1) : QChar(); }

bool mismoNombre(const QString& a, std::initializer_list<const char*> nombres) {
    for (const char* n : nombres)
        if (a.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The platform's date recognition for what a date box shows (day/month/year, blanks ignored).
bool esFecha(const QString& texto) {
    QString t = texto;
    t.remove(QLatin1Char(' '));
    const QStringList p = t.split(QLatin1Char('/'));
    // Blanks are gone by now, so a half-typed "12/  /2024" arrives as "12//2024" and is turned
    // down for its empty month.
    if (p.size() != 3 || p[0].isEmpty() || p[1].isEmpty() || p[2].isEmpty()) return false;
    bool a = false, b = false, c = false;
    const int d = p[0].toInt(&a), m = p[1].toInt(&b);
    int y = p[2].toInt(&c);
    if (!a || !b || !c) return false;
    // Years of one or two digits turn at 30: "29" gives 2029 and "30" gives 1930.
    if (p[2].size() <= 2) y += y < 30 ? 2000 : 1900;
    // QDate checks the calendar, so 31/02 fails here although its three parts are numbers.
    return QDate(y, m, d).isValid();
}

bool esHora(const QString& texto) {
    QString t = texto;
    t.remove(QLatin1Char(' '));
    const QStringList p = t.split(QLatin1Char(':'));
    if (p.size() < 2 || p.size() > 3) return false;
    // c starts as true because the seconds are optional: with "10:30" nothing else sets it.
    bool a = false, b = false, c = true;
    const int h = p[0].toInt(&a), m = p[1].toInt(&b);
    const int sg = p.size() == 3 ? p[2].toInt(&c) : 0;
    return a && b && c && !p[0].isEmpty() && !p[1].isEmpty() && QTime(h, m, sg).isValid();
}

int teclaQt(quint8 vk) {
    switch (vk) {
    case 9: return Qt::Key_Tab;
    case 13: return Qt::Key_Return;
    case 27: return Qt::Key_Escape;
    case 38: return Qt::Key_Up;
    case 40: return Qt::Key_Down;
    // Digits and capital letters have the same number in both key sets and pass unchanged. 0 means
    // there is no matching key, and encolarTecla then sends nothing.
    default: return vk >= 0x30 && vk <= 0x5A ? int(vk) : 0;
    }
}

// A key pressed and released, queued to the widget that has the focus when it is processed.
void encolarTecla(int tecla, Qt::KeyboardModifiers mods, const QString& texto = {}) {
    // The receiver is chosen now, at the moment of queueing; a focus change before delivery does
    // not redirect the key.
    QWidget* destino = QApplication::focusWidget();
    if (!destino) destino = QApplication::activeWindow();
    if (!destino || !tecla) return;
    // Posting lets the running key handler finish before the new key is seen. The event queue
    // takes ownership of both events, so they must be on the heap and are not deleted here.
    QCoreApplication::postEvent(destino, new QKeyEvent(QEvent::KeyPress, tecla, mods, texto));
    QCoreApplication::postEvent(destino, new QKeyEvent(QEvent::KeyRelease, tecla, mods, texto));
}

} // namespace

QString textoControl(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return t->toPlainText();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return t->toPlainText();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    // Other widgets keep their text in the dynamic property "Text", the same one setTextoControl
    // writes. A null widget gives an empty text.
    return w ? w->property("Text").toString() : QString();
}

void ponerTextoCaja(QLineEdit* caja, const QString& texto) {
    if (!caja) return;
    // Writing lays the text out again, the dearest part of filling a window. A box that shows
    // this text with its cursor at the end, nothing selected and nothing to undo is left as the
    // write would leave it.
    if (caja->text() == texto && cajaComoRecienEscrita(caja)) return;
    caja->setText(texto);
}

// A multi-line box blanked again: its empty document is not cleared once more (clearing lays the
// document out anew) while there is nothing in it to undo or redo.
template <class T>
static bool yaEnBlanco(const T* t, const QString& texto) {
    // An empty box that still has undo steps is not taken as blank: setPlainText also drops the
    // undo history, so skipping the write would let the operator bring the former text back.
    const QTextDocument* d = t->document();
    return texto.isEmpty() && d->isEmpty() && !d->isUndoAvailable() && !d->isRedoAvailable() && !d->isModified();
}

void setTextoControl(QWidget* w, const QString& texto) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) ponerTextoCaja(e, texto);
    else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        if (!yaEnBlanco(t, texto)) t->setPlainText(texto);
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
        if (!yaEnBlanco(t, texto)) t->setPlainText(texto);
    } else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(texto);
    else if (w) w->setProperty("Text", texto);
}

Dll_Texto::Dll_Texto() = default;
Dll_Texto::~Dll_Texto() {
    // gTextos() is a static, destroyed after main returns, when the application object is normally
    // gone. A widget must not be destroyed without it, so the spare box is then left to the end of
    // the process.
    if (QCoreApplication::instance()) delete m_repuesto.data();
}

Util& Dll_Texto::util() { return m_util; }

// ---- binding and set-up -------------------------------------------------------------------------

qint16 Dll_Texto::ClsID(const QString& NombreField, const ArregloControles& texto, bool MostrarError) {
    // The first box with the field wins when several carry the same name; case is ignored and
    // missing elements are passed over.
    for (int i = texto.lbound(); i <= texto.ubound(); ++i) {
        QWidget* w = texto.elemento(i);
        if (w && dataField(w).compare(NombreField, Qt::CaseInsensitive) == 0) return qint16(i);
    }
    if (MostrarError)
        MsgBox(QStringLiteral("ERROR NO CODIFICADO, Campo Buscado: ") + NombreField, vbCritical | vbOKOnly,
               QStringLiteral("AVISO AL PROGRAMADOR"));
    // 0 means not found, but it can also be the index of a real element, so a caller that must
    // tell them apart has to compare the field again, as ClsCaja does.
    return 0;
}

QLineEdit* Dll_Texto::ClsCaja(const QString& NombreField, const ArregloControles& texto, bool MostrarError) {
    const qint16 i = ClsID(NombreField, texto, MostrarError);
    auto* e = texto.como<QLineEdit>(i);
    if (e && dataField(e).compare(NombreField, Qt::CaseInsensitive) == 0) return e;
    // No such box: a spare one, so that the caller's write lands nowhere instead of in element 0.
    if (!m_repuesto) m_repuesto = new QLineEdit;
    // The same spare box is handed out on each miss, so it is emptied to keep one caller from
    // reading what another wrote. It still belongs to this object: callers must not delete it.
    m_repuesto->clear();
    return m_repuesto.data();
}

// Gives the boxes the limits of the columns with the same name. False means that the connection or
// the column read failed, the table is not in the catalog, or an element of the array is missing;
// in the last case some boxes may already have been changed.
bool Dll_Texto::ClsLimitaTextos(const ArregloControles& texto, const QString& NombreTabla, const QString& gCnnString) {
    QList<db::ColumnInfo> columnas;
    {
        DB_Dll& principal = *session().gDB;
        // The main connection is reused when it is open and the given text matches either the text
        // it was asked for or the one it reports. Otherwise a second connection is opened, which
        // propia owns and destroys at the end of this block; c only points to one or the other.
        std::unique_ptr<db::Connection> propia;
        db::Connection* c = nullptr;
        if (principal.gOpenFlag && principal.gCnn().isOpen() &&
            (gCnnString == principal.gConnString || gCnnString == principal.gCnn().connectionString())) {
            c = &principal.gCnn();
        } else {
            propia = std::make_unique<db::Connection>();
            if (!propia->open(gCnnString)) {
                const QString d = propia->errors().isEmpty() ? QString() : propia->errors().first().description;
                MsgBox(QStringLiteral("Error en ClsLimitaTextos") + QStringLiteral("\r\n") + d, vbCritical,
                       QStringLiteral("Aviso al operador"));
                return false;
            }
            c = propia.get();
        }
        c->errors().clear();
        // The columns the connection keeps name a table in the catalog: the catalog's whole list
        // is read only when they are not kept (every card cleared asked for it again).
        columnas = c->columns(NombreTabla.trimmed());
        if (columnas.isEmpty()) {
            // The first column read may have left errors behind; clearing them keeps the check
            // further down about the second read.
            c->errors().clear();
            if (!c->tableExists(NombreTabla.trimmed())) return false; // not in the catalog: nothing changes
            columnas = c->columns(NombreTabla.trimmed());
        }
        // No columns and no error is not a failure: the loop over the columns has nothing to do
        // and the method returns true.
        if (columnas.isEmpty() && !c->errors().isEmpty()) {
            MsgBox(QStringLiteral("Error en ClsLimitaTextos") + QStringLiteral("\r\n") + c->errors().first().description,
                   vbCritical, QStringLiteral("Aviso al operador"));
            return false;
        }
    }
    // Each box's field read once, and the boxes found by their field (case folded) instead of
    // comparing every column with every box. A missing element stops the walk at the first
    // column, where the boxes before it are already limited, as a walk of every box finds it.
    QList<QWidget*> cajas;
    // A list for each field, because several boxes may show the same column and they must all get
    // its limit.
    QHash<QString, QList<int>> porCampo;
    int faltante = -1;
    for (int i = texto.lbound(); i <= texto.ubound(); ++i) {
        QWidget* w = texto.elemento(i);
        cajas << w;
        if (!w) {
            if (faltante < 0) faltante = i;
            continue;
        }
        porCampo[dataField(w).trimmed().toCaseFolded()] << i;
    }
    for (const db::ColumnInfo& col : columnas) {
        const auto encontradas = porCampo.constFind(col.name.trimmed().toCaseFolded());
        for (int i : encontradas == porCampo.cend() ? QList<int>() : *encontradas) {
            // The indices were added in ascending order, so the first one past the missing element
            // ends the search.
            if (faltante >= 0 && i > faltante) break;
            // cajas counts from 0 while the array counts from its lower bound: with a lower bound
            // of 1, element 3 is at position 2.
            QWidget* w = cajas.at(i - texto.lbound());
            switch (col.type) {
            case db::adtype::Date:
            case db::adtype::DBDate:
            case db::adtype::DBTime:
            case db::adtype::DBTimeStamp:
                // 10 is the length of "dd/mm/yyyy". The tag is what sends the box to the date mask
                // of ClsDatosOk.
                setMaxLength(w, 10);
                setTagControl(w, QStringLiteral("FECHA"));
                break;
            case db::adtype::LongVarWChar: setMaxLength(w, 50000); break;
            case db::adtype::Char:
            case db::adtype::WChar:
            case db::adtype::VarChar:
            case db::adtype::LongVarChar:
            case db::adtype::VarWChar: {
                // Unbounded texts (no defined size) take the longest limit.
                const int n = col.definedSize <= 0 || col.definedSize > 50000 ? 50000 : col.definedSize;
                setMaxLength(w, n);
                break;
            }
            // The remaining types get 0, which ClsDatosOk reads as a numeric box: digits, minus
            // and one decimal sign.
            default: setMaxLength(w, 0); break;
            }
        }
        if (faltante >= 0) {
            MsgBox(QStringLiteral("Error en ClsLimitaTextos, falta un elemento de la matriz de controles"), vbCritical,
                   QStringLiteral("Aviso al operador"));
            return false;
        }
    }
    return true;
}

EnlaceCajas::EnlaceCajas(const ArregloControles& texto) {
    QStringList campos;
    for (int i = texto.lbound(); i <= texto.ubound(); ++i) {
        QWidget* w = texto.elemento(i);
        if (!w) continue;
        const QString campo = dataField(w).trimmed();
        if (campo.isEmpty()) continue;
        Caja c;
        c.w = w;
        if (mismoNombre(campo, {"PeriodoDesde", "PeriodoHasta"})) c.forma = Forma::Fecha;
        else if (mismoNombre(campo, {"Importe1", "Importe2", "Importe3"})) c.forma = Forma::Importe;
        // m_cajas and campos must grow together, since position i of the column list is later
        // matched with box i. That is why boxes without a field are skipped before either list is
        // touched.
        m_cajas.append(c);
        campos.append(campo);
    }
    m_columnas = db::PosicionesColumnas(campos);
}

// Tells which boxes the current record would fill. The set fits the salvo parameter of
// CajasEnBlanco::blanquear, so that those boxes are not blanked just before being written. Without
// a current record it is empty and spares nothing.
QSet<const QWidget*> EnlaceCajas::escritas(const db::Recordset& LRCS) const {
    QSet<const QWidget*> s;
    if (!LRCS.isOpen() || LRCS.bof() || LRCS.eof()) return s;
    const QList<int>& columnas = m_columnas.en(LRCS);
    s.reserve(m_cajas.size());
    for (qsizetype i = 0; i < m_cajas.size(); ++i)
        if (columnas.at(i) >= 0 && m_cajas.at(i).w) s.insert(m_cajas.at(i).w.data());
    return s;
}

void Dll_Texto::ClsAsignarDatos(const ArregloControles& texto, db::Recordset& LRCS) {
    // Checked here as well as in the overload, so that the boxes are not walked when there is no
    // record to show.
    if (!LRCS.isOpen() || LRCS.bof() || LRCS.eof()) return;
    ClsAsignarDatos(EnlaceCajas(texto), LRCS);
}

void Dll_Texto::ClsAsignarDatos(const EnlaceCajas& cajas, db::Recordset& LRCS) {
    if (!LRCS.isOpen() || LRCS.bof() || LRCS.eof()) return;
    const QList<int>& columnas = cajas.m_columnas.en(LRCS);
    for (qsizetype i = 0; i < cajas.m_cajas.size(); ++i) {
        const EnlaceCajas::Caja& c = cajas.m_cajas.at(i);
        if (columnas.at(i) < 0 || !c.w) continue; // not in the recordset: the box keeps its text
        const QVariant v = LRCS.value(columnas.at(i));
        QString valor = util().textOf(v).trimmed();
        if (c.forma == EnlaceCajas::Forma::Fecha) {
            // Date values are taken as they are; text is tried first as year-month-day, then as
            // day/month/year. "2024-03-05 10:20" is cut to its first 10 characters and becomes
            // "05/03/2024", and so does "5/3/2024". Text that fits neither form is shown
            // unchanged.
            QDate d;
            if (v.metaType().id() == QMetaType::QDate) d = v.toDate();
            else if (v.metaType().id() == QMetaType::QDateTime) d = v.toDateTime().date();
            else if (!valor.isEmpty()) {
                d = QDate::fromString(valor.left(10), QStringLiteral("yyyy-MM-dd"));
                if (!d.isValid()) d = QDate::fromString(valor, QStringLiteral("d/M/yyyy"));
            }
            if (d.isValid()) valor = d.toString(QStringLiteral("dd/MM/yyyy"));
        } else if (c.forma == EnlaceCajas::Forma::Importe) {
            valor = FmtMoneda(valor, 2, true, 0);
        }
        setTextoControl(c.w, valor);
    }
}

CajasEnBlanco::CajasEnBlanco(const QWidget& Formular, const QString& NombreLabel) {
    // Only the elements of txtfields are marked as depending on their index; the other boxes and
    // labels collected here are blanked whatever the starting index.
    for (QWidget* w : controles(&Formular)) {
        const QString nombre = nombreControl(w);
        if (esTipo(w, tipo::TextBox)) {
            if (nombre.compare(QLatin1String("txtfields"), Qt::CaseInsensitive) == 0)
                m_cajas.append({w, indiceControl(w), esElementoDeArreglo(w)}); // not an element: blanked
            else if (mismoNombre(nombre, {"BrwTxt", "BrwtxtAux", "TxtTotal", "TxtFieldsAux"})) m_cajas.append({w, 0, false});
        } else if (esTipo(w, tipo::Label)) {
            if (mismoNombre(nombre, {"lblDesc", "lblDetalle", "lblDescripcion"}) ||
                nombre.compare(NombreLabel, Qt::CaseInsensitive) == 0)
                m_cajas.append({w, 0, false});
        }
    }
}

void CajasEnBlanco::blanquear(qint16 Desde, const QSet<const QWidget*>& salvo) const {
    // With Desde 5, elements 0 to 4 of txtfields keep their text, while entries without an index
    // are still blanked unless they are in salvo.
    for (const Caja& c : m_cajas)
        if (c.w && (!c.porIndice || c.indice >= Desde) && !salvo.contains(c.w.data())) setTextoControl(c.w, QString());
}

void Dll_Texto::ClsInicializa(QWidget& Formular, qint16 Desde, const QString& NombreLabel, const QString& SoloObjeto) {
    if (SoloObjeto.isEmpty()) {
        CajasEnBlanco(Formular, NombreLabel).blanquear(Desde);
        return;
    }
    // With a control name given, only controls of that name are reset, and radio buttons and check
    // boxes are included. Desde holds back text boxes alone.
    for (QWidget* w : controles(&Formular)) {
        const QString nombre = nombreControl(w);
        const int indice = esElementoDeArreglo(w) ? indiceControl(w) : Desde; // not an element: blanked
        if (nombre.compare(SoloObjeto, Qt::CaseInsensitive) != 0) continue;
        if (esTipo(w, tipo::TextBox)) {
            if (indice >= Desde) setTextoControl(w, QString());
        } else if (esTipo(w, tipo::Label)) {
            setTextoControl(w, QString());
        } else if (auto* o = qobject_cast<QRadioButton*>(w)) {
            o->setChecked(false);
        } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            c->setCheckState(Qt::Unchecked);
        }
    }
}

void Dll_Texto::ClsTabindex(const ArregloControles& texto, std::optional<qint16> Desde, std::optional<qint16> Hasta,
                            std::optional<qint16> PrimerTab) {
    // Omitted bounds cover the whole array.
    const int desde = Desde.value_or(qint16(texto.lbound()));
    const int hasta = Hasta.value_or(qint16(texto.ubound()));
    int tab = PrimerTab.value_or(0);
    QWidget* anterior = nullptr;
    for (int i = desde; i <= hasta; ++i) {
        QWidget* w = texto.elemento(i);
        // A missing element uses up no number: with element 1 missing, elements 0 and 2 get 0 and
        // 1, and the tab chain runs directly from one to the other.
        if (!w) continue;
        w->setProperty("TabIndex", tab++);
        if (anterior) QWidget::setTabOrder(anterior, w);
        anterior = w;
    }
}

void Dll_Texto::ClsEnfoque(QLineEdit* Textos, const std::optional<QVariant>& Sel) {
    // Only the presence of Sel counts; its value is not read. The method selects text and does not
    // move the focus.
    if (!Textos || !Sel.has_value()) return;
    const QString t = Textos->text().trimmed();
    if (!t.isEmpty()) Textos->setSelection(0, int(t.size()));
}

// ---- keys and input checks ----------------------------------------------------------------------

bool Dll_Texto::ClsValidar(qint16& KeyCode) { return KeyCode == kEnter || KeyCode == kUp || KeyCode == kDown; }

// Turns Enter and Down into Tab, and Up into Shift+Tab. A value that cannot be read as a number is
// ignored.
void Dll_Texto::ClsKeyDown(const QVariant& KeyCode) {
    bool ok = false;
    const int k = KeyCode.toInt(&ok);
    if (!ok) return;
    if (k == kEnter || k == kDown) {
        // EnviarTecla takes its key by reference, so the code needs a variable.
        quint8 tab = 9;
        EnviarTecla(tab);
    } else if (k == kUp) {
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, not as Tab with a modifier.
        encolarTecla(Qt::Key_Backtab, Qt::ShiftModifier);
    }
}

void Dll_Texto::EnviarTecla(quint8& key) { encolarTecla(teclaQt(key), Qt::NoModifier); }

// Formats 10/3 in the default locale and takes the second character: "3,333..." gives the comma
// and "3.333..." the point.
QString Dll_Texto::SimboloDec() { return QLocale().toString(10.0 / 3.0, 'g', 15).mid(1, 1); }

// The date, hour and plate masks write the box themselves and always hand back 0. Outside them the
// code comes back unchanged, replaced by the locale's decimal sign, or as 0 when the key is
// refused.
void Dll_Texto::ClsDatosOk(QLineEdit* Textos, qint16& KeyAscii) {
    if (!Textos) return;
    const QString tag = tagControl(Textos);
    const int maximo = maxLength(Textos);
    const QChar tecla = QChar(ushort(KeyAscii));
    auto escribir = [Textos](const QString& s) { Textos->setText(s); };

    // A. Date: "dd/mm/yyyy", typed over.
    if (tag.compare(QLatin1String("FECHA"), Qt::CaseInsensitive) == 0) {
        QString s = util().fitLeft(Textos->text(), 10);
        // p is the 1-based place to write, taken from the cursor, with 0 counted as 1. Typing
        // 05032024 into an empty box lands on 1, 2, 4, 5, 7, 8, 9 and 10, because places 3 and 6
        // are stepped over.
        int p = Textos->cursorPosition() == 0 ? 1 : Textos->cursorPosition();
        poner(s, 3, QLatin1Char('/'));
        poner(s, 6, QLatin1Char('/'));
        if (esDigito(tecla)) {
            if (p == 3) p = 4;
            else if (p == 6) p = 7;
            poner(s, p, tecla);
            escribir(s);
            p = p < maximo ? p + 1 : Textos->cursorPosition();
        } else if (KeyAscii == kBackspace) {
            // Backspace blanks a place instead of removing it, which keeps the text at its fixed
            // width. From a slash it moves to the digit before it: at 3 it blanks 2 and leaves the
            // cursor at 1.
            if (p == 3) p = 2;
            else if (p == 6) p = 5;
            poner(s, p, QLatin1Char(' '));
            escribir(s);
            p = p > 1 ? p - 1 : Textos->cursorPosition();
        } else if (KeyAscii == kEnter) {
            if (!esFecha(Textos->text())) {
                Textos->clear();
                // s has to be emptied too, or the write after the loop would put the refused date
                // back.
                s.clear();
            }
        }
        // Cleans the whole text and not just the typed place, so letters already in the box also
        // become blanks.
        for (int i = 1; i <= s.size(); ++i)
            if (i != 3 && i != 6 && !esDigito(en(s, i))) poner(s, i, QLatin1Char(' '));
        escribir(s);
        // setText sends the cursor to the end, so it is put back after the last write.
        Textos->setCursorPosition(p);
        KeyAscii = 0;
        return;
    }

    // B. Numeric boxes (no length limit, not a plate): digits, "-", Backspace and one decimal sign.
    if (maximo == 0 && tag.compare(QLatin1String("FMTPATENTE"), Qt::CaseInsensitive) != 0) {
        if (tecla == QLatin1Char(',') || tecla == QLatin1Char('.')) {
            const QString dec = SimboloDec();
            // Point and comma both become the locale's sign, and a second one is dropped: in a
            // comma locale, "." typed into "12" becomes ",", and typed into "12,5" it gives 0.
            KeyAscii = dec.isEmpty() ? KeyAscii : qint16(dec.at(0).unicode());
            if (Textos->text().contains(QChar(ushort(KeyAscii)))) KeyAscii = 0;
        } else if (!esDigito(tecla) && tecla != QLatin1Char('-') && KeyAscii != kBackspace) {
            KeyAscii = 0;
        }
    }

    // C. Hour: "hh:mm".
    if (tag.compare(QLatin1String("FMTHORA"), Qt::CaseInsensitive) == 0) {
        // Read again from KeyAscii because the numeric check above may have changed or cancelled
        // the key.
        const QChar k = QChar(ushort(KeyAscii));
        QString s = util().fitLeft(Textos->text(), 5);
        int p = Textos->cursorPosition() == 0 ? 1 : Textos->cursorPosition();
        poner(s, 3, QLatin1Char(':'));
        if (KeyAscii != 0 && esDigito(k)) {
            // The colon is stepped over: 0930 lands on places 1, 2, 4 and 5.
            if (p == 3) p = 4;
            poner(s, p, k);
            escribir(s);
            p = p < maximo ? p + 1 : Textos->cursorPosition();
            Textos->setCursorPosition(p);
        } else if (KeyAscii == kBackspace) {
            if (p == 3) p = 2;
            poner(s, p, QLatin1Char(' '));
            escribir(s);
            p = p > 1 ? p - 1 : Textos->cursorPosition();
            Textos->setCursorPosition(p);
        } else if (KeyAscii == kEnter) {
            // A half-typed "12:  " is left with an empty minutes part once its blanks are removed,
            // so Enter empties the box.
            if (!esFecha(Textos->text()) && !esHora(Textos->text())) {
                Textos->clear();
                s.clear();
            }
        }
        for (int i = 1; i <= s.size(); ++i)
            if (i != 3 && !esDigito(en(s, i))) poner(s, i, QLatin1Char(' '));
        escribir(s);
        Textos->setCursorPosition(p);
        KeyAscii = 0;
        return;
    }

    // D. Plate: three letters, a blank, three digits.
    if (tag.compare(QLatin1String("FMTPATENTE"), Qt::CaseInsensitive) == 0) {
        QString s = util().fitLeft(Textos->text(), 7);
        int p = Textos->cursorPosition() == 0 ? 1 : Textos->cursorPosition();
        // The mask has 7 places; a cursor further on in a longer text works on the last one.
        if (p > 7) p = 7;
        poner(s, 4, QLatin1Char(' '));
        if (KeyAscii == kBackspace) {
            if (p == 4) p = 3;
            poner(s, p, QLatin1Char(' '));
            escribir(s);
            p = p > 1 ? p - 1 : Textos->cursorPosition();
            Textos->setCursorPosition(p);
        } else if (KeyAscii != kEnter) {
            // Place 4 is the fixed blank: with a limit of 7, "abc123" goes to 1, 2, 3, 5, 6 and 7
            // and shows "ABC 123".
            if (p == 4) p = 5;
            poner(s, p, tecla);
            p = p < maximo ? p + 1 : Textos->cursorPosition();
            escribir(s);
            Textos->setCursorPosition(p);
        }
        // The typed character was written without a check and is sifted here: places 5 to 7 keep
        // digits only, and places 1 to 3 keep letters, raised to capitals.
        for (int i = 5; i <= 7; ++i)
            if (!esDigito(en(s, i))) poner(s, i, QLatin1Char(' '));
        for (int i = 1; i <= 3; ++i) {
            const QChar c = en(s, i);
            if (esMinuscula(c)) poner(s, i, c.toUpper());
            else if (!esMayuscula(c)) poner(s, i, QLatin1Char(' '));
        }
        // Must follow the loop above, which has already blanked whatever is not a letter. Only the
        // third letter decides: "AB  123" is emptied on Enter, while "ABC" without digits stays.
        if (KeyAscii == kEnter && !esMayuscula(en(s, 3))) s.clear();
        escribir(s);
        Textos->setCursorPosition(p);
        KeyAscii = 0;
        return;
    }

    // E. No mask: Enter never reaches the box.
    if (KeyAscii == kEnter) KeyAscii = 0;
}

// One instance for the whole program, made on the first call; its spare box is therefore shared by
// the callers too.
Dll_Texto& gTextos() {
    static Dll_Texto t;
    return t;
}

// Passes a Qt key event through ClsDatosOk. True means the key is finished with and the caller
// must not give it to the box; false leaves it to the box's own handling.
bool TeclearEnCaja(QLineEdit* caja, const QKeyEvent* tecla) {
    qint16 ascii = 0;
    if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) ascii = 13;
    else if (tecla->key() == Qt::Key_Backspace) ascii = 8;
    else if (tecla->text().size() == 1 && tecla->text().at(0).unicode() >= 32) ascii = qint16(tecla->text().at(0).unicode());
    // Arrows, Tab, Delete and other keys without a printable character have no code and go back to
    // the caller untouched.
    if (!caja || ascii == 0) return false;
    const qint16 tecleado = ascii;
    gTextos().ClsDatosOk(caja, ascii);
    // 0 means that a mask has already written the box or that the key was refused; in both cases
    // the box must not see it.
    if (ascii == 0) return true;
    if (ascii == tecleado) return false;
    // The code was replaced, as when "." becomes ",", so the new character is inserted here in
    // place of the typed one. The cast through ushort restores characters above 32767, which are
    // negative in a qint16.
    caja->insert(QString(QChar(ushort(ascii))));
    return true;
}

} // namespace tv
