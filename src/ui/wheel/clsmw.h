#pragma once
// clsMW: makes the mouse wheel scroll, one line per wheel event, controls that do not scroll with
// it the way the suite's users expect: flex grids (their rows) and scroll bars. A window creates
// one instance and calls InitMouseWheel with each control to serve; the instance watches the
// control's events (an event filter) and takes everything back off when it goes.
//
// The events handed to the wheel handler are kept per control in two tables of at most 32 event
// types each (-1 standing for every event); InitMouseWheel puts the wheel in the first one. A
// wheel event over a served control of another kind passes through untouched; over a grid or a
// scroll bar it becomes exactly one line (down when the wheel turns towards the user) and the
// control's own wheel handling, which would scroll several lines, does not see it.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace tv {

class clsMW : public QObject {
    Q_OBJECT
public:
    explicit clsMW(QObject* parent = nullptr);
    ~clsMW() override;

    // Serves the control; always 0. A missing control or one already served is reported in a
    // message box and changes nothing.
    qint16 InitMouseWheel(QWidget* lhWnd);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    static constexpr int kTodos = -1;    // every event
    static constexpr int kEntradas = 32; // room in each table

    struct Intercepcion {
        QPointer<QWidget> ventana;
        QList<int> antes, despues; // event types of the first and second table
    };

    // Starts watching the window; false (after the message) when it cannot.
    bool ssc_Subclass(QWidget* lhWnd);
    // Adds (bit 1: first table, bit 2: second) or removes an event type of a watched window.
    bool zAddMsg(QWidget* lhWnd, int uMsg, int When);
    bool zDelMsg(QWidget* lhWnd, int uMsg, int When);
    // The wheel turned over a served control: one line of its vertical scrolling.
    bool RuedaMouse(QWidget* w, int delta);
    void zError(const QString& rutina, const QString& mensaje);
    static QString clave(const QWidget* w);

    QHash<QString, Intercepcion> m_ventanas;
};

} // namespace tv
