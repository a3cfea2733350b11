// The spelling support of free texts: the accents taken out of RTF escapes, and the dialog that
// walks the unknown words of a text.
#include "support/tvtest.h"
#include "ui/ortografia/ortografia.h"

using namespace tv;

class TstOrtografia : public QObject {
    Q_OBJECT
private slots:
    void quitarAcentosRtf() {
        QString t = QStringLiteral("Jos\\'e9 P\\'C9REZ se\\'f1or");
        QCOMPARE(QuitarAcentosRtf(t), QStringLiteral("Jose PEREZ se\\'f1or"));
    }

    // The dialog stops at an unaccented word, offers the accented one and changes only it.
    void dialogoOrtografia() {
        Corrector* c = Corrector::espanol();
        if (!c) QSKIP("no Spanish dictionary installed");
        const QString texto = QStringLiteral("La reunion fue en Cordobaa ayer.");
        FrmOrtografia d(texto, *c);
        QVERIFY(d.huboErrores());
        QCOMPARE(d.palabraActual(), QString("reunion"));
        QVERIFY(d.sugerenciasActuales().contains(QString::fromUtf8("reunión")));
        d.Cambiar(QString::fromUtf8("reunión"));
        QCOMPARE(d.palabraActual(), QString("Cordobaa"));
        d.Omitir();
        QVERIFY(d.terminado());
        QCOMPARE(d.Correcciones().size(), 1);
        QCOMPARE(d.Correcciones()[0].posicion, 3);
        QCOMPARE(d.Correcciones()[0].largo, 7);
        QVERIFY(c->correcta(QString::fromUtf8("depósito")));
    }
};
TV_TEST(TstOrtografia)

#include "tst_ortografia.moc"
