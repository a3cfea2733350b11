#pragma once
// FrmMenus: the holder of the suite's context menus. It is never shown; a window pops one of its
// menus up at the pointer and reads the user's choice back from PRespuesta, where each item's
// click leaves a fixed keyword (an empty text for most cancel items). One instance serves the
// program, made on first use and kept: frmMenus().
//
// A popup closed without a choice (Escape, a click elsewhere) or a click on an item that has no
// handler leaves PRespuesta as it was. Hosts therefore show a menu through MostrarMenu, which
// empties the answer first, so that an Escape never repeats the previous choice.
//
// Menus and items are found by their names (letter case ignored): menu("MNU_CRM"),
// item("MNU_CRM_Reimpresion"). Items that are control arrays (Mnu_Campo, MNU_Operador,
// MNU_OperadorLogico, MNU_VentanaPersonalizada, MNU_EmergenteXIMenu, MNU_EmergenteIII_Tecnicos)
// have element 0; a host adds further elements with agregarElemento and gives them a caption and
// a tag. Each item's "Tag" is a dynamic property of its QAction.
#include <QPoint>
#include <QString>
#include <QWidget>

class QAction;
class QMenu;

namespace tv {

class FrmMenus : public QWidget {
    Q_OBJECT
public:
    explicit FrmMenus(QWidget* parent = nullptr);

    // The keyword of the last item chosen; empty means cancel.
    QString PRespuesta;
    // Hides the form (it is not visible in the first place).
    void Salir();

    // A top-level menu or an item (an array's element with its index) by name; nullptr when none.
    QMenu* menu(const QString& nombre) const;
    QAction* item(const QString& nombre, int index = -1) const;
    QList<QMenu*> menus() const { return m_menus; }
    // Adds element `index` to an item array (after its last element, in the same menu) with its
    // caption and tag; the existing element when it is already there.
    QAction* agregarElemento(const QString& arreglo, int index, const QString& caption, const QString& tag = QString());

private:
    class Constructor;
    void Form_Load();
    void conectar(QAction* a, int clase, const QString& palabra);

    QList<QMenu*> m_menus;
};

// The program's instance, loaded on first use.
FrmMenus& frmMenus();

// Pops the menu `nombre` of frmMenus() up at `donde` (screen pixels; the pointer when not given)
// and returns the answer once the popup has closed, the chosen item's handler having run.
// PRespuesta is emptied first, so a popup closed without a choice answers an empty text.
QString MostrarMenu(const QString& nombre);
QString MostrarMenu(const QString& nombre, const QPoint& donde);

} // namespace tv
