#pragma once
// The control registry: what a window's widgets are in the terms the program's routines speak of.
//
// The form look, the form state store and the field framework walk a window's controls and ask of
// each one its classic kind ("TextBox", "Label", "CommandButton"...), the column it shows, its tag,
// its length limit, whether it is a window's Cancel or Default button, and its colours as the
// stored numbers those routines compare. All of it lives on the Qt widgets themselves, as dynamic
// properties, so any window built with plain Qt widgets takes part without a base class:
//
//   property      type      meaning
//   "tvKind"      QString   the classic kind; when absent it is inferred from the Qt class
//                           (see tipoControl), so a window only sets it where Qt cannot tell
//                           (a QFrame used as a Frame, a user control)
//   "tvArray"     QString   the control array the widget belongs to ("txtFields")
//   "Index"       int       its index in that array (16-bit; arrays may have gaps)
//   "DataField"   QString   the table column the widget shows
//   "Tag"         QString   a look-up table name or an input-mask keyword ("FECHA", ...)
//   "MaxLength"   int       0 = no limit (a QLineEdit's own limit follows it)
//   "Cancel"      bool      the window's cancel button (Escape)
//   "Default"     bool      the window's default button (a QPushButton's isDefault() when absent)
//   "BackColor", "ForeColor", "BackColorFixed", "ForeColorFixed", "GridColor", "GridColorFixed"
//                 qint64    colours as stored numbers &HBBGGRR; a number with the high bit set
//                           (&H8000000F, the button face) is a reference to a system colour
//   "BackStyle", "BorderStyle", "Appearance", "Style"
//                 int       the classic look switches (0 transparent / flat, 1 opaque / single...)
//
// A window registers its arrays once, in index order, as it builds them:
//   registrarElemento(txt, "txtFields", 3);   // txtFields(3)
// and later code finds them again by name: arreglo(ventana, "txtFields").
//
// Colours are written with fijarColor, which keeps the number and brings the widget's QPalette
// in line, so what the routines compare and what the screen shows never drift apart. A colour that
// was never written reads back as the QPalette colour the window set explicitly, else as the kind's
// classic default (a system-colour reference).
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>

class QColor;
class QLineEdit;

namespace tv {

// The classic kinds the routines tell apart.
namespace tipo {
inline const QString TextBox = QStringLiteral("TextBox");
inline const QString Label = QStringLiteral("Label");
inline const QString CheckBox = QStringLiteral("CheckBox");
inline const QString OptionButton = QStringLiteral("OptionButton");
inline const QString ComboBox = QStringLiteral("ComboBox");
inline const QString ListBox = QStringLiteral("ListBox");
inline const QString ListView = QStringLiteral("ListView");
inline const QString Frame = QStringLiteral("Frame");
inline const QString SSTab = QStringLiteral("SSTab");
inline const QString MSFlexGrid = QStringLiteral("MSFlexGrid");
inline const QString CommandButton = QStringLiteral("CommandButton");
inline const QString UtilLum = QStringLiteral("UtilLum");
inline const QString TvDbGrid = QStringLiteral("TvDbGrid");
inline const QString StatusBar = QStringLiteral("StatusBar");
inline const QString ProgressBar = QStringLiteral("ProgressBar");
inline const QString PictureBox = QStringLiteral("PictureBox");
} // namespace tipo

// ---- kind ----
// The widget's classic kind: its "tvKind" property, else the kind of its Qt class (QLineEdit and
// the text edits: TextBox; QLabel: Label; QCheckBox; QRadioButton: OptionButton; QComboBox;
// QListWidget/QListView: ListBox; QTreeView: ListView; QGroupBox: Frame; QTabWidget: SSTab;
// QTableView: MSFlexGrid; QPushButton: CommandButton; QStatusBar; QProgressBar), else the last
// component of its class name (a user control "tv::UtilLum" is "UtilLum"). Empty for a plain
// container.
QString tipoControl(const QObject* w);
void setTipoControl(QWidget* w, const QString& tipo);
// Kinds compared as the routines do: ignoring letter case.
bool esTipo(const QObject* w, const QString& tipo);

// ---- arrays ----
// Makes w element `index` of the window's array `nombre`; its objectName becomes "nombre(index)"
// unless it already has one.
void registrarElemento(QWidget* w, const QString& nombre, qint16 index);
// The array the widget belongs to (empty when none) and its index (-1 when none).
QString nombreArreglo(const QObject* w);
int indiceControl(const QObject* w);
bool esElementoDeArreglo(const QObject* w);
// The name the routines compare: the array's name for an element, else the objectName.
QString nombreControl(const QObject* w);

// One control array of a window: its elements by index, gaps included (an index without a
// widget). Built from the window's widgets each time it is asked for, so it always reflects the
// widgets that exist.
class ArregloControles {
public:
    ArregloControles() = default;
    ArregloControles(const QString& nombre, const QMap<int, QPointer<QWidget>>& elementos)
        : m_nombre(nombre), m_elementos(elementos) {}
    QString nombre() const { return m_nombre; }
    bool vacio() const { return m_elementos.isEmpty(); }
    int count() const { return int(m_elementos.size()); }
    int lbound() const { return m_elementos.isEmpty() ? 0 : m_elementos.firstKey(); }
    int ubound() const { return m_elementos.isEmpty() ? -1 : m_elementos.lastKey(); }
    // The element of an index; nullptr for a gap or an index out of range.
    QWidget* elemento(int index) const { return m_elementos.value(index).data(); }
    bool existe(int index) const { return elemento(index) != nullptr; }
    // The elements that exist, in index order.
    QList<QWidget*> elementos() const;
    template <class T>
    T* como(int index) const {
        return qobject_cast<T*>(elemento(index));
    }

private:
    QString m_nombre;
    QMap<int, QPointer<QWidget>> m_elementos;
};

// The array `nombre` (letter case ignored) among the window's controls.
ArregloControles arreglo(const QWidget* ventana, const QString& nombre);

// ---- the window's controls ----
// Every control of the window in the order its widgets were created, as the routines walk them:
// containers are entered (frames, tab pages, plain widgets), but not the insides of a control
// (the line edit of a combo box, the scroll bars of a list, a user control's own widgets) nor
// other windows.
QList<QWidget*> controles(const QWidget* ventana);
// The container the control sits on: the nearest ancestor that is a control with a kind (a frame,
// a tabbed dialog) or the window. nullptr for a window.
QWidget* contenedor(const QWidget* w);

// ---- a pass over a window that keeps its controls ----
// While one lives, the kind, array, index, column and tag of a control are read from the widget
// once and then kept: a read by name looks through every property of the widget's classes
// first, and a window filling or checking its boxes asks thousands of times. For passes that
// make no widget and set none of these properties except through the setters here, which keep
// what is kept in step; a widget destroyed meanwhile is read afresh. Passes nest; application
// thread only.
class PasoControles {
public:
    PasoControles();
    ~PasoControles();
    PasoControles(const PasoControles&) = delete;
    PasoControles& operator=(const PasoControles&) = delete;
};

// Grows whenever a setter of this file changes a widget's kind, array, index, column or tag: a
// window that keeps what it found of its controls finds them again when it has grown.
quint64 generacionRegistro();

// A window that gives its widgets their column and tag only through setDataField and
// setTagControl (never by setting the properties by name) says so once built: the column and tag
// of its widgets are then kept for the widget's life, as its kind is, not for a pass only.
void propiedadesPorSetters(QWidget* ventana);

// ---- binding properties ----
QString dataField(const QObject* w);
void setDataField(QWidget* w, const QString& campo);
QString tagControl(const QObject* w);
void setTagControl(QWidget* w, const QString& tag);
int maxLength(const QObject* w);
void setMaxLength(QWidget* w, int n);
// A line box as writing its own text into it would leave it: the cursor at the end, nothing
// selected, nothing to undo or redo, not modified, no input mask.
bool cajaComoRecienEscrita(const QLineEdit* caja);
bool cancelControl(const QObject* w);
void setCancelControl(QWidget* w, bool on);
bool defaultControl(const QObject* w);
void setDefaultControl(QWidget* w, bool on);
// The caption of a button, label, check box, frame or window.
QString captionControl(const QObject* w);

// ---- colours ----
// Stored colour numbers: red + 256 green + 65536 blue; the high bit marks a system colour.
inline constexpr std::uint32_t vbRGB(int r, int g, int b) {
    return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}
inline constexpr std::uint32_t vbButtonFace = 0x8000000Fu;
inline constexpr std::uint32_t vbWindowBackground = 0x80000005u;
inline constexpr std::uint32_t vbWindowText = 0x80000008u;
inline constexpr std::uint32_t vbButtonText = 0x80000012u;
inline constexpr std::uint32_t vbWhite = 0xFFFFFFu;
bool esColorSistema(std::uint32_t c);
// The screen colour of a stored number (a system colour through the application's palette).
QColor colorDeNumero(std::uint32_t c);
std::uint32_t numeroDeColor(const QColor& c);

// Colour properties: "BackColor", "ForeColor", "BackColorFixed", "ForeColorFixed", "GridColor",
// "GridColorFixed".
std::uint32_t colorControl(const QWidget* w, const char* propiedad);
void fijarColor(QWidget* w, const char* propiedad, std::uint32_t color);

// "BackStyle" of a label: 1 opaque (its BackColor fills it), 0 transparent.
int backStyle(const QWidget* w);
void setBackStyle(QWidget* w, int estilo);
// Other classic switches, kept as numbers; "BorderStyle" 1 also gives a text box its frame.
int propiedadEntera(const QWidget* w, const char* propiedad, int porDefecto = 0);
void fijarPropiedadEntera(QWidget* w, const char* propiedad, int valor);

} // namespace tv
