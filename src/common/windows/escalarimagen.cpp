/*
 * Draws a picture into a label, reduced to fit and centred. Escalar_Imagen prepares a transparent
 * pixmap as large as the box, and rectanguloAjustado places the picture in it using the size
 * worked out by Rt_ImgThumbs.
 */
#include "common/windows/escalarimagen.h"
#include "common/business/thumbnails.h"
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace tv {

void ReducirLado(float& lado, float& otroLado, float cantidad) { Rt_ImgThumbs::ReducirProporcional(lado, otroLado, cantidad); }

void AjustarProporcion(float ancho, float alto, float anchoCaja, float altoCaja, float& anchoAjustado, float& altoAjustado) {
    Rt_ImgThumbs::AjustarMedida(ancho, alto, anchoCaja, altoCaja, anchoAjustado, altoAjustado);
}

QRectF rectanguloAjustado(const QSizeF& imagen, const QSizeF& caja) {
    float w = 0, h = 0;
    AjustarProporcion(float(imagen.width()), float(imagen.height()), float(caja.width()), float(caja.height()), w, h);
    // A 200 x 100 picture in a 100 x 100 box is fitted to 100 x 50 and placed at (0, 25).
    return QRectF((caja.width() - w) / 2.0, (caja.height() - h) / 2.0, w, h);
}

void Escalar_Imagen(const QImage& Img1, QLabel* Destino) {
    if (!Destino || Img1.isNull()) return;
    Destino->clear();
    // The box may not be laid out yet (a hidden page): its minimum size stands in for it.
    QSize caja = Destino->contentsRect().size();
    if (caja.isEmpty()) caja = Destino->minimumSize();
    if (caja.isEmpty()) return;
    const qreal escala = Destino->devicePixelRatioF();
    // At ratio 2 a 100 x 80 box gets 200 x 160 real pixels, yet drawing still uses box units.
    QPixmap lienzo(caja * escala);
    lienzo.setDevicePixelRatio(escala);
    lienzo.fill(Qt::transparent);
    QPainter p(&lienzo);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rectanguloAjustado(QSizeF(Img1.size()), QSizeF(caja)), Img1);
    p.end();
    Destino->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Destino->setPixmap(lienzo);
}

} // namespace tv
