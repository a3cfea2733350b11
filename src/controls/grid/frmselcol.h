#pragma once
// FrmSelCol: the map grid's column chooser, a frame drawn inside the control over its grid. The
// query's columns with a tick box each (the ticked ones first, in their chosen order), two arrows
// that move the selected entry (held down they repeat), "&Todas", "&Aplicar Seleccón" and
// "&Cancelar". The frame holds the widgets and the moves; filling and applying belong to the
// control (TvDbGridM::CargarCamposSel, TvDbGridM::cmdAplicar_Click).
#include <QFrame>

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace tv::grid {

class FrmSelCol : public QFrame {
    Q_OBJECT
public:
    explicit FrmSelCol(QWidget* parent = nullptr);

    QListWidget* LstCampos() const { return m_lst; }
    QToolButton* ImgSubir() const { return m_subir; }
    QToolButton* ImgBajar() const { return m_bajar; }
    QPushButton* cmdTodos() const { return m_todos; }
    QPushButton* cmdAplicar() const { return m_aplicar; }
    QPushButton* CmdCancelarSel() const { return m_cancelar; }

    // The selected entry one place up or down, its tick with it; nothing at the ends.
    void ImgSubir_Click();
    void ImgBajar_Click();
    // Every entry ticked (the control then applies).
    void tildarTodas();

    // The entries as (text, ticked) in list order.
    QList<QPair<QString, bool>> entradas() const;

signals:
    void todas();
    void aplicar();
    void cancelar();

private:
    void mover(int paso);
    QLabel* m_titulo;
    QListWidget* m_lst;
    QToolButton* m_subir;
    QToolButton* m_bajar;
    QPushButton* m_todos;
    QPushButton* m_aplicar;
    QPushButton* m_cancelar;
};

} // namespace tv::grid
