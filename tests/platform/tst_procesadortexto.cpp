// Filling a template's body: placeholders found whole or split over runs, values written as
// text, paragraphs kept apart; and the converter's refusal when LibreOffice is not there.
#include "platform/procesadortexto.h"
#include "support/tvtest.h"
#include <QTemporaryDir>

using namespace tv;

namespace {
// texto goes in as raw XML, so callers escape it themselves, as "A &amp; B" does below. rPr holds
// the run's format and sits before the text.
QString run(const QString& texto, const QString& rPr = QString()) {
    return "<w:r>" + rPr + "<w:t xml:space=\"preserve\">" + texto + "</w:t></w:r>";
}
QString par(const QString& runs) { return "<w:p><w:pPr><w:jc w:val=\"left\"/></w:pPr>" + runs + "</w:p>"; }
const QString kNegrita = "<w:rPr><w:b/></w:rPr>";
// The texts of the document's runs, in order, as the XML holds them.
QStringList textos(const QString& xml) {
    QStringList out;
    // Attributes must follow a whitespace, so longer tag names that begin with w:t, such as w:tbl,
    // do not match. The captured text keeps its entities escaped, and an emptied run still yields
    // an empty entry.
    static const QRegularExpression re("<w:t(?:\\s[^>]*)?>([^<]*)</w:t>");
    for (auto it = re.globalMatch(xml); it.hasNext();) out << it.next().captured(1);
    return out;
}
} // namespace

class TstProcesadorTexto : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void reemplazos_data() {
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("whole placeholder in one run")
            << par(run("Cliente: **NOMBRE**.")) << QStringList{"Cliente: Pérez &amp; Hijos &lt;SA&gt;."};
        // The whole value lands in the run where the placeholder starts, "BR" becomes empty, and
        // the third run keeps only what followed the closing asterisks, " fin".
        QTest::newRow("split over three runs keeps the first run's format and empties the others")
            << par(run("Cliente: **NOM") + run("BR", kNegrita) + run("E** fin"))
            << QStringList{"Cliente: Pérez &amp; Hijos &lt;SA&gt;", "", " fin"};
        // Both uses of BASE in the first run are replaced, not just the first one found.
        QTest::newRow("two placeholders, one of them twice")
            << par(run("**BASE** y **BASE**") + run(" de **NOMBRE**"))
            << QStringList{"1.500,00 y 1.500,00", " de Pérez &amp; Hijos &lt;SA&gt;"};
        QTest::newRow("not joined across paragraphs")
            << par(run("**NOM")) + par(run("BRE**")) << QStringList{"**NOM", "BRE**"};
        QTest::newRow("text without placeholders untouched, entities kept")
            << par(run("A &amp; B")) << QStringList{"A &amp; B"};
        // The entities count as one character of text but several of XML, so the replacement must
        // not cut into &lt; or &gt;.
        QTest::newRow("an escaped character next to a placeholder")
            << par(run("&lt;**BASE**&gt;")) << QStringList{"&lt;1.500,00&gt;"};
    }
    // clang-format on
    void reemplazos() {
        QFETCH(QString, cuerpo);
        QFETCH(QStringList, esperado);
        const QString xml = "<?xml version=\"1.0\"?><w:document xmlns:w=\"w\"><w:body>" + cuerpo + "</w:body></w:document>";
        // The value is given as plain text; its & and <> must come out escaped, or the document
        // would stop being valid XML.
        const QList<Reemplazo> r{{"**NOMBRE**", "Pérez & Hijos <SA>"}, {"**BASE**", "1.500,00"}};
        const QString salida = ReemplazarEnDocumentoXml(xml, r);
        QCOMPARE(textos(salida), esperado);
        // Everything else of the document stays as it was.
        QCOMPARE(salida.count("<w:p>"), xml.count("<w:p>"));
        // The emptied middle run of the split case must keep its bold mark, so runs are emptied
        // and not removed.
        QCOMPARE(salida.count("<w:b/>"), xml.count("<w:b/>"));
    }

    // A value just written is not searched again: "x **A** y" gives "x [**A**] y" once, where a
    // repeated search would keep nesting brackets.
    void unValorQueContieneLaMarcaNoSeRepite() {
        const QString xml = par(run("x **A** y"));
        QCOMPARE(textos(ReemplazarEnDocumentoXml(xml, {{"**A**", "[**A**]"}})), QStringList{"x [**A**] y"});
    }

    void sinConvertidorNoSeEscribeNada() {
        QTemporaryDir d;
        // The path lies in a new, empty folder, so the converter is absent even on a machine that
        // has LibreOffice installed.
        ConvertidorOffice::fijarPrograma(d.filePath("no-existe/soffice"));
        QFile f(d.filePath("p.doc"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        QString error;
        // The template does exist, so the refusal must come from the absent converter, and the
        // message has to name it.
        QVERIFY(!GenerarPdfDePlantilla(d.filePath("p.doc"), {}, d.filePath("p.pdf"), &error));
        QVERIFY2(error.contains("LibreOffice"), qPrintable(error));
        QVERIFY(!QFile::exists(d.filePath("p.pdf")));
        // The program path is static and outlives this test, so it is set again here for the tests
        // that follow.
        ConvertidorOffice::fijarPrograma(QString());
    }

    void plantillaQueNoEsDocumento() {
        QTemporaryDir d;
        QFile f(d.filePath("p.docx"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The extension says docx but the content is not a zip archive, so the refusal has to come
        // from reading the file.
        f.write("no es un zip");
        f.close();
        QString error;
        QVERIFY(!RellenarDocx(d.filePath("p.docx"), d.filePath("q.docx"), {}, &error));
        QVERIFY2(error.contains("no es un documento de Word"), qPrintable(error));
    }
};
TV_TEST(TstProcesadorTexto)
#include "tst_procesadortexto.moc"
