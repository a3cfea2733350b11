/*
 * Checks how pictures are stored: the source is copied byte for byte into an image folder under a
 * given code, and scaled BMP versions go into numbered thumbs folders below it. Each test works in
 * a temporary program folder set up by init(), and relative image folders are resolved against it.
 * Calls use backslash paths as stored, while the checks look at the real files. Failures are
 * reported through message boxes, so a test scripts the answer first and counts the boxes shown
 * afterwards.
 */
#include "support/tvtest.h"
#include "platform/runtimeerror.h"
#include "common/business/thumbnails.h"
#include "platform/msgbox.h"
#include "data/programa.h"
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <cmath>

namespace {

QSize medidaAjustada(QSize fuente, QSize caja) {
    float w = 0, h = 0;
    // The result comes back through the two float references, and rounding to whole pixels happens
    // only here. For 1000x3000 in a 60x80 box the width is 80 / 3000 * 1000 = 26.67, compared as
    // 27.
    Rt_ImgThumbs::AjustarMedida(float(fuente.width()), float(fuente.height()), float(caja.width()), float(caja.height()), w, h);
    return QSize(int(std::nearbyint(w)), int(std::nearbyint(h)));
}

// Writes a picture of the given size; the format goes by `formato`, whatever the file's name says.
void escribirImagen(const QString& ruta, QSize medida, const char* formato) {
    QImage img(medida, QImage::Format_RGB32);
    img.fill(QColor(30, 120, 200));
    QVERIFY(img.save(ruta, formato));
}

QSize medidaBmp(const QString& ruta) {
    QImageReader r(ruta);
    // The format is judged by the bytes, so a JPEG merely named .bmp does not count. It gives -1
    // by -1, as a missing file does, and matches no expected size.
    r.setDecideFormatFromContent(true);
    if (r.format() != "bmp") return QSize(-1, -1);
    return r.size();
}

QByteArray contenido(const QString& ruta) {
    QFile f(ruta);
    // A missing file gives a marker text, which keeps it distinct from a file that exists but is
    // empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
}

} // namespace

class TestThumbnails : public QObject {
    Q_OBJECT
    QTemporaryDir* m_programa = nullptr;
    // Holds the source pictures, apart from the image folders so that listings of those show only
    // what the code wrote. It ends in a slash because file names are appended directly.
    QString m_fuentes;
    QString prog() const { return m_programa->path() + '/'; }

private slots:
    void init() {
        m_programa = new QTemporaryDir;
        QVERIFY(m_programa->isValid());
        // Must come before any call under test, since relative image folders are resolved against
        // this path.
        tv::setCarpetaPrograma(m_programa->path());
        m_fuentes = m_programa->path() + "/fuentes/";
        QDir().mkpath(m_fuentes);
        QDir().mkpath(prog() + "Imagenes/ImagenesWeb");
        // Starts with no answers waiting. A test that expects a box scripts its own answer just
        // before the call.
        tv::msgbox::scriptAnswers({});
        tv::msgbox::clearShown();
    }
    void cleanup() {
        tv::msgbox::stopScripting();
        tv::setCarpetaPrograma(QString());
        // Destroying the QTemporaryDir also deletes the folder and everything in it, so nothing
        // carries over to the next test.
        delete m_programa;
        m_programa = nullptr;
    }

    // clang-format off
    void ajuste_data() {
        QTest::addColumn<QSize>("fuente");
        QTest::addColumn<QSize>("caja");
        QTest::addColumn<QSize>("ajustada");
        QTest::newRow("apaisada") << QSize(2000, 1000) << QSize(20, 24) << QSize(20, 10);
        // The height is the limit: 24 / 3000 * 1000 = 8.
        QTest::newRow("alta en la menor") << QSize(1000, 3000) << QSize(20, 24) << QSize(8, 24);
        QTest::newRow("alta, redondeo") << QSize(1000, 3000) << QSize(60, 80) << QSize(27, 80);
        QTest::newRow("justa") << QSize(300, 360) << QSize(300, 360) << QSize(300, 360);
        QTest::newRow("un pixel de mas") << QSize(301, 360) << QSize(20, 24) << QSize(20, 24);
        // One pixel too wide is enough to scale both sides: 300 / 301 * 360 = 358.8, so the height
        // drops to 359 although 360 would have fitted.
        QTest::newRow("un pixel de mas, grande") << QSize(301, 360) << QSize(300, 360) << QSize(300, 359);
        QTest::newRow("un pixel de mas, 200") << QSize(301, 360) << QSize(200, 240) << QSize(200, 239);
        // A picture that already fits keeps its size; scaling only goes down.
        QTest::newRow("chica no se agranda") << QSize(50, 40) << QSize(60, 80) << QSize(50, 40);
        QTest::newRow("chica en la menor") << QSize(50, 40) << QSize(20, 24) << QSize(20, 16);
        QTest::newRow("correo apaisada") << QSize(4000, 3000) << QSize(1100, 950) << QSize(1100, 825);
        // 950 / 3000 * 1000 = 316.67, which rounds to 317.
        QTest::newRow("correo alta") << QSize(1000, 3000) << QSize(1100, 950) << QSize(317, 950);
        QTest::newRow("correo chica") << QSize(640, 480) << QSize(1100, 950) << QSize(640, 480);
        // 20 / 3000 * 10 is about 0.07, so the calculation itself may give a height of 0. The
        // thumbnails do not: see the 3000x10 row of cincoThumbs_data().
        QTest::newRow("larga y fina") << QSize(3000, 10) << QSize(20, 24) << QSize(20, 0);
    }
    // clang-format on
    void ajuste() {
        QFETCH(QSize, fuente);
        QFETCH(QSize, caja);
        QFETCH(QSize, ajustada);
        QCOMPARE(medidaAjustada(fuente, caja), ajustada);
    }

    // clang-format off
    void cincoThumbs_data() {
        QTest::addColumn<QSize>("fuente");
        // Sizes are in the order of the folders thumbs0 to thumbs4. Taken together, the rows fit
        // boxes of 20x24, 60x80, 100x120, 200x240 and 300x360.
        QTest::addColumn<QList<QSize>>("medidas");
        QTest::newRow("2000x1000") << QSize(2000, 1000)
            << QList<QSize>{{20, 10}, {60, 30}, {100, 50}, {200, 100}, {300, 150}};
        QTest::newRow("1000x3000") << QSize(1000, 3000)
            << QList<QSize>{{8, 24}, {27, 80}, {40, 120}, {80, 240}, {120, 360}};
        // The source has the proportions of every box but the second. In 60x80 the width is the
        // limit, giving 60 / 300 * 360 = 72.
        QTest::newRow("300x360") << QSize(300, 360)
            << QList<QSize>{{20, 24}, {60, 72}, {100, 120}, {200, 240}, {300, 360}};
        QTest::newRow("301x360") << QSize(301, 360)
            << QList<QSize>{{20, 24}, {60, 72}, {100, 120}, {200, 239}, {300, 359}};
        // Only the smallest box scales this picture; the other four keep it at 50x40.
        QTest::newRow("50x40") << QSize(50, 40)
            << QList<QSize>{{20, 16}, {50, 40}, {50, 40}, {50, 40}, {50, 40}};
        // At 60 pixels wide the height would be 0.2 and round to nothing, so a side is kept to at
        // least one pixel.
        QTest::newRow("3000x10") << QSize(3000, 10)
            << QList<QSize>{{20, 1}, {60, 1}, {100, 1}, {200, 1}, {300, 1}};
    }
    // clang-format on
    void cincoThumbs() {
        QFETCH(QSize, fuente);
        QFETCH(QList<QSize>, medidas);
        const QString origen = m_fuentes + "foto.jpg";
        escribirImagen(origen, fuente, "JPG");
        QString carpeta = "Imagenes\\ImagenesWeb";
        QString guardada;
        QVERIFY(Rt_ImgThumbs::CrearThumbs(carpeta, origen, "A001", 0, guardada));
        // The folder is passed by reference and comes back with its closing backslash added. The
        // stored path is built on that form and stays relative to the program folder.
        QCOMPARE(carpeta, QString("Imagenes\\ImagenesWeb\\"));
        QCOMPARE(guardada, QString("Imagenes\\ImagenesWeb\\A001.jpg"));
        QCOMPARE(contenido(prog() + "Imagenes/ImagenesWeb/A001.jpg"), contenido(origen));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(medidaBmp(prog() + QString("Imagenes/ImagenesWeb/thumbs%1/A001.bmp").arg(i)), medidas.at(i));
        QCOMPARE(tv::msgbox::shown().size(), 0);
    }

    void seLeePorElContenido() {
        // a JPEG under a .png name, stored as .jpg: the copy keeps its bytes, the thumbnails are made
        const QString origen = m_fuentes + "x.png";
        escribirImagen(origen, QSize(400, 200), "JPG");
        QString carpeta = "Imagenes\\ImagenesWeb\\";
        QString guardada;
        // The last argument makes the stored name end in .jpg whatever the source is called.
        // Without it the source's own extension is kept, as numeroEnElNombre() shows with .gif.
        QVERIFY(Rt_ImgThumbs::CrearThumbs(carpeta, origen, "A001", 0, guardada, true));
        QCOMPARE(guardada, QString("Imagenes\\ImagenesWeb\\A001.jpg"));
        QCOMPARE(contenido(prog() + "Imagenes/ImagenesWeb/A001.jpg"), contenido(origen));
        QCOMPARE(medidaBmp(prog() + "Imagenes/ImagenesWeb/thumbs4/A001.bmp"), QSize(300, 150));
    }

    void archivoQueNoEsImagen() {
        const QString origen = m_fuentes + "x.png";
        QFile f(origen);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("esto no es una imagen");
        f.close();
        tv::msgbox::scriptAnswers({tv::vbOK});
        QString carpeta = "Imagenes\\ImagenesWeb\\";
        QString guardada;
        QVERIFY(!Rt_ImgThumbs::CrearThumbs(carpeta, origen, "A001", 0, guardada, true));
        QCOMPARE(tv::msgbox::shown().size(), 1);
        // Only the start of the prompt is fixed, up to the line break after the path; the rest is
        // left open.
        QVERIFY(tv::msgbox::shown().first().prompt.startsWith("No se pudo leer la imagen " + origen + "\r\n"));
        // The copy is made before the picture is read, so when reading fails the copy is there but
        // none of the five thumbnails are.
        for (int i = 0; i < 5; ++i) QVERIFY(!QFile::exists(prog() + QString("Imagenes/ImagenesWeb/thumbs%1/A001.bmp").arg(i)));
        QVERIFY(QFile::exists(prog() + "Imagenes/ImagenesWeb/A001.jpg")); // the stored copy stays
    }

    void origenInexistente() {
        QDir().mkpath(prog() + "Imagenes/ImagenesWeb/thumbs4");
        // Puts a thumbnail from an earlier picture in place, to show that a missing source stops
        // the work before old thumbnails are touched.
        escribirImagen(prog() + "Imagenes/ImagenesWeb/thumbs4/A001.bmp", QSize(10, 10), "BMP");
        const QByteArray antes = contenido(prog() + "Imagenes/ImagenesWeb/thumbs4/A001.bmp");
        tv::msgbox::scriptAnswers({tv::vbOK});
        QString carpeta = "Imagenes\\ImagenesWeb\\";
        QString guardada;
        const QString origen = m_fuentes + "no-existe.jpg";
        QVERIFY(!Rt_ImgThumbs::CrearThumbs(carpeta, origen, "A001", 0, guardada));
        QCOMPARE(tv::msgbox::shown().size(), 1);
        QCOMPARE(tv::msgbox::shown().first().prompt,
                 "No se pudo cargar la imagen " + origen + "\r\nen Imagenes\\ImagenesWeb\\A001.jpg");
        QCOMPARE(tv::msgbox::shown().first().style, int(tv::vbOKOnly));
        QCOMPARE(contenido(prog() + "Imagenes/ImagenesWeb/thumbs4/A001.bmp"), antes);
        QVERIFY(!QFile::exists(prog() + "Imagenes/ImagenesWeb/A001.jpg"));
    }

    void numeroEnElNombre() {
        const QString origen = m_fuentes + "foto.gif";
        // Qt has no writer for GIF, so PNG bytes go under the .gif name. That is enough, because
        // the reader goes by content and the stored name takes the extension from the path.
        escribirImagen(origen, QSize(100, 100), "PNG");
        QString carpeta = "Imagenes\\ImagenesWeb\\";
        QString guardada;
        QVERIFY(Rt_ImgThumbs::CrearThumbs(carpeta, origen, " A001 ", 3, guardada));
        // The code is trimmed and the number is added as an underscore, a space and the 3. A
        // number of 0, as in the other tests, adds nothing.
        QCOMPARE(guardada, QString("Imagenes\\ImagenesWeb\\A001_ 3.gif"));
        QVERIFY(QFile::exists(prog() + "Imagenes/ImagenesWeb/A001_ 3.gif"));
        // the thumbnail keeps the name as given, untrimmed and without the number
        QVERIFY(QFile::exists(prog() + "Imagenes/ImagenesWeb/thumbs0/ A001 .bmp"));
    }

    void origenYaEnSuLugar() {
        QString carpeta = "Imagenes\\ImagenesWeb\\";
        const QString guardada0 = prog() + "Imagenes/ImagenesWeb/A001.jpg";
        escribirImagen(guardada0, QSize(80, 80), "JPG");
        const QByteArray antes = contenido(guardada0);
        QString guardada;
        // the same file written another way round: copied onto itself it must not be lost
        QVERIFY(Rt_ImgThumbs::CrearThumbs(carpeta, prog() + "Imagenes/./ImagenesWeb/A001.jpg", "A001", 0, guardada));
        QCOMPARE(contenido(guardada0), antes);
        // The same file again, now written with backslashes. Both spellings must be recognised as
        // the destination, because opening it for writing as a copy target would empty the source.
        QVERIFY(Rt_ImgThumbs::CrearThumbs(carpeta, prog() + "Imagenes\\ImagenesWeb\\A001.jpg", "A001", 0, guardada));
        QCOMPARE(contenido(guardada0), antes);
        QCOMPARE(medidaBmp(prog() + "Imagenes/ImagenesWeb/thumbs3/A001.bmp"), QSize(80, 80));
    }

    void carpetaAbsoluta() {
        QTemporaryDir compartida;
        // An absolute folder is used as it stands and not placed under the program folder. The
        // separator added to it is a slash, not the backslash that a relative folder gets.
        const QString carpeta0 = compartida.path() + "/fotos";
        QVERIFY(QDir().mkpath(carpeta0));
        const QString origen = m_fuentes + "foto.jpg";
        escribirImagen(origen, QSize(400, 400), "JPG");
        QString carpeta = carpeta0;
        QString guardada;
        QVERIFY(Rt_ImgThumbs::CrearThumbs(carpeta, origen, "P1", 0, guardada));
        QCOMPARE(guardada, carpeta0 + "/P1.jpg");
        QCOMPARE(medidaBmp(carpeta0 + "/thumbs2/P1.bmp"), QSize(100, 100));
    }

    void sinRestosDeArchivosTemporales() {
        const QString origen = m_fuentes + "foto.jpg";
        escribirImagen(origen, QSize(400, 300), "JPG");
        QString carpeta = "Imagenes\\ImagenesWeb\\";
        QString guardada;
        QVERIFY(Rt_ImgThumbs::CrearThumbs(carpeta, origen, "A001", 0, guardada));
        // The second run replaces files that already exist. The exact listings below would show
        // any extra file left beside the copy or in thumbs1.
        QVERIFY(Rt_ImgThumbs::CrearThumbs(carpeta, origen, "A001", 0, guardada));
        QDir d(prog() + "Imagenes/ImagenesWeb");
        QCOMPARE(d.entryList(QDir::Files), QStringList{"A001.jpg"});
        QCOMPARE(QDir(d.filePath("thumbs1")).entryList(QDir::Files), QStringList{"A001.bmp"});
    }

    void thumbDeMedida() {
        const QString origen = m_fuentes + "grande.jpg";
        escribirImagen(origen, QSize(2000, 1500), "JPG");
        QString guardada;
        // The last two arguments are the box: 1100 / 2000 * 1500 = 825. This call writes a single
        // thumbnail to thumbs5 and leaves the folders 0 to 4 of CrearThumbs alone.
        QVERIFY(Rt_ImgThumbs::CrearThumbMedida("IMAGENES\\", origen, "envio", 0, guardada, 1100, 950));
        QCOMPARE(guardada, QString("IMAGENES\\envio.jpg"));
        QCOMPARE(contenido(prog() + "IMAGENES/envio.jpg"), contenido(origen));
        QCOMPARE(medidaBmp(prog() + "IMAGENES/thumbs5/envio.bmp"), QSize(1100, 825));
        QVERIFY(!QDir(prog() + "IMAGENES/thumbs0").exists());

        tv::msgbox::scriptAnswers({tv::vbOK});
        // A missing source is reported the same way here: a false result and one box.
        QVERIFY(!Rt_ImgThumbs::CrearThumbMedida("IMAGENES\\", m_fuentes + "nada.jpg", "envio2", 0, guardada, 1100, 950));
        QCOMPARE(tv::msgbox::shown().size(), 1);
    }

    void borrar() {
        const QString base = prog() + "Imagenes/ImagenesWeb/";
        // Empty files are enough, because deletion goes by name and never needs to read a picture.
        for (const char* ext : {"jpg", "jpeg", "bmp", "gif", "png", "tif"})
            QVERIFY(QFile(base + "A001." + ext).open(QIODevice::WriteOnly));
        QVERIFY(QFile(base + "A002.jpg").open(QIODevice::WriteOnly));
        // Runs to 5, one further than the five folders of CrearThumbs, so that the thumbnail of
        // CrearThumbMedida is present too.
        for (int i = 0; i <= 5; ++i) {
            QDir().mkpath(base + QString("thumbs%1").arg(i));
            QVERIFY(QFile(base + QString("thumbs%1/A001.bmp").arg(i)).open(QIODevice::WriteOnly));
        }
        // The leading space is trimmed before files are matched. Five extensions are deleted,
        // while .tif and the files of other codes stay.
        Rt_ImgThumbs::BorrarImagen("Imagenes\\ImagenesWeb\\", " A001", 0);
        QCOMPARE(QDir(base).entryList(QDir::Files), QStringList({"A001.tif", "A002.jpg"}));
        for (int i = 0; i <= 4; ++i) QVERIFY(!QFile::exists(base + QString("thumbs%1/A001.bmp").arg(i)));
        // thumbs5 is not part of this deletion; only the folders 0 to 4 are cleared.
        QVERIFY(QFile::exists(base + "thumbs5/A001.bmp"));
    }

    // A code that would lead out of the image folder writes nothing and deletes nothing outside it.
    // clang-format off
    void codigoQueSaleDeLaCarpeta_data() {
        QTest::addColumn<QString>("codigo");
        // Joined to Imagenes/ImagenesWeb, the first three codes all lead to Imagenes/fuera, where
        // the test plants its files. The fourth is an absolute path.
        QTest::newRow("parent with slash") << "../fuera";
        QTest::newRow("parent with backslash") << "..\\fuera";
        QTest::newRow("deeper") << "thumbs0/../../fuera";
        QTest::newRow("absolute") << "/tmp/fuera";
    }
    // clang-format on
    void codigoQueSaleDeLaCarpeta() {
        QFETCH(QString, codigo);
        const QString origen = m_fuentes + "foto.jpg";
        escribirImagen(origen, QSize(40, 30), "JPG");
        // Files named like the code's target, one level up: they must survive the delete.
        const QString fuera = prog() + "Imagenes/fuera";
        for (const char* ext : {".jpg", ".bmp"}) QVERIFY(QFile(fuera + ext).open(QIODevice::WriteOnly));
        // Folders are listed as well as files, so a stray thumbs folder created one level up would
        // also show.
        const QStringList antes = QDir(prog() + "Imagenes").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        // guardada starts with a value so that the check after the call proves it is emptied on
        // refusal and not merely left alone.
        QString carpeta = "Imagenes\\ImagenesWeb\\", guardada = "x";
        tv::msgbox::scriptAnswers({tv::vbOK});
        QVERIFY(!Rt_ImgThumbs::CrearThumbs(carpeta, origen, codigo, 0, guardada));
        QCOMPARE(guardada, QString());
        QCOMPARE(tv::msgbox::shown().size(), 1);
        // The first box used up its answer, so the second refused call needs one of its own.
        tv::msgbox::scriptAnswers({tv::vbOK});
        QVERIFY(!Rt_ImgThumbs::CrearThumbMedida("Imagenes\\ImagenesWeb\\", origen, codigo, 0, guardada, 10, 10));
        Rt_ImgThumbs::BorrarImagen("Imagenes\\ImagenesWeb\\", codigo, 0);

        QCOMPARE(QDir(prog() + "Imagenes").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), antes);
        QVERIFY(QFile::exists(fuera + ".jpg"));
        QVERIFY(QFile::exists(fuera + ".bmp"));
        // Nothing may land inside the image folder either: the code is refused before the source
        // is copied, not stored under a cleaned-up name.
        QCOMPARE(QDir(prog() + "Imagenes/ImagenesWeb").entryList(QDir::Files), QStringList());
    }

    // clang-format off
    void rutaCompleta_data() {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("esperada");
        // Two characters give an empty result, while "img", one longer, is completed as a folder.
        QTest::newRow("corta") << "ab" << "";
        QTest::newRow("archivo con unidad") << "D:\\img\\a.jpg" << "D:\\img\\a.jpg";
        QTest::newRow("archivo en red") << "\\\\server\\img\\a.jpg" << "\\\\server\\img\\a.jpg";
        QTest::newRow("archivo local") << "/srv/img/a.jpg" << "/srv/img/a.jpg";
        // A name with an extension is taken for a file: the program folder goes in front, nothing
        // is added at the end, and the backslash inside stays.
        QTest::newRow("archivo relativo") << "img\\a.jpg" << "<prog>img\\a.jpg";
        // Without an extension the path is taken for a folder and gets a closing separator, here a
        // backslash to go with the drive letter. A relative folder gets a slash, since the program
        // folder is in front of it.
        QTest::newRow("carpeta con unidad") << "D:\\img" << "D:\\img\\";
        QTest::newRow("carpeta relativa") << "img" << "<prog>img/";
        QTest::newRow("carpeta con barra") << "Imagenes\\ImagenesWeb\\" << "<prog>Imagenes\\ImagenesWeb\\";
        // A dot at the very start does not count as an extension, so this is a folder.
        QTest::newRow("punto inicial") << ".img" << "<prog>.img/";
    }
    // clang-format on
    void rutaCompleta() {
        QFETCH(QString, ruta);
        QFETCH(QString, esperada);
        // The program folder is a new temporary one for each row, so the table holds a placeholder
        // that is filled in here.
        esperada.replace("<prog>", prog());
        QCOMPARE(Rt_ImgThumbs::RutaCompletaImagen(ruta), esperada);
    }

    // clang-format off
    void normalizar_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        // Dots become underscores, except the one in a recognised ending.
        QTest::newRow("jpg") << "A.B.jpg" << "A_B.jpg";
        // Endings are matched by letter case: ".JPG" is not recognised, so its dot is replaced
        // like the others.
        QTest::newRow("JPG no es final") << "A.B.JPG" << "A_B_JPG";
        QTest::newRow("sin final") << "A.B" << "A_B";
        QTest::newRow("sin puntos") << "ABC" << "ABC";
        QTest::newRow("png") << "x.y.png" << "x_y.png";
        // Unlike .jpg and .png, this ending is taken off altogether. The next row shows that the
        // dot is needed for that.
        QTest::newRow("jpeg pierde el final") << "A.B.jpeg" << "A_B";
        QTest::newRow("jpeg sin punto") << "fotojpeg" << "fotojpeg";
    }
    // clang-format on
    void normalizar() {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(Rt_ImgThumbs::NormalizarNombreImagen(texto), esperado);
    }

    void carpetas() {
        const QString nueva = prog() + "nueva";
        QVERIFY(!Rt_ImgThumbs::ExisteCarpeta(nueva));
        // The path comes back as it was given, so a caller can create a folder and use it in one
        // expression.
        QCOMPARE(Rt_ImgThumbs::CrearCarpeta(nueva), nueva);
        QVERIFY(Rt_ImgThumbs::ExisteCarpeta(nueva));
        // only the last level is created
        QVERIFY_THROWS_EXCEPTION(tv::RuntimeError, Rt_ImgThumbs::CrearCarpeta(prog() + "falta\\nivel"));
        // A null image gives a null picture and raises no error.
        QVERIFY(Rt_ImgThumbs::PictureDesdeBitmap(QImage()).isNull());
        QCOMPARE(Rt_ImgThumbs::PictureDesdeBitmap(QImage(3, 2, QImage::Format_RGB32)).size(), QSize(3, 2));
    }
};

TV_TEST(TestThumbnails)
#include "tst_thumbnails.moc"
