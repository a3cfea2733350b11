/*
 * Shows FrmImgNew on pictures the cases write themselves and judges the result by finding their
 * single colour on the surface of Picture1(). Each case sets pImagen before the window is shown,
 * because showing it loads the file. Every case starts with a new program folder, against which
 * relative paths are resolved. Load errors come out as message boxes, answered by a script or
 * handler and then counted and read.
 */
#include "support/tvtest.h"
#include "common/windows/picviewer.h"
#include "common/text/runerr.h"
#include "platform/msgbox.h"
#include "data/programa.h"
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

namespace {

const QColor kColor(200, 40, 40);

// Always saved as PNG, even under a .jpg name: the format loses nothing, so the colour stays
// exact. The viewer therefore has to recognise the picture by its content and not by its
// extension.
void escribirImagen(const QString& ruta, QSize medida) {
    QImage img(medida, QImage::Format_RGB32);
    img.fill(kColor);
    QVERIFY(img.save(ruta, "PNG"));
}

// Each channel may be off by at most 7, so a red of 193 to 207 passes. This allows for small
// changes when a picture is scaled.
bool esDelColor(const QImage& img, int x, int y) {
    const QColor c = img.pixelColor(x, y);
    return qAbs(c.red() - kColor.red()) < 8 && qAbs(c.green() - kColor.green()) < 8 && qAbs(c.blue() - kColor.blue()) < 8;
}

// The rectangle of the picture's colour on the surface.
QRect areaPintada(const QImage& lienzo) {
    // Starts null, and uniting a null rectangle with a pixel gives that pixel. The result is the
    // smallest rectangle around all matches, and it stays empty when there are none.
    QRect r;
    for (int y = 0; y < lienzo.height(); ++y)
        for (int x = 0; x < lienzo.width(); ++x)
            if (esDelColor(lienzo, x, y)) r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace

class TestPicViewer : public QObject {
    Q_OBJECT
    QTemporaryDir* m_programa = nullptr;
    QTemporaryDir m_temporal; // where the error reporter keeps its log during these tests

private slots:
    void initTestCase() {
        // Set before the first case so that errors reported in any of them are logged here and not
        // in the user's own log; archivoQueNoEsImagen reads that file back.
        qputenv("TEMP", m_temporal.path().toLocal8Bit());
        qputenv("TMP", m_temporal.path().toLocal8Bit());
    }
    void init() {
        // Created anew for each case and data row, so a picture written by one cannot be found by
        // the next.
        m_programa = new QTemporaryDir;
        tv::setCarpetaPrograma(m_programa->path());
        // Saving an image does not create missing folders, so the path has to exist beforehand.
        QDir().mkpath(m_programa->path() + "/Imagenes/ImagenesWeb");
        tv::msgbox::scriptAnswers({});
        tv::msgbox::clearShown();
    }
    void cleanup() {
        tv::msgbox::stopScripting();
        // Reset before the folder is deleted, so the program folder does not go on naming one that
        // is gone.
        tv::setCarpetaPrograma(QString());
        delete m_programa;
    }

    // clang-format off
    void dibujaAjustadaYCentrada_data() {
        QTest::addColumn<QSize>("imagen");
        QTest::addColumn<bool>("reducida");
        QTest::newRow("chica, a su medida") << QSize(100, 50) << false;
        // On a surface of 500 by 480, say, this picture becomes 500 by 250, limited by the width,
        // and the tall one below becomes 48 by 480, limited by the height.
        QTest::newRow("grande, reducida") << QSize(2000, 1000) << true;
        QTest::newRow("alta, reducida") << QSize(300, 3000) << true;
    }
    // clang-format on
    void dibujaAjustadaYCentrada() {
        QFETCH(QSize, imagen);
        QFETCH(bool, reducida);
        escribirImagen(m_programa->path() + "/Imagenes/ImagenesWeb/A001.jpg", imagen);
        FrmImgNew w;
        // A relative path with backslashes, as the window must accept it: it stands for the file
        // written with forward slashes under the program folder.
        w.pImagen = "Imagenes\\ImagenesWeb\\A001.jpg";
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), w.pImagen);
        QCOMPARE(tv::msgbox::shown().size(), 0);
        const QImage lienzo = w.Picture1()->contenido();
        // The surface is as large as the whole window with its frame, not just its inner area.
        QCOMPARE(lienzo.size(), w.frameGeometry().size());
        const QRect r = areaPintada(lienzo);
        const QSize caja = lienzo.size();
        if (!reducida) {
            QCOMPARE(r.size(), imagen);
        } else {
            // as large as the surface allows in one direction, the proportions kept
            QVERIFY(qAbs(r.width() - caja.width()) <= 1 || qAbs(r.height() - caja.height()) <= 1);
            QVERIFY(r.width() <= caja.width() && r.height() <= caja.height());
            QVERIFY(qAbs(double(r.width()) / r.height() - double(imagen.width()) / imagen.height()) < 0.05);
        }
        // One pixel is allowed for rounding: a picture 100 wide placed at 200 on a surface of 500
        // covers 200 to 299, whose centre is 249, not 250.
        QVERIFY(qAbs(r.center().x() - caja.width() / 2) <= 1);
        QVERIFY(qAbs(r.center().y() - caja.height() / 2) <= 1);
    }

    // A full path outside the program folder must be used as it stands.
    void rutaAbsoluta() {
        QTemporaryDir otra;
        const QString ruta = otra.path() + "/foto.png";
        escribirImagen(ruta, QSize(40, 40));
        FrmImgNew w;
        w.pImagen = ruta;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.Image1().size(), QSize(40, 40));
        QCOMPARE(areaPintada(w.Picture1()->contenido()).size(), QSize(40, 40));
    }

    // clang-format off
    void archivoFaltante_data() {
        QTest::addColumn<QList<int>>("respuestas");
        QTest::newRow("ignorar") << QList<int>{tv::vbIgnore};
        // Retry loads again and, as the file is still missing, brings a second box; Abort then
        // ends it. The number of boxes must therefore equal the number of answers.
        QTest::newRow("reintentar y abortar") << QList<int>{tv::vbRetry, tv::vbAbort};
    }
    // clang-format on
    void archivoFaltante() {
        QFETCH(QList<int>, respuestas);
        tv::msgbox::scriptAnswers(respuestas);
        FrmImgNew w;
        w.pImagen = "Imagenes\\ImagenesWeb\\NOESTA.jpg";
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(tv::msgbox::shown().size(), respuestas.size());
        for (const auto& box : tv::msgbox::shown()) {
            QVERIFY(box.title.contains(" - Load "));
            QVERIFY(box.prompt.endsWith("(53) " + tv::runerr::text(tv::runerr::FileNotFound)));
            QCOMPARE(box.style, int(tv::vbAbortRetryIgnore | tv::vbCritical));
        }
        // Whatever the last answer was, the window stays open with no picture and nothing painted.
        QVERIFY(w.isVisible());
        QVERIFY(w.Image1().isNull());
        QVERIFY(areaPintada(w.Picture1()->contenido()).isEmpty());
    }

    void reintentarCarga() {
        // the file appears while the error box is up: Retry loads it
        const QString ruta = m_programa->path() + "/Imagenes/ImagenesWeb/A002.png";
        // The picture is written from inside the first box, and only then is Retry returned. A
        // single recorded box shows that the second attempt found the file.
        tv::msgbox::setHandler([&](const tv::msgbox::Shown&) {
            escribirImagen(ruta, QSize(30, 20));
            return int(tv::vbRetry);
        });
        FrmImgNew w;
        w.pImagen = "Imagenes\\ImagenesWeb\\A002.png";
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(tv::msgbox::shown().size(), 1);
        QCOMPARE(w.Image1().size(), QSize(30, 20));
        QCOMPARE(areaPintada(w.Picture1()->contenido()).size(), QSize(30, 20));
    }

    void archivoQueNoEsImagen() {
        QFile f(m_programa->path() + "/Imagenes/ImagenesWeb/X.jpg");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no es una imagen");
        // Closed so that the text is on disk before the viewer reads it. The file exists but holds
        // no picture, so the error must be 481 and not the 53 of a missing file.
        f.close();
        tv::msgbox::scriptAnswers({tv::vbAbort});
        FrmImgNew w;
        w.pImagen = "Imagenes\\ImagenesWeb\\X.jpg";
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(tv::msgbox::shown().size(), 1);
        QVERIFY(tv::msgbox::shown().first().prompt.endsWith("(481) " + tv::runerr::text(tv::runerr::InvalidPicture)));
        // the central error reporter logged it
        QFile log(m_temporal.path() + "/TVERR.LOG");
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("Rutina: - Load Mensaje"));
    }

    void cadaActivacionAgranda() {
        escribirImagen(m_programa->path() + "/Imagenes/ImagenesWeb/A001.jpg", QSize(50, 50));
        FrmImgNew w;
        w.pImagen = "Imagenes\\ImagenesWeb\\A001.jpg";
        // Read before the window is shown, since the first activation already adds 10 to each
        // side: 7590 becomes 7600, then 7610 after the second.
        const int ancho0 = w.Width(), alto0 = w.Height();
        QCOMPARE(ancho0, 7590);
        QCOMPARE(alto0, 7215);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.Width(), ancho0 + 10);
        QCOMPARE(w.Height(), alto0 + 10);
        // Another window has to take the activation away first; activating a window that is
        // already active would not count again.
        QWidget otra;
        otra.show();
        otra.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&otra));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.Width(), ancho0 + 20);
        QCOMPARE(w.Height(), alto0 + 20);
        // the surface follows the window and the picture stays centred
        const QRect r = areaPintada(w.Picture1()->contenido());
        QCOMPARE(w.Picture1()->size(), w.frameGeometry().size());
        QVERIFY(qAbs(r.center().x() - w.Picture1()->width() / 2) <= 1);
    }

    void modalComoLoAbrenLosLlamadores() {
        escribirImagen(m_programa->path() + "/Imagenes/ImagenesWeb/A001.jpg", QSize(60, 30));
        FrmImgNew w;
        w.pImagen = "Imagenes\\ImagenesWeb\\A001.jpg";
        QSize vista;
        // exec() does not return until the window closes, so the check is queued beforehand and
        // runs inside its event loop. It measures the painted picture and then closes the window,
        // which lets exec() return; the size is compared afterwards.
        QTimer::singleShot(0, &w, [&] {
            vista = areaPintada(w.Picture1()->contenido()).size();
            w.close();
        });
        w.exec();
        QCOMPARE(vista, QSize(60, 30));
    }
};

TV_TEST(TestPicViewer)
#include "tst_picviewer.moc"
