// Draws the program's own toolbar icons, 32 x 32 pixels with transparency: for every standard
// command TAG.png (normal), TAG_over.png (pointer over) and TAG_dis.png (disabled).
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <functional>

namespace {

// Paints each toolbar icon from vector strokes and writes three PNG files for it. main walks a
// table that pairs a tag with a drawing function and an accent colour, and pintar runs that
// function on a transparent canvas with a given Tinta. The drawing functions take their colours
// from the Tinta, apart from a few fixed whites, so one function gives both the normal and the
// pointer-over picture. The disabled picture is not drawn again: gris derives it from the finished
// normal image. Coordinates are pixels on the 32 x 32 canvas, and later shapes cover earlier ones.
struct Tinta {
    QColor linea;   // strokes
    QColor acento;  // the command's colour
    QColor relleno; // soft fills
};

using Dibujo = std::function<void(QPainter&, const Tinta&)>;

// A stroke is centred on its path, so the default width reaches 1.1 pixels beyond the given
// coordinates; round caps add the same at line ends. Shapes near the border need that margin.
QPen pluma(const QColor& c, double w = 2.2) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The sheet shared by nuevo and reporte. The outline cuts the corner from (19,4) to (25,10), and
// the two extra lines complete the folded triangle. It leaves its own pen and brush on the
// painter, so callers set theirs afterwards.
void hoja(QPainter& p, const Tinta& t) {
    QPainterPath h;
    h.moveTo(8, 4);
    h.lineTo(19, 4);
    h.lineTo(25, 10);
    h.lineTo(25, 28);
    h.lineTo(8, 28);
    h.closeSubpath();
    p.setPen(pluma(t.linea));
    p.setBrush(t.relleno);
    p.drawPath(h);
    p.drawLine(QPointF(19, 4), QPointF(19, 10));
    p.drawLine(QPointF(19, 10), QPointF(25, 10));
}

// The badge is centred at (23,23) with radius 7, so it spans 16 to 30 on both axes and overlaps
// the sheet's lower right corner. The plus sign is a fixed white, not a Tinta colour, to stand out
// against the accent.
void nuevo(QPainter& p, const Tinta& t) {
    hoja(p, t);
    p.setPen(Qt::NoPen);
    p.setBrush(t.acento);
    p.drawEllipse(QPointF(23, 23), 7, 7);
    p.setPen(pluma(Qt::white, 2.4));
    p.drawLine(QPointF(23, 19), QPointF(23, 27));
    p.drawLine(QPointF(19, 23), QPointF(27, 23));
}

// The body narrows from 16 pixels at the top to 13 at the bottom, under a wider lid line with a
// three-stroke handle. The accent bars stand 3.5 pixels apart around x = 16, the middle of the
// canvas.
void borrar(QPainter& p, const Tinta& t) {
    p.setPen(pluma(t.linea));
    p.setBrush(t.relleno);
    QPainterPath b;
    b.moveTo(8, 10);
    b.lineTo(24, 10);
    b.lineTo(22.5, 28);
    b.lineTo(9.5, 28);
    b.closeSubpath();
    p.drawPath(b);
    p.drawLine(QPointF(5, 9), QPointF(27, 9));
    p.drawLine(QPointF(13, 9), QPointF(13, 5));
    p.drawLine(QPointF(13, 5), QPointF(19, 5));
    p.drawLine(QPointF(19, 5), QPointF(19, 9));
    p.setPen(pluma(t.acento, 2));
    for (double x : {12.5, 16.0, 19.5}) p.drawLine(QPointF(x, 14), QPointF(x, 24));
}

// The three bars share the base line y = 25 (20+5, 15+10, 17+8), so changing a height means moving
// its top as well.
void reporte(QPainter& p, const Tinta& t) {
    hoja(p, t);
    p.setPen(Qt::NoPen);
    p.setBrush(t.acento);
    p.drawRect(QRectF(11, 20, 3, 5));
    p.drawRect(QRectF(15, 15, 3, 10));
    p.drawRect(QRectF(19, 17, 3, 8));
}

void consultar(QPainter& p, const Tinta& t) {
    p.setPen(pluma(t.linea, 2.6));
    p.setBrush(t.relleno);
    p.drawEllipse(QPointF(13.5, 13.5), 8, 8);
    p.setPen(pluma(t.acento, 4));
    p.drawLine(QPointF(19.5, 19.5), QPointF(27, 27));
}

// The vertical rules start at y = 12, where the accent header band ends, so the band stays
// unbroken while the rows below are split into cells.
void planilla(QPainter& p, const Tinta& t) {
    p.setPen(pluma(t.linea));
    p.setBrush(t.relleno);
    p.drawRoundedRect(QRectF(5, 6, 22, 20), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(t.acento);
    p.drawRect(QRectF(6, 7, 20, 5));
    p.setPen(pluma(t.linea, 1.4));
    p.drawLine(QPointF(5, 17), QPointF(27, 17));
    p.drawLine(QPointF(5, 21.5), QPointF(27, 21.5));
    p.drawLine(QPointF(12, 12), QPointF(12, 26));
    p.drawLine(QPointF(19.5, 12), QPointF(19.5, 26));
}

// The cross reaches 4.5 pixels from the centre on each axis, about 6.4 along the diagonal, which
// leaves a clear gap inside the ring of radius 11.
void cancelar(QPainter& p, const Tinta& t) {
    p.setPen(pluma(t.linea));
    p.setBrush(t.relleno);
    p.drawEllipse(QPointF(16, 16), 11, 11);
    p.setPen(pluma(t.acento, 3.2));
    p.drawLine(QPointF(11.5, 11.5), QPointF(20.5, 20.5));
    p.drawLine(QPointF(20.5, 11.5), QPointF(11.5, 20.5));
}

void grabar(QPainter& p, const Tinta& t) {
    QPainterPath d;
    d.moveTo(5, 5);
    d.lineTo(23, 5);
    d.lineTo(27, 9);
    d.lineTo(27, 27);
    d.lineTo(5, 27);
    d.closeSubpath();
    p.setPen(pluma(t.linea));
    p.setBrush(t.relleno);
    p.drawPath(d);
    p.setBrush(t.acento);
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(10, 6, 11, 7));
    p.setPen(pluma(t.linea, 1.8));
    // The lower box is outline only. The normal and pointer-over fills are translucent, so filling
    // it again over the body would make that area look denser.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(9, 17, 14, 10));
}

void cerrar(QPainter& p, const Tinta& t) {
    p.setPen(pluma(t.linea));
    p.setBrush(t.relleno);
    p.drawRect(QRectF(6, 4, 13, 24));
    p.setPen(Qt::NoPen);
    p.setBrush(t.linea);
    p.drawEllipse(QPointF(15.5, 16.5), 1.3, 1.3);
    p.setPen(pluma(t.acento, 2.6));
    // The arrow starts inside the door, whose right edge is x = 19, and runs out to x = 28, so it
    // has to be drawn after the door.
    p.drawLine(QPointF(17, 16), QPointF(28, 16));
    p.drawLine(QPointF(24, 12), QPointF(28, 16));
    p.drawLine(QPointF(24, 20), QPointF(28, 16));
}

void cliente(QPainter& p, const Tinta& t) {
    p.setPen(pluma(t.linea));
    p.setBrush(t.acento);
    p.drawEllipse(QPointF(16, 11), 5.5, 5.5);
    QPainterPath c;
    c.moveTo(6, 28);
    // The control points lie at y = 19, but the curve only rises to (28 + 3x19 + 3x19 + 28) / 8 =
    // 21.25, which keeps the shoulders clear of the head. closeSubpath adds the straight base.
    c.cubicTo(6, 19, 26, 19, 26, 28);
    c.closeSubpath();
    p.setBrush(t.relleno);
    p.drawPath(c);
}

void pedido(QPainter& p, const Tinta& t) {
    p.setPen(pluma(t.linea));
    p.setBrush(t.relleno);
    p.drawRoundedRect(QRectF(7, 6, 18, 22), 2, 2);
    // The clip uses the stroke colour as its fill, so it reads as a solid piece over the board's
    // top edge.
    p.setBrush(t.linea);
    p.drawRect(QRectF(12, 4, 8, 4));
    p.setPen(pluma(t.acento, 2.6));
    p.drawLine(QPointF(11, 18), QPointF(15, 22));
    p.drawLine(QPointF(15, 22), QPointF(22, 13));
}

void remito(QPainter& p, const Tinta& t) {
    p.setPen(pluma(t.linea));
    p.setBrush(t.relleno);
    p.drawRect(QRectF(3, 9, 16, 13));
    QPainterPath c;
    c.moveTo(19, 13);
    c.lineTo(25, 13);
    c.lineTo(29, 18);
    c.lineTo(29, 22);
    c.lineTo(19, 22);
    c.closeSubpath();
    p.setBrush(t.acento);
    p.drawPath(c);
    p.setBrush(t.linea);
    // The wheels come last: their tops, at y = 21.4, cover the bottom edge of the body and cab at
    // y = 22.
    p.drawEllipse(QPointF(9, 24), 2.6, 2.6);
    p.drawEllipse(QPointF(24, 24), 2.6, 2.6);
}

void cajero(QPainter& p, const Tinta& t) {
    p.setPen(pluma(t.linea));
    p.setBrush(t.relleno);
    p.drawRect(QRectF(5, 15, 22, 12));
    p.drawRect(QRectF(9, 6, 14, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(t.acento);
    p.drawRect(QRectF(11, 8, 10, 4));
    p.setBrush(t.linea);
    // Keys 3 pixels wide at a step of 5.5 leave 2.5 between them and 4 at each side of the base,
    // which spans 5 to 27.
    for (double x : {9.0, 14.5, 20.0}) p.drawRect(QRectF(x, 18.5, 3, 2.5));
}

void unidad(QPainter& p, const Tinta& t) {
    p.setPen(pluma(t.linea));
    p.setBrush(t.relleno);
    p.drawRect(QRectF(7, 5, 12, 23));
    p.drawRect(QRectF(19, 13, 7, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(t.acento);
    // Two columns of three windows for the tall block; the low block gets its own two below,
    // because its roof starts at y = 13.
    for (double y : {9.0, 14.0, 19.0}) {
        p.drawRect(QRectF(10, y, 2.5, 2.5));
        p.drawRect(QRectF(14, y, 2.5, 2.5));
    }
    p.drawRect(QRectF(21, 17, 3, 2.5));
    p.drawRect(QRectF(21, 21.5, 3, 2.5));
}

void importar(QPainter& p, const Tinta& t) {
    QPainterPath b;
    b.moveTo(5, 19);
    b.lineTo(5, 27);
    b.lineTo(27, 27);
    b.lineTo(27, 19);
    p.setPen(pluma(t.linea));
    // The tray is an open path. A brush would fill it as if its top were closed, so there is none.
    p.setBrush(Qt::NoBrush);
    p.drawPath(b);
    p.setPen(pluma(t.acento, 3));
    p.drawLine(QPointF(16, 4), QPointF(16, 20));
    p.drawLine(QPointF(10, 14), QPointF(16, 20));
    p.drawLine(QPointF(22, 14), QPointF(16, 20));
}

// Draws a four-pointed star of radius r. Every side is a quadratic curve with the centre as
// control point, which pulls it inwards: with r = 10 the middle of a side lies only 2.5 pixels
// from the centre on each axis. It takes a plain colour instead of a Tinta so that procesaria can
// mix accent and stroke colours.
void estrella(QPainter& p, const QPointF& c, double r, const QColor& col) {
    QPainterPath s;
    s.moveTo(c.x(), c.y() - r);
    s.quadTo(c.x(), c.y(), c.x() + r, c.y());
    s.quadTo(c.x(), c.y(), c.x(), c.y() + r);
    s.quadTo(c.x(), c.y(), c.x() - r, c.y());
    s.quadTo(c.x(), c.y(), c.x(), c.y() - r);
    p.setPen(Qt::NoPen);
    p.setBrush(col);
    p.drawPath(s);
}

// The three stars sit so that their boxes clear the canvas edge: the large one spans 3 to 23
// across and 7 to 27 down.
void procesaria(QPainter& p, const Tinta& t) {
    estrella(p, QPointF(13, 17), 10, t.acento);
    estrella(p, QPointF(24, 8), 5, t.linea);
    estrella(p, QPointF(25, 24), 3.5, t.linea);
}

void pantalla(QPainter& p, const Tinta& t) {
    p.setPen(pluma(t.linea));
    p.setBrush(t.relleno);
    p.drawRoundedRect(QRectF(4, 5, 24, 16), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(t.acento);
    // The accent panel is inset 3 pixels from the frame on every side, leaving a border of the
    // soft fill.
    p.drawRect(QRectF(7, 8, 18, 10));
    p.setPen(pluma(t.linea));
    p.drawLine(QPointF(16, 21), QPointF(16, 26));
    p.drawLine(QPointF(10, 27), QPointF(22, 27));
}

void impresora(QPainter& p, const Tinta& t) {
    p.setPen(pluma(t.linea));
    p.setBrush(t.relleno);
    p.drawRect(QRectF(10, 4, 12, 8));
    p.drawRoundedRect(QRectF(4, 11, 24, 11), 2, 2);
    // The paper is a fixed, opaque near-white drawn over the body, so it hides the part of the
    // body's lower edge that it crosses and seems to come out of the slot.
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(10, 18, 12, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(t.acento);
    p.drawEllipse(QPointF(24, 15), 1.6, 1.6);
}

void compartir(QPainter& p, const Tinta& t) {
    p.setPen(pluma(t.linea));
    // The links go first so that the discs drawn afterwards hide their ends.
    p.drawLine(QPointF(9, 16), QPointF(23, 8));
    p.drawLine(QPointF(9, 16), QPointF(23, 24));
    p.setPen(Qt::NoPen);
    p.setBrush(t.acento);
    p.drawEllipse(QPointF(9, 16), 4.5, 4.5);
    p.drawEllipse(QPointF(23, 8), 4.5, 4.5);
    p.drawEllipse(QPointF(23, 24), 4.5, 4.5);
}

void ajustes(QPainter& p, const Tinta& t) {
    QPainterPath g;
    const QPointF c(16, 16);
    const int dientes = 8;
    // Even steps make a tooth at radius 12 and odd steps a gap at 9.5, each 22.5 degrees from the
    // last. Every step adds two points at plus and minus 10.2 degrees, so k = 0 covers -10.2 to
    // 10.2 and k = 1 covers 12.3 to 32.7. The 2 degrees left between them become the slanted flank
    // of the tooth.
    for (int k = 0; k < dientes * 2; ++k) {
        const double a = k * M_PI / dientes;
        const double r1 = (k % 2 == 0) ? 12 : 9.5;
        const double da = M_PI / dientes / 2.2;
        const QPointF p1(c.x() + r1 * std::cos(a - da), c.y() + r1 * std::sin(a - da));
        const QPointF p2(c.x() + r1 * std::cos(a + da), c.y() + r1 * std::sin(a + da));
        if (k == 0) g.moveTo(p1);
        else g.lineTo(p1);
        g.lineTo(p2);
    }
    g.closeSubpath();
    g.addEllipse(c, 4.2, 4.2);
    // Points in the hub circle are enclosed by both the wheel and the circle, an even count, so
    // the hub stays an open hole.
    g.setFillRule(Qt::OddEvenFill);
    p.setPen(pluma(t.linea, 1.6));
    p.setBrush(t.acento);
    p.drawPath(g);
}

void email(QPainter& p, const Tinta& t) {
    p.setPen(pluma(t.linea));
    p.setBrush(t.relleno);
    p.drawRoundedRect(QRectF(4, 8, 24, 17), 2, 2);
    p.setPen(pluma(t.acento));
    // The flap is an open V; with a brush it would be filled as a triangle.
    p.setBrush(Qt::NoBrush);
    QPainterPath solapa;
    solapa.moveTo(5, 9.5);
    solapa.lineTo(16, 18);
    solapa.lineTo(27, 9.5);
    p.drawPath(solapa);
}

// A paper plane: the mail form's send command.
void enviar(QPainter& p, const Tinta& t) {
    QPainterPath ala;
    ala.moveTo(4, 15);
    ala.lineTo(28, 5);
    ala.lineTo(21, 27);
    ala.lineTo(15, 19);
    ala.closeSubpath();
    p.setPen(pluma(t.linea));
    p.setBrush(t.relleno);
    p.drawPath(ala);
    p.setPen(pluma(t.acento));
    // Both creases leave (15,19), the inner corner of the wing outline, so they must move with
    // that point.
    p.drawLine(QPointF(15, 19), QPointF(28, 5));
    p.drawLine(QPointF(15, 19), QPointF(15, 26));
}

// A speech bubble with a handset: a WhatsApp message.
void whatsapp(QPainter& p, const Tinta& t) {
    QPainterPath globo;
    globo.addEllipse(QRectF(5, 4, 23, 22));
    globo.moveTo(8, 21);
    globo.lineTo(4, 29);
    globo.lineTo(12, 25);
    p.setPen(pluma(t.linea));
    p.setBrush(t.relleno);
    // simplified() turns the balloon and its tail into one path without crossing edges before it
    // is filled and stroked.
    p.drawPath(globo.simplified());
    p.setPen(pluma(t.acento, 3));
    p.setBrush(Qt::NoBrush);
    QPainterPath tubo;
    tubo.moveTo(12, 11);
    tubo.cubicTo(12, 17, 15, 20, 21, 20);
    p.drawPath(tubo);
}

// Runs one drawing on a fresh canvas. A new QImage has undefined contents, so the transparent fill
// is needed before painting. The painter is ended before the image is handed back, so nothing is
// still drawing on it.
QImage pintar(const Dibujo& d, const Tinta& t) {
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    d(p, t);
    p.end();
    return img;
}

// Makes the disabled look: every pixel turns grey and keeps 45 percent of its alpha, rounded down,
// so 255 becomes 114 and 40 becomes 18. The conversion to non-premultiplied ARGB32 matters, since
// otherwise qGray would read colours already darkened by their alpha. The source image is left
// untouched.
QImage gris(const QImage& src) {
    QImage img = src.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int g = qGray(line[x]);
            line[x] = qRgba(g, g, g, qAlpha(line[x]) * 45 / 100);
        }
    }
    return img;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: icongen <folder>\n";
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    // Creates the folder together with its missing parents. The result is not checked here; a
    // folder that cannot be made shows up as a failed save below.
    dir.mkpath(QStringLiteral("."));
    // The tag becomes the file name, so it has to be unique in the table. The same drawing may
    // serve several tags, as consultar and cerrar do.
    struct Icono {
        const char* tag;
        Dibujo dibujo;
        QColor acento;
    };
    const Icono iconos[] = {
        {"NUEVO", nuevo, QColor(46, 160, 67)},
        {"BORRAR", borrar, QColor(214, 69, 65)},
        {"REPORTE", reporte, QColor(66, 133, 244)},
        {"CONSULTAR", consultar, QColor(245, 166, 35)},
        {"PLANILLA", planilla, QColor(33, 140, 80)},
        {"CANCELAR", cancelar, QColor(214, 69, 65)},
        {"GRABAR", grabar, QColor(66, 133, 244)},
        {"CERRAR", cerrar, QColor(245, 166, 35)},
        {"CLIENTE", cliente, QColor(66, 133, 244)},
        {"PEDIDO", pedido, QColor(46, 160, 67)},
        {"REMITO", remito, QColor(245, 166, 35)},
        {"CAJERO", cajero, QColor(46, 160, 67)},
        {"UNIDADNEGOCIO", unidad, QColor(66, 133, 244)},
        {"IMPORTAR", importar, QColor(46, 160, 67)},
        {"PROCESARIA", procesaria, QColor(155, 89, 182)},
        {"PANTALLA", pantalla, QColor(66, 133, 244)},
        {"IMPRESORA", impresora, QColor(46, 160, 67)},
        {"COMPARTIR", compartir, QColor(66, 133, 244)},
        {"AJUSTES", ajustes, QColor(160, 170, 180)},
        {"EMAIL", email, QColor(66, 133, 244)},
        // The mail form's own items.
        {"ENVIAR", enviar, QColor(66, 133, 244)},
        {"CONSULTAR_50", consultar, QColor(245, 166, 35)},
        {"SALIR_50", cerrar, QColor(245, 166, 35)},
        {"WHATSAPP", whatsapp, QColor(37, 211, 102)},
    };
    // The pointer-over version uses pure white strokes, a lighter accent and a denser fill (alpha
    // 90 instead of 40). The normal image is kept in n because the disabled one is computed from
    // it.
    for (const Icono& i : iconos) {
        const QString tag = QString::fromLatin1(i.tag);
        const Tinta normal{QColor(244, 246, 248), i.acento, QColor(255, 255, 255, 40)};
        const Tinta encima{QColor(255, 255, 255), i.acento.lighter(130), QColor(255, 255, 255, 90)};
        const QImage n = pintar(i.dibujo, normal);
        // The first failed save ends the run with code 1; files already written stay in the
        // folder.
        if (!n.save(dir.filePath(tag + QStringLiteral(".png")))) return 1;
        if (!pintar(i.dibujo, encima).save(dir.filePath(tag + QStringLiteral("_over.png")))) return 1;
        if (!gris(n).save(dir.filePath(tag + QStringLiteral("_dis.png")))) return 1;
    }
    return 0;
}
