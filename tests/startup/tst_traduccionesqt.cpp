// The toolkit's own dialogs speak Spanish once the program has loaded its catalogue: the standard
// buttons of a message or button box, the file dialog's captions, kinds and dates, the print
// dialog's choices.
#include "support/tvtest.h"
#include "app/traduccionesqt.h"
#include "platform/dialogoarchivos.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeView>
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
    // At the program's start, on a machine set to no language at all, the file chooser shows a
    // folder's kind and date in Spanish and the print dialog its page choice.
    void dialogosEnCastellanoSinLocaleDelEquipo() {
        const QLocale antes;
        QLocale::setDefault(QLocale::c());
        QTranslator* t = tv::CliePro::instalarIdiomaQt(*qApp);
        const auto fin = qScopeGuard([&] {
            QCoreApplication::removeTranslator(t);
            delete t;
            QLocale::setDefault(antes);
        });
        QVERIFY(t);
        QCOMPARE(QLocale().name(), QStringLiteral("es_AR"));

        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Facturas")));
        const QDateTime cambio = QFileInfo(dir.filePath(QStringLiteral("Facturas"))).lastModified();
        QStringList fila;
        QTimer::singleShot(0, qApp, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(d);
            const auto cerrar = qScopeGuard([d] { d->reject(); });
            auto* vista = d->findChild<QTreeView*>(QStringLiteral("treeView"));
            QVERIFY(vista);
            QTRY_COMPARE(vista->model()->rowCount(vista->rootIndex()), 1);
            for (int c = 0; c < vista->model()->columnCount(vista->rootIndex()); ++c)
                fila << vista->model()->index(0, c, vista->rootIndex()).data().toString();
        });
        QVERIFY(!tv::AbrirArchivo(QStringLiteral("Buscar Archivos"), QStringLiteral("Todos|*.*"), dir.path()).aceptado);
        QCOMPARE(fila.value(0), QStringLiteral("Facturas"));
        QCOMPARE(fila.value(2), QStringLiteral("Carpeta"));
        QCOMPARE(fila.value(3), QLocale(QLocale::Spanish, QLocale::Argentina).toString(cambio, QLocale::ShortFormat));

        QPrinter impresora;
        QPrintDialog impresion(&impresora);
        QStringList botones;
        for (QAbstractButton* b : impresion.findChildren<QAbstractButton*>()) botones << b->text();
        QVERIFY2(botones.contains(QStringLiteral("Páginas")) && !botones.contains(QStringLiteral("Pages")),
                 qPrintable(botones.join(" | ")));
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
