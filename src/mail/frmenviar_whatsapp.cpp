// The mail form's WhatsApp page: the switch between the e-mail and the WhatsApp layouts (which
// uploads the attachments and composes the WhatsApp text from the mail), the send through the
// WhatsApp web client in the user's browser, and the picture added from a file or the clipboard.
#include "common/business/thumbnails.h"
#include "common/store/config.h"
#include "common/text/helpers.h"
#include "common/text/fechas.h"
#include "common/windows/escalarimagen.h"
#include "common/windows/picviewer.h"
#include "data/programa.h"
#include "data/session.h"
#include "mail/frmenviar.h"
#include "mail/frmenviarventana.h"
#include "platform/dialogoarchivos.h"
#include "platform/msgbox.h"
#include "platform/util.h"
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>

namespace tv {

namespace {

// Turns a mail into a WhatsApp message and sends it by opening an address in the browser.
// Switching to the WhatsApp page uploads the attachments, then builds the text from the mail's
// body, subject and links; the send encodes number and text into the address and logs the result.
// The picture buttons save a temporary JPG, make a thumbnail, upload that and append its link.
// LinkWeb joins these steps: it is cleared before an upload and read afterwards as its result.
const QString kCrLf = QStringLiteral("\r\n");

// The number as the WhatsApp web client wants it: digits only, with the country (54) and the
// mobile prefix (9) of Argentina in front, and "+".
QString normalizarNumero(const QString& tecleado) {
    QString n = tecleado;
    for (const char* c : {" ", "-", "/", "+"}) n.remove(QLatin1String(c));
    n = Util().cleanText(n);
    // Brackets, dots and whatever else a clerk types around a number are no part of it.
    QString digitos;
    // isDigit also accepts the digits of other scripts, so the code limit keeps only 0 to 9.
    for (QChar c : n)
        if (c.isDigit() && c.unicode() < 128) digitos += c;
    // The digits 1123456789 get 549 in front, and 541123456789 gets a 9 at index 2; both end as
    // +5491123456789. Digits that already start with 549 stay as they are.
    if (!digitos.startsWith(QLatin1String("549"))) {
        // A number with the country code but without the mobile 9 gets the 9 in its place, not a
        // second country code.
        if (digitos.startsWith(QLatin1String("54"))) digitos.insert(2, QLatin1Char('9'));
        else digitos.prepend(QStringLiteral("549"));
    }
    return QLatin1Char('+') + digitos;
}

// The host of the WhatsApp web client's send page; an installation may name another.
QString sitioWhatsapp() {
    QString s = Cfg(QStringLiteral("WHATSAPP_WEB")).trimmed();
    if (s.isEmpty()) s = QStringLiteral("https://web.whatsapp.com");
    // A setting that names only the host gets a scheme, and slashes at its end are cut below
    // because the caller appends "/send".
    if (!s.contains(QLatin1String("://"))) s.prepend(QStringLiteral("https://"));
    while (s.endsWith(QLatin1Char('/'))) s.chop(1);
    return s;
}

// Every character that means something in an address is escaped (UTF-8), and each line break
// (CR LF, CR or LF) is one "%0A": "&", "#" and "+" reach the message as typed.
QString codificarTexto(QString texto) {
    // CR LF must go first: replacing lone CRs before it would turn one line break into two.
    texto.replace(kCrLf, QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return QString::fromLatin1(QUrl::toPercentEncoding(texto));
}

// A picture identifier that no other picture of this folder has: the server's date and time,
// every part with its zeros, and a number after it.
QString identificadorImagen(const QString& carpeta) {
    const QString sello = FechaServidor().toString(QStringLiteral("yyyyMMddhhmmss"));
    // Two pictures within the same second share the stamp, so the number decides: if any of the
    // three files exists for _1, then _2 is tried.
    for (int n = 1;; ++n) {
        const QString id = sello + QLatin1Char('_') + QString::number(n);
        const bool usado = QFileInfo::exists(carpeta + QStringLiteral("TMP_") + id + QStringLiteral(".jpg")) ||
                           QFileInfo::exists(carpeta + id + QStringLiteral(".jpg")) ||
                           QFileInfo::exists(carpeta + QStringLiteral("thumbs5/") + id + QStringLiteral(".bmp"));
        if (!usado) return id;
    }
}

} // namespace

// ---- the switch ----

void FrmEnviar::optMetodoEnvio_Click(int Index) {
    // Called for its effect: it makes sure the window exists before m_ventana is dereferenced.
    ventana();
    FrmEnviarVentana& v = *m_ventana;
    // 10635 twips at 15 twips a pixel.
    const int alto = 709;
    // Any index but 1 means the mail layout, and it returns here without uploading or touching the
    // WhatsApp text.
    if (Index != 1) {
        v.setWindowTitle(QStringLiteral("Formulario Envio de eMail"));
        v.resize(v.width(), alto);
        v.frameWhatsapp->hide();
        v.Frame5->show();
        v.Frame3->show();
        v.Frame4->show();
        return;
    }

    LinkWeb.clear();
    v.frameWhatsapp->show();
    v.Frame5->hide();
    v.Frame3->hide();
    v.Frame4->hide();
    v.resize(v.width(), alto);
    v.setWindowTitle(QStringLiteral("Formulario Envio de Whatsapp"));
    v.frmEspera->show();
    // Lets the waiting banner paint before the uploads, which run in this same call.
    QApplication::processEvents();

    // The box is read only while archAdjunto is empty, so a list set beforehand wins over what the
    // box shows.
    if (archAdjunto.isEmpty()) archAdjunto = v.txtAttach->text();
    if (!archAdjunto.trimmed().isEmpty()) {
        const QString hoy = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        const QStringList entradas = archAdjunto.split(QLatin1Char(';'));
        auto subir = [&](const QString& entrada, QString nombre, QString ext) {
            QString archivo = entrada.trimmed();
            bool mantener = false;
            uploadAdjuntoWeb(archivo, nombre, ext, mantener, false, false);
        };
        // The pieces are counted, not the files: "a.pdf;" splits into two, so it takes this branch
        // and is uploaded under the day's date plus _0.
        if (entradas.size() > 1) {
            QString links;
            for (int i = 0; i < entradas.size(); ++i) {
                // A trailing ";" leaves an empty entry: there is nothing to upload.
                if (entradas.at(i).trimmed().isEmpty()) continue;
                // Cleared for each file, so that an upload that yields no link does not repeat the
                // previous one.
                LinkWeb.clear();
                subir(entradas.at(i), hoy + QLatin1Char('_') + QString::number(i), QStringLiteral("PDF"));
                // Each link goes in front, so the files A, B end up as B, then A. Links to style
                // sheets are left out, as they are no document for the reader.
                if (!LinkWeb.contains(QLatin1String(".css"), Qt::CaseInsensitive)) links = LinkWeb + kCrLf + links;
            }
            LinkWeb = kCrLf + links + kCrLf;
        } else if (!TC.isEmpty()) {
            subir(entradas.first(), TC + IdComprobante, QStringLiteral("PDF"));
        } else {
            const bool pdf = entradas.first().contains(QLatin1String(".pdf"), Qt::CaseInsensitive);
            subir(entradas.first(), hoy, pdf ? QStringLiteral("PDF") : QStringLiteral("HTML"));
        }
    }
    v.frmEspera->hide();
    // The banner may have made the window taller; the page keeps its height.
    v.resize(v.width(), alto);

    const QString cuerpo = texto(QStringLiteral("Mensaje"));
    QString w = cuerpo.trimmed().isEmpty() ? QString() : cuerpo + kCrLf;
    // A body with this phrase is dropped whole; the subject and the link are still added below.
    if (w.contains(QLatin1String("SALDO CONSOLIDADO DE CAJA "), Qt::CaseInsensitive)) w.clear();
    // Strips the anchor markup and keeps the address and its caption. The longer pieces come
    // before the shorter ones they contain: removing "'>" first would break up "'> '" and leave
    // its last quote in the text.
    for (const char* pieza : {"<a href='", "'> '", "'>", "' </a>.", "</a>."}) w.remove(QLatin1String(pieza), Qt::CaseInsensitive);
    // Puts each occurrence of the phrase on a new line. The insertion moves the phrase two
    // characters on, so the next search starts at p + 2 + its length; starting any earlier could
    // find the same occurrence again and never end.
    for (qsizetype p = w.indexOf(kLeyendaPresupuesto, 0, Qt::CaseInsensitive); p >= 0;
         p = w.indexOf(kLeyendaPresupuesto, p + kCrLf.size() + kLeyendaPresupuesto.size(), Qt::CaseInsensitive))
        w.insert(p, kCrLf);
    if (!recortarBlancos(w).isEmpty()) w += QLatin1Char(' ') + kCrLf;
    w += kCrLf + texto(QStringLiteral("Asunto")).trimmed();
    if (!LinkWeb.isEmpty()) w += kCrLf + kCrLf + QStringLiteral("Link del documento : ") + recortarBlancos(LinkWeb);
    w += kCrLf;
    v.txtMensajeWhatsapp->setPlainText(w);
}

// ---- the send ----

void FrmEnviar::cmdEnviarWhatsapp_Click() {
    ventana();
    FrmEnviarVentana& v = *m_ventana;
    const QString numero = v.txtParaWhatsapp->text();
    const QString mensaje = v.txtMensajeWhatsapp->toPlainText();
    if (numero.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Debe informar el número de contacto"), vbInformation, QStringLiteral("Aviso"));
        return;
    }
    if (mensaje.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Debe informar el mensaje a enviar"), vbInformation, QStringLiteral("Aviso"));
        return;
    }
    // The number is escaped too: its "+" becomes %2B, because a bare "+" in a query is commonly
    // read as a blank.
    const QString direccion = sitioWhatsapp() + QStringLiteral("/send?phone=") +
                              QString::fromLatin1(QUrl::toPercentEncoding(normalizarNumero(numero))) + QStringLiteral("&text=") +
                              codificarTexto(mensaje);
    // The address is already escaped, so it is parsed as encoded and not escaped again. True means
    // that the desktop accepted the address; pressing send is still up to the clerk in the
    // browser.
    const bool abierto = QDesktopServices::openUrl(QUrl::fromEncoded(direccion.toLatin1(), QUrl::StrictMode));
    bool hayError = !abierto;
    QString textoError, codigo;
    if (!abierto) {
        // The message never left: the log says so, and the clerk can copy the text instead.
        textoError = QStringLiteral("No se pudo abrir el navegador para enviar el mensaje por WhatsApp");
        // RegistrarEnvio ignores the error text and stores the code as the status, so the reason
        // must go into both.
        codigo = textoError;
        MsgBox(textoError + QStringLiteral(".\r\nPuede copiar el mensaje y enviarlo desde WhatsApp."), vbExclamation,
               QStringLiteral("Aviso"));
    }
    // Logged whether or not the browser opened; the last argument selects the WhatsApp values of
    // the row.
    RegistrarEnvio(hayError, textoError, codigo, true);
    pSalir = true;
}

// ---- pictures ----

QString FrmEnviar::carpetaImagenes() { return Util().withTrailingSeparator(carpetaDatos()) + QStringLiteral("IMAGENES/"); }

void FrmEnviar::CmdBuscar_Click() {
    try {
        const EleccionArchivos e = AbrirArchivo(QStringLiteral("Buscar Archivos"),
                                                QStringLiteral("Archivos de Imagenes|*.Bmp;*.Wmf;*.Jpg;*.Gif;*.ico"));
        const QString nombre = e.archivo();
        if (!e.aceptado || nombre.isEmpty()) return;
        setTexto(QStringLiteral("RutaImagen"), nombre.trimmed());
        // Loads the file into m_imagen, which the next line tests: an unreadable picture leaves it
        // null, and the steps below have nothing to save.
        AsignarFoto(nombre);
        if (m_imagen.isNull()) return;
        const QString carpeta = carpetaImagenes();
        QDir().mkpath(carpeta);
        const QString id = identificadorImagen(carpeta);
        QString tmp = carpeta + QStringLiteral("TMP_") + id + QStringLiteral(".jpg");
        if (!m_imagen.save(tmp, "JPG")) return;
        // Read back from the JPG, so the preview shows the picture as it was saved.
        m_imagen = Rt_ImgThumbs::CargarImagen(tmp);
        Escalar_Imagen(m_imagen, PicLogo());
        // Changes tmp to the thumbnail's path and, on success, deletes the JPG: do not use tmp as
        // the JPG after this.
        GeneraThumb(tmp, id);
        if (!LinkWeb.isEmpty()) agregarLinkImagen();
        // The preview returns to the file the clerk chose, while RutaImagen keeps the thumbnail's
        // path set by GeneraThumb.
        AsignarFoto(nombre);
    } catch (...) {}
}

void FrmEnviar::cmdPegar_Click() {
    ventana();
    FrmEnviarVentana& v = *m_ventana;
    v.frmEspera->show();
    QApplication::processEvents();
    const QString carpeta = carpetaImagenes();
    QDir().mkpath(carpeta);
    const QString id = identificadorImagen(carpeta);
    QImage imagen;
    if (const QMimeData* m = QApplication::clipboard()->mimeData(); m && m->hasImage())
        imagen = qvariant_cast<QImage>(m->imageData());
    // Covers both a clipboard without a picture and one whose data does not convert to an image.
    // Each early return hides the waiting banner first.
    if (imagen.isNull()) {
        v.frmEspera->hide();
        MsgBox(QStringLiteral("Imagen no válida"), vbCritical, QStringLiteral("Aviso"));
        return;
    }
    m_imagen = imagen;
    QString tmp = carpeta + QStringLiteral("TMP_") + id + QStringLiteral(".jpg");
    if (!m_imagen.save(tmp, "JPG")) {
        v.frmEspera->hide();
        MsgBox(QStringLiteral("No se pudo guardar la imagen en ") + tmp, vbCritical, QStringLiteral("Aviso"));
        return;
    }
    m_imagen = Rt_ImgThumbs::CargarImagen(tmp);
    v.imglogo->setPixmap(QPixmap::fromImage(m_imagen));
    Escalar_Imagen(m_imagen, v.PicLogo);
    GeneraThumb(tmp, id);
    if (!LinkWeb.isEmpty()) agregarLinkImagen();
    v.frmEspera->hide();
}

void FrmEnviar::agregarLinkImagen() {
    QPlainTextEdit* t = txtMensajeWhatsapp();
    t->setPlainText(t->toPlainText() + kCrLf + QStringLiteral("Link del documento : ") + LinkWeb);
}

// An unreadable file clears both the stored picture and the preview. A missing file changes only
// the tooltip, so the earlier picture stays.
void FrmEnviar::AsignarFoto(const QString& Imagen) {
    ventana();
    FrmEnviarVentana& v = *m_ventana;
    if (QFileInfo(Rt_ImgThumbs::rutaLocal(Imagen)).isFile()) {
        int numero = 0;
        const QImage img = Rt_ImgThumbs::CargarImagen(Imagen, &numero);
        if (img.isNull()) {
            if (!pSilencioso)
                MsgBox(QStringLiteral("No se pudo leer la imagen ") + Imagen, vbCritical, QStringLiteral("Aviso al operador!!!"));
            m_imagen = QImage();
            v.imglogo->clear();
            return;
        }
        m_imagen = img;
        v.imglogo->setPixmap(QPixmap::fromImage(img));
        v.imglogo->setToolTip(Imagen);
        Escalar_Imagen(m_imagen, v.PicLogo);
    } else {
        v.imglogo->setToolTip(QStringLiteral("No existe el archivo..."));
    }
    v.imglogo->update();
}

// The tv:: prefix is needed here and in the two wrappers below: without it the name finds the
// member itself, which would call itself without end.
void FrmEnviar::Escalar_Imagen(const QImage& Img1, QLabel* Destino) { tv::Escalar_Imagen(Img1, Destino); }

void FrmEnviar::AjustarProporcion(float w, float h, float W, float H, float& anchoFinal, float& altoFinal) {
    tv::AjustarProporcion(w, h, W, H, anchoFinal, altoFinal);
}

void FrmEnviar::ReducirLado(float& lado, float& otroLado, float cantidad) { tv::ReducirLado(lado, otroLado, cantidad); }

// Tmp is both input and output: it comes in as the temporary JPG and leaves as the thumbnail, once
// that has been created.
void FrmEnviar::GeneraThumb(QString& Tmp, const QString& id) {
    ventana();
    FrmEnviarVentana& v = *m_ventana;
    v.frmEspera->show();
    // Cleared at the start, so a link found by the caller afterwards belongs to this picture and
    // not to an earlier upload.
    LinkWeb.clear();
    const QString carpeta = carpetaImagenes();
    auto fallo = [&] {
        v.frmEspera->hide();
        MsgBox(QStringLiteral("Error al subir la imagen. Intente nuevamente."), vbInformation, QStringLiteral("Aviso"));
    };
    QString guardada;
    if (!Rt_ImgThumbs::CrearThumbMedida(carpeta, Tmp, id, 0, guardada, 1100, 950)) {
        fallo();
        return;
    }
    const QString temporal = Tmp;
    Tmp = carpeta + QStringLiteral("thumbs5/") + id + QStringLiteral(".bmp");
    // The creation's own result is not enough: the upload reads this very file, so it must be on
    // disk.
    if (!QFileInfo(Tmp).isFile()) {
        fallo();
        return;
    }
    QString archivo = Tmp, nombre = QStringLiteral("DOCUMENTO_IMAGEN"), ext = QStringLiteral("bmp");
    bool mantener = false;
    uploadAdjuntoWeb(archivo, nombre, ext, mantener, false, false);
    setTexto(QStringLiteral("RutaImagen"), Tmp);
    // The JPG goes last, when the thumbnail has been made from it; the copy kept in temporal is
    // needed because Tmp now names the thumbnail.
    QFile::remove(temporal);
    v.frmEspera->hide();
}

// The path must be set before exec, which blocks until the viewer closes; only then is the local
// object destroyed.
void FrmEnviar::mostrarImagen(const QString& ruta) {
    FrmImgNew visor(m_ventana);
    visor.pImagen = ruta;
    visor.exec();
}

} // namespace tv
