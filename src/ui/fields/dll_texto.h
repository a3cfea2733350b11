#pragma once
// Dll_Texto: the framework of the data-entry boxes. A window keeps its boxes in control arrays
// (registered with registrarElemento, ui/registro/controles.h) and each box says by its own
// properties which column it shows ("DataField") and what input it takes ("Tag": a look-up table,
// or the masks "FECHA", "FMTHORA", "FMTPATENTE"; "MaxLength" 0 = numbers only). The framework works
// on whole arrays through those properties; one instance serves the program: gTextos().
//
// Keys: the window's key-down handler asks ClsValidar and, after its own checks, calls ClsKeyDown
// (Enter and Down move on, Up moves back: queued, the focus moves once the handler has returned);
// its key-press handler calls ClsDatosOk and lets the box have the key only when KeyAscii is
// left other than 0.
#include "platform/db/posicionescolumnas.h"
#include "ui/registro/controles.h"
#include "platform/util.h"
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <optional>

class QKeyEvent;
class QLineEdit;

namespace tv {

namespace db {
class Recordset;
}

// The boxes of a control array with what ClsAsignarDatos reads of each one (its column and how
// the column's value is written), read from the widgets once. A window whose boxes keep their
// columns makes one as it builds them and fills them on every load without asking each box its
// properties again, finding the columns by position while the recordsets bring the same columns.
// A box destroyed meanwhile is passed over.
class EnlaceCajas {
public:
    EnlaceCajas() = default;
    explicit EnlaceCajas(const ArregloControles& texto);
    // The boxes ClsAsignarDatos writes from the recordset's current row (none off a row).
    QSet<const QWidget*> escritas(const db::Recordset& LRCS) const;

private:
    friend class Dll_Texto;
    enum class Forma : quint8 { Texto, Fecha, Importe };
    struct Caja {
        QPointer<QWidget> w;
        Forma forma = Forma::Texto;
    };
    QList<Caja> m_cajas;
    mutable db::PosicionesColumnas m_columnas; // of each box's column, in the boxes' order
};

// The controls ClsInicializa blanks on a window, found by one walk of its controls: its
// data-entry boxes (an element of txtFields with its index) and its description labels. A window
// whose controls stay as built keeps one and blanks them again without walking every control
// and reading its name and kind each time. A control destroyed meanwhile is passed over.
class CajasEnBlanco {
public:
    CajasEnBlanco() = default;
    explicit CajasEnBlanco(const QWidget& Formular, const QString& NombreLabel = QStringLiteral(".."));
    // Blanks them, the elements of txtFields from index Desde on; those in salvo are left as
    // they stand (the caller writes them next).
    void blanquear(qint16 Desde, const QSet<const QWidget*>& salvo = {}) const;

private:
    struct Caja {
        QPointer<QWidget> w;
        int indice = 0; // an element of txtFields: its index; any other: blanked whatever Desde
        bool porIndice = false;
    };
    QList<Caja> m_cajas;
};

class Dll_Texto {
public:
    Dll_Texto();
    ~Dll_Texto();

    // ---- binding and set-up ----
    // The index of the first box (in index order) bound to the column (letter case ignored, no
    // trimming). None: the programmer's warning (unless MostrarError is false) and 0.
    qint16 ClsID(const QString& NombreField, const ArregloControles& texto, bool MostrarError = true);
    // The box of ClsID; never null: with no match (or no element 0) a detached spare box that
    // takes whatever the caller writes.
    QLineEdit* ClsCaja(const QString& NombreField, const ArregloControles& texto, bool MostrarError = true);
    // MaxLength (and the tag "FECHA" on date columns) from the column definitions of the table,
    // read through the data layer's schema questions on the connection the text names (the main
    // connection's own when it is that one). False when the columns could not be read (the table
    // missing, or a message shown) or an element of the array is missing.
    bool ClsLimitaTextos(const ArregloControles& texto, const QString& NombreTabla, const QString& gCnnString);
    // Fills the boxes from the recordset's current row by their columns.
    void ClsAsignarDatos(const ArregloControles& texto, db::Recordset& LRCS);
    // The same for boxes read once (EnlaceCajas).
    void ClsAsignarDatos(const EnlaceCajas& cajas, db::Recordset& LRCS);
    // Blanks the window's data-entry boxes (from index Desde) and description labels; with
    // SoloObjeto only the controls of that name.
    void ClsInicializa(QWidget& Formular, qint16 Desde = 0, const QString& NombreLabel = QStringLiteral(".."),
                       const QString& SoloObjeto = QString());
    // Consecutive tab order (and "TabIndex") from PrimerTab over the elements Desde..Hasta.
    void ClsTabindex(const ArregloControles& texto, std::optional<qint16> Desde = {}, std::optional<qint16> Hasta = {},
                     std::optional<qint16> PrimerTab = {});
    // With Sel given, selects the box's trimmed text from its start.
    void ClsEnfoque(QLineEdit* Textos, const std::optional<QVariant>& Sel = {});

    // ---- keys and input checks ----
    // True for Enter (13), Up (38) and Down (40).
    bool ClsValidar(qint16& KeyCode);
    // Enter or Down: a Tab press; Up: Shift+Tab; both queued to the focused widget.
    void ClsKeyDown(const QVariant& KeyCode);
    // Applies the box's mask or numeric filter to the typed character; KeyAscii 0 swallows it.
    void ClsDatosOk(QLineEdit* Textos, qint16& KeyAscii);
    // The user's decimal separator.
    QString SimboloDec();

private:
    // Queues a press and release of a virtual key (9 Tab) to the focused widget.
    void EnviarTecla(quint8& key);
    Util& util();
    Util m_util;
    QPointer<QLineEdit> m_repuesto;
};

// The program's one instance, created on first use.
Dll_Texto& gTextos();

// A key typed into a box, through the box's input rules (ClsDatosOk): false when the box is to
// take the key as it is; true when the rules swallowed it or typed their own character instead.
// Enter and Backspace count as the characters 13 and 8.
bool TeclearEnCaja(QLineEdit* caja, const QKeyEvent* tecla);

// Text of a box, label or text edit as the framework reads and writes it.
QString textoControl(const QWidget* w);
void setTextoControl(QWidget* w, const QString& texto);
// Puts a text in a line box as QLineEdit::setText does; a box the write would not change (same
// text, cursor at its end, no selection, no undo or redo step, not modified, no input mask) is
// not written again, which saves laying its text out once more.
void ponerTextoCaja(QLineEdit* caja, const QString& texto);

} // namespace tv
