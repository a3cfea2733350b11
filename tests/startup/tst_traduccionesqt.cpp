// The toolkit's own dialogs speak Spanish once the program has loaded its catalogue: the standard
// buttons of a message or button box, and the file dialog's captions.
#include "support/tvtest.h"
#include "app/traduccionesqt.h"
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

class TstTraduccionesQt : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void botonesEstandar_data() {
        QTest::addColumn<int>("boton");
        QTest::addColumn<QString>("texto");
        QTest::newRow("ok") << int(QDialogButtonBox::Ok) << "Aceptar";
        QTest::newRow("cancel") << int(QDialogButtonBox::Cancel) << "Cancelar";
        QTest::newRow("yes") << int(QDialogButtonBox::Yes) << "&Sí";
        QTest::newRow("save") << int(QDialogButtonBox::Save) << "Guardar";
        QTest::newRow("close") << int(QDialogButtonBox::Close) << "Cerrar";
    }
    // clang-format on
    void botonesEstandar() {
        QFETCH(int, boton);
        QFETCH(QString, texto);
        QTranslator* t = tv::CliePro::instalarTraduccionesQt(*qApp);
        QVERIFY2(t, "the toolkit's Spanish catalogue is not installed (qt6-translations-l10n)");
        QDialogButtonBox caja{QDialogButtonBox::StandardButtons(QDialogButtonBox::StandardButton(boton))};
        const QString visto = caja.button(QDialogButtonBox::StandardButton(boton))->text();
        QCoreApplication::removeTranslator(t);
        delete t;
        QCOMPARE(visto, texto);
    }
    // The file dialog the program draws itself (no desktop dialog under test).
    void dialogoDeArchivos() {
        QTranslator* t = tv::CliePro::instalarTraduccionesQt(*qApp);
        QVERIFY(t);
        QFileDialog d(nullptr, QStringLiteral("Abrir"));
        d.setOption(QFileDialog::DontUseNativeDialog);
        QStringList textos;
        for (QLabel* l : d.findChildren<QLabel*>()) textos << l->text();
        QCoreApplication::removeTranslator(t);
        delete t;
        QVERIFY2(textos.contains(QStringLiteral("Ver en:")), qPrintable(textos.join(" | ")));
    }
    // Without the catalogue the program goes on with the toolkit's English texts.
    void sinCatalogo() {
        QTemporaryDir vacia;
        QCOMPARE(tv::CliePro::instalarTraduccionesQt(*qApp, vacia.path()), nullptr);
        QDialogButtonBox caja(QDialogButtonBox::Cancel);
        QCOMPARE(caja.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    }
};

TV_TEST(TstTraduccionesQt)
#include "tst_traduccionesqt.moc"
