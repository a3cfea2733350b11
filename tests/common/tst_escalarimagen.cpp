// The one fitted-and-centred drawing of a picture into a picture box.
#include "common/windows/escalarimagen.h"
#include "support/tvtest.h"
#include <QLabel>

using namespace tv;

class TstEscalarImagen : public QObject {
    Q_OBJECT
private slots:
    // Never enlarged; a larger picture is scaled by the smaller of the two ratios, then centred.
    // clang-format off
    void ajuste_data() {
        QTest::addColumn<QSizeF>("imagen");
        QTest::addColumn<QSizeF>("caja");
        QTest::addColumn<QRectF>("esperado");
        QTest::newRow("smaller: natural size, centred") << QSizeF(100, 50) << QSizeF(300, 200) << QRectF(100, 75, 100, 50);
        QTest::newRow("exactly the box") << QSizeF(300, 200) << QSizeF(300, 200) << QRectF(0, 0, 300, 200);
        QTest::newRow("tall in a wide box") << QSizeF(100, 400) << QSizeF(300, 200) << QRectF(125, 0, 50, 200);
        QTest::newRow("wide only") << QSizeF(600, 100) << QSizeF(300, 200) << QRectF(0, 75, 300, 50);
        QTest::newRow("both larger, narrower than tall") << QSizeF(400, 800) << QSizeF(300, 200) << QRectF(100, 0, 100, 200);
        QTest::newRow("both larger, wider than tall") << QSizeF(1200, 600) << QSizeF(300, 200) << QRectF(0, 25, 300, 150);
    }
    // clang-format on
    void ajuste() {
        QFETCH(QSizeF, imagen);
        QFETCH(QSizeF, caja);
        QFETCH(QRectF, esperado);
        const QRectF r = rectanguloAjustado(imagen, caja);
        QVERIFY2(qAbs(r.x() - esperado.x()) < 0.01 && qAbs(r.y() - esperado.y()) < 0.01 &&
                     qAbs(r.width() - esperado.width()) < 0.01 && qAbs(r.height() - esperado.height()) < 0.01,
                 qPrintable(QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
    }

    // The drawing fills only the fitted rectangle; an empty picture leaves the box as it was.
    void dibujo() {
        QLabel caja;
        caja.setFixedSize(300, 200);
        QImage rojo(100, 400, QImage::Format_RGB32);
        rojo.fill(Qt::red);
        Escalar_Imagen(rojo, &caja);
        const QImage hecho = caja.pixmap().toImage();
        QCOMPARE(hecho.size(), QSize(300, 200));
        QCOMPARE(QColor(hecho.pixel(150, 100)), QColor(Qt::red));
        QCOMPARE(qAlpha(hecho.pixel(20, 100)), 0);
        QCOMPARE(qAlpha(hecho.pixel(280, 100)), 0);
        Escalar_Imagen(QImage(), &caja);
        QCOMPARE(caja.pixmap().toImage(), hecho);
    }
};
TV_TEST(TstEscalarImagen)
#include "tst_escalarimagen.moc"
