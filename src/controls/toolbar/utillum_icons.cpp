// The toolbar's icons: the image folder, the icon files of each item (TAG.png, TAG_over.png,
// TAG_dis.png), their caches for the control's life and the painting of an icon into its box.
#include "controls/toolbar/utillum.h"
#include "controls/toolbar/modutillumbar.h"
#include "data/programa.h"
#include "platform/util.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <cmath>

namespace Bar = tv::ModUtilLumBar;

namespace {
// The program's own icons for the standard items, used when the image folder has no file for
// the tag; a tag's variants come from the same place as its normal icon.
const QString kIconosPropios = QStringLiteral(":/utillum/img_menu/");

} // namespace

// An empty or blank text stays empty instead of becoming "/", so callers can tell that no folder
// was given. Otherwise the result ends in one added slash when it had none: " C:\img " becomes
// "C:/img/". File names are later joined straight onto it.
QString UtilLum::NormalizarCarpeta(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return t;
    t.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!t.endsWith(QLatin1Char('/'))) t += QLatin1Char('/');
    return t;
}

bool UtilLum::CarpetaExiste(const QString& folder) {
    const QString f = NormalizarCarpeta(folder);
    if (f.isEmpty()) return false;
    return QFileInfo(f).isDir();
}

QString UtilLum::CarpetaModuloHost() const {
    if (!QCoreApplication::instance()) return QString();
    return Bar::ConBarraFinal(QCoreApplication::applicationDirPath());
}

// The first folder that exists wins: the configured one, then the three subfolders beside the
// executable, then the executable's folder itself. The program folder is reached only when H is
// empty, as it is without an application object. The last result is returned without checking that
// it exists, so a folder from here may hold no icons at all.
QString UtilLum::CarpetaImagenesEfectiva() const {
    const QString configurada = NormalizarCarpeta(m_ImageFolder);
    if (CarpetaExiste(configurada)) return configurada;
    const QString H = CarpetaModuloHost();
    const QStringList sub = {QStringLiteral("img_menu"), QStringLiteral("imagenes/img_menu"), QStringLiteral("images/img_menu")};
    for (const QString& s : sub)
        if (CarpetaExiste(H + s)) return NormalizarCarpeta(H + s);
    if (!H.isEmpty()) return H;
    const QString P = Bar::ConBarraFinal(tv::carpetaPrograma());
    for (const QString& s : sub)
        if (CarpetaExiste(P + s)) return NormalizarCarpeta(P + s);
    if (CarpetaExiste(P)) return P;
    return P + QStringLiteral("img_menu/");
}

// Gives the key under which the existence, size and scaled-image caches file a path. The member
// mClaveArchivo is handed over as the working buffer, so treat the reference as good only until
// the next call. The callers here use it within a single expression and do not keep it.
const QString& UtilLum::ClaveArchivo(const QString& file) { return tv::minusculasEn(file, mClaveArchivo); }

// A negative answer is remembered as well as a positive one, so an icon file added later goes
// unnoticed until mFileExistsCache is cleared. A folder with the right name counts as no file.
bool UtilLum::ExisteArchivoCache(const QString& file) {
    if (file.isEmpty()) return false;
    const auto it = mFileExistsCache.constFind(ClaveArchivo(file));
    if (it != mFileExistsCache.constEnd()) return *it;
    const QFileInfo fi(file);
    const bool existe = fi.exists() && fi.isFile();
    mFileExistsCache.insert(ClaveArchivo(file), existe);
    return existe;
}

QString UtilLum::ArchivoIconoNormal(const QString& folder, const QString& TAG) {
    if (folder.isEmpty() || TAG.isEmpty()) return QString();
    const QString f = folder + TAG + QStringLiteral(".png");
    return ExisteArchivoCache(f) ? f : QString();
}

QString UtilLum::ArchivoIconoVariante(const QString& folder, const QString& TAG, const QString& suffix) {
    if (folder.isEmpty() || TAG.isEmpty() || suffix.isEmpty()) return QString();
    // The tag is used as given and only the suffix is lowered: "NEW" with "Over" gives
    // "NEW_over.png". The case matters on file systems that distinguish it.
    const QString f = folder + TAG + QLatin1Char('_') + suffix.toLower() + QStringLiteral(".png");
    return ExisteArchivoCache(f) ? f : QString();
}

// The folder must already end in a slash, because the names are joined by plain concatenation.
// This only records paths; CargarIconoItem later acts on them.
void UtilLum::ResolverArchivosItem(int i, const QString& folder) {
    if (i < 0 || i >= mCount) return;
    const QString TAG = mTag.at(i).toUpper();
    QString origen = folder;
    QString normal = ArchivoIconoNormal(folder, TAG);
    if (normal.isEmpty()) {
        origen = kIconosPropios;
        normal = ArchivoIconoNormal(origen, TAG);
    }
    mIconFile[i] = normal;
    // Variants count only beside a normal icon. An item without one is treated by CargarIconoItem
    // as having no icon of its own, so a lone "over" file would have no use.
    mIconOverFile[i] = normal.isEmpty() ? QString() : ArchivoIconoVariante(origen, TAG, QStringLiteral("over"));
    mIconDisFile[i] = normal.isEmpty() ? QString() : ArchivoIconoVariante(origen, TAG, QStringLiteral("dis"));
}

void UtilLum::CargarIconoItem(int i) {
    if (i < 0 || i >= mCount) return;
    // The pending mark goes before either outcome, so an item without a file is not left waiting
    // either.
    mIconosPendientes.remove(i);
    if (mIconFile.at(i).trimmed().isEmpty()) {
        mHasOwnIcon[i] = false;
        MostrarIconoBase(i);
        return;
    }
    // The flag must be set before PintarIconoItem, which returns at once for an item without its
    // own icon. The old pictures are emptied so that they do not show through the transparent
    // parts of the new one.
    mHasOwnIcon[i] = true;
    mIconPicture[i] = QPixmap();
    if (i <= mLoadedMax) {
        PicItem[i].Picture = QPixmap();
        ImgIcon[i].Picture = QPixmap();
    }
    PintarIconoItem(i);
}

void UtilLum::MostrarIconoBase(int i) {
    if (i < 0 || i > mCapacity) return;
    // The base pictures must be captured before mBasePictures is read below.
    CapturarIconosBase();
    int k = IndiceIconoBase(mTag.at(i));
    // A tag with no base picture falls back to the item's own position, so item 3 takes picture 3.
    // Beyond position 18 there is none to take and the box keeps the picture it had.
    if (k == -1) k = i;
    mIconPicture[i] = QPixmap();
    if (i > mLoadedMax) return;
    ImgIcon[i].Picture = QPixmap();
    if (k <= 18) PicItem[i].Picture = mBasePictures.at(k);
}

QString UtilLum::ArchivoIconoSegunEstado(int i) const {
    if (i < 0 || i >= mCount) return QString();
    const bool enabled = mEnabled.at(i) && mBarEnabled;
    // The disabled variant is tested first, and the hover variant also asks for an enabled item,
    // so a disabled item under the pointer does not light up. A missing variant ends in the normal
    // icon.
    if (!mIconDisFile.at(i).isEmpty() && !enabled) return mIconDisFile.at(i);
    if (!mIconOverFile.at(i).isEmpty() && enabled && (i == mHoverIndex || i == mActiveIndex)) return mIconOverFile.at(i);
    return mIconFile.at(i);
}

QPixmap UtilLum::CargarImagen(const QString& file) const {
    // The platform's own formats first (bitmaps, icons, GIF, JPEG); PNG files last, without
    // their transparency.
    QImageReader reader(file);
    const QByteArray formato = reader.format().toLower();
    if (!formato.isEmpty() && formato != "png") {
        const QImage img = reader.read();
        if (!img.isNull()) return QPixmap::fromImage(img);
    }
    // An unrecognised format or a failed read also ends here, and gives a null pixmap unless the
    // name ends in ".png".
    return CargarPngComoImagen(file);
}

QPixmap UtilLum::CargarPngComoImagen(const QString& file) const {
    if (!file.trimmed().toLower().endsWith(QLatin1String(".png"))) return QPixmap();
    const QImage img(file);
    if (img.isNull()) return QPixmap();
    QImage opaca(img.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it needs a colour before a partly transparent
    // picture is drawn over it.
    opaca.fill(Qt::black);
    QPainter p(&opaca);
    p.drawImage(0, 0, img);
    p.end();
    return QPixmap::fromImage(opaca);
}

bool UtilLum::IniciarGdiPlus() {
    // Qt's image readers need no start-up; the token only records that the caches are in use.
    if (mGdipToken == 0) mGdipToken = 1;
    return mGdipToken != 0;
}

// Returns true only for a usable size. A file that exists but cannot be measured is stored as 0 by
// 0, so later calls fail from the cache without opening it again; a missing file leaves no entry
// here.
bool UtilLum::TamanoImagenCache(const QString& file, int& width, int& height) {
    const auto it = mImageSizeCache.constFind(ClaveArchivo(file));
    if (it != mImageSizeCache.constEnd()) {
        width = it->width();
        height = it->height();
        return width > 0 && height > 0;
    }
    width = height = 0;
    if (!ExisteArchivoCache(file) || !IniciarGdiPlus()) return false;
    QImageReader reader(file);
    const QSize s = reader.canRead() ? reader.size() : QSize();
    if (s.isValid()) {
        width = s.width();
        height = s.height();
    }
    mImageSizeCache.insert(ClaveArchivo(file), QSize(width, height));
    return width > 0 && height > 0;
}

// Stretches to exactly the size asked for, so the caller must have worked out the proportions, as
// PintarPngItem does. The size is part of the key, and one file can have several entries. Failures
// are not stored and are tried again on the next call.
QImage UtilLum::BitmapEscaladoCache(const QString& file, int width, int height) {
    if (width <= 0 || height <= 0) return QImage();
    const auto it = mScaledCache.constFind({ClaveArchivo(file), {width, height}});
    if (it != mScaledCache.constEnd()) return *it;
    if (!ExisteArchivoCache(file) || !IniciarGdiPlus()) return QImage();
    QImage img(file);
    if (img.isNull()) return QImage();
    // Premultiplied pixels keep the hidden colour of transparent areas from bleeding into the
    // edges during smooth scaling.
    img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied)
              .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (img.isNull()) return QImage();
    mScaledCache.insert({ClaveArchivo(file), {width, height}}, img);
    return img;
}

void UtilLum::LiberarRecursosIconos() {
    mScaledCache.clear();
    mFileExistsCache.clear();
    mImageSizeCache.clear();
    mGdipToken = 0;
}

void UtilLum::PintarIconoItem(int i) {
    if (i < 0 || i >= mCount || !mHasOwnIcon.at(i) || i > mLoadedMax) return;
    const int s = m_IconPx;
    const double t = PixelesATwips(s);
    QString f = ArchivoIconoSegunEstado(i);
    if (f.isEmpty()) f = mIconFile.at(i);
    if (f.isEmpty()) return;
    // The PNG route keeps transparency and uses the caches. If it fails it has drawn nothing, and
    // the general loader below gets its turn.
    if (QStringView(f).trimmed().endsWith(QLatin1String(".png"), Qt::CaseInsensitive) && PintarPngItem(i, f, t, t)) return;
    QPixmap p = CargarImagen(f);
    if (p.isNull()) p = mIconPicture.at(i);
    if (p.isNull()) return;
    double pw = PixelesATwips(p.width()), ph = PixelesATwips(p.height());
    if (pw <= 0 || ph <= 0) return;
    Caja& box = ImgIcon[i];
    double bw = t, bh = t;
    if (bw <= 0) bw = box.Width;
    if (bh <= 0) bh = box.Height;
    // Icons are only shrunk, never enlarged. At 15 twips per pixel with 42-pixel icons, a 64 by 32
    // picture measures 960 by 480 twips against 630; r is 0.65625 and the result is 630 by 315.
    if (pw > bw || ph > bh) {
        double r = bw / pw;
        if (bh < ph * r) r = bh / ph;
        pw *= r;
        ph *= r;
    }
    box.Cls();
    const double x = std::max(0.0, (box.Width - pw) / 2), y = std::max(0.0, (box.Height - ph) / 2);
    const double tp = TwipsPorPixel();
    // An image's rectangle is in pixels relative to its box, while the lines, circles and fills
    // added elsewhere are in twips. paintEvent relies on this difference.
    box.dibujos.append({Dibujo::Imagen, QRectF(x / tp, y / tp, pw / tp, ph / tp), p.toImage(), 0});
    update();
}

bool UtilLum::PintarPngItem(int i, const QString& f, double width, double height) {
    if (i < 0 || i > mCapacity || i > mLoadedMax || !ExisteArchivoCache(f)) return false;
    int iw = 0, ih = 0;
    if (!TamanoImagenCache(f, iw, ih)) return false;
    Caja& box = ImgIcon[i];
    // The resolution read once for the four sizes (reading it walks up to the window's screen).
    const double t = TwipsPorPixel();
    const int bw = TwipsAPixeles(box.Width, t), bh = TwipsAPixeles(box.Height, t);
    int ww = TwipsAPixeles(width, t), wh = TwipsAPixeles(height, t);
    // A requested size under one pixel means the whole box.
    if (ww < 1) ww = bw;
    if (wh < 1) wh = bh;
    if (bw <= 0 || bh <= 0) return false;
    int dw = iw, dh = ih;
    // A 100 by 50 icon in a 42 by 42 space gets r = 0.42 and becomes 42 by 21. One that already
    // fits keeps its size.
    if (ww < dw || wh < dh) {
        double r = double(ww) / dw;
        if (dh * r > wh) r = double(wh) / dh;
        dw = int(std::nearbyint(dw * r));
        dh = int(std::nearbyint(dh * r));
    }
    // Rounding can leave nothing of a very thin picture: 200 by 1 shrunk to 42 wide gives a height
    // of 0.21, which is raised back to 1.
    dw = std::max(dw, 1);
    dh = std::max(dh, 1);
    const int x = std::max(0, (bw - dw) / 2), y = std::max(0, (bh - dh) / 2);
    const QImage b = BitmapEscaladoCache(f, dw, dh);
    if (b.isNull()) return false;
    // The box is touched only once the image is ready, so a false result leaves the earlier
    // drawing for the caller to replace.
    box.Cls();
    box.dibujos.append({Dibujo::Imagen, QRectF(x, y, dw, dh), b, 0});
    update();
    return true;
}
