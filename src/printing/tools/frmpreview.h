#pragma once
// frmPreview, "Print Preview": a general preview of pages a caller draws itself. The caller adds
// the pages beyond the first (AddPage), sizes them (SizePreview, twips), paints each into its page
// box and shows the window; the clerk looks at one page at a time (one tab per page), zooms from
// 30 to 200 per cent, scrolls, prints every page on the default printer or closes the window.
#include <QDialog>
#include <QImage>
#include <QList>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTabBar;

namespace tv {

// A page box: white, hidden, keeping what is drawn into it. Drawing goes into Dibujo() (a
// QPainter on it); the window shows the picture the box last kept.
class CajaPagina : public QWidget {
public:
    explicit CajaPagina(QWidget* parent);
    QImage& Dibujo() { return m_dibujo; }
    const QImage& Picture() const { return m_picture; }
    // What has been drawn becomes the box's picture.
    void GuardarDibujo() { m_picture = m_dibujo; }
    void Limpiar();
    // Size in twips; the drawing keeps what fits.
    void Dimensionar(int anchoTwips, int altoTwips);
    int AnchoTwips() const { return m_ancho; }
    int AltoTwips() const { return m_alto; }

private:
    QImage m_dibujo, m_picture;
    int m_ancho = 0, m_alto = 0;
};

class frmPreview : public QDialog {
    Q_OBJECT
public:
    explicit frmPreview(QWidget* parent = nullptr);
    ~frmPreview() override;

    // Page PageNumber (2 or more) with its box and its tab "Pág N"; below 2 nothing happens.
    void AddPage(int& PageNumber);
    // The current page at the current zoom, with the scroll bars that fit.
    void PictureShow();
    // Every page box, and the shown page, at 0, 0 with that size (twips).
    void SizePreview(int& lWidth, int& lHeight);

    // The copies each print makes: -1, the default printer's own count.
    int Copias = -1;

    // ---- controls ----
    QWidget* picToolbar = nullptr;
    QPushButton* btnPreview(int i) const { return m_btn[i]; }
    QComboBox* cboPercent = nullptr;
    QPushButton* cmdClose = nullptr;
    QWidget* picParent = nullptr;
    QLabel* picChild = nullptr;
    QScrollBar* hscPreview = nullptr;
    QScrollBar* vscPreview = nullptr;
    QWidget* imgCorner = nullptr;
    QTabBar* tabPreview = nullptr;
    CajaPagina* picPreview(int i) const { return i >= 0 && i < m_paginas.size() ? m_paginas.at(i) : nullptr; }
    int Paginas() const { return int(m_paginas.size()); }

    int Zoom() const { return m_zoom; }
    // The page shown now (1 for the first).
    int PaginaMostrada() const { return m_mostrada + 1; }

    // The handlers, public for the hosts' keys and for tests.
    void Form_Activate();
    void btnPreview_Click(int Index);
    void cboPercent_Click();
    void tabPreview_Click();
    void cmdClose_Click();

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Mostrar(int indice);
    void FijarBarras();
    void DisponerVisor();
    void Desplazar();
    void ImprimirPaginas();

    QPushButton* m_btn[3] = {};
    QList<CajaPagina*> m_paginas;
    int m_zoom = 100;
    bool m_cargando = false;
    int m_mostrada = 0;
};

} // namespace tv
