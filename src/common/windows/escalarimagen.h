#pragma once
// The one drawing of a picture into a picture box: reduced to fit the box with its proportions
// kept (never enlarged) and centred. The mail form's WhatsApp page and the article window show
// their pictures through it; the fitting itself is the thumbnails' (Rt_ImgThumbs::AjustarMedida).
#include <QImage>
#include <QRectF>
#include <QSizeF>

class QLabel;

namespace tv {

// Reduces one side by `cantidad` and scales the other by the same percentage (both in place).
void ReducirLado(float& lado, float& otroLado, float cantidad);

// The size of a w x h picture fitted into a W x H box: a picture that fits keeps its size, a
// larger one is scaled by the smaller of W/w and H/h.
void AjustarProporcion(float ancho, float alto, float anchoCaja, float altoCaja, float& anchoAjustado, float& altoAjustado);

// Where the picture goes in the box: the fitted size, centred.
QRectF rectanguloAjustado(const QSizeF& imagen, const QSizeF& caja);

// Clears the box and draws the picture fitted and centred in it; an empty picture leaves the box
// as it was.
void Escalar_Imagen(const QImage& Img1, QLabel* Destino);

} // namespace tv
