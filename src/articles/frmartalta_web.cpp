// The article window's web look-ups of a barcode: the master-article service (WSArticulos) and the
// product-information service (description, brand, unit, picture and the shops' reference prices).
// Both go through the program's one HTTP(S) client: http or https as the address says (https only
// for the product service, whose key is in its addresses), certificates checked, each phase with
// its own time-out, the window repainting while it waits.
#include "articles/frmartalta.h"
#include "articles/frmartalta_p.h"
#include "articles/pasoconerror_p.h"
#include "common/business/thumbnails.h"
#include "common/red/clientehttp.h"
#include "common/store/config.h"
#include "common/text/helpers.h"
#include "common/text/json.h"
#include "common/text/runerr.h"
#include "data/session.h"
#include "platform/msgbox.h"
#include "platform/variant.h"
#include "ui/registro/controles.h"
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSaveFile>
#include <QTreeWidget>
#include <QUrl>
#include <cmath>
#include <utility>

namespace tv {

namespace {

constexpr std::uint32_t kAmarillo = 65535, kRojo = 255, kVerde = 65280;

const QString kFalloEan = QStringLiteral("No se ha podido consultar el EAN en el webservice, ha ocurrido el siguiente error: ");
// There is no service of our own to fall back on: without an address and a key nothing is asked.
const QString kSinServicio = QStringLiteral(
    "El servicio de informacion de productos no esta configurado (WS_PRODUCTINFO_URL y WS_PRODUCTINFO_API_KEY).");
const QString kSinEntrada = QStringLiteral("Actualmente el codigo informado no existe en la base maestra");
const QString kSinCifrado = QStringLiteral(
    "El servicio de informacion de productos (WS_PRODUCTINFO_URL) debe tener una direccion https: la clave del servicio "
    "no se envia sin cifrar.");

// A text as one path segment or query value: everything but unreserved characters escaped, so a
// barcode or a shop name can neither leave its segment nor start another parameter.
QString escapado(const QString& t) { return QString::fromLatin1(QUrl::toPercentEncoding(t)); }

// conClave: the address carries the service's key, which never travels over plain http.
red::RespuestaHttp pedir(const QString& direccion, bool conClave) {
    red::SolicitudHttp s;
    s.url = QUrl(direccion);
    s.permitirHttp = !conClave; // a service without a key may be installed as http; the address decides
    return red::EnviarSolicitud(s);
}

// Why the product service cannot be asked (empty: it can): not set up, or set up over plain http.
QString servicioNoUtilizable(const QString& direccion, const QString& clave) {
    if (direccion.trimmed().isEmpty() || clave.trimmed().isEmpty()) return kSinServicio;
    if (QUrl(direccion.trimmed()).scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0) return kSinCifrado;
    return QString();
}

void estado(QLabel* l, const QString& texto, std::uint32_t color, bool pintar) {
    l->setText(texto);
    fijarColor(l, "BackColor", color);
    if (pintar) l->repaint();
}

[[noreturn]] void fallaNulo() { throw RuntimeError(94, QStringLiteral("Uso no válido de Null")); }
[[noreturn]] void fallaTipo() { runerr::raise(runerr::TypeMismatch); }

// A member read as text: a missing one is empty, a null one fails when it must be a text.
QString texto(const JSON::DiccionarioPtr& d, const char* clave, bool nuloFalla) {
    const QVariant v = d->value(QLatin1String(clave));
    if (isNullValue(v)) {
        if (nuloFalla) fallaNulo();
        return QString();
    }
    if (!v.isValid()) return QString();
    if (JSON::comoDiccionario(v) || JSON::comoColeccion(v)) fallaTipo();
    return v.toString();
}

QString numeroTexto(const QVariant& v) {
    if (isNullValue(v)) fallaTipo();
    if (JSON::comoDiccionario(v) || JSON::comoColeccion(v)) fallaTipo();
    return v.toString().trimmed();
}

bool booleano(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    const QString t = v.isValid() ? numeroTexto(v) : QString();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t.isEmpty()) return false;
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (!ok) fallaTipo();
    return n != 0;
}

qint32 entero(const QVariant& v) {
    const QString t = v.isValid() ? numeroTexto(v) : QStringLiteral("0");
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (!ok) fallaTipo();
    const double r = std::nearbyint(n); // halves to the even neighbour
    if (r > 2147483647.0 || r < -2147483648.0) runerr::raise(runerr::Overflow);
    return qint32(r);
}

Moneda importe(const QVariant& v) {
    const QString t = v.isValid() ? numeroTexto(v) : QStringLiteral("0");
    bool ok = false;
    t.toDouble(&ok);
    if (!ok) fallaTipo();
    return monedaDeTexto(t);
}

QDate fecha(const QString& t) {
    bool a = false, m = false, d = false;
    const QDate f(t.mid(0, 4).toInt(&a), t.mid(5, 2).toInt(&m), t.mid(8, 2).toInt(&d));
    if (!a || !m || !d || !f.isValid()) fallaTipo();
    return f;
}

// "########0.00": at least one integer digit, two decimals, the regional decimal separator and no
// grouping.
QString formatoPrecio(Moneda m) {
    const bool negativo = m < 0;
    const qint64 a = negativo ? -qint64(m) : qint64(m);
    const qint64 centavos = (a + 50) / 100;
    QString t = QString::number(centavos / 100) + QLocale().decimalPoint() +
                QStringLiteral("%1").arg(centavos % 100, 2, 10, QLatin1Char('0'));
    return negativo && centavos ? QLatin1Char('-') + t : t;
}

// A picture name the service gives, reduced to a plain file name: no folder of its choosing.
QString nombreSimple(const QString& nombre) {
    QString n = QFileInfo(QString(nombre).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName().trimmed();
    static const QString prohibidos = QStringLiteral(":*?\"<>|");
    for (const QChar c : prohibidos) n.remove(c);
    for (qsizetype i = n.size() - 1; i >= 0; --i)
        if (n.at(i).unicode() < 0x20) n.remove(i, 1);
    return n;
}

QWidget* porCampo(const QList<QWidget*>& elementos, const QString& campo) {
    for (QWidget* w : elementos)
        if (dataField(w).compare(campo, Qt::CaseInsensitive) == 0) return w;
    return nullptr;
}

} // namespace

MarcasPrecios MarcarPreciosReferencia(const QList<PrecioReferencia>& precios, const QDate& hoy) {
    MarcasPrecios m;
    Moneda mejorPrecio = 0;
    for (int i = 0; i < precios.size(); ++i) {
        const PrecioReferencia& p = precios.at(i);
        const qint64 dias = hoy.daysTo(p.PriceDate);
        if ((mejorPrecio == 0 || p.CurrentPrice < mejorPrecio) && p.AvailableQuantity > 0 && p.IsAvailable && dias >= 0) {
            mejorPrecio = p.CurrentPrice;
            m.mejor = i + 1;
        }
        m.rojas << (p.AvailableQuantity == 0 || !p.IsAvailable || dias <= -5);
    }
    return m;
}

// ---- address escaping ---------------------------------------------------------------------------

QString FrmArtAlta::URLEncode(const QString& texto, bool PlusBlank) {
    if (texto.size() > 2048) throw RuntimeError(int(0x8004D700u), QStringLiteral("URL parameter too long"));
    // The address part is escaped (the unsafe characters and "%" itself); from the first "?" or
    // "#" on the text is left as it is.
    static const QByteArray inseguros = " \"#%<>[\\]^`{|}";
    const qsizetype corte = [&] {
        const qsizetype q = texto.indexOf(QLatin1Char('?')), h = texto.indexOf(QLatin1Char('#'));
        if (q < 0) return h < 0 ? texto.size() : h;
        return h < 0 ? q : qMin(q, h);
    }();
    QString r;
    for (const char c : texto.left(corte).toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7F || inseguros.contains(c))
            r += QLatin1Char('%') + QStringLiteral("%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
        else r += QLatin1Char(c);
    }
    r += texto.mid(corte);
    if (PlusBlank) {
        r.replace(QLatin1Char('+'), QLatin1String("%2B"));
        r.replace(QLatin1Char(' '), QLatin1Char('+'));
    }
    return r;
}

QString FrmArtAlta::URLDecode(const QString& texto, bool PlusBlank) {
    QString t = texto;
    if (PlusBlank) t.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(t.toUtf8());
}

// ---- the product-information service ------------------------------------------------------------

bool FrmArtAlta::GetProductInfo(const QString& ean) {
    ErrMessage = servicioNoUtilizable(URL_SERVICE, API_KEY);
    if (!ErrMessage.isEmpty()) return false;
    const red::RespuestaHttp r = pedir(
        URL_SERVICE + QStringLiteral("/ProductInfo/") + escapado(ean) + QStringLiteral("?ApiKey=") + escapado(API_KEY), true);
    if (!r.respondio()) {
        ErrMessage = r.Error;
        return false;
    }
    if (r.Status != 200) {
        ErrMessage = QStringLiteral("HTTP Status = ") + QString::number(r.Status);
        return false;
    }
    // The answer is read as JSON whatever its layout (a service that indents its answers is
    // understood as well as one that does not).
    const JSON::DiccionarioPtr raiz = JSON::comoDiccionario(JSON::JsonParse(r.Texto));
    if (raiz && raiz->Exists(QStringLiteral("data"))) {
        const JSON::DiccionarioPtr data = JSON::comoDiccionario(raiz->value(QStringLiteral("data")));
        if (!data) {
            ErrMessage = QStringLiteral("Error parsing JSON");
            return false;
        }
        try {
            Description = texto(data, "description", true);
            ImageLinkToDownload = texto(data, "imageLinkToDownload", false);
            ImageName = texto(data, "imageName", false);
            DescriptionBrand = texto(data, "descriptionBrand", false);
            DescriptionUnitOfMeasurement = texto(data, "descriptionUnitOfMeasurement", false);
            PreciosReferencia = {PrecioReferencia{}};
            const JSON::ColeccionPtr precios = JSON::comoColeccion(data->value(QStringLiteral("prices")));
            const int n = precios ? precios->Count() : 0;
            for (int i = 1; i <= n; ++i) {
                const JSON::DiccionarioPtr p = JSON::comoDiccionario(precios->Item(i));
                if (!p) fallaTipo();
                PrecioReferencia& e = PreciosReferencia.last();
                e.Commerce = texto(p, "commerce", true);
                e.PriceDate = fecha(texto(p, "priceDate", true));
                e.IsAvailable = booleano(p->value(QStringLiteral("isAvailable")));
                e.AvailableQuantity = entero(p->value(QStringLiteral("availableQuantity")));
                e.CurrentPrice = importe(p->value(QStringLiteral("currentPrice")));
                e.Url = texto(p, "url", true);
                if (i < n) PreciosReferencia.append(PrecioReferencia{});
            }
        } catch (const RuntimeError& e) {
            ErrMessage = e.description;
            return false;
        }
        return true;
    }
    if (raiz && raiz->Exists(QStringLiteral("error"))) {
        const JSON::DiccionarioPtr error = JSON::comoDiccionario(raiz->value(QStringLiteral("error")));
        QString mensaje;
        if (error) {
            const QVariant m = error->value(QStringLiteral("message"));
            if (!isNullValue(m) && !JSON::comoDiccionario(m) && !JSON::comoColeccion(m)) mensaje = m.toString();
        }
        if (mensaje.compare(QLatin1String("BARCODE NOT FOUND"), Qt::CaseInsensitive) == 0)
            ErrMessage = QStringLiteral("No se ha encontrado el CODIGO de BARRAS en nuestro web service");
        else ErrMessage = mensaje.trimmed().isEmpty() ? r.Texto : mensaje;
        return false;
    }
    ErrMessage = r.Texto;
    return false;
}

namespace {

// A file of the product-information service (a product's picture, a shop's icon) written to
// Filename; the file appears only once it is complete, so a broken transfer never leaves a file
// that the cache would take for the picture.
bool descargarDelServicio(const FrmArtAlta& f, const QString& recurso, const QString& clave, const QString& Filename,
                          QString& ErrMessage, const QString& Format) {
    ErrMessage = servicioNoUtilizable(f.URL_SERVICE, f.API_KEY);
    if (!ErrMessage.isEmpty()) return false;
    QString direccion = f.URL_SERVICE + recurso + escapado(clave) + QStringLiteral("?ApiKey=") + escapado(f.API_KEY);
    if (!Format.isNull()) direccion += QStringLiteral("&format=") + escapado(Format);
    const red::RespuestaHttp r = pedir(direccion, true);
    if (!r.respondio()) {
        ErrMessage = r.Error;
        return false;
    }
    if (r.Status != 200) {
        ErrMessage = QStringLiteral("HTTP Status: ") + QString::number(r.Status);
        return false;
    }
    QSaveFile archivo(Rt_ImgThumbs::rutaLocal(Filename));
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(r.Datos) != r.Datos.size() || !archivo.commit()) {
        ErrMessage = QStringLiteral("No se pudo escribir el archivo ") + Filename + QStringLiteral(": ") + archivo.errorString();
        return false;
    }
    return true;
}

} // namespace

bool FrmArtAlta::DownloadProductImage(const QString& ean, const QString& Filename, QString& ErrMessage, const QString& Format) {
    return descargarDelServicio(*this, QStringLiteral("/ProductImage/"), ean, Filename, ErrMessage, Format);
}

bool FrmArtAlta::DownloadCommerceFavIcon(const QString& commerce, const QString& Filename, QString& ErrMessage,
                                         const QString& Format) {
    return descargarDelServicio(*this, QStringLiteral("/CommerceFavIcon/"), commerce, Filename, ErrMessage, Format);
}

bool FrmArtAlta::TryGetFavIconCommerce(const QString& commerce, const QString& iconFile) {
    if (ExisteArchivo(iconFile)) return true;
    QString mensaje;
    return DownloadCommerceFavIcon(commerce, iconFile, mensaje, QStringLiteral("ICO"));
}

void FrmArtAlta::PaintListviewItem(QTreeWidgetItem*, int, bool) {}

void FrmArtAlta::AddGetPriceListItem(QTreeWidget* lista, const PrecioReferencia& item) {
    // The shop's icon key is the plain name: the list shows no icons, and a key made through the
    // cipher would create the company's key file only to be thrown away.
    QString clave = QStringLiteral("D") + item.Commerce;
    const int icono = GetCommerceIconIndex(clave);
    auto* fila = new QTreeWidgetItem(lista);
    fila->setText(0, item.Commerce);
    if (icono > 0) fila->setData(0, Qt::UserRole, icono);
    fila->setText(1, item.PriceDate.toString(QStringLiteral("dd/MM/yy")));
    fila->setText(2, QStringLiteral("$ ") + formatoPrecio(item.CurrentPrice));
    fila->setText(3, QString::number(item.AvailableQuantity));
    fila->setText(4, item.IsAvailable ? QStringLiteral("SI") : QStringLiteral("NO"));
    fila->setText(5, item.Url);
    for (int c : {2, 3, 4}) fila->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

void FrmArtAlta::ListView1_DblClick() {
    QTreeWidgetItem* fila = ListView1->currentItem();
    if (!fila || !fila->isSelected()) {
        MsgBox(QStringLiteral("Debe seleccionar un item para abrir. Verifiquelo y vuelva a intentarlo"), vbCritical | vbOKOnly,
               QStringLiteral("Aviso al operador"));
        return;
    }
    // Only a web address is handed to the browser: the service's text must not start a program.
    const QUrl url(fila->text(5).trimmed(), QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (esquema != QLatin1String("http") && esquema != QLatin1String("https"))) return;
    QDesktopServices::openUrl(url);
}

bool FrmArtAlta::tieneFoto() const {
    return (m_imagen && !m_imagen->isNull()) || !caja(QStringLiteral("RutaImagen"))->text().trimmed().isEmpty();
}

QString FrmArtAlta::consultarProductInfo(const QString& codigo, bool llenarlist) {
    const QString rutina = QStringLiteral("PerformSearch");
    if (!llenarlist) {
        if (!intentarPaso(rutina, [&] { inicializa(); })) return QString();
        if (!intentarPaso(rutina, [&] { txtField(8)->setText(codigo); })) return QString();
    }
    m_barraConsultada = codigo;
    // Read anew on every call (a changed key counts from the next one), both in one read; an
    // article's load has just read them with its own settings.
    const QStringList servicio = m_servicioLeido.size() == 2 ? std::exchange(m_servicioLeido, {})
                                                             : CfgVarias({QStringLiteral("WS_PRODUCTINFO_URL"),
                                                                          QStringLiteral("WS_PRODUCTINFO_API_KEY")});
    URL_SERVICE = servicio.value(0).trimmed();
    API_KEY = servicio.value(1).trimmed();
    // An empty list stays as it is: clearing it would reset its view on every scanned article.
    if (ListView1->topLevelItemCount() > 0) ListView1->clear();
    pDescription.clear();
    pDescriptionBrand.clear();
    pDescriptionUnitOfMeasurement.clear();
    pImageLinkToDownload.clear();
    pImageName.clear();
    if (URL_SERVICE.isEmpty() || API_KEY.isEmpty()) {
        // An article being loaded says nothing about a service nobody set up.
        if (!llenarlist) estado(LblProceso, kFalloEan + QStringLiteral("\r\n\r\n") + kSinServicio, kAmarillo, true);
        return QString();
    }
    LblProceso->setText(QString());
    estado(LblProceso, QStringLiteral("Consultando Base Maestra..."), kAmarillo, true);
    // The barcode travels without the blanks a scanner or the master look-up may leave around it.
    const QString barra = codigo.trimmed();
    if (!GetProductInfo(barra)) {
        LblProceso->show();
        LblProceso->setText(kFalloEan + QStringLiteral("\r\n\r\n") + ErrMessage);
        return QString();
    }

    bool cacheUsable = false;
    QString nombre = nombreSimple(ImageName);
    if (!llenarlist) {
        bool seguir = true;
        seguir = seguir && intentarPaso(rutina, [&] {
                     caja(QStringLiteral("Descripcion"))->setText(Description.toUpper());
                     if (auto* d = qobject_cast<QLineEdit*>(
                             porCampo(arregloDe(QStringLiteral("TxtDesc")).elementos(), QStringLiteral("idtipo"))))
                         d->setText(DescriptionBrand.toUpper());
                     if (auto* d = qobject_cast<QLineEdit*>(
                             porCampo(arregloDe(QStringLiteral("TxtDesc")).elementos(), QStringLiteral("IdUnidad"))))
                         d->setText(DescriptionUnitOfMeasurement.toUpper());
                 });
        if (!seguir) return QString();
        pDescription = caja(QStringLiteral("Descripcion"))->text();
        if (auto* d = qobject_cast<QLineEdit*>(
                porCampo(arregloDe(QStringLiteral("TxtDesc")).elementos(), QStringLiteral("idtipo"))))
            pDescriptionBrand = d->text();
        if (auto* d = qobject_cast<QLineEdit*>(
                porCampo(arregloDe(QStringLiteral("TxtDesc")).elementos(), QStringLiteral("IdUnidad"))))
            pDescriptionUnitOfMeasurement = d->text();
        pImageLinkToDownload = ImageLinkToDownload;
        pImageName = ImageName;
        const qsizetype punto = nombre.indexOf(QLatin1Char('.'));
        if (punto >= 0) nombre = nombre.left(punto);
        if (!nombre.isEmpty()) nombre += QStringLiteral(".jpg");
        const QString cache = cfgRecortado("PRODUCTINFO_CACHE_IMAGE_DIRECTORY");
        cacheUsable = !cache.isEmpty() && Rt_ImgThumbs::ExisteCarpeta(cache);
    }
    // Without a usable name of its own a picture is kept under its barcode: unnamed products must
    // not share one cached picture.
    if (nombre.isEmpty() || nombre == QLatin1String(".") || nombre == QLatin1String("..") || nombre.startsWith(QLatin1Char('.')))
        nombre = nombreSimple(barra) + QStringLiteral(".jpg");
    ImageName = nombre;

    // The picture: asked for only with the master base ticked, and an article being loaded keeps
    // its own picture when it has one.
    if (ChkBaseMaestra->checkState() == Qt::Checked && (!llenarlist || !tieneFoto())) {
        QString ruta;
        const bool seguir = intentarPaso(rutina, [&] {
            const QString carpeta = cacheUsable ? cfgRecortado("PRODUCTINFO_CACHE_IMAGE_DIRECTORY") : CarpetaTemporal();
            ruta = Rt_ImgThumbs::rutaLocal(carpeta);
            if (!ruta.endsWith(QLatin1Char('/'))) ruta += QLatin1Char('/');
            ruta += ImageName;
            // The folder is a cache without expiry: a picture already there is not asked for again.
            if (!QFileInfo::exists(ruta) && !DownloadProductImage(barra, ruta, ErrMessage, QStringLiteral("JPG"))) ruta.clear();
        });
        if (!seguir) return QString();
        if (!ruta.isEmpty()) {
            const QImage img = Rt_ImgThumbs::CargarImagen(ruta);
            // A file that is no picture is passed over without a message.
            if (!img.isNull()) {
                m_imagen = std::make_unique<QImage>(img);
                imglogo->setPixmap(QPixmap::fromImage(img));
            }
            caja(QStringLiteral("RutaImagen"))->setText(ruta);
            if (m_imagen) Escalar_Imagen(*m_imagen, PicLogo);
        }
    }

    for (const PrecioReferencia& p : std::as_const(PreciosReferencia))
        if (!intentarPaso(QStringLiteral("AddGetPriceListItem"), [&] { AddGetPriceListItem(ListView1, p); })) return QString();
    const MarcasPrecios marcas = MarcarPreciosReferencia(PreciosReferencia, QDate::currentDate());
    for (int i = 0; i < marcas.rojas.size(); ++i)
        if (marcas.rojas.at(i)) PaintListviewItem(ListView1->topLevelItem(i), int(kRojo), false);
    if (marcas.mejor != -1) PaintListviewItem(ListView1->topLevelItem(marcas.mejor - 1), int(kVerde), true);
    return pDescription;
}

// ---- the master-article service -----------------------------------------------------------------

QString FrmArtAlta::consultarBaseMaestra(const QString& codigo, bool& pError, QString& mensaje) {
    const QString rutina = QStringLiteral("AltaArticulos");
    if (ChkBaseMaestra->checkState() == Qt::Unchecked) {
        estado(LblProceso, QStringLiteral("Consultando Base Maestra DESACTIVADA..."), kAmarillo, true);
        return QString();
    }
    estado(LblProceso, QStringLiteral("Consultando Base Maestra..."), kAmarillo, true);
    const QString servicio = cfgRecortado("WSArticulos");
    if (servicio.isEmpty()) {
        LblProceso->setText(QStringLiteral("NO ESTA CONFIGURADO EL WEB SERVICE DE ARTICULOS,  Vaya a Utilidades, "
                                           "Configuracion del Sistema, Solapa Articulos"));
        pError = false;
        return QString();
    }
    const QString barra = codigo.trimmed();
    if (barra.isEmpty()) {
        mensaje = QStringLiteral("Debe informar el codigo.");
        MsgBox(QStringLiteral("Debe informar el numero de Codigo de Barras"), vbCritical | vbOKOnly,
               QStringLiteral("Aviso al Operador"));
        pError = true;
        return QString();
    }
    LblProceso->setText(QStringLiteral("NO SE PUDO CONECTAR AL WEB SERVICE DE ARTICULOS"));

    red::RespuestaHttp r;
    bool rechazada = false;
    if (!intentarPaso(rutina, [&] {
            r = pedir(servicio + escapado(barra), false);
            if (r.respondio()) return;
            // A service that is down is no error to the operator: the product service fills in.
            if (r.Rechazada) {
                rechazada = true;
                return;
            }
            throw RuntimeError(-2147012889, r.Error);
        }))
        return QString();
    if (rechazada) {
        bool e = false;
        QString m;
        return ObtenerDescMaestra2025(codigo, e, m, false);
    }

    // The reply is an object, or an array whose first element is that object.
    const QString cuerpo = r.Texto.trimmed();
    JSON::DiccionarioPtr objeto;
    bool vacio = cuerpo.isEmpty();
    if (!vacio && !intentarPaso(rutina, [&] {
            const QVariant v = JSON::JsonParse(cuerpo);
            if (const JSON::ColeccionPtr lista = JSON::comoColeccion(v)) {
                if (lista->Count() == 0) {
                    vacio = true;
                    return;
                }
                objeto = JSON::comoDiccionario(lista->Item(1));
            } else {
                objeto = JSON::comoDiccionario(v);
            }
            if (!objeto) runerr::raise(runerr::ObjectRequired);
        }))
        return QString();
    if (vacio) {
        estado(LblProceso, QStringLiteral("NO HAY INFO"), kAmarillo, false);
        pError = true;
        mensaje = kSinEntrada;
        estado(LblProceso, kSinEntrada, vbWhite, true);
        return QString();
    }

    QString descripcion;
    bool conocido = false;
    if (!intentarPaso(rutina, [&] {
            descripcion = objeto ? texto(objeto, "descripcion", false) : QString();
            conocido = !descripcion.trimmed().isEmpty();
        }))
        return QString();
    if (!objeto) conocido = true; // an ignored failure of the reading goes on as a known code
    if (conocido) {
        QString rubro, marca, unidad;
        if (!intentarPaso(rutina, [&] {
                rubro = objeto ? texto(objeto, "descRubro", true) : QString();
                marca = objeto ? texto(objeto, "descMarca", true) : QString();
                unidad = objeto ? texto(objeto, "descUnidad", true) : QString();
            }))
            return descripcion;
        QString codRubro, codMarca, codUnidad;
        if (!intentarPaso(rutina, [&] {
                codRubro = ElCodigo(QStringLiteral("v_ta_rubros"), rubro);
                codMarca = ElCodigo(QStringLiteral("V_TA_TipoArticulo"), marca);
                codUnidad = ElCodigo(QStringLiteral("v_ta_unidad"), unidad);
            }))
            return descripcion;
        const QList<QWidget*> cajas = arregloDe(QStringLiteral("txtFields")).elementos();
        const QList<QWidget*> etiquetas = arregloDe(QStringLiteral("lblDesc")).elementos();
        const std::pair<const char*, QString*> destinos[] = {
            {"idRubro", &codRubro}, {"idTipo", &codMarca}, {"idUnidad", &codUnidad}};
        for (const auto& [campo, valor] : destinos)
            if (auto* c = qobject_cast<QLineEdit*>(porCampo(cajas, QLatin1String(campo)))) c->setText(*valor);
        const std::pair<const char*, QString*> descripciones[] = {{"idRubro", &rubro}, {"idTipo", &marca}, {"idUnidad", &unidad}};
        for (const auto& [campo, valor] : descripciones)
            if (auto* l = qobject_cast<QLabel*>(porCampo(etiquetas, QLatin1String(campo)))) l->setText(*valor);
        estado(LblProceso, QStringLiteral("Encontrado..."), kVerde, true);
        bool e = false;
        QString m;
        ObtenerDescMaestra2025(codigo, e, m, true);
        return descripcion;
    }
    // The product service's description is the one to keep: the caller writes what comes back
    // into the description box, and an empty text would wipe what that service just filled in.
    bool e = false;
    QString m;
    const QString desdeProducto = ObtenerDescMaestra2025(codigo, e, m, false);
    pError = true;
    mensaje = kSinEntrada;
    estado(LblProceso, kSinEntrada, vbWhite, true);
    return desdeProducto;
}

} // namespace tv
