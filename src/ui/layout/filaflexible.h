#pragma once
// A row of controls that breaks onto more lines when the window is narrower than the row: a
// command bar keeps every command in sight on a small screen and stays one line on a wide one.
// Each line is filled left to right at the controls' preferred widths; what is left on a line
// goes to the controls that grow (horizontal policy with the expanding flag), up to their maximum.
#include <QLayout>
#include <QList>

namespace tv {

class FilaFlexible : public QLayout {
public:
    explicit FilaFlexible(QWidget* parent = nullptr, int espacio = 6);
    ~FilaFlexible() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int i) const override { return m_items.value(i); }
    QLayoutItem* takeAt(int i) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override { return disponer(QRect(0, 0, ancho, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& r) override;

    // Lines the controls took at the last placing.
    int lineas() const { return m_lineas; }

private:
    int disponer(const QRect& r, bool colocar) const;
    QList<QLayoutItem*> m_items;
    int m_espacio;
    mutable int m_lineas = 1;
};

} // namespace tv
