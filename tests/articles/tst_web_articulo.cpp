// The article window's web look-ups against real servers on loopback: the product-information
// service over HTTPS (a throwaway certificate trusted through the settings), the master-article
// service and the picture server over HTTP, a refused port and a server that never answers; the
// browser is Qt's URL handler. Then the reference-price marks, the double click on an offer, the
// picture buttons and the fitted size of a picture.
#include "articulos_fixture.h"
#include "common/red/clientehttp.h"
#include "platform/dialogoarchivos.h"
#include "platform/runtimeerror.h"
#include "support/servidorhttp.h"
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace tv;

namespace {

const QString kBarra = "7790001234567";
// The blank and the slash are there to show the escaping: in a query the key must appear as
// clave%20secreta%2F1. Its two words are also what the tests look for in texts shown to the
// operator.
const QString kClave = "clave secreta/1";
const QString kFallo = "No se ha podido consultar el EAN en el webservice, ha ocurrido el siguiente error: \r\n\r\n";
const QString kSinEntrada = "Actualmente el codigo informado no existe en la base maestra";

// Encodes a plain red picture in memory. The fill matters because a new QImage has undefined
// pixels, and the format is named because a buffer has no file extension to deduce it from.
QByteArray png(int w = 40, int h = 20) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// Builds the product service's reply by joining text. Both arguments go in as they are, without
// JSON escaping, and precios lands between the array brackets, so an empty one gives "prices":[].
// The reply must keep beginning with the eight bytes {"data": because the pretty-printed row cuts
// exactly those off.
QByteArray producto(const QByteArray& nombreImagen, const QByteArray& precios) {
    return "{\"data\":{\"description\":\"Cafe molido 500 g\",\"imageLinkToDownload\":\"https://img.example/c.png\",\"imageName\":\"" +
           nombreImagen + "\",\"descriptionBrand\":\"La Virginia\",\"descriptionUnitOfMeasurement\":\"Unidad\",\"prices\":[" +
           precios + "]}}";
}

// Two offers joined by a comma, without brackets, since producto() supplies them. They differ in
// each field: one date has a time and the other has none, one is in stock and the other is not,
// and only the first has an address.
const QByteArray kPrecios =
    "{\"commerce\":\"Mi Tienda\",\"priceDate\":\"2025-03-07T10:00:00\",\"isAvailable\":true,\"availableQuantity\":3,\"currentPrice\":1234.5,"
    "\"url\":\"https://tienda.example/cafe\"},"
    "{\"commerce\":\"Otra\",\"priceDate\":\"2025-03-08\",\"isAvailable\":false,\"availableQuantity\":0,\"currentPrice\":999,\"url\":\"\"}";

// What the browser was asked to open.
class Navegador : public QObject {
    Q_OBJECT
public:
    // Emptied by init(), so a test sees just the addresses opened in its own row.
    QStringList abiertos;
public slots:
    // QDesktopServices finds this slot by the name "open" given to setUrlHandler, so renaming it
    // breaks the link at run time without a compile error. The fully encoded form keeps escapes
    // such as %26 visible for comparison.
    void open(const QUrl& u) { abiertos << u.toString(QUrl::FullyEncoded); }
};

} // namespace

// Runs the window's look-ups against two local servers whose answers the tests choose. https and
// http call their guion for each request and note it in recibidas; the tests set
// respuestaProducto, statusProducto or maestra, act on the window, and then check the boxes, the
// status line and the requests received. initTestCase() starts the servers once, and init() puts
// back the settings, the default answers and empty records for each data row. Transport settings
// and URL handlers are global to the process, so cleanup() and cleanupTestCase() undo them.
class TstWebArticulo : public QObject {
    Q_OBJECT
    tvtest::EmpresaArticulos e;
    tvtest::ServidorHttp https, http; // product service and picture server; master service
    QTemporaryDir certs;
    QByteArray respuestaProducto;
    int statusProducto = 200;
    std::function<tvtest::RespuestaHttp(const QByteArray&)> maestra;
    Navegador navegador;

    QString cache() const { return e.dir.path() + "/cache"; }
    // Counts the received requests whose path begins with inicio; each true result adds 1. The
    // recorded path includes the query, so a prefix is enough to tell the services apart.
    int pedidos(const tvtest::ServidorHttp& s, const QByteArray& inicio) const {
        int n = 0;
        for (const auto& p : s.recibidas) n += p.ruta.startsWith(inicio);
        return n;
    }
    // Settings replaced, not added beside the old value.
    void ajustar(const QList<QPair<QString, QString>>& valores) {
        // A QVERIFY that fails here leaves only this helper: the test is marked as failed and the
        // new values are not written, but the calling test goes on.
        for (const auto& [k, v] : valores) QVERIFY(e.company.exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '" + k + "'"));
        e.cfgs(valores);
    }
    // The look-ups depend on this tick box, so the tests start with it on; those about the
    // switched-off state clear it themselves afterwards.
    FrmArtAlta& ventana() {
        FrmArtAlta& f = e.ventana();
        f.ChkBaseMaestra->setChecked(true);
        return f;
    }

private slots:
    void initTestCase() {
        QVERIFY(e.initTestCase());
        // The certificate has to exist before the server starts to listen, and init() later hands
        // the same one to the client as an extra authority.
        QVERIFY(https.crearCertificado(certs.path()));
        // The lambda reads statusProducto and respuestaProducto through this when a request
        // arrives, so a test can change the answer after the server has started.
        https.guion = [this](const tvtest::PeticionHttp& p) -> tvtest::RespuestaHttp {
            if (p.ruta.startsWith("/api/v1/ProductInfo/")) return {statusProducto, respuestaProducto};
            // This has to come before the general icon rule: CommerceFavIcon/Nadie also matches
            // that prefix and would otherwise get a picture instead of the 404.
            if (p.ruta.contains("Nadie")) return {404, "no", "text/plain"};
            if (p.ruta.startsWith("/api/v1/ProductImage/") || p.ruta.startsWith("/api/v1/CommerceFavIcon/") ||
                p.ruta.startsWith("/UPC/" + kBarra.toUtf8()))
                return {200, png(), "image/png"};
            return {404, "no", "text/plain"};
        };
        // maestra is looked up at each request, so assigning another function to it is all a test
        // needs to change the reply.
        http.guion = [this](const tvtest::PeticionHttp& p) { return maestra(p.ruta); };
        // Both servers must be listening before init() runs, because it builds the settings from
        // their base() addresses.
        QVERIFY(https.listen(QHostAddress::LocalHost));
        QVERIFY(http.listen(QHostAddress::LocalHost));
        // From here on the process hands http and https addresses to navegador, so no real browser
        // opens during the tests.
        QDesktopServices::setUrlHandler("https", &navegador, "open");
        QDesktopServices::setUrlHandler("http", &navegador, "open");
    }
    void cleanupTestCase() {
        // The handlers point to a member of this object, so they are withdrawn before it is
        // destroyed.
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
    }
    void init() {
        QVERIFY(e.init());
        instalarServiciosArticulo(nullptr); // the window's own look-ups, not the recorder
        // The certificate is not signed by an authority the system knows; without this entry the
        // TLS handshake fails and no HTTPS look-up gets an answer.
        red::ajustesHttp().AutoridadesAdicionales = {https.certificado};
        // A picture left in the cache would spare the next row its request and upset the counts,
        // so the folder is emptied and made again.
        QDir(cache()).removeRecursively();
        QDir(e.consultas.carpetaDatos() + "/.temp").removeRecursively();
        QVERIFY(QDir().mkpath(cache()));
        // The product address ends without a slash and the master one with it, because the barcode
        // is put straight after the latter: /maestra/7790001234567.
        e.cfgs({{"WS_PRODUCTINFO_URL", https.base() + "/api/v1"},
                {"WS_PRODUCTINFO_API_KEY", kClave},
                {"PRODUCTINFO_CACHE_IMAGE_DIRECTORY", cache()},
                {"WSArticulos", http.base() + "/maestra/"}});
        respuestaProducto = producto("cafe.molido.png", kPrecios);
        statusProducto = 200;
        maestra = [](const QByteArray&) { return tvtest::RespuestaHttp{200, "{}"}; };
        // The tests count requests from zero and look at the first or last one, so both records
        // are emptied for each row.
        https.recibidas.clear();
        http.recibidas.clear();
        navegador.abiertos.clear();
    }
    void cleanup() {
        e.cleanup();
        // Puts back all the transport settings at once, both the extra authority and the short
        // time-out that the silent-server row sets.
        red::ajustesHttp() = red::AjustesHttp();
    }

    // The full fill (the hidden button) from the product service's answers: the boxes, the status
    // line, the list and the picture, one request per service; the key goes out escaped and never
    // shows.
    // clang-format off
    void servicioProducto_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<QStringList>("primeraFila");
        QTest::addColumn<int>("filas");
        QTest::addColumn<QString>("foto");   // the picture's file name in the cache, "" when none
        // The window formats prices with the locale's decimal sign, so the expected text is built
        // with it too and the row holds on any machine.
        const QString precio = QString("$ 1234") + QLocale().decimalPoint() + "50";
        const QStringList fila{"Mi Tienda", "07/03/25", precio, "3", "SI", "https://tienda.example/cafe"};
        const QString consultando = "Consultando Base Maestra...";
        // The texts are expected in capitals, and the file name is cut at its first dot before the
        // new extension: cafe.molido.png is kept as cafe.jpg.
        QTest::newRow("data") << 200 << producto("cafe.molido.png", kPrecios) << consultando << "CAFE MOLIDO 500 G" << fila << 2
                              << "cafe.jpg";
        // mid(8) drops the compact {"data": and the row puts a version with line breaks and blanks
        // in its place, so reading must not depend on the exact spacing.
        QTest::newRow("pretty-printed") << 200 << QByteArray("{\n  \"data\" : " + producto("cafe", kPrecios).mid(8))
                                        << consultando << "CAFE MOLIDO 500 G" << fila << 2 << "cafe.jpg";
        // An empty price list still gives one row, made of default values, and without a picture
        // name the file is called after the barcode.
        QTest::newRow("empty prices, no picture name")
            << 200 << producto("", "") << consultando << "CAFE MOLIDO 500 G"
            << QStringList{"", "30/12/99", QString("$ 0") + QLocale().decimalPoint() + "00", "0", "NO", ""} << 1
            << kBarra + ".jpg";
        // Everything up to the last separator is dropped, backslash or slash alike, so the file
        // ends up inside the cache folder as passwd.jpg.
        QTest::newRow("name leading out of the folder") << 200 << producto("..\\..\\etc/passwd.png", kPrecios) << consultando
                                                        << "CAFE MOLIDO 500 G" << fila << 2 << "passwd.jpg";
        QTest::newRow("error") << 200 << QByteArray("{\"error\":{\"message\":\"Servicio en mantenimiento\"}}")
                               << kFallo + "Servicio en mantenimiento" << "" << QStringList() << 0 << "";
        // This one message of the service is replaced by a text of the window's own; the row above
        // shows that others are passed on as they come.
        QTest::newRow("not found") << 200 << QByteArray("{\"error\":{\"message\":\"Barcode Not Found\"}}")
                                   << kFallo + "No se ha encontrado el CODIGO de BARRAS en nuestro web service" << ""
                                   << QStringList() << 0 << "";
        QTest::newRow("status 500") << 500 << QByteArray("{}") << kFallo + "HTTP Status = 500" << "" << QStringList() << 0 << "";
        // With neither member in the reply, the raw body is what the operator gets to read.
        QTest::newRow("neither data nor error") << 200 << QByteArray("Service Unavailable") << kFallo + "Service Unavailable"
                                                << "" << QStringList() << 0 << "";
        QTest::newRow("null description") << 200 << QByteArray("{\"data\":{\"description\":null}}")
                                          << kFallo + "Uso no válido de Null" << "" << QStringList() << 0 << "";
        // The description is good and only the offer's date cannot be read, yet no box, list row
        // or picture is expected: the offers are converted before anything is shown.
        QTest::newRow("date that is no date")
            << 200 << producto("x", "{\"commerce\":\"A\",\"priceDate\":\"ayer\",\"isAvailable\":true,\"availableQuantity\":1,\"currentPrice\":1,\"url\":\"\"}")
            << kFallo + "No coinciden los tipos" << "" << QStringList() << 0 << "";
    }
    // clang-format on
    void servicioProducto() {
        QFETCH(int, status);
        QFETCH(QByteArray, cuerpo);
        QFETCH(QString, estado);
        QFETCH(QString, descripcion);
        QFETCH(QStringList, primeraFila);
        QFETCH(int, filas);
        QFETCH(QString, foto);
        statusProducto = status;
        respuestaProducto = cuerpo;
        FrmArtAlta& f = ventana();
        f.txtField(1)->setText("antes");
        // The blanks around the barcode must not reach the service; the path checked below holds
        // the bare digits.
        f.txtField(8)->setText(" " + kBarra + " ");
        f.Command1->click();

        QCOMPARE(f.LblProceso->text(), estado);
        QVERIFY(!f.LblProceso->text().contains(kClave));
        // A failure keeps what the reset left; a failure half-way keeps what was read before it.
        QCOMPARE(f.caja("Descripcion")->text(), descripcion.isEmpty() ? QString() : descripcion);
        if (filas) {
            // Brand and unit arrive as "La Virginia" and "Unidad" and are shown in capitals, like
            // the description.
            QCOMPARE(f.descDe("idTipo")->text(), QString("LA VIRGINIA"));
            QCOMPARE(f.descDe("IdUnidad")->text(), QString("UNIDAD"));
        }
        QCOMPARE(f.ListView1->topLevelItemCount(), filas);
        if (filas) {
            QStringList textos;
            for (int c = 0; c < 6; ++c) textos << f.ListView1->topLevelItem(0)->text(c);
            QCOMPARE(textos, primeraFila);
        }
        QCOMPARE(pedidos(https, "/api/v1/ProductInfo/"), 1);
        // The whole path is compared, so a second escaping of the key (%2520) or a missing one
        // would both fail here.
        QCOMPARE(https.recibidas.first().ruta,
                 QByteArray("/api/v1/ProductInfo/" + kBarra.toUtf8() + "?ApiKey=clave%20secreta%2F1"));
        // No picture is asked for after a failed look-up.
        QCOMPARE(pedidos(https, "/api/v1/ProductImage/"), foto.isEmpty() ? 0 : 1);
        const QString ruta = f.caja("RutaImagen")->text();
        if (foto.isEmpty()) {
            QVERIFY(ruta.isEmpty());
        } else {
            // The picture is the last thing requested, after the product data that names it, and
            // it is asked for as JPG, in line with the extension of the cached file.
            QCOMPARE(https.recibidas.last().ruta,
                     QByteArray("/api/v1/ProductImage/" + kBarra.toUtf8() + "?ApiKey=clave%20secreta%2F1&format=JPG"));
            // Both sides are made absolute so that a different way of writing the same path does
            // not count as a difference.
            QCOMPARE(QFileInfo(ruta).absoluteFilePath(), QFileInfo(cache() + "/" + foto).absoluteFilePath());
            QVERIFY(QFile::exists(ruta));
            QVERIFY(!f.PicLogo->pixmap().isNull());
        }
    }

    // A picture already in the cache is shown without asking for it again; without the master base
    // ticked none is asked for at all.
    void cacheDeImagenes() {
        FrmArtAlta& f = ventana();
        f.txtField(8)->setText(kBarra);
        f.Command1->click();
        // The second click asks for the product again but finds cafe.jpg in the cache: two
        // look-ups, one picture.
        f.Command1->click();
        QCOMPARE(pedidos(https, "/api/v1/ProductInfo/"), 2);
        QCOMPARE(pedidos(https, "/api/v1/ProductImage/"), 1);
        QVERIFY(!f.PicLogo->pixmap().isNull());
        // With the file gone the cache can no longer explain a missing request, so the count
        // staying at 1 is due to the cleared tick box alone.
        QFile::remove(cache() + "/cafe.jpg");
        f.ChkBaseMaestra->setChecked(false);
        f.Command1->click();
        QCOMPARE(pedidos(https, "/api/v1/ProductImage/"), 1);
        QVERIFY(f.caja("RutaImagen")->text().isEmpty());
    }

    // No built-in service: a blank address or key asks nothing. The full fill says why; the
    // list-only fill of an article being loaded leaves the status line alone.
    // clang-format off
    void servicioSinConfigurar_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<bool>("soloLista");
        QTest::newRow("no address, full") << "" << kClave << false;
        // The key is a single blank, which counts as no key.
        QTest::newRow("no key, full") << "https://x.example/api/v1" << " " << false;
        QTest::newRow("no address, list only") << "" << kClave << true;
    }
    // clang-format on
    void servicioSinConfigurar() {
        QFETCH(QString, url);
        QFETCH(QString, clave);
        QFETCH(bool, soloLista);
        ajustar({{"WS_PRODUCTINFO_URL", url}, {"WS_PRODUCTINFO_API_KEY", clave}});
        FrmArtAlta& f = ventana();
        // A text that the call would not produce itself, so the list-only row can tell an
        // untouched status line from one that was rewritten.
        f.LblProceso->setText("EL PRODUCTO YA EXISTE EN LA BASE DE DATOS");
        bool pError = false;
        QString mensaje;
        QCOMPARE(f.ObtenerDescMaestra2025(kBarra, pError, mensaje, soloLista), QString());
        // The refusal comes before any connection is made, in both kinds of fill.
        QCOMPARE(https.recibidas.size(), 0);
        if (soloLista) QCOMPARE(f.LblProceso->text(), QString("EL PRODUCTO YA EXISTE EN LA BASE DE DATOS"));
        else
            QVERIFY2(f.LblProceso->text().startsWith(kFallo + "El servicio de informacion de productos no esta configurado"),
                     qPrintable(f.LblProceso->text()));
    }

    // The service's key never travels over plain http: an http address, in any case of letters, is
    // refused with the reason, by the look-up and by both downloads, and its server hears nothing;
    // the same service over https is asked.
    // clang-format off
    void servicioSinCifrar_data() {
        QTest::addColumn<QString>("esquema");
        QTest::addColumn<bool>("pedido");
        QTest::newRow("http") << "http" << false;
        QTest::newRow("HTTP in capitals") << "HTTP" << false;
        QTest::newRow("https") << "https" << true;
    }
    // clang-format on
    void servicioSinCifrar() {
        QFETCH(QString, esquema);
        QFETCH(bool, pedido);
        // The same reason is expected from three places: after the usual heading in the status
        // line, and alone in the error text of each download.
        const QString kSinCifrado = "El servicio de informacion de productos (WS_PRODUCTINFO_URL) debe tener una direccion "
                                    "https: la clave del servicio no se envia sin cifrar.";
        // The refused rows point at the plain server, which is really listening and would record a
        // request if one were sent.
        const tvtest::ServidorHttp& servidor = pedido ? https : http;
        // Puts the row's scheme before the rest of the server's address, from the colon on, so
        // host and port stay right while "HTTP" keeps its capitals.
        const QString url = esquema + servidor.base().mid(servidor.base().indexOf(':')) + "/api/v1";
        ajustar({{"WS_PRODUCTINFO_URL", url}});
        FrmArtAlta& f = ventana();
        f.txtField(8)->setText(kBarra);
        f.Command1->click();
        // Comparing two truth values checks both directions: the refusal must be shown for http
        // and must not be shown for https.
        QCOMPARE(f.LblProceso->text() == kFallo + kSinCifrado, !pedido);
        QCOMPARE(f.caja("Descripcion")->text().isEmpty(), !pedido);
        QString error;
        const QString archivo = e.dir.path() + "/descargado.png";
        QFile::remove(archivo);
        // The file is removed first and the downloads are called directly, since each has to
        // refuse on its own and not rely on the look-up having done so.
        QCOMPARE(f.DownloadProductImage(kBarra, archivo, error, "JPG"), pedido);
        QCOMPARE(error, pedido ? QString() : kSinCifrado);
        QCOMPARE(f.DownloadCommerceFavIcon("Mi Tienda", archivo, error, "ICO"), pedido);
        QCOMPARE(error, pedido ? QString() : kSinCifrado);
        int conClave = 0;
        // Both servers are searched, so a request carrying the key is found whichever of them
        // received it.
        for (const auto* s : {&https, &http})
            for (const auto& p : s->recibidas) conClave += p.ruta.contains("ApiKey=");
        QCOMPARE(conClave, pedido ? 4 : 0); // the look-up, its picture and the two downloads
    }

    // An article being loaded keeps its own picture; one without gets the service's.
    // clang-format off
    void fotoDeArticuloCargado_data() {
        QTest::addColumn<bool>("tieneFoto");
        QTest::newRow("article with a picture") << true;
        QTest::newRow("article without") << false;
    }
    // clang-format on
    void fotoDeArticuloCargado() {
        QFETCH(bool, tieneFoto);
        FrmArtAlta& f = ventana();
        const QString propia = e.dir.path() + "/propia.png";
        QVERIFY(QImage::fromData(png()).save(propia));
        f.caja("RutaImagen")->setText(tieneFoto ? propia : QString());
        bool pError = false;
        QString mensaje;
        // The last argument asks for the list-only fill, used when an existing article is loaded:
        // the offers are listed but the article's own texts are left alone.
        f.ObtenerDescMaestra2025(kBarra, pError, mensaje, true);
        QCOMPARE(f.ListView1->topLevelItemCount(), 2);
        QCOMPARE(pedidos(https, "/api/v1/ProductImage/"), tieneFoto ? 0 : 1);
        // The service's picture keeps its full name here, cafe.molido.png, whereas the full fill
        // stores the same picture as cafe.jpg.
        if (tieneFoto) QCOMPARE(f.caja("RutaImagen")->text(), propia);
        else QCOMPARE(QFileInfo(f.caja("RutaImagen")->text()).fileName(), QString("cafe.molido.png"));
        QCOMPARE(f.caja("Descripcion")->text(), QString()); // the boxes are not the list's
    }

    // A shop's icon: the name escaped as one path segment; an icon already on disk is not asked for.
    void iconoDeComercio() {
        FrmArtAlta& f = ventana();
        // The icon functions take the address and key from these two members. No look-up runs
        // first in this test, so they are set by hand.
        f.URL_SERVICE = https.base() + "/api/v1";
        f.API_KEY = kClave;
        const QString icono = e.dir.path() + "/icono.ico";
        QFile::remove(icono);
        // The name is chosen for its characters: the blank becomes %20, the plus %2B and the slash
        // %2F, so the ".." after it stays part of the same segment and cannot climb a level.
        QVERIFY(f.TryGetFavIconCommerce("Mi Tienda+1/..", icono));
        QCOMPARE(https.recibidas.size(), 1);
        QCOMPARE(https.recibidas.first().ruta,
                 QByteArray("/api/v1/CommerceFavIcon/Mi%20Tienda%2B1%2F..?ApiKey=clave%20secreta%2F1&format=ICO"));
        QVERIFY(QFile::exists(icono));
        // The file now exists, so the answer is still true while the server's count stays at 1.
        QVERIFY(f.TryGetFavIconCommerce("Mi Tienda+1/..", icono));
        QCOMPARE(https.recibidas.size(), 1);
        QString error;
        // The server answers 404 for this name; the call returns false and hands back the status
        // as its error text.
        QVERIFY(!f.DownloadCommerceFavIcon("Nadie", e.dir.path() + "/otro.ico", error));
        QCOMPARE(error, QString("HTTP Status: 404"));
    }

    // clang-format off
    void urlEncode_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("mas");
        QTest::addColumn<QString>("escapado");
        // Without mas the escaping stops at the question mark: the blank and the % before it
        // become %20 and %25, and "a b" after it stays as it was.
        QTest::newRow("address, query kept") << "http://h/CommerceFavIcon/Mi Tienda%?ApiKey=a b" << false
                                             << "http://h/CommerceFavIcon/Mi%20Tienda%25?ApiKey=a b";
        // With mas the query is treated as well, its blank becoming a plus, while a blank in the
        // path is still %20 and a real plus there becomes %2B.
        QTest::newRow("plus for blank") << "http://h/Mi Tienda+1?k=a b" << true << "http://h/Mi%20Tienda%2B1?k=a+b";
        QTest::newRow("digits unchanged") << "7790001234567" << true << "7790001234567";
    }
    // clang-format on
    void urlEncode() {
        QFETCH(QString, texto);
        QFETCH(bool, mas);
        QFETCH(QString, escapado);
        QCOMPARE(FrmArtAlta::URLEncode(texto, mas), escapado);
        // The round trip is checked only without mas, because decoding with false leaves a plus as
        // a plus and would not bring back the blank of "a b".
        if (!mas) QCOMPARE(FrmArtAlta::URLDecode(escapado, false), texto);
        QCOMPARE(FrmArtAlta::URLDecode("Mi+Tienda%2B1", true), QString("Mi Tienda+1"));
        try {
            // 2049 characters is one over the limit, the shortest text that must be refused.
            FrmArtAlta::URLEncode(QString(2049, 'a'));
            QFAIL("a text over 2048 characters is refused");
        } catch (const RuntimeError& err) {
            QCOMPARE(err.number, -2147166464);
            QCOMPARE(err.description, QString("URL parameter too long"));
        }
    }

    // The master-article service: its reply as an object or an array, blank, without a
    // description (the product service fills in), refused (likewise, no error) or silent (the
    // error box).
    // clang-format off
    void servicioMaestro_data() {
        QTest::addColumn<QString>("modo");   // "json", "rechazado", "mudo", "apagado", "sin servicio"
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<QString>("devuelve");
        QTest::addColumn<bool>("pError");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<int>("aProducto");   // requests to the product service
        QTest::addColumn<QString>("rubro");   // the rubro label, "" when none was written
        const QByteArray objeto = "{\"descripcion\":\" Yerba 1 kg \",\"descRubro\":\"Almacen\",\"descMarca\":\"Playadito\",\"descUnidad\":\"UN\","
                                  "\"descFamilia\":\"x\"}";
        const QString consultando = "Consultando Base Maestra...";
        // The description is returned with its blanks untouched. The product service is still
        // asked once, for what the master reply does not bring, such as the reference prices.
        QTest::newRow("object") << "json" << objeto << " Yerba 1 kg " << false << consultando << 1 << "Almacen";
        QTest::newRow("array, first object") << "json" << QByteArray("[" + objeto + ",{\"descripcion\":\"Otra\"}]") << " Yerba 1 kg "
                                             << false << consultando << 1 << "Almacen";
        // The reply cannot be unwrapped by cutting at the first closing bracket, since brackets
        // may stand inside the texts.
        QTest::newRow("brackets inside texts") << "json" << QByteArray("[{\"descripcion\":\"Yerba [1 kg]\",\"descRubro\":\"Almacen [A]\"}]")
                                               << "Yerba [1 kg]" << false << consultando << 1 << "Almacen [A]";
        // An empty reply ends the look-up: pError is set and the product service is not asked. A
        // reply that has an entry without a description, as in "no description" below, does go on
        // to it.
        QTest::newRow("blank") << "json" << QByteArray("  ") << "" << true << kSinEntrada << 0 << "";
        QTest::newRow("empty array") << "json" << QByteArray("[ ]") << "" << true << kSinEntrada << 0 << "";
        QTest::newRow("no description") << "json" << QByteArray("{\"descripcion\":\"  \"}") << "CAFE MOLIDO 500 G" << true
                                        << kSinEntrada << 1 << "";
        // A refused connection is treated as a service that is not there, so the product service
        // takes over; the time-out below ends the look-up without asking it.
        QTest::newRow("refused") << "rechazado" << QByteArray() << "CAFE MOLIDO 500 G" << false << "Consultando Base Maestra..."
                                 << 1 << "";
        QTest::newRow("time-out") << "mudo" << QByteArray() << "" << false << "NO SE PUDO CONECTAR AL WEB SERVICE DE ARTICULOS"
                                  << 0 << "";
        QTest::newRow("switched off") << "apagado" << QByteArray() << "" << false << "Consultando Base Maestra DESACTIVADA..." << 0
                                      << "";
        QTest::newRow("not configured") << "sin servicio" << QByteArray() << "" << false
                                        << "NO ESTA CONFIGURADO EL WEB SERVICE DE ARTICULOS,  Vaya a Utilidades, Configuracion del "
                                           "Sistema, Solapa Articulos"
                                        << 0 << "";
    }
    // clang-format on
    void servicioMaestro() {
        QFETCH(QString, modo);
        QFETCH(QByteArray, cuerpo);
        QFETCH(QString, devuelve);
        QFETCH(bool, pError);
        QFETCH(QString, estado);
        QFETCH(int, aProducto);
        QFETCH(QString, rubro);
        // The last value tells the server to stay silent. The lambda refers to this function's
        // locals, which is fine while the look-up runs inside it, and init() assigns another
        // function before the next row.
        maestra = [&](const QByteArray&) { return tvtest::RespuestaHttp{200, cuerpo, "application/json", modo == "mudo"}; };
        if (modo == "rechazado") {
            // Listening and closing again yields a port number where nobody answers, so the
            // connection is refused at once. The number has to be read before close(), which
            // forgets it.
            QTcpServer libre;
            QVERIFY(libre.listen(QHostAddress::LocalHost));
            const quint16 puerto = libre.serverPort();
            libre.close();
            ajustar({{"WSArticulos", "http://127.0.0.1:" + QString::number(puerto) + "/maestra/"}});
        }
        if (modo == "sin servicio") ajustar({{"WSArticulos", "  "}});
        // Shortens the wait for a reply so that the silent server costs a fraction of a second.
        if (modo == "mudo") red::ajustesHttp().RecibirMs = 300;
        FrmArtAlta& f = ventana();
        f.ChkBaseMaestra->setChecked(modo != "apagado");
        bool error = false;
        QString mensaje;
        QCOMPARE(f.ObtenerDescMaestra(" " + kBarra + " ", error, mensaje), devuelve);
        // The silent server still holds its connection open, so it is closed before the checks.
        http.cerrarConexiones();
        QCOMPARE(error, pError);
        QCOMPARE(mensaje, pError ? kSinEntrada : QString());
        QCOMPARE(f.LblProceso->text(), estado);
        QCOMPARE(pedidos(https, "/api/v1/ProductInfo/"), aProducto);
        // The blanks around the barcode are gone from the path. In the other modes nothing may
        // have reached the master server.
        if (modo == "json" || modo == "mudo") QCOMPARE(http.recibidas.first().ruta, QByteArray("/maestra/" + kBarra.toUtf8()));
        else QCOMPARE(http.recibidas.size(), 0);
        // "..." is what the label shows while it has no description, so it counts as not written.
        QCOMPARE(f.lblDesc(0)->text() == "..." ? QString() : f.lblDesc(0)->text(), rubro);
        // A rubro named by the service must also have its code in the box, not just the text in
        // the label.
        if (!rubro.isEmpty()) QVERIFY(!f.caja("idRubro")->text().trimmed().isEmpty());
        // Only the silent server is an error for the operator, reported once.
        const auto boxes = msgbox::shown();
        QCOMPARE(boxes.size(), modo == "mudo" ? 1 : 0);
        if (modo == "mudo")
            QVERIFY2(boxes.first().prompt.contains("Se agotó el tiempo de espera"), qPrintable(boxes.first().prompt));
        // A new barcode that the master service does not describe is filled from the product service.
        if (aProducto && rubro.isEmpty()) QCOMPARE(f.caja("Descripcion")->text(), QString("CAFE MOLIDO 500 G"));
    }

    // A new barcode typed in the window: the master service has no entry, the product service
    // fills the boxes, the picture and the reference prices. Whether or not the values
    // are kept, the filled description stays and no notice says the product does not exist.
    // clang-format off
    void barraNuevaEnLaVentana_data() {
        // The same barcode is entered with ChkLimpiar off and on, and the expected result does not
        // differ.
        QTest::addColumn<bool>("mantener");
        QTest::newRow("values not kept") << false;
        QTest::newRow("values kept") << true;
    }
    // clang-format on
    void barraNuevaEnLaVentana() {
        QFETCH(bool, mantener);
        // The entry exists but its description is null, which is handled like a blank one: the
        // product service is asked.
        maestra = [](const QByteArray&) { return tvtest::RespuestaHttp{200, "[{\"descripcion\":null}]"}; };
        FrmArtAlta& f = ventana();
        f.ChkLimpiar->setChecked(mantener);
        QLineEdit* barra = f.txtField(8);
        // The barcode goes in through the focus and the Return key, so the window's own event
        // handling starts the look-ups instead of a direct call.
        barra->setFocus();
        barra->setText(kBarra);
        QTest::keyClick(barra, Qt::Key_Return);
        QCOMPARE(http.recibidas.size(), 1);
        QCOMPARE(pedidos(https, "/api/v1/ProductInfo/"), 1);
        QCOMPARE(f.caja("Descripcion")->text(), QString("CAFE MOLIDO 500 G"));
        QCOMPARE(f.descDe("idTipo")->text(), QString("LA VIRGINIA"));
        QCOMPARE(f.ListView1->topLevelItemCount(), 2);
        QVERIFY(!f.PicLogo->pixmap().isNull());
        // The status line still reports that the master base has no entry, although the boxes were
        // filled from the product service.
        QCOMPARE(f.LblProceso->text(), kSinEntrada);
        QCOMPARE(e.mensajes(), QStringList());
    }

    // A transport failure names the server, never the key.
    void claveFueraDeLosMensajes() {
        // A port that was just released, so the HTTPS connection fails before any reply and the
        // transport's own error text is what gets shown.
        QTcpServer libre;
        QVERIFY(libre.listen(QHostAddress::LocalHost));
        const QString url = "https://127.0.0.1:" + QString::number(libre.serverPort()) + "/api/v1";
        libre.close();
        ajustar({{"WS_PRODUCTINFO_URL", url}});
        FrmArtAlta& f = ventana();
        f.txtField(8)->setText(kBarra);
        f.Command1->click();
        QVERIFY2(f.LblProceso->text().startsWith(kFallo + "El servidor 127.0.0.1"), qPrintable(f.LblProceso->text()));
        // The two words are looked for separately, which finds the key both as written and
        // escaped, where the blank between them is %20.
        QVERIFY(!f.LblProceso->text().contains("clave"));
        QVERIFY(!f.LblProceso->text().contains("secreta"));
    }

    // The marks of the reference prices: the best offer and the rows not worth a look.
    // clang-format off
    void marcas_data() {
        // One list entry per offer. mejor counts from 1, with -1 for no candidate, and rojas holds
        // one flag for each offer in the same order.
        QTest::addColumn<QList<int>>("dias");         // days from today
        QTest::addColumn<QList<int>>("precios");      // whole pesos
        QTest::addColumn<QList<int>>("cantidades");
        QTest::addColumn<QList<bool>>("disponibles");
        QTest::addColumn<int>("mejor");
        QTest::addColumn<QList<bool>>("rojas");
        QTest::newRow("cheapest wins") << QList<int>{0, 0, 1} << QList<int>{50, 30, 40} << QList<int>{1, 1, 1}
                                       << QList<bool>{true, true, true} << 2 << QList<bool>{false, false, false};
        QTest::newRow("equal prices: the first") << QList<int>{0, 0} << QList<int>{30, 30} << QList<int>{1, 1}
                                                 << QList<bool>{true, true} << 1 << QList<bool>{false, false};
        // The offer of 10 is the cheaper one but dates from yesterday, so the one of 30 wins;
        // being a day old is not yet a reason for red.
        QTest::newRow("yesterday is no candidate, not red") << QList<int>{-1, 0} << QList<int>{10, 30} << QList<int>{1, 1}
                                                            << QList<bool>{true, true} << 2 << QList<bool>{false, false};
        // Neither offer can be the best, since both are from before today, and the red mark begins
        // at five days.
        QTest::newRow("five days old red, four not") << QList<int>{-5, -4} << QList<int>{10, 10} << QList<int>{1, 1}
                                                     << QList<bool>{true, true} << -1 << QList<bool>{true, false};
        // A price of 0 does not hold its place as the lowest: the 90 that follows takes over as
        // best.
        QTest::newRow("price 0 replaced by a dearer one") << QList<int>{0, 0} << QList<int>{0, 90} << QList<int>{1, 1}
                                                          << QList<bool>{true, true} << 2 << QList<bool>{false, false};
        // No units left, or not available, is each enough for red and for being passed over.
        QTest::newRow("out of stock or unavailable") << QList<int>{0, 0} << QList<int>{10, 10} << QList<int>{0, 5}
                                                     << QList<bool>{true, false} << -1 << QList<bool>{true, true};
    }
    // clang-format on
    void marcas() {
        QFETCH(QList<int>, dias);
        QFETCH(QList<int>, precios);
        QFETCH(QList<int>, cantidades);
        QFETCH(QList<bool>, disponibles);
        QFETCH(int, mejor);
        QFETCH(QList<bool>, rojas);
        // Today is a fixed date handed to the function, so the ages in the table do not depend on
        // the day the test runs.
        const QDate hoy(2025, 3, 10);
        QList<PrecioReferencia> lista;
        for (int i = 0; i < dias.size(); ++i) {
            PrecioReferencia p;
            p.PriceDate = hoy.addDays(dias[i]);
            // The table holds whole pesos; the factor turns them into the scaled integer in which
            // amounts are kept.
            p.CurrentPrice = precios[i] * kMonedaUnidad;
            p.AvailableQuantity = cantidades[i];
            p.IsAvailable = disponibles[i];
            lista << p;
        }
        const MarcasPrecios m = MarcarPreciosReferencia(lista, hoy);
        QCOMPARE(m.mejor, mejor);
        QCOMPARE(m.rojas, rojas);
        // The service's empty entry: red, never the best.
        const MarcasPrecios vacia = MarcarPreciosReferencia({PrecioReferencia{}}, hoy);
        QCOMPARE(vacia.mejor, -1);
        QCOMPARE(vacia.rojas, QList<bool>{true});
    }

    // A double click opens the selected shop's offer in the browser, only when it is a web address.
    // clang-format off
    void dobleClick_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("seleccionada");
        QTest::addColumn<QStringList>("abiertos");
        QTest::addColumn<QStringList>("mensajes");
        // Without a selection the operator gets a notice and nothing opens, even though the row's
        // address is a good one.
        QTest::newRow("no row selected") << "https://tienda.example/cafe" << false << QStringList()
                                         << QStringList{"Aviso al operador: Debe seleccionar un item para abrir. Verifiquelo y vuelva a intentarlo"};
        QTest::newRow("web address") << "https://tienda.example/cafe" << true << QStringList{"https://tienda.example/cafe"}
                                     << QStringList();
        // Addresses that are not web addresses are passed over in silence: no notice is expected,
        // and nothing reaches the handler.
        QTest::newRow("a program") << "C:\\Windows\\calc.exe" << true << QStringList() << QStringList();
        QTest::newRow("a local file") << "file:///etc/passwd" << true << QStringList() << QStringList();
        QTest::newRow("empty") << "" << true << QStringList() << QStringList();
    }
    // clang-format on
    void dobleClick() {
        QFETCH(QString, url);
        QFETCH(bool, seleccionada);
        QFETCH(QStringList, abiertos);
        QFETCH(QStringList, mensajes);
        FrmArtAlta& f = ventana();
        // The address sits in the sixth column, where the window reads it. The list is the item's
        // parent and therefore owns and deletes it.
        auto* fila = new QTreeWidgetItem(f.ListView1, QStringList{"Mi Tienda", "", "", "", "", url});
        if (seleccionada) f.ListView1->setCurrentItem(fila);
        f.ListView1_DblClick();
        QCOMPARE(navegador.abiertos, abiertos);
        QCOMPARE(e.mensajes(), mensajes);
    }

    // Paste and download make the picture the article's from a file of their own, removed at the
    // reset; remove takes it away without deleting anything.
    void pegarYQuitar() {
        FrmArtAlta& f = ventana();
        // An article code is given so that the check below can show that the pasted picture's file
        // name is not built from it.
        f.txtField(0)->setText("AB.12");
        QApplication::clipboard()->setImage(QImage::fromData(png(300, 100)));
        f.CmdPegar->click();
        const QString ruta = f.caja("RutaImagen")->text();
        QVERIFY(QFile::exists(ruta));
        QVERIFY(!QFileInfo(ruta).fileName().contains("AB"));
        // The file must lie outside the program's own folder, which may not be writable for the
        // user.
        QVERIFY(!ruta.startsWith(QCoreApplication::applicationDirPath()));
        QVERIFY(f.imagenLogo() && !f.imagenLogo()->isNull());
        QVERIFY(!f.PicLogo->pixmap().isNull());

        // Removing clears the path, the picture held in memory and the one on screen, but the file
        // stays on disk.
        f.CmdQuitar1->click();
        QVERIFY(f.caja("RutaImagen")->text().isEmpty());
        QVERIFY(!f.imagenLogo());
        QVERIFY(f.PicLogo->pixmap().isNull());
        QVERIFY(QFile::exists(ruta));
        // The window still remembers the file it made, although the path box is empty by now, and
        // deletes it at the reset.
        f.inicializa();
        QVERIFY(!QFile::exists(ruta));
    }

    // Browse: the chosen file becomes the picture; a cancel changes nothing; a Windows metafile is
    // no picture we can read, and the operator is told so.
    void buscarArchivo() {
        FrmArtAlta& f = ventana();
        const QString foto = e.dir.path() + "/foto.png", wmf = e.dir.path() + "/logo.wmf";
        QVERIFY(QImage::fromData(png()).save(foto));
        QFile m(wmf);
        QVERIFY(m.open(QIODevice::WriteOnly));
        // The file exists and has content, so the notice expected below comes from failing to read
        // it as a picture and not from a missing file.
        m.write(QByteArray::fromHex("d7cdc69a0000") + QByteArray(40, '\1'));
        m.close();
        // The three answers are used up in order, one for each click on the button below.
        dialogoarchivos::scriptAnswers(
            {EleccionArchivos::de({foto}), EleccionArchivos::cancelado(), EleccionArchivos::de({wmf})});
        f.CmdBuscar1->click();
        QCOMPARE(f.caja("RutaImagen")->text(), foto);
        QVERIFY(!f.PicLogo->pixmap().isNull());
        QCOMPARE(dialogoarchivos::shown().first().titulo, QString("Buscar Archivos"));
        f.CmdBuscar1->click();
        // The dialog was cancelled, so the path from the first click is still there.
        QCOMPARE(f.caja("RutaImagen")->text(), foto);
        f.CmdBuscar1->click();
        QCOMPARE(e.mensajes(), QStringList{"Aviso al operador!!!: Imagen no válida"});
        dialogoarchivos::stopScripting();
    }

    // The picture server: found, missing, or not set up; the barcode asked for when the box is empty.
    // clang-format off
    void descargarImagen_data() {
        // An empty servidor leaves the setting blank. respuestas feeds the input box, which is
        // needed only in the rows where barra is empty.
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QString>("barra");
        QTest::addColumn<QStringList>("respuestas");   // to the input box
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<bool>("imagen");
        QTest::newRow("found") << "https" << kBarra << QStringList() << "Imagen descargada con exito..." << true;
        // The answer has a blank in front, and the server sends a picture only if the path
        // continues with the barcode itself, so the row needs it trimmed.
        QTest::newRow("asked for") << "https" << "" << QStringList{" " + kBarra} << "Imagen descargada con exito..." << true;
        QTest::newRow("missing") << "https" << "123" << QStringList() << "No se encontro la imagen para el Codigo 123" << false;
        // The operator reads the same text as for a missing picture, but no request is made.
        QTest::newRow("no server") << "" << "123" << QStringList() << "No se encontro la imagen para el Codigo 123" << false;
        QTest::newRow("no barcode") << "https" << "" << QStringList{""}
                                    << "para descargar la imagen debe informar el codigo de barras..." << false;
    }
    // clang-format on
    void descargarImagen() {
        QFETCH(QString, servidor);
        QFETCH(QString, barra);
        QFETCH(QStringList, respuestas);
        QFETCH(QString, mensaje);
        QFETCH(bool, imagen);
        ajustar({{"URL_SERVIDOR_IMAGENES", servidor.isEmpty() ? QString() : https.base() + "/"}});
        FrmArtAlta& f = ventana();
        f.txtField(8)->setText(barra);
        inputbox::scriptAnswers(respuestas);
        f.DescargarImagen();
        inputbox::stopScripting();
        QCOMPARE(f.lblMensaje->text(), mensaje);
        // One request is expected unless there is no server or no barcode; the latter is
        // recognised by the message that begins with "para".
        QCOMPARE(https.recibidas.size(), servidor.isEmpty() || mensaje.startsWith("para") ? 0 : 1);
        // The barcode in the path is compared with the box, which by then must hold the one typed
        // in the input box.
        if (!https.recibidas.isEmpty())
            QCOMPARE(https.recibidas.first().ruta, QByteArray("/UPC/" + f.txtField(8)->text().toUtf8() + ".png"));
        const QString ruta = f.caja("RutaImagen")->text();
        QCOMPARE(!ruta.isEmpty(), imagen);
        QCOMPARE(!f.PicLogo->pixmap().isNull(), imagen);
        if (imagen) {
            QVERIFY(QFile::exists(ruta));
            QVERIFY(!QFileInfo(ruta).fileName().contains(kBarra));
            // Unloading the window deletes the downloaded file, as the reset does for a pasted
            // one.
            descargarFrmArtAlta();
            QVERIFY(!QFile::exists(ruta));
        }
    }

    // The web search of the description: one query value.
    void google() {
        FrmArtAlta& f = ventana();
        // The blanks at both ends are dropped and the inner ones become plus signs. & and = are
        // escaped, as otherwise "x=1" would be read as a second parameter of the search.
        f.caja("Descripcion")->setText(" CAFE MOLIDO 500 G&x=1 ");
        f.CmdGoogle->click();
        QCOMPARE(navegador.abiertos, QStringList{"https://www.google.com/search?q=CAFE+MOLIDO+500+G%26x%3D1"});
    }

    // The fitted size: never enlarged, proportions kept (sizes in twips of the window's box).
    // clang-format off
    void ajustarProporcion_data() {
        QTest::addColumn<float>("W");
        QTest::addColumn<float>("H");
        QTest::addColumn<float>("w");
        QTest::addColumn<float>("h");
        // The width decides: 2775 / 5000 is 0.555, and 2000 × 0.555 is 1110, which fits into the
        // height of 2535.
        QTest::newRow("too wide") << 5000.f << 2000.f << 2775.f << 1110.f;
        // Fitting the width first gives 2775 × 2775, still taller than 2535, so the height has to
        // be fitted too and both sides end at 2535.
        QTest::newRow("too large both ways") << 6000.f << 6000.f << 2535.f << 2535.f;
        QTest::newRow("smaller") << 1000.f << 800.f << 1000.f << 800.f;
        QTest::newRow("the box's own size") << 2775.f << 2535.f << 2775.f << 2535.f;
    }
    // clang-format on
    void ajustarProporcion() {
        QFETCH(float, W);
        QFETCH(float, H);
        QFETCH(float, w);
        QFETCH(float, h);
        float aw = 0, ah = 0;
        FrmArtAlta::AjustarProporcion(W, H, 2775.f, 2535.f, aw, ah);
        // The sizes are floats that went through a division, so a small tolerance is allowed
        // instead of an exact match.
        QVERIFY2(qAbs(aw - w) < 0.05f && qAbs(ah - h) < 0.05f, qPrintable(QString("%1 x %2").arg(aw).arg(ah)));
        // ReducirLado takes the amount to remove, not the target size, and changes both sides in
        // place: 5000 - 2225 is 2775, and the other side shrinks in proportion from 2000 to 1110.
        float lado = 5000.f, otro = 2000.f;
        FrmArtAlta::ReducirLado(lado, otro, 2225.f);
        QVERIFY(qAbs(lado - 2775.f) < 0.05f && qAbs(otro - 1110.f) < 0.05f);
    }
};

// As Navegador and the test class both use Q_OBJECT in this .cpp file, the moc output is included
// after them, where both are fully defined.
TV_DB_TEST(TstWebArticulo)
#include "tst_web_articulo.moc"
