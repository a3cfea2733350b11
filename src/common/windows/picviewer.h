#pragma once
// The window that shows one stored picture, reduced to fit the window and centred in it. Callers
// put the stored path (relative to the program folder or absolute) in pImagen and show it modally.
#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <functional>

// The drawing surface: keeps what was last drawn on it, so it stays visible when uncovered.
class SuperficieImagen : public QWidget {
    Q_OBJECT
public:
    explicit SuperficieImagen(QWidget* parent = nullptr);
    // Clears to the background colour at the surface's current size.
    void Cls();
    // Paints the picture into the rectangle (pixels), smoothly scaled.
    void PaintPicture(const QImage& imagen, const QRectF& destino);
    const QImage& contenido() const { return m_lienzo; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage m_lienzo;
};

class FrmImgNew : public QDialog {
    Q_OBJECT
public:
    explicit FrmImgNew(QWidget* parent = nullptr);

    QString pImagen; // the stored picture path, set by the caller before showing the window

    // Draws the picture into the surface, reduced to fit (never enlarged) and centred.
    void Escalar_Imagen(const QImage& Img1, SuperficieImagen* Destino);

    // The window's outer size in twips, as the window keeps it.
    int Width() const { return m_anchoTwips; }
    int Height() const { return m_altoTwips; }
    void setWidth(int twips);
    void setHeight(int twips);

    SuperficieImagen* Picture1() const { return m_picture1; }
    const QImage& Image1() const { return m_image1; }

    // How a load error reaches the operator: error number, its text and the routine name; returns
    // the button pressed (4 retry, 5 ignore, anything else abort). By default the program's central
    // error reporter (abort, retry and ignore, and a line in the error log).
    using InformarError = std::function<int(int numero, const QString& descripcion, const QString& rutina)>;
    static void setInformarError(InformarError f);

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;

private:
    void Form_Load();
    void Form_Resize();
    void Form_Activate();
    void AjustarProporcion(float ancho, float alto, float anchoCaja, float altoCaja, float& anchoAjustado, float& altoAjustado);
    double twipsPorPixel() const;
    void aplicarMedida();

    SuperficieImagen* m_picture1;
    QImage m_image1;
    int m_anchoTwips = 7590;
    int m_altoTwips = 7215;
    bool m_cargado = false;
    QSize m_medidaFijada; // the size last given from the kept twips
};
