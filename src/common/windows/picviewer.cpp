/*
 * Shows one picture in a window and redraws it when the window is resized or activated. The first
 * showEvent loads pImagen, so the name has to be set before showing. The outer size is kept in
 * twips; aplicarMedida converts it to pixels and notes the result in m_medidaFijada, by which
 * resizeEvent recognises the window's own resizes. Escalar_Imagen paints into the image held by
 * SuperficieImagen, whose paintEvent just copies it to the screen.
 */
#include "common/windows/picviewer.h"
#include "common/store/mostrarerror.h"
#include "common/windows/formlook.h"
#include "common/text/runerr.h"
#include "common/business/thumbnails.h"
#include "platform/msgbox.h"
#include "data/programa.h"
#include <QPainter>
#include <QResizeEvent>
#include <cmath>

namespace {
FrmImgNew::InformarError& informarError() {
    static FrmImgNew::InformarError f;
    return f;
}
// Returns the answer that Form_Load acts on, from the installed handler or, when there is none,
// from MostrarError.
int informar(int numero, const QString& rutina) {
    const QString descripcion = tv::runerr::text(numero);
    if (informarError()) return informarError()(numero, descripcion, rutina);
    return tv::MostrarError(tv::ErrorInfo::make(std::uint32_t(numero), descripcion, tv::nombreEjecutable()), QVariant(), rutina);
}
} // namespace

SuperficieImagen::SuperficieImagen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Picture1"));
    // Qt no longer clears the background before painting, so paintEvent has to cover the whole
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SuperficieImagen::Cls() {
    // At least 1 x 1, since an empty QImage is null and cannot be painted on.
    m_lienzo = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_lienzo.fill(Qt::white);
    update();
}

void SuperficieImagen::PaintPicture(const QImage& imagen, const QRectF& destino) {
    // A canvas of another size is replaced by a white one, losing what was drawn on it.
    if (m_lienzo.size() != size().expandedTo(QSize(1, 1))) Cls();
    QPainter p(&m_lienzo);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(destino, imagen);
    p.end();
    update();
}

void SuperficieImagen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_lienzo.isNull()) p.drawImage(0, 0, m_lienzo);
}

FrmImgNew::FrmImgNew(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmImgNew"));
    setWindowTitle(QStringLiteral("Ver imagen"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    // Has to exist before any resize event arrives, because Form_Resize uses it unchecked.
    m_picture1 = new SuperficieImagen(this);
    const double tpp = twipsPorPixel();
    m_picture1->setGeometry(0, 0, int(std::lround(7575 / tpp)), int(std::lround(7215 / tpp)));
    aplicarMedida();
}

void FrmImgNew::setInformarError(InformarError f) { informarError() = std::move(f); }

double FrmImgNew::twipsPorPixel() const {
    const int dpi = logicalDpiX();
    // An inch has 1440 twips: 96 dpi gives 15 per pixel, 120 dpi gives 12.
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

void FrmImgNew::setWidth(int twips) {
    m_anchoTwips = twips;
    aplicarMedida();
}

void FrmImgNew::setHeight(int twips) {
    m_altoTwips = twips;
    aplicarMedida();
}

// The kept outer size in twips becomes the window's size in pixels (frame included).
void FrmImgNew::aplicarMedida() {
    const double tpp = twipsPorPixel();
    // The thickness of the frame, which is zero while the window system has not framed the window
    // yet.
    const QSize marco = frameGeometry().size() - size();
    const QSize medida(qMax(1, int(std::lround(m_anchoTwips / tpp)) - marco.width()),
                       qMax(1, int(std::lround(m_altoTwips / tpp)) - marco.height()));
    // Noted before resize(), which on a visible window can run resizeEvent at once; with the old
    // value there, it would be taken for the operator's resize.
    m_medidaFijada = medida;
    if (medida != size()) resize(medida);
}

void FrmImgNew::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, such as a restore after minimising, and
    // must not load the picture; m_cargado limits loading to the first show.
    if (!m_cargado && !e->spontaneous()) {
        m_cargado = true;
        Form_Load();
    }
}

void FrmImgNew::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    if (size() != m_medidaFijada) {
        // a resize by the operator: the kept size follows the window
        const double tpp = twipsPorPixel();
        m_anchoTwips = int(std::lround(frameGeometry().width() * tpp));
        m_altoTwips = int(std::lround(frameGeometry().height() * tpp));
        m_medidaFijada = size();
    }
    Form_Resize();
}

bool FrmImgNew::event(QEvent* e) {
    const bool r = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return r;
}

// Loops until the picture loads or the operator gives up: retry reads the file again, ignore goes
// on with whatever was loaded, and any other answer leaves without drawing. The look is applied on
// both ways out.
void FrmImgNew::Form_Load() {
    setWindowTitle(pImagen);
    for (;;) {
        int numero = 0;
        m_image1 = Rt_ImgThumbs::CargarImagen(Rt_ImgThumbs::RutaCompletaImagen(pImagen), &numero);
        if (numero == 0) break;
        const int respuesta = informar(numero, QStringLiteral("Load"));
        if (respuesta == tv::vbRetry) continue;
        if (respuesta == tv::vbIgnore) break;
        tv::aplicarEstiloHook(*this);
        return; // abort: the window opens without its picture
    }
    Escalar_Imagen(m_image1, m_picture1);
    tv::aplicarEstiloHook(*this);
}

void FrmImgNew::Form_Resize() {
    // the surface takes the window's outer size, frame included
    m_picture1->setGeometry(0, 0, frameGeometry().width(), frameGeometry().height());
    Escalar_Imagen(m_image1, m_picture1);
}

// Every activation makes the window a little larger, which draws the picture again.
void FrmImgNew::Form_Activate() {
    m_anchoTwips += 10;
    m_altoTwips += 10;
    aplicarMedida();
    // Ten twips are less than a pixel at 96 dpi: 7510 and 7520 both round to 501 pixels, so some
    // activations resize nothing and need this direct redraw.
    Escalar_Imagen(m_image1, m_picture1);
}

void FrmImgNew::AjustarProporcion(float ancho, float alto, float anchoCaja, float altoCaja, float& anchoAjustado,
                                  float& altoAjustado) {
    Rt_ImgThumbs::AjustarMedida(ancho, alto, anchoCaja, altoCaja, anchoAjustado, altoAjustado);
}

void FrmImgNew::Escalar_Imagen(const QImage& Img1, SuperficieImagen* Destino) {
    // Returns before Cls, so with no picture the surface keeps what it showed.
    if (Img1.isNull() || !Destino) return;
    Destino->Cls();
    const double tpp = twipsPorPixel();
    const float ancho = float(Img1.width() * tpp);
    const float alto = float(Img1.height() * tpp);
    const float caja = float(Destino->width() * tpp);
    const float cajaAlto = float(Destino->height() * tpp);
    float w = 0, h = 0;
    AjustarProporcion(ancho, alto, caja, cajaAlto, w, h);
    const float izquierda = (caja - w) / 2;
    const float arriba = (cajaAlto - h) / 2;
    // At 15 twips per pixel, a 1000 x 500 picture on a 500 x 500 surface fits as 7500 x 3750
    // twips, with 1875 above it: back in pixels, 500 x 250 at (0, 125).
    Destino->PaintPicture(Img1, QRectF(izquierda / tpp, arriba / tpp, w / tpp, h / tpp));
}
