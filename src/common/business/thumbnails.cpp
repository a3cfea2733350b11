#include "common/business/thumbnails.h"
#include "common/text/helpers.h"
#include "common/text/runerr.h"
#include "platform/msgbox.h"
#include "platform/util.h"
#include "data/programa.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <cmath>

namespace Rt_ImgThumbs {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString conSeparador(const QString& ruta) { return tv::Util().withTrailingSeparator(ruta); }

// "_" and the number with a sign position, as the platform writes it: " 3", "-3".
QString sufijoNumero(int numero) {
    if (numero == 0) return QString();
    return QStringLiteral("_") + (numero > 0 ? QStringLiteral(" ") : QString()) + QString::number(numero);
}

bool existeArchivo(const QString& ruta) {
    QFileInfo fi(rutaLocal(ruta));
    return fi.isFile() && fi.isReadable();
}

// The stored texts may carry quotes and the suite's backslashes; the copy works on the disk's path.
bool copiarArchivo(const QString& origen, const QString& destino) {
    QString o = origen;
    o.remove(QLatin1Char('"'));
    return tv::CopiarArchivo(rutaLocal(o), rutaLocal(destino));
}

// Makes sure of the last level of a folder; a failure is left for the writes to find.
void asegurarCarpeta(const QString& carpeta) {
    try {
        if (!ExisteCarpeta(carpeta)) CrearCarpeta(carpeta);
    } catch (const tv::RuntimeError&) {}
}

// A picture and its thumbnails are named after a record code: a code that would lead out of the
// image folder (a separator, "..") is refused, and the operator is told.
bool nombresSeguros(const QString& archivo, const QString& thumb) {
    if (!tv::archivoEnCarpeta(QString(), archivo).isEmpty() && !tv::archivoEnCarpeta(QString(), thumb).isEmpty()) return true;
    tv::MsgBox(QStringLiteral("El codigo ") + thumb.chopped(4) + QStringLiteral(" no sirve como nombre de archivo de imagen") +
                   kCrLf + QStringLiteral("(contiene separadores de carpeta)."),
               tv::vbOKOnly | tv::vbExclamation);
    return false;
}

enum class Escritura { Escrito, Ilegible, Fallido };

// Writes one thumbnail: the picture fitted into the box (never enlarged), as an uncompressed BMP
// of exactly the fitted size, replacing a file of that name.
Escritura escribirThumb(const QImage& imagen, Caja caja, const QString& rutaThumb) {
    if (imagen.isNull() || imagen.width() <= 0 || imagen.height() <= 0) return Escritura::Ilegible;
    float w = 0, h = 0;
    AjustarMedida(float(imagen.width()), float(imagen.height()), float(caja.ancho), float(caja.alto), w, h);
    // halves to the even neighbour; a side that would round to nothing keeps one pixel
    const int ancho = qMax(1, int(std::nearbyint(w)));
    const int alto = qMax(1, int(std::nearbyint(h)));
    QImage fuente = imagen;
    if (fuente.hasAlphaChannel()) {
        QImage fondo(fuente.size(), QImage::Format_RGB32);
        fondo.fill(Qt::white);
        QPainter p(&fondo);
        p.drawImage(0, 0, fuente);
        p.end();
        fuente = fondo;
    }
    const QImage reducida =
        fuente.convertToFormat(QImage::Format_RGB32).scaled(ancho, alto, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QSaveFile f(rutaLocal(rutaThumb));
    if (!f.open(QIODevice::WriteOnly)) return Escritura::Fallido;
    if (!reducida.save(&f, "BMP")) {
        f.cancelWriting();
        return Escritura::Fallido;
    }
    return f.commit() ? Escritura::Escrito : Escritura::Fallido;
}

void avisarCopiaFallida(const QString& origen, const QString& rutaGuardada) {
    tv::MsgBox(QStringLiteral("No se pudo cargar la imagen ") + origen + kCrLf + QStringLiteral("en ") + rutaGuardada,
               tv::vbOKOnly);
}

void avisarImagenIlegible(const QString& origen) {
    tv::MsgBox(QStringLiteral("No se pudo leer la imagen ") + origen + kCrLf +
                   QStringLiteral("El archivo no es una imagen o está dañado."),
               tv::vbOKOnly | tv::vbExclamation);
}

// Stores the picture (unless it already is the stored one) and reads it back; when the image
// comes back null the operator has been told why.
QImage guardarYLeer(const QString& origen, const QString& guardada, const QString& rutaGuardada, bool enSuLugar) {
    if (!enSuLugar && !copiarArchivo(origen, guardada)) {
        avisarCopiaFallida(origen, rutaGuardada);
        return {};
    }
    QImage imagen = CargarImagen(guardada);
    if (imagen.isNull()) avisarImagenIlegible(origen);
    return imagen;
}

} // namespace

QString rutaLocal(const QString& ruta) {
    QString r = ruta;
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return r;
}

bool esAbsoluta(const QString& ruta) {
    return ruta.startsWith(QLatin1String("\\\\")) || (ruta.size() > 1 && ruta.at(1) == u':') || ruta.startsWith(u'/');
}

QString RutaCompletaImagen(const QString& ruta) {
    if (ruta.size() < 3) return QString();
    const bool absoluta = esAbsoluta(ruta);
    const bool archivo = ruta.indexOf(u'.') >= 1;
    const QString programa = conSeparador(tv::carpetaPrograma());
    if (archivo) return absoluta ? ruta : programa + ruta;
    return conSeparador(absoluta ? ruta : programa + ruta);
}

bool CrearThumbs(QString& carpetaImagenes, const QString& origen, const QString& nombre, int numero, QString& rutaGuardada,
                 bool guardarComoJpg) {
    const QString extension = guardarComoJpg ? QStringLiteral("jpg") : tv::Util().splitPath(origen).extension;
    carpetaImagenes = conSeparador(carpetaImagenes);
    rutaGuardada.clear();
    if (!nombresSeguros(nombre.trimmed() + sufijoNumero(numero) + u'.' + extension, nombre + QStringLiteral(".bmp")))
        return false;
    rutaGuardada = carpetaImagenes + nombre.trimmed() + sufijoNumero(numero) + u'.' + extension;

    const QString programa = conSeparador(tv::carpetaPrograma());
    const bool enSuLugar = origen == rutaGuardada ||
                           origen.trimmed().compare((programa + rutaGuardada).trimmed(), Qt::CaseInsensitive) == 0;

    // The folders are made sure of where the pictures go: under the program folder for a relative
    // image folder, in place for an absolute one (a network share, say).
    const QString carpeta = RutaCompletaImagen(carpetaImagenes);
    asegurarCarpeta(carpeta);
    for (int i = 0; i < 5; ++i) asegurarCarpeta(carpeta + QStringLiteral("thumbs%1").arg(i));

    const QImage imagen = guardarYLeer(origen, RutaCompletaImagen(rutaGuardada), rutaGuardada, enSuLugar);
    if (imagen.isNull()) return false;
    bool ok = true;
    for (int i = 0; i < 5; ++i) {
        const QString ruta = conSeparador(carpeta + QStringLiteral("thumbs%1").arg(i)) + nombre + QStringLiteral(".bmp");
        if (escribirThumb(imagen, kCajas[i], ruta) != Escritura::Escrito) ok = false;
    }
    return ok;
}

bool CrearThumbMedida(const QString& carpetaImagenes, const QString& origen, const QString& nombre, int numero,
                      QString& rutaGuardada, int ancho, int alto) {
    const QString extension = tv::Util().splitPath(origen).extension;
    rutaGuardada.clear();
    if (!nombresSeguros(nombre.trimmed() + sufijoNumero(numero) + u'.' + extension, nombre + QStringLiteral(".bmp")))
        return false;
    rutaGuardada = carpetaImagenes + nombre.trimmed() + sufijoNumero(numero) + u'.' + extension;

    // An absolute image folder (the user's data folder, say) is taken as it is.
    const QString programa = esAbsoluta(carpetaImagenes) ? QString() : conSeparador(tv::carpetaPrograma());
    const QString guardada = programa + rutaGuardada;
    const bool enSuLugar = origen == rutaGuardada || origen == guardada;

    asegurarCarpeta(programa + carpetaImagenes);
    const QString thumbs5 = programa + carpetaImagenes + QStringLiteral("thumbs5");
    asegurarCarpeta(thumbs5);

    const QImage imagen = guardarYLeer(origen, guardada, rutaGuardada, enSuLugar);
    if (imagen.isNull()) return false;
    return escribirThumb(imagen, {ancho, alto}, conSeparador(thumbs5) + nombre + QStringLiteral(".bmp")) == Escritura::Escrito;
}

void BorrarImagen(const QString& carpetaImagenes, const QString& nombre, int numero) {
    // Only files inside the image folder and its thumbnail folders: a name that would lead
    // elsewhere deletes nothing.
    const QString carpeta = RutaCompletaImagen(carpetaImagenes);
    const QString base = nombre.trimmed() + sufijoNumero(numero) + u'.';
    for (const char* ext : {"jpg", "jpeg", "bmp", "gif", "png"}) {
        const QString ruta = tv::archivoEnCarpeta(carpeta, base + QLatin1String(ext));
        if (!ruta.isEmpty() && existeArchivo(ruta)) QFile::remove(rutaLocal(ruta));
    }
    for (int i = 4; i >= 0; --i) {
        const QString ruta = tv::archivoEnCarpeta(carpeta + QStringLiteral("thumbs%1\\").arg(i),
                                                  nombre.trimmed() + QStringLiteral(".bmp"));
        if (!ruta.isEmpty() && existeArchivo(ruta)) QFile::remove(rutaLocal(ruta));
    }
}

QString NormalizarNombreImagen(const QString& texto) {
    if (texto.right(5).trimmed() == QLatin1String(".jpeg")) {
        QString tallo = texto.left(texto.size() - 5);
        return tallo.replace(u'.', u'_');
    }
    QString tallo = texto;
    QString final;
    const QString ultimos = texto.right(4).trimmed();
    for (const char* e : {".bmp", ".jpg", ".png", "jpeg", ".gif"}) {
        if (ultimos == QLatin1String(e)) {
            final = texto.right(4);
            tallo = texto.left(texto.size() - 4);
            break;
        }
    }
    return tallo.replace(u'.', u'_') + final;
}

void ReducirProporcional(float& lado, float& otroLado, float cantidad) {
    const float p = lado > 0 ? float(double(otroLado) * 100.0 / double(lado)) : 0.0f;
    lado = float(double(lado) - double(cantidad));
    otroLado = float(double(lado) * double(p) / 100.0);
}

void AjustarMedida(float ancho, float alto, float anchoCaja, float altoCaja, float& anchoAjustado, float& altoAjustado) {
    float w = ancho, h = alto;
    // Each step brings one side to its limit; a few rounds always suffice. The cap guards against
    // rounding that would leave a side a hair over its limit for ever.
    for (int vuelta = 0; vuelta < 16 && (w > anchoCaja || h > altoCaja); ++vuelta) {
        if (w > anchoCaja && h <= altoCaja) ReducirProporcional(w, h, w - anchoCaja);
        else if (w <= anchoCaja && h > altoCaja) ReducirProporcional(h, w, h - altoCaja);
        else if (w < h) ReducirProporcional(h, w, h - altoCaja);
        else ReducirProporcional(w, h, w - anchoCaja);
    }
    anchoAjustado = qMin(w, anchoCaja);
    altoAjustado = qMin(h, altoCaja);
}

bool ExisteCarpeta(const QString& carpeta) { return QFileInfo(rutaLocal(carpeta)).isDir(); }

QString CrearCarpeta(const QString& carpeta) {
    if (!QDir().mkdir(rutaLocal(carpeta))) tv::runerr::raise(tv::runerr::PathNotFound);
    return carpeta;
}

QPixmap PictureDesdeBitmap(const QImage& bitmap) {
    if (bitmap.isNull()) return QPixmap();
    return QPixmap::fromImage(bitmap);
}

QImage CargarImagen(const QString& ruta, int* numeroError) {
    const QString local = rutaLocal(ruta);
    if (!QFileInfo(local).isFile()) {
        if (numeroError) *numeroError = tv::runerr::FileNotFound;
        return QImage();
    }
    QImageReader lector(local);
    lector.setDecideFormatFromContent(true);
    const QImage imagen = lector.read();
    if (numeroError) *numeroError = imagen.isNull() ? tv::runerr::InvalidPicture : 0;
    return imagen;
}

} // namespace Rt_ImgThumbs
