#pragma once
// The pictures that belong to records (an account's, an article's, one sent by mail) live in an
// image folder, one file per record named after its code, with reduced copies (thumbnails) in the
// sub-folders "thumbs0" to "thumbs5" of that folder.
//
// Paths are texts in the suite's own form (backslashes, as the configuration and the records keep
// them), relative to the program folder or absolute; they are turned into local paths only when
// the file system is touched.
#include <QImage>
#include <QPixmap>
#include <QString>

namespace Rt_ImgThumbs {

// The boxes of the standard thumbnails, portrait, smallest first: thumbs0 .. thumbs4.
struct Caja {
    int ancho;
    int alto;
};
inline constexpr Caja kCajas[5] = {{20, 24}, {60, 80}, {100, 120}, {200, 240}, {300, 360}};

// A stored picture path made full: "" for a text shorter than 3 characters; an absolute text
// ("\\server...", "X:...", or a local "/...") unchanged; a relative one under the program folder.
// A text with a "." from its second character on names a file; otherwise a folder, which gets a
// trailing separator.
QString RutaCompletaImagen(const QString& ruta);
// "\\server...", "X:..." or a local "/...".
bool esAbsoluta(const QString& ruta);

// Copies the picture into the image folder (the caller's folder gets its trailing backslash) as
// name[_ n].ext, or .jpg when guardarComoJpg, and writes the five standard thumbnails name.bmp.
// rutaGuardada receives the stored path as the record keeps it. False when the copy failed (the
// operator is told), the picture cannot be read (the operator is told; the stored copy stays) or
// a thumbnail could not be written.
bool CrearThumbs(QString& carpetaImagenes, const QString& origen, const QString& nombre, int numero, QString& rutaGuardada,
                 bool guardarComoJpg = false);

// The same with one thumbnail of the given box in "thumbs5"; the image folder is taken as given
// (ending in a separator): absolute, or under the program folder.
bool CrearThumbMedida(const QString& carpetaImagenes, const QString& origen, const QString& nombre, int numero,
                      QString& rutaGuardada, int ancho, int alto);

// Deletes name[_ n] in every known extension and its thumbnails in thumbs0..thumbs4.
void BorrarImagen(const QString& carpetaImagenes, const QString& nombre, int numero);

// A file-name stem without inner dots: "A.B.jpg" gives "A_B.jpg", "A.B" gives "A_B".
QString NormalizarNombreImagen(const QString& texto);

// Fits width x height into the box keeping the proportions; never enlarges.
void AjustarMedida(float ancho, float alto, float anchoCaja, float altoCaja, float& anchoAjustado, float& altoAjustado);
// Reduces one side by an amount and scales the other by the same percentage.
void ReducirProporcional(float& lado, float& otroLado, float cantidad);

bool ExisteCarpeta(const QString& carpeta);
// Creates the last level of the folder; raises tv::RuntimeError (76) when it cannot.
QString CrearCarpeta(const QString& carpeta);
// A picture made from a bitmap; a null pixmap for a null image.
QPixmap PictureDesdeBitmap(const QImage& bitmap);

// Reads a picture by its content, whatever its file name says. On failure a null image and, in
// *numeroError, 53 (no such file) or 481 (not a picture the decoder can read).
QImage CargarImagen(const QString& ruta, int* numeroError = nullptr);
// The local form of a path text: backslashes become "/".
QString rutaLocal(const QString& ruta);

} // namespace Rt_ImgThumbs
