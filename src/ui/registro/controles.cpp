#include "ui/registro/controles.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeView>
#include <QHash>
#include <QPointer>
#include <QValidator>
#include <memory>
#include <optional>

namespace tv {

namespace {

const char* const kKind = "tvKind";
const char* const kArray = "tvArray";
const char* const kIndex = "Index";

// The last component of a class name that is not one of Qt's own ("tv::UtilLum" -> "UtilLum").
QString tipoDeClase(const QObject* w) {
    QString nombre = QString::fromLatin1(w->metaObject()->className());
    const int p = nombre.lastIndexOf(QLatin1String("::"));
    if (p >= 0) nombre = nombre.mid(p + 2);
    else if (nombre.size() > 1 && nombre.at(0) == QLatin1Char('Q') && nombre.at(1).isUpper()) return {};
    return nombre;
}

bool esEntrada(const QString& t) {
    return t == tipo::TextBox || t == tipo::ComboBox || t == tipo::ListBox || t == tipo::ListView || t == tipo::MSFlexGrid;
}

// Containers whose widgets are controls of the window too.
bool seEntra(const QWidget* w) {
    const QString t = tipoControl(w);
    return t.isEmpty() || t == tipo::Frame || t == tipo::SSTab || t == tipo::PictureBox;
}

void recorrer(const QWidget* padre, QList<QWidget*>& out) {
    for (QObject* o : padre->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow()) continue;
        out << w;
        if (seEntra(w)) recorrer(w, out);
    }
}

struct Roles {
    QList<QPalette::ColorRole> roles;
    bool texto = false; // a text role: the disabled look is left to the style
};

Roles rolesDe(const QWidget* w, const QByteArray& prop) {
    const QString t = tipoControl(w);
    if (prop == "BackColor") {
        // A drop-down list is drawn as a button: its face takes the colour as well.
        if (t == tipo::ComboBox) return {{QPalette::Base, QPalette::Window, QPalette::Button}, false};
        if (esEntrada(t)) return {{QPalette::Base, QPalette::Window}, false};
        if (t == tipo::CommandButton) return {{QPalette::Button}, false};
        return {{QPalette::Window}, false};
    }
    if (prop == "ForeColor") return {{QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, true};
    if (prop == "GridColor") return {{QPalette::Mid}, false};
    return {};
}

QPalette::ColorRole rolLeido(const QWidget* w, const QByteArray& prop) {
    const QString t = tipoControl(w);
    if (prop == "BackColor") {
        if (esEntrada(t)) return QPalette::Base;
        if (t == tipo::CommandButton) return QPalette::Button;
        return QPalette::Window;
    }
    if (esEntrada(t)) return QPalette::Text;
    if (t == tipo::CommandButton) return QPalette::ButtonText;
    return QPalette::WindowText;
}

void pintarRoles(QWidget* w, const QList<QPalette::ColorRole>& roles, const QColor& c, bool texto) {
    QPalette p = w->palette();
    for (QPalette::ColorRole r : roles) {
        if (texto) {
            p.setColor(QPalette::Active, r, c);
            p.setColor(QPalette::Inactive, r, c);
        } else {
            p.setColor(r, c);
        }
    }
    w->setPalette(p);
}

// One of the registry's properties of w. They are dynamic properties, absent from most widgets;
// a read by name looks through every property the widget's classes declare before the dynamic
// ones, so the widget's own short list of dynamic names is asked first. A class that declares
// the name itself (known once per class) is read by name as always.
QVariant propiedad(const QObject* w, const char* nombre) {
    static QHash<QPair<const QMetaObject*, const char*>, bool> declarada;
    const QMetaObject* m = w->metaObject();
    auto it = declarada.constFind(qMakePair(m, nombre));
    if (it == declarada.constEnd()) it = declarada.insert(qMakePair(m, nombre), m->indexOfProperty(nombre) >= 0);
    if (*it) return w->property(nombre);
    const QList<QByteArray> dinamicas = w->dynamicPropertyNames();
    for (const QByteArray& n : dinamicas)
        if (n == nombre) return w->property(nombre);
    return QVariant();
}

// What a pass (PasoControles) keeps of each control it has read.
struct Leido {
    QPointer<QObject> vivo; // null once the widget is gone: the entry is stale
    std::optional<QString> tipo, arreglo, campo, tag;
    std::optional<int> indice;
};
struct Memoria {
    int pasos = 0;
    QHash<const QObject*, Leido> leidos;
};
Memoria& memoria() {
    static Memoria m;
    return m;
}

// The kept entry of w while a pass lives, else nullptr.
Leido* leido(const QObject* w) {
    Memoria& m = memoria();
    if (m.pasos == 0 || !w) return nullptr;
    auto it = m.leidos.find(w);
    if (it == m.leidos.end() || it->vivo.isNull()) {
        Leido nuevo;
        nuevo.vivo = const_cast<QObject*>(w);
        it = m.leidos.insert(w, nuevo);
    }
    return &*it;
}

// A widget's kind, array and index are given only through this file's setters (setTipoControl,
// registrarElemento), which forget what was kept, or by a widget of its own class as it is made:
// they are kept for the widget's life, not for one pass, so a window that walks its controls
// several times for one command reads each widget's properties once. Other objects (a menu's
// actions take their array by property) and the other properties are kept for a pass only.
struct Permanente {
    QPointer<QObject> vivo; // null once the widget is gone: the entry is stale
    Leido leido;
};
struct MemoriaPermanente {
    QHash<const QObject*, Permanente> widgets;
    qsizetype tamanoLimpio = 1024; // past twice this, the entries of widgets gone are dropped
};
MemoriaPermanente& memoriaPermanente() {
    static MemoriaPermanente m;
    return m;
}

Leido* leidoPermanente(const QObject* w) {
    MemoriaPermanente& m = memoriaPermanente();
    auto it = m.widgets.find(w);
    if (it == m.widgets.end() || it->vivo.isNull()) {
        if (m.widgets.size() > 2 * m.tamanoLimpio) {
            m.widgets.removeIf([](const auto& e) { return e.value().vivo.isNull(); });
            m.tamanoLimpio = qMax<qsizetype>(1024, m.widgets.size());
        }
        Permanente nuevo;
        nuevo.vivo = const_cast<QObject*>(w);
        it = m.widgets.insert(w, nuevo);
    }
    return &it->leido;
}

quint64& generacion() {
    static quint64 g = 0;
    return g;
}

// A setter changed a property of w: read it again.
void olvidarLeido(const QObject* w) {
    ++generacion();
    if (memoria().pasos > 0) memoria().leidos.remove(w);
    memoriaPermanente().widgets.remove(w);
}

// The windows whose widgets take their column and tag through the setters alone.
QHash<const QWidget*, QPointer<const QWidget>>& ventanasPorSetters() {
    static QHash<const QWidget*, QPointer<const QWidget>> v;
    return v;
}
bool enVentanaPorSetters(const QObject* w) {
    const QHash<const QWidget*, QPointer<const QWidget>>& v = ventanasPorSetters();
    if (v.isEmpty() || !w->isWidgetType()) return false;
    const QWidget* ventana = static_cast<const QWidget*>(w)->window();
    const auto it = v.constFind(ventana);
    return it != v.cend() && it->data() == ventana;
}

// A widget's column or tag once kept for its life (its window takes them through the setters
// alone): found without walking up to its window again. Nothing when it was not kept that way.
const QString* guardadoDeVentanaPorSetters(const QObject* w, std::optional<QString> Leido::*campo) {
    const MemoriaPermanente& m = memoriaPermanente();
    const auto it = m.widgets.constFind(w);
    if (it == m.widgets.cend() || it->vivo.isNull() || !(it->leido.*campo)) return nullptr;
    return &*(it->leido.*campo);
}

// A property kept while a pass lives: `leer` runs the first time.
template <class T, class F>
T guardado(const QObject* w, std::optional<T> Leido::*campo, F&& leer) {
    Leido* l = leido(w);
    if (!l) return leer();
    std::optional<T>& v = l->*campo;
    if (!v) v = leer();
    return *v;
}

// A widget's kind, array or index: kept for the widget's life (other objects: for a pass).
template <class T, class F>
T guardadoSiempre(const QObject* w, std::optional<T> Leido::*campo, F&& leer) {
    if (!w->isWidgetType()) return guardado(w, campo, std::forward<F>(leer));
    std::optional<T>& v = leidoPermanente(w)->*campo;
    if (!v) v = leer();
    return *v;
}

} // namespace

PasoControles::PasoControles() { ++memoria().pasos; }
PasoControles::~PasoControles() {
    if (--memoria().pasos == 0) memoria().leidos.clear();
}

// ---- kind ---------------------------------------------------------------------------------------

QString tipoControl(const QObject* w) {
    if (!w) return {};
    return guardadoSiempre(w, &Leido::tipo, [w]() -> QString {
        const QVariant k = propiedad(w, kKind);
        if (k.isValid()) return k.toString();
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
            return tipo::TextBox;
        if (qobject_cast<const QLabel*>(w)) return tipo::Label;
        if (qobject_cast<const QCheckBox*>(w)) return tipo::CheckBox;
        if (qobject_cast<const QRadioButton*>(w)) return tipo::OptionButton;
        if (qobject_cast<const QPushButton*>(w)) return tipo::CommandButton;
        if (qobject_cast<const QComboBox*>(w)) return tipo::ComboBox;
        if (qobject_cast<const QTableView*>(w)) return tipo::MSFlexGrid;
        if (qobject_cast<const QTreeView*>(w)) return tipo::ListView;
        if (qobject_cast<const QListView*>(w)) return tipo::ListBox;
        if (qobject_cast<const QGroupBox*>(w)) return tipo::Frame;
        if (qobject_cast<const QTabWidget*>(w)) return tipo::SSTab;
        if (qobject_cast<const QStatusBar*>(w)) return tipo::StatusBar;
        if (qobject_cast<const QProgressBar*>(w)) return tipo::ProgressBar;
        return tipoDeClase(w);
    });
}

void setTipoControl(QWidget* w, const QString& t) {
    if (!w) return;
    olvidarLeido(w);
    w->setProperty(kKind, t);
}

bool esTipo(const QObject* w, const QString& t) { return tipoControl(w).compare(t, Qt::CaseInsensitive) == 0; }

// ---- arrays -------------------------------------------------------------------------------------

namespace {

// Every registered element by its array's name (case folded), in registration order. Finding an
// array walks the few widgets registered under its name instead of every widget of the window,
// and reading its properties by name: the card asks for its arrays thousands of times a save.
// Each element keeps the name and index it was registered under (registrarElemento is the one
// place that gives a widget its array), so finding an array reads no property of its widgets.
struct Registrado {
    QPointer<QWidget> w;
    QString nombre;
    int indice = -1;
};
QHash<QString, QList<Registrado>>& registrados() {
    static QHash<QString, QList<Registrado>> r;
    return r;
}

// Whether w sits anywhere under ventana, windows of its own included (as findChildren finds it).
bool debajoDe(const QObject* w, const QObject* ventana) {
    for (const QObject* p = w->parent(); p; p = p->parent())
        if (p == ventana) return true;
    return false;
}

} // namespace

void registrarElemento(QWidget* w, const QString& nombre, qint16 index) {
    if (!w) return;
    olvidarLeido(w);
    const QString anterior = w->property(kArray).toString();
    if (!anterior.isEmpty()) {
        auto it = registrados().find(anterior.toCaseFolded());
        if (it != registrados().end()) it->removeIf([w](const Registrado& r) { return r.w == w; });
    }
    auto& lista = registrados()[nombre.toCaseFolded()];
    lista.removeIf([](const Registrado& r) { return r.w.isNull(); });
    lista.append({w, nombre, int(index)});
    w->setProperty(kArray, nombre);
    w->setProperty(kIndex, int(index));
    if (w->objectName().isEmpty()) w->setObjectName(nombre + QLatin1Char('(') + QString::number(index) + QLatin1Char(')'));
}

QString nombreArreglo(const QObject* w) {
    if (!w) return QString();
    return guardadoSiempre(w, &Leido::arreglo, [w] { return propiedad(w, kArray).toString(); });
}

int indiceControl(const QObject* w) {
    if (!w) return -1;
    return guardadoSiempre(w, &Leido::indice, [w] {
        const QVariant v = propiedad(w, kIndex);
        return v.isValid() ? v.toInt() : -1;
    });
}

bool esElementoDeArreglo(const QObject* w) { return !nombreArreglo(w).isEmpty(); }

QString nombreControl(const QObject* w) {
    if (!w) return {};
    const QString a = nombreArreglo(w);
    return a.isEmpty() ? w->objectName() : a;
}

QList<QWidget*> ArregloControles::elementos() const {
    QList<QWidget*> out;
    out.reserve(m_elementos.size());
    for (const auto& p : m_elementos)
        if (p) out << p.data();
    return out;
}

ArregloControles arreglo(const QWidget* ventana, const QString& nombre) {
    QMap<int, QPointer<QWidget>> elementos;
    QString nombreReal = nombre;
    if (!ventana) return ArregloControles(nombreReal, elementos);
    const auto it = registrados().constFind(nombre.toCaseFolded());
    bool repetido = false;
    if (it != registrados().cend()) {
        for (const Registrado& r : *it) {
            QWidget* w = r.w.data();
            if (!w || !debajoDe(w, ventana)) continue;
            if (elementos.contains(r.indice)) {
                repetido = true;
                break;
            }
            elementos.insert(r.indice, w);
            nombreReal = r.nombre;
        }
    }
    if (!repetido) return ArregloControles(nombreReal, elementos);
    // Two widgets of the window under one index: the first in the window's order keeps its place,
    // which only the walk of the whole window can tell.
    elementos.clear();
    nombreReal = nombre;
    {
        for (QWidget* w : ventana->findChildren<QWidget*>()) {
            const QString a = nombreArreglo(w);
            if (a.isEmpty() || a.compare(nombre, Qt::CaseInsensitive) != 0) continue;
            const int i = indiceControl(w);
            if (!elementos.contains(i)) elementos.insert(i, w); // the first registered keeps its place
            nombreReal = a;
        }
    }
    return ArregloControles(nombreReal, elementos);
}

// ---- the window's controls ----------------------------------------------------------------------

QList<QWidget*> controles(const QWidget* ventana) {
    QList<QWidget*> out;
    if (ventana) recorrer(ventana, out);
    return out;
}

QWidget* contenedor(const QWidget* w) {
    if (!w || w->isWindow()) return nullptr;
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (p->isWindow() || !tipoControl(p).isEmpty()) return p;
    }
    return nullptr;
}

// ---- binding properties -------------------------------------------------------------------------

quint64 generacionRegistro() { return generacion(); }

void propiedadesPorSetters(QWidget* ventana) {
    if (!ventana) return;
    auto& v = ventanasPorSetters();
    v.removeIf([](const auto& e) { return e.value().isNull(); });
    v.insert(ventana, ventana);
}

QString dataField(const QObject* w) {
    if (!w) return QString();
    if (const QString* kept = guardadoDeVentanaPorSetters(w, &Leido::campo)) return *kept;
    const auto leer = [w] { return propiedad(w, "DataField").toString(); };
    if (enVentanaPorSetters(w)) return guardadoSiempre(w, &Leido::campo, leer);
    return guardado(w, &Leido::campo, leer);
}
// Whether the widget's property already holds that text: set again, nothing would change, and
// what the windows found of their controls still stands.
static bool yaTiene(const QWidget* w, const char* nombre, const QString& texto) {
    const QVariant v = propiedad(w, nombre);
    return v.metaType() == QMetaType::fromType<QString>() && v.toString() == texto;
}

void setDataField(QWidget* w, const QString& campo) {
    if (!w || yaTiene(w, "DataField", campo)) return;
    olvidarLeido(w);
    w->setProperty("DataField", campo);
}
QString tagControl(const QObject* w) {
    if (!w) return QString();
    if (const QString* kept = guardadoDeVentanaPorSetters(w, &Leido::tag)) return *kept;
    const auto leer = [w] { return propiedad(w, "Tag").toString(); };
    if (enVentanaPorSetters(w)) return guardadoSiempre(w, &Leido::tag, leer);
    return guardado(w, &Leido::tag, leer);
}
void setTagControl(QWidget* w, const QString& tag) {
    if (!w || yaTiene(w, "Tag", tag)) return;
    olvidarLeido(w);
    w->setProperty("Tag", tag);
}

int maxLength(const QObject* w) {
    if (!w) return 0;
    const QVariant v = propiedad(w, "MaxLength");
    if (v.isValid()) return v.toInt();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->maxLength() >= 32767 ? 0 : e->maxLength();
    return 0;
}

namespace {

// A multi-line box has no length of its own: it keeps to its "MaxLength" (0 = none) as a line
// box does, refusing what a typed or pasted text brings beyond it and keeping what was there.
void limitarLargo(QPlainTextEdit* t) {
    if (t->property("tvLargoLimitado").toBool()) return;
    t->setProperty("tvLargoLimitado", true);
    auto ultimo = std::make_shared<std::pair<int, int>>(0, 0); // where the last change added, how much
    QObject::connect(t->document(), &QTextDocument::contentsChange, t, [ultimo](int pos, int, int agregados) {
        *ultimo = {pos, agregados};
    });
    QObject::connect(t, &QPlainTextEdit::textChanged, t, [t, ultimo] {
        const int maximo = t->property("MaxLength").toInt();
        if (maximo <= 0) return;
        QTextDocument* d = t->document();
        const int largo = d->characterCount() - 1;
        if (largo <= maximo) return;
        const int sobra = largo - maximo;
        const auto [pos, agregados] = *ultimo;
        // The end of what came last goes; when that cannot be told, the end of the text.
        const int fin = agregados >= sobra && pos + agregados <= largo ? pos + agregados : largo;
        QTextCursor c(d);
        c.setPosition(fin - sobra);
        c.setPosition(fin, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        QTextCursor cursor(d);
        cursor.setPosition(fin - sobra);
        t->setTextCursor(cursor);
    });
}

// What a box refuses as it is typed or pasted: the character 0, which no database stores.
class SinNulos : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override { return input.contains(QChar(0)) ? Invalid : Acceptable; }
};

QValidator* sinNulos() {
    static QPointer<SinNulos> v;
    if (!v) v = new SinNulos(QCoreApplication::instance());
    return v.data();
}

} // namespace

bool cajaComoRecienEscrita(const QLineEdit* caja) {
    return caja->cursorPosition() == caja->text().size() && !caja->hasSelectedText() && !caja->isUndoAvailable() &&
           !caja->isRedoAvailable() && !caja->isModified() && caja->inputMask().isEmpty();
}

void setMaxLength(QWidget* w, int n) {
    if (!w) return;
    // A card cleared limits every box again to the same lengths: a property set anew tells the
    // widget, and a line box given its length writes its text again (laid out once more) unless
    // it stands as that write would leave it.
    if (const QVariant antes = propiedad(w, "MaxLength"); !antes.isValid() || antes.toInt() != n) w->setProperty("MaxLength", n);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        const int largo = n <= 0 ? 32767 : n;
        if (e->maxLength() != largo || !cajaComoRecienEscrita(e)) e->setMaxLength(largo);
        if (!e->validator()) e->setValidator(sinNulos());
    }
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
        limitarLargo(t);
        if (n > 0 && t->document()->characterCount() - 1 > n) t->setPlainText(t->toPlainText().left(n));
    }
}

bool cancelControl(const QObject* w) { return w && w->property("Cancel").toBool(); }
void setCancelControl(QWidget* w, bool on) {
    if (w) w->setProperty("Cancel", on);
}

bool defaultControl(const QObject* w) {
    if (!w) return false;
    const QVariant v = w->property("Default");
    if (v.isValid()) return v.toBool();
    if (auto* b = qobject_cast<const QPushButton*>(w)) return b->isDefault();
    return false;
}

void setDefaultControl(QWidget* w, bool on) {
    if (!w) return;
    w->setProperty("Default", on);
    if (auto* b = qobject_cast<QPushButton*>(w)) b->setDefault(on);
}

QString captionControl(const QObject* w) {
    if (!w) return {};
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    if (auto* x = qobject_cast<const QWidget*>(w); x && x->isWindow()) return x->windowTitle();
    return w->property("Caption").toString();
}

// ---- colours ------------------------------------------------------------------------------------

bool esColorSistema(std::uint32_t c) { return (c & 0x80000000u) != 0; }

QColor colorDeNumero(std::uint32_t c) {
    if (!esColorSistema(c)) return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    const QPalette p = QApplication::palette();
    switch (c & 0xFF) {
    case 0x05: return p.color(QPalette::Base); // window background
    case 0x08: return p.color(QPalette::Text); // window text
    case 0x0D: return p.color(QPalette::Highlight);
    case 0x0E: return p.color(QPalette::HighlightedText);
    case 0x0F: return p.color(QPalette::Button); // button face
    case 0x10: return p.color(QPalette::Dark);   // button shadow
    case 0x11: return p.color(QPalette::Disabled, QPalette::Text);
    case 0x12: return p.color(QPalette::ButtonText); // button text
    case 0x14: return p.color(QPalette::Light);      // button highlight
    case 0x17: return p.color(QPalette::ToolTipText);
    case 0x18: return p.color(QPalette::ToolTipBase);
    default: return p.color(QPalette::Window);
    }
}

std::uint32_t numeroDeColor(const QColor& c) { return vbRGB(c.red(), c.green(), c.blue()); }

std::uint32_t colorControl(const QWidget* w, const char* propiedad) {
    if (!w) return 0;
    const QVariant v = w->property(propiedad);
    if (v.isValid()) return std::uint32_t(v.toLongLong());
    const QByteArray prop(propiedad);
    if (prop != "BackColor" && prop != "ForeColor") return 0;
    const QPalette::ColorRole rol = rolLeido(w, prop);
    if (w->palette().isBrushSet(QPalette::Active, rol)) return numeroDeColor(w->palette().color(QPalette::Active, rol));
    const bool entrada = esEntrada(tipoControl(w));
    if (prop == "BackColor") return entrada ? vbWindowBackground : vbButtonFace;
    return entrada ? vbWindowText : vbButtonText;
}

void fijarColor(QWidget* w, const char* propiedad, std::uint32_t color) {
    if (!w) return;
    w->setProperty(propiedad, qint64(color));
    const QByteArray prop(propiedad);
    const QColor c = colorDeNumero(color);
    const QString t = tipoControl(w);
    if (prop == "BackColorFixed" || prop == "ForeColorFixed") {
        if (auto* tv = qobject_cast<QTableView*>(w)) {
            for (QHeaderView* h : {tv->horizontalHeader(), tv->verticalHeader()}) {
                if (prop == "BackColorFixed") pintarRoles(h, {QPalette::Button, QPalette::Window}, c, false);
                else pintarRoles(h, {QPalette::ButtonText, QPalette::WindowText}, c, true);
            }
        }
        return;
    }
    const Roles r = rolesDe(w, prop);
    if (r.roles.isEmpty()) return;
    pintarRoles(w, r.roles, c, r.texto);
    if (prop == "BackColor" && !w->isWindow()) {
        if (t == tipo::Label) w->setAutoFillBackground(backStyle(w) == 1);
        else if (t == tipo::Frame || t == tipo::CheckBox || t == tipo::OptionButton) w->setAutoFillBackground(true);
        // A tabbed dialog's colour is that of its pages: the style would draw them a shade
        // lighter, and the controls on them would stand out as grey patches.
        else if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i) tabs->widget(i)->setAutoFillBackground(true);
    }
}

int backStyle(const QWidget* w) {
    if (!w) return 0;
    const QVariant v = w->property("BackStyle");
    if (v.isValid()) return v.toInt();
    return w->autoFillBackground() ? 1 : 0;
}

void setBackStyle(QWidget* w, int estilo) {
    if (!w) return;
    w->setProperty("BackStyle", estilo);
    w->setAutoFillBackground(estilo == 1);
}

int propiedadEntera(const QWidget* w, const char* propiedad, int porDefecto) {
    if (!w) return porDefecto;
    const QVariant v = w->property(propiedad);
    return v.isValid() ? v.toInt() : porDefecto;
}

void fijarPropiedadEntera(QWidget* w, const char* propiedad, int valor) {
    if (!w) return;
    w->setProperty(propiedad, valor);
    if (qstrcmp(propiedad, "BorderStyle") == 0) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setFrame(valor != 0);
    }
}

} // namespace tv
