// The file dialog: the suite's filter text as the dialog's, and the scripting tests rely on
// (answers in order, a cancel told apart from a choice, every call recorded).
#include "platform/dialogoarchivos.h"
#include "support/tvtest.h"

using namespace tv;

// Runs the filter converter and the three file dialog functions against fixed expectations.
// Answers come either from a queue given to scriptAnswers() or from a callback given to
// setHandler(), and the calls made are read back through shown() and unexpected(). That state
// belongs to the dialogoarchivos namespace, not to this object, so it would outlive a test method
// if nothing cleared it.
class TstDialogoArchivos : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row, even a failed one, so a
    // leftover script or handler cannot answer the next test's dialogs.
    void cleanup() { dialogoarchivos::stopScripting(); }

    // clang-format off
    void filtros_data() {
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QStringList>("esperado");
        // Pieces that are themselves patterns join the description before them, so four pieces
        // give one entry, with each extension in both cases.
        QTest::newRow("one description, its patterns after it")
            << "Todos los archivos|*.docx|*.doc|*.docm"
            << QStringList{"Todos los archivos (*.docx *.DOCX *.doc *.DOC *.docm *.DOCM)"};
        QTest::newRow("capital pattern finds lower-case names") << "Todos los archivos|*.PDF"
                                                                << QStringList{"Todos los archivos (*.pdf *.PDF)"};
        QTest::newRow("two descriptions, patterns with ;")
            << "Imagenes|*.jpg;*.png|Todos|*.*"
            << QStringList{"Imagenes (*.jpg *.JPG *.png *.PNG)", "Todos (*.*)"};
        // A pattern list closing the description is replaced, not followed by a second one.
        QTest::newRow("descriptions showing their patterns")
            << "All Files (*.*)|*.*|HTML Files (*.htm;*.html;*.shtml)|*.htm;*.html;*.shtml|Images (*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif"
            << QStringList{"All Files (*.*)", "HTML Files (*.htm *.HTM *.html *.HTML *.shtml *.SHTML)",
                           "Images (*.bmp *.BMP *.jpg *.JPG *.gif *.GIF)"};
        // These parentheses hold words, so they stay and the patterns are appended.
        QTest::newRow("description that starts with a pattern") << "*.* (Todos los Archivos)|*.*"
                                                                 << QStringList{"*.* (Todos los Archivos) (*.*)"};
        QTest::newRow("description alone") << "Documentos" << QStringList{"Documentos (*)"};
        QTest::newRow("patterns alone") << "*.txt" << QStringList{"*.txt *.TXT (*.txt *.TXT)"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    // clang-format on
    void filtros() {
        QFETCH(QString, filtro);
        QFETCH(QStringList, esperado);
        QCOMPARE(filtrosDialogo(filtro), esperado);
    }

    void guionEnOrdenYCancelacionDistinta() {
        // Answers are used up one per call, whatever the kind of dialog. The cancel takes its turn
        // too, so the third call gets b.pdf and c.pdf.
        dialogoarchivos::scriptAnswers({EleccionArchivos::de({"/tmp/a.docx"}), EleccionArchivos::cancelado(),
                                        EleccionArchivos::de({"/tmp/b.pdf", "/tmp/c.pdf"})});
        const EleccionArchivos uno = AbrirArchivo("Buscar Archivos", "Todos|*.docx", "/tmp");
        const EleccionArchivos dos = GuardarArchivo("Guardar", "Todos|*.pdf", "/srv", "x.pdf");
        const EleccionArchivos tres = AbrirArchivos("Varios", "Todos|*.pdf");
        QVERIFY(uno.aceptado);
        QCOMPARE(uno.archivo(), QString("/tmp/a.docx"));
        QVERIFY(!dos.aceptado);
        QVERIFY(dos.archivo().isEmpty());
        QCOMPARE(tres.archivos, QStringList({"/tmp/b.pdf", "/tmp/c.pdf"}));
        const auto& s = dialogoarchivos::shown();
        QCOMPARE(s.size(), 3);
        QCOMPARE(s[0].tipo, dialogoarchivos::Tipo::Abrir);
        QCOMPARE(s[0].titulo, QString("Buscar Archivos"));
        QCOMPARE(s[0].carpeta, QString("/tmp"));
        QCOMPARE(s[1].tipo, dialogoarchivos::Tipo::Guardar);
        QCOMPARE(s[1].sugerido, QString("x.pdf"));
        QCOMPARE(s[2].tipo, dialogoarchivos::Tipo::AbrirVarios);
        // Checked before the extra call, so that the 1 below can only come from it.
        QCOMPARE(dialogoarchivos::unexpected(), 0);
        // Past the script, an unanswered dialog is a cancel and is counted as a miss.
        QVERIFY(!AbrirArchivo("Otro", "Todos|*").aceptado);
        QCOMPARE(dialogoarchivos::unexpected(), 1);
    }

    void manejador() {
        // The handler answers from the request itself: folder "/d" and a pdf filter give
        // "/d/x.pdf", and the doc filter gives a cancel.
        dialogoarchivos::setHandler([](const dialogoarchivos::Pedido& p) {
            return p.filtro.contains("pdf") ? EleccionArchivos::de({p.carpeta + "/x.pdf"}) : EleccionArchivos::cancelado();
        });
        QCOMPARE(AbrirArchivo("t", "Todos|*.pdf", "/d").archivo(), QString("/d/x.pdf"));
        QVERIFY(!AbrirArchivo("t", "Todos|*.doc", "/d").aceptado);
    }
};
TV_TEST(TstDialogoArchivos)
#include "tst_dialogoarchivos.moc"
