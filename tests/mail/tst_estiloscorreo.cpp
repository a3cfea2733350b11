// The HTML body of a mail handed to the Outlook bridge: the first style sheet of the attachment
// list copied in, the report classes written as inline styles, and the quoting of the log line.
#include "mail/frmenviar.h"
#include "platform/runtimeerror.h"
#include "support/tvtest.h"

#include <QFile>
#include <QTemporaryDir>

using namespace tv;

// Each slot takes its rows from the _data function of the same name and compares the returned text
// whole, so line breaks, letter case and spacing count as much as content. The helpers of
// FrmEnviar are called without a form object, and the only thing they need outside their arguments
// is the style sheet files that hoja writes.
class TstEstilosCorreo : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Returns the full path of the written file, or a null string if it cannot be opened. The file
    // object is destroyed on return, which flushes and closes it before the caller uses the path.
    QString hoja(const QString& nombre, const QByteArray& texto) {
        QFile f(dir.filePath(nombre));
        if (!f.open(QIODevice::WriteOnly)) return {};
        f.write(texto);
        return f.fileName();
    }

private slots:
    // "$1" and "$2" stand for the two style sheets written by the test, "$x" for a missing one.
    // clang-format off
    void incrustarEstilos_data() {
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<QString>("adjuntos");
        QTest::addColumn<QString>("esperado");
        // The page has no head and its tags are in capitals, so the rows can show which tags are
        // rewritten and which stay as they were.
        const QString pagina = "<HTML><BODY>Hola<BR>\n</BODY></HTML>";
        // The blank after the comma must not become part of the path. The new head goes in place
        // of <BODY>, which comes back in lower case, while <HTML> and the closing tags keep their
        // capitals.
        QTest::newRow("PDF y hoja separados por coma")
            << pagina << "/tmp/factura.pdf, $1"
            << "<HTML><head><style type=\"text/css\">\r\n.a{color:red}\r\n</style></head><body>Hola<BR>\n</BODY></HTML>";
        QTest::newRow("la hoja no existe") << pagina << "$x" << pagina;
        QTest::newRow("ninguna hoja") << pagina << "/tmp/factura.pdf" << pagina;
        // The missing sheet is passed over, so $1 counts as the first and $2 is left out. </HEAD>
        // is found despite its capitals and written back in lower case.
        QTest::newRow("dos hojas: solo la primera, antes de </head>")
            << "<html><head><title>t</title></HEAD><body>x</body></html>" << "$x;$1;$2"
            << "<html><head><title>t</title><style type=\"text/css\">\r\n.a{color:red}\r\n</style>\r\n</head><body>x</body></html>";
        // A body without page tags is wrapped in a whole page, and here the sheet goes in without
        // line breaks around it.
        QTest::newRow("fragmento: página completa")
            << "hola" << "$1" << "<html><head><style type=\"text/css\">.a{color:red}</style></head><body>hola</body></html>";
        // DOS.CSS starts with the three bytes EF BB BF, which must not reach the style element.
        QTest::newRow("extensión en mayúsculas, marca UTF-8 fuera")
            << "hola" << "$2" << "<html><head><style type=\"text/css\">.b{margin:0}</style></head><body>hola</body></html>";
    }
    // clang-format on
    void incrustarEstilos() {
        QFETCH(QString, cuerpo);
        QFETCH(QString, adjuntos);
        QFETCH(QString, esperado);
        // Both sheets are written for every row, whether the row names them or not. falta.css is
        // never created, so $x becomes a well-formed path to nothing.
        adjuntos.replace("$1", hoja("uno.css", ".a{color:red}"))
            .replace("$2", hoja("DOS.CSS", "\xEF\xBB\xBF.b{margin:0}"))
            .replace("$x", dir.filePath("falta.css"));
        QCOMPARE(FrmEnviar::IncrustarEstilos(cuerpo, adjuntos), esperado);
    }

    // clang-format off
    void clasesAEstilos_data() {
        QTest::addColumn<QString>("cuerpo");
        QTest::addColumn<QString>("esperado");
        // TableRowOtros begins with TableRow, so replacing the shorter name first would give the
        // grey style and leave "Otros" behind it.
        QTest::newRow("fila de otros, no la fila gris")
            << "<tr class=TableRowOtros>"
            << "<tr style=\"background:#CCCCFF;font-size:11px;font-family:Verdana;color:#000000;font-weight:bold;\">";
        // This name begins with both other row names, and its style differs from TableRowOtros
        // only in the text colour.
        QTest::newRow("negativo en rojo, atributo en mayúsculas")
            << "<td CLASS=TableRowOtrosNegativo>"
            << "<td style=\"background:#CCCCFF;font-size:11px;font-family:Verdana;color:#FF0000;font-weight:bold;\">";
        QTest::newRow("fila gris") << "<tr class=TableRow>"
                                   << "<tr style=\"background:#CCCCCC;font-size:10px;font-family:Verdana;color:#000000;\">";
        QTest::newRow("título principal antes que título")
            << "<th class=TableTituloPrincipal><th class=TableTitulo>"
            << "<th style=\"background:#FF3300;font-size:12px;font-family:Verdana;color:#FFFFFF;font-weight:bold;\">"
               "<th style=\"background:#000066;font-size:11px;font-family:Verdana;color:#FFFFFF;font-weight:bold;\">";
        // Only the unquoted form of the attribute is rewritten.
        QTest::newRow("clase entre comillas sin cambio") << "<tr class=\"TableRow\">" << "<tr class=\"TableRow\">";
        // The semicolon is added before a blank, a line break or a tag.
        QTest::newRow("espacios sin punto y coma") << "a&nbsp b&nbsp\r\nc&nbsp<br>" << "a&nbsp; b&nbsp;\r\nc&nbsp;<br>";
        // The first is followed by "&" and the second by "x", neither of which gets the semicolon
        // added.
        QTest::newRow("dos seguidos sin cambio") << "&nbsp&nbspx" << "&nbsp&nbspx";
        QTest::newRow("completos sin cambio") << "a&nbsp;b" << "a&nbsp;b";
    }
    // clang-format on
    void clasesAEstilos() {
        QFETCH(QString, cuerpo);
        QFETCH(QString, esperado);
        QCOMPARE(FrmEnviar::ClasesAEstilos(cuerpo), esperado);
    }

    // clang-format off
    void entreComillas_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("simple") << "a b" << "\"a b\"";
        // The three quotes at the end are the doubled inner quote and then the closing one.
        QTest::newRow("comillas dobladas") << "Factura \"A\"" << "\"Factura \"\"A\"\"\"";
        QTest::newRow("vacío") << "" << "\"\"";
    }
    // clang-format on
    void entreComillas() {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(FrmEnviar::EntreComillas(texto), esperado);
    }

    // A sheet that exists but cannot be read reaches the caller as an error.
    void hojaIlegible() {
        const QString ruta = hoja("cerrada.css", ".a{}");
        QFile::setPermissions(ruta, QFileDevice::Permissions());
        // Some users can read a file whatever its permissions say, and then the error cannot be
        // produced, so the test is skipped instead of failing.
        if (QFile(ruta).open(QIODevice::ReadOnly)) QSKIP("el usuario lee archivos sin permiso (root)");
        QVERIFY_THROWS_EXCEPTION(RuntimeError, FrmEnviar::IncrustarEstilos("x", ruta));
    }
};

TV_TEST(TstEstilosCorreo)
#include "tst_estiloscorreo.moc"
