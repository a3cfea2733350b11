// The article's picture buttons (paste, web search, remove; the browse lives with the window's
// commands), the download of a barcode's picture from the suite's picture server, and the fitted
// size of a picture in its box.
//
// A pasted or downloaded picture is written to a file of its own in the temporary folder (never
// named after the code, never in the program's folder) and becomes the article's picture path;
// the save copies it into the image folder, and the file goes when the window is reset or closed.
#include "articles/frmartalta.h"
#include "articles/frmartalta_p.h"
#include "articles/pasoconerror_p.h"
#include "common/business/thumbnails.h"
#include "common/red/clientehttp.h"
#include "common/store/config.h"
#include "common/windows/escalarimagen.h"
#include "common/text/runerr.h"
#include "platform/msgbox.h"
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryFile>
#include <QUrl>

namespace tv {

namespace {

QString sinBarraFinal(QString s) {
    while (s.endsWith(QLatin1Char('/'))) s.chop(1);
    return s;
}

} // namespace

QString FrmArtAlta::archivoTemporalImagen(const QString& extension) {
    QTemporaryFile t(QDir(Rt_ImgThumbs::rutaLocal(CarpetaTemporal())).filePath(QStringLiteral("imagen-XXXXXX.") + extension));
    t.setAutoRemove(false);
    if (!t.open()) throw RuntimeError(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + t.fileTemplate());
    const QString ruta = t.fileName();
    t.close();
    m_temporales << ruta;
    return ruta;
}

void FrmArtAlta::borrarTemporales() {
    // A kept value ("Mantener valores al grabar") may still name one: it stays until it does not.
    QString enUso;
    if (!m_descargada) {
        try {
            enUso = caja(QStringLiteral("RutaImagen"))->text().trimmed();
        } catch (...) {}
    }
    QStringList quedan;
    for (const QString& r : std::as_const(m_temporales)) {
        if (!enUso.isEmpty() && QFileInfo(r) == QFileInfo(Rt_ImgThumbs::rutaLocal(enUso))) quedan << r;
        else QFile::remove(r);
    }
    m_temporales = quedan;
}

void FrmArtAlta::CmdGoogle_Click() {
    // The page to search on is a setting; a clerk who never set one gets the usual search engine.
    QString pagina = sinBarraFinal(cfgRecortado("URL_BUSQUEDA_WEB"));
    if (pagina.isEmpty()) pagina = QStringLiteral("https://www.google.com");
    QString consulta = QString::fromLatin1(QUrl::toPercentEncoding(caja(QStringLiteral("Descripcion"))->text().trimmed()));
    consulta.replace(QLatin1String("%20"), QLatin1String("+"));
    QDesktopServices::openUrl(QUrl(pagina + QStringLiteral("/search?q=") + consulta));
}

void FrmArtAlta::CmdPegar_Click() {
    QImage pegada = QApplication::clipboard()->image();
    if (pegada.isNull()) return; // nothing on the clipboard is a picture
    if (pegada.hasAlphaChannel()) {
        // JPEG keeps no transparency: what was see-through is shown on white, as on screen.
        QImage fondo(pegada.size(), QImage::Format_RGB32);
        fondo.fill(Qt::white);
        QPainter p(&fondo);
        p.drawImage(0, 0, pegada);
        p.end();
        pegada = fondo;
    }
    QString ruta;
    QImage guardada;
    // Each step reported on its own: retry runs it again, ignore goes on with the next.
    const QString rutina = QStringLiteral("CmdPegar_Click");
    auto pasoPegar = [&](auto&& f) { return intentarPaso(rutina, f); };
    if (!pasoPegar([&] { ruta = archivoTemporalImagen(QStringLiteral("jpg")); })) return;
    if (!pasoPegar([&] {
            if (!pegada.save(ruta, "JPG", 92))
                throw RuntimeError(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + ruta);
        }))
        return;
    if (!pasoPegar([&] { caja(QStringLiteral("Rutaimagen"))->setText(ruta); })) return;
    if (!pasoPegar([&] {
            int numero = 0;
            guardada = Rt_ImgThumbs::CargarImagen(ruta, &numero);
            if (guardada.isNull()) runerr::raise(numero ? numero : runerr::InvalidPicture);
            m_imagen = std::make_unique<QImage>(guardada);
            imglogo->setPixmap(QPixmap::fromImage(guardada));
        }))
        return;
    pasoPegar([&] {
        if (m_imagen) Escalar_Imagen(*m_imagen, PicLogo);
    });
}

void FrmArtAlta::CmdQuitar1_Click() {
    m_imagen.reset();
    imglogo->clear();
    PicLogo->clear();
    caja(QStringLiteral("RutaImagen"))->clear();
}

void FrmArtAlta::descargarDelServidor() {
    lblMensaje->setText(QStringLiteral("Descargando imagen..."));
    QLineEdit* barra = caja(QStringLiteral("Codigo"));
    QString codigo = barra->text();
    if (codigo.trimmed().isEmpty())
        codigo = InputBox(QStringLiteral("Ingrese el codigo de barras"), QStringLiteral("Codigo de Barra"));
    codigo = codigo.trimmed();
    if (codigo.isEmpty()) {
        lblMensaje->setText(QStringLiteral("para descargar la imagen debe informar el codigo de barras..."));
        return;
    }
    barra->setText(codigo);
    const QString noEncontrada = QStringLiteral("No se encontro la imagen para el Codigo ") + codigo;
    const QString servidor = sinBarraFinal(cfgRecortado("URL_SERVIDOR_IMAGENES"));
    if (servidor.isEmpty()) {
        lblMensaje->setText(noEncontrada);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lblMensaje->setText(QStringLiteral("Descargando imagen..."));
    red::SolicitudHttp s;
    s.url = QUrl(servidor + QStringLiteral("/UPC/") + QString::fromLatin1(QUrl::toPercentEncoding(codigo)) +
                 QStringLiteral(".png"));
    s.permitirHttp = true;
    const red::RespuestaHttp r = red::EnviarSolicitud(s);
    QApplication::restoreOverrideCursor();
    const QImage img = r.status2xx() && r.Status == 200 ? QImage::fromData(r.Datos) : QImage();
    if (img.isNull()) {
        lblMensaje->setText(noEncontrada);
        return;
    }
    // Kept as a file like a pasted picture: the save stores its path.
    const QString ruta = archivoTemporalImagen(QStringLiteral("png"));
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(r.Datos) != r.Datos.size()) {
        f.close();
        lblMensaje->setText(noEncontrada);
        return;
    }
    f.close();
    lblMensaje->setText(QStringLiteral("Imagen descargada con exito..."));
    m_imagen = std::make_unique<QImage>(img);
    imglogo->setPixmap(QPixmap::fromImage(img));
    caja(QStringLiteral("RutaImagen"))->setText(ruta);
    Escalar_Imagen(img, PicLogo);
}

void FrmArtAlta::AjustarProporcion(float W, float H, float Wmax, float Hmax, float& w, float& h) {
    tv::AjustarProporcion(W, H, Wmax, Hmax, w, h);
}

void FrmArtAlta::ReducirLado(float& lado, float& otroLado, float exceso) { tv::ReducirLado(lado, otroLado, exceso); }

} // namespace tv
