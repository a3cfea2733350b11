#pragma once
// What the builders of the card's window hand on to one another while it is built: the boxes of
// the account record and what stands beside them, each taken by the place that shows it.
#include <QList>
#include <QMap>
#include <QString>

class QCheckBox;
class QLabel;
class QTableWidget;
class QTreeWidget;
class QWidget;

namespace tv {

struct PiezasFicha {
    QMap<int, QWidget*> cajas;   // txtFields, by index
    QMap<int, QLabel*> titulos;  // their captions not placed yet, by the box's index
    QMap<int, QLabel*> detalles; // lblDetalle, by index
    QList<QCheckBox*> chks;      // ChkFields
    QList<QLabel*> rets;         // LblRet
    // The description label bound to the same column as the box (nullptr: none).
    QWidget* detalleDe(int caja) const;
};

// The controls the builders make in more than one place of the window.
namespace fichaui {
QLabel* etiqueta(const QString& t, QWidget* p, const char* nombre = nullptr);
QTableWidget* flexGrid(const char* nombre, QWidget* p); // a plain grid, no headers, not editable
QTreeWidget* listView(const char* nombre, QWidget* p);
} // namespace fichaui

} // namespace tv
