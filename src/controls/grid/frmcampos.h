#pragma once
// FrmCampos: the small borderless window in which the user ticks the columns a paged grid shows
// and puts them in order. The grid fills the public texts, shows it modally and reads the answer
// back; the window knows nothing of the grid or the database.
#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class QFrame;

namespace tv::grid {

class FrmCampos : public QDialog {
    Q_OBJECT
public:
    explicit FrmCampos(QWidget* parent = nullptr);

    // In: every column bracketed, each followed by "|". Consumed (left empty) by Form_Load.
    QString gCampos;
    // In: the columns ticked last time, bracketed, joined by ", " (counted by gOrdinalSel), or
    // joined and ended by "|" when gOrdinalSel is empty. Out: the ticked columns bracketed and
    // joined by ", ", then ", " and the key column; empty when nothing is ticked.
    QString gCamposSel;
    // In: the positions ticked last time, each followed by "|" (only their count is used).
    // Out: the 1-based list positions of the ticked entries, joined and ended by "|".
    QString gOrdinalSel;
    // Out: every entry in list order, bracketed and joined by ", ", then the key column.
    QString gCamposOrden;
    // In: names to tick (with or without brackets, comma-separated), when two or more.
    QString gCamposCheck;
    // In: the key column's name (the grid's key); it is never listed. Empty: the last of gCampos.
    QString gClave;
    bool Cancelar = false;

    // Fills the list from the texts (the grid calls it through exec()).
    void Form_Load();
    void CmdAplica_Click();
    void CmdAll_Click();
    void ImgCancelar_Click();
    void ImgSube_Click();
    void ImgBaja_Click();
    // The older selection set (out of sight, reached by its access keys).
    void cmdAplicar_Click();
    void CmdTodos_Click();

    QListWidget* lista() const { return LstLista; }
    QString clave() const { return m_clave; }

    int exec() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mover(int desde, int hasta, bool seleccionar);

    QLabel* Label1;
    QListWidget* LstLista;
    QToolButton* ImgSube;
    QToolButton* ImgBaja;
    QPushButton* CmdAll;
    QPushButton* CmdAplica;
    QToolButton* ImgCancelar;
    QFrame* Shape1;
    QListWidget* LstCampos;
    QPushButton* cmdAplicar;
    QPushButton* cmdTodos;
    QToolButton* ImgSubir;
    QToolButton* ImgBajar;
    QString m_clave;
    bool m_cargado = false;
};

} // namespace tv::grid

namespace tv {
// A pause of about n milliseconds during which window events keep running; measured on a
// monotonic clock, so it always ends (a clock change or a second boundary does not matter).
void EsperarMilisegundos(qint16 n);
} // namespace tv
