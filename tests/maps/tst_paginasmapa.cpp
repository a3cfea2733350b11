// The map window's pages: each writer's page byte for byte over a small list, the call lines read
// back by a script engine, the template's place, the files each command removes, opens and leaves.
#include "mapas_fixture.h"
#include "support/escritorio.h"
#include "data/programa.h"
#include "lookup/archivos.h"
#include "maps/paginasmapa.h"
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QJSEngine>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPushButton>

using namespace tv;

namespace {

QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool escribir(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The page's lines as text, without their CR LF.
QStringList lineasDe(const QByteArray& pagina) { return deWindows1252(pagina).split(QStringLiteral("\r\n")); }

// What the script engine gets from the calls of a page: each call's arguments, joined by "|".
QStringList llamadas(const QByteArray& pagina, const QString& funcion) {
    QString guion = QStringLiteral("var hechas = []; function %1() { hechas.push(Array.prototype.join.call(arguments, '|')); }\n")
                        .arg(funcion);
    for (const QString& l : lineasDe(pagina)) {
        const QString t = l.trimmed();
        if (t.startsWith(funcion + QLatin1Char('(')) && t.endsWith(QLatin1Char(';'))) guion += t + QLatin1Char('\n');
    }
    QJSEngine js;
    const QJSValue r = js.evaluate(guion + QStringLiteral("hechas;"));
    if (r.isError()) return {QStringLiteral("ERROR: ") + r.toString()};
    QStringList out;
    const int n = r.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < n; ++i) out << r.property(quint32(i)).toString();
    return out;
}

} // namespace

class TstPaginasMapa : public QObject {
    Q_OBJECT
    tvtest::EmpresaMapas e;
    tvtest::Escritorio escritorio;
    QTemporaryDir programa;

    static QString golden(const QString& nombre) { return QStringLiteral(QT_TESTCASE_SOURCEDIR "/maps/paginas/") + nombre; }
    static QString enDatos(const QString& nombre) { return carpetaDatos() + nombre; }

    // The rows every golden page is written from (the list keeps them sorted by name).
    static void cargarLista(FrmMapa& m) {
        m.AgregaCuenta("", "", "", "", "Ñandú Sin Dirección", "", "", "", "");
        m.AgregaCuenta("", "", "", " Av. Mitre 123 ", "José Pérez", "1824", "Lanús", "Buenos Aires", "Argentina");
        m.AgregaCuenta("", "", "", "O'Higgins 1500", "Bernardo O'Higgins", "", "Córdoba", "", "");
        m.AgregaCuenta("", "", "", "Calle \"Falsa\" 742", "Caja\\Fuerte </script><script>alert(1)</script>", "", "Rosario",
                       "Santa Fe", "");
    }
    // The calls of the rows above, as the page's script receives them.
    static QStringList llamadasLista() {
        return {
            "O'Higgins 1500 Córdoba|O'Higgins 1500 Córdoba  <BR>Bernardo O'Higgins|1",
            "Calle \"Falsa\" 742 Rosario Santa Fe|Calle &quot;Falsa&quot; 742 Rosario Santa Fe <BR>Caja\\Fuerte "
            "&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;|2",
            "Av. Mitre 123 Lanús Buenos Aires Argentina|Av. Mitre 123 Lanús Buenos Aires Argentina<BR>José Pérez|3",
            "|   <BR>Ñandú Sin Dirección|4",
        };
    }

    // Compares a written page with its golden copy; a difference leaves the page written beside
    // the test's temporary folder for a look.
    static bool igualAGolden(const QByteArray& escrita, const QString& nombre) {
        const QByteArray esperada = leer(golden(nombre));
        if (!esperada.isEmpty() && escrita == esperada) return true;
        escribir(QDir::temp().filePath(nombre + QStringLiteral(".escrita")), escrita);
        qWarning("%s differs from its golden copy (written to %s)", qPrintable(nombre),
                 qPrintable(QDir::temp().filePath(nombre + QStringLiteral(".escrita"))));
        return false;
    }

private slots:
    void initTestCase() {
        QVERIFY(e.initTestCase());
        setCarpetaPrograma(programa.path());
        QDesktopServices::setUrlHandler("file", &escritorio, "open");
    }
    void cleanupTestCase() {
        QDesktopServices::unsetUrlHandler("file");
        setCarpetaPrograma(QString());
    }
    void init() {
        QVERIFY(e.init());
        escritorio.abiertos.clear();
        for (const char* n : {"Modelo01.html", "GMaps.html", "GMaps.htm", "GMapsRecorrido.htm", "GMaps.err", "Vieja.htm"}) {
            QFile::remove(enDatos(n));
            QFile::remove(programa.filePath(n));
        }
        e.company.cfg("Mapas_SitioURL", "https://www.orvo.com.ar/mapas");
        // The pages' sizes come from the screen.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(800, 800));
    }
    void cleanup() { e.cleanup(); }

    // Each writer's page over the fixture list, byte for byte; the calls reach the page's script
    // as the texts were, apostrophes, quotes, backslashes and "</script>" included.
    // clang-format off
    void paginas_data() {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("golden");
        QTest::newRow("marker page from the template") << "CmdGenera" << "GMaps.html";
        QTest::newRow("single-address page") << "CmdGeneraUno" << "GMaps.htm";
        QTest::newRow("route page") << "CmdGeneraRuta" << "GMapsRecorrido.htm";
        QTest::newRow("older marker page") << "OLD" << "Vieja.htm";
    }
    // clang-format on
    void paginas() {
        QFETCH(QString, comando);
        QFETCH(QString, golden);
        QVERIFY(QFile::copy(this->golden("Modelo01.html"), enDatos("Modelo01.html")));
        QVERIFY(escribir(enDatos("GMaps.err"), "viejo"));
        FrmMapa& m = frmMapa();
        cargarLista(m);
        m.TxtDireccion()->clear();
        m.TxtOrigen()->setText(" San Martín 1, \"Centro\" ");
        m.TxtDestino()->setText("O'Higgins 2\\3 </script>");
        if (comando == "OLD") {
            m.RutaPagina = enDatos("Vieja.htm");
            m.GenerarMapaOLD();
        } else {
            m.findChild<QPushButton*>(comando)->click();
            QCOMPARE(escritorio.abiertos, QStringList{enDatos(golden)});
            QVERIFY(!QFile::exists(enDatos("GMaps.err")));
        }
        QCOMPARE(m.RutaPagina, enDatos(golden));
        QVERIFY(msgbox::shown().isEmpty());
        const QByteArray pagina = leer(enDatos(golden));
        QVERIFY(igualAGolden(pagina, golden));
        if (comando == "CmdGeneraRuta") {
            QCOMPARE(llamadas(pagina, "obtenerRuta"), QStringList{"San Martín 1, \"Centro\"|O'Higgins 2\\3 </script>"});
        } else {
            QStringList esperadas = llamadasLista();
            // The template holds two marker lines: every call is written before each.
            if (comando == "CmdGenera") esperadas += llamadasLista();
            QCOMPARE(llamadas(pagina, "MostrarDireccion"), esperadas);
        }
    }

    // The marker page clears the address box; with an empty list the page is the template with
    // CR LF line ends, its last line copied although it has no line end.
    void modeloSinFilas() {
        QVERIFY(QFile::copy(golden("Modelo01.html"), enDatos("Modelo01.html")));
        FrmMapa& m = frmMapa();
        m.TxtDireccion()->setText("Mitre 1");
        m.CmdGenera()->click();
        QVERIFY(m.TxtDireccion()->text().isEmpty());
        QByteArray modelo = leer(golden("Modelo01.html"));
        QVERIFY(!modelo.endsWith('\n'));
        QCOMPARE(leer(enDatos("GMaps.html")), modelo.replace("\r\n", "\n").replace('\n', "\r\n") + "\r\n");
        // A template without a marker line is copied with no calls; LF line ends count as line ends.
        cargarLista(m);
        QVERIFY(escribir(enDatos("Modelo01.html"), "<html>\n<script>\n</script>\n</html>\n"));
        m.CmdGenera()->click();
        QCOMPARE(leer(enDatos("GMaps.html")), QByteArray("<html>\r\n<script>\r\n</script>\r\n</html>\r\n"));
        QCOMPARE(escritorio.abiertos.size(), 2);
    }

    // The template is looked for in the data folder, then in the program's folder; missing from
    // both, the operator is told, the earlier page is gone and nothing opens.
    // clang-format off
    void dondeModelo_data() {
        QTest::addColumn<bool>("enDatos");
        QTest::addColumn<bool>("enPrograma");
        QTest::addColumn<QString>("usado");   // "" none
        QTest::newRow("data folder") << true << false << "datos";
        QTest::newRow("program folder") << false << true << "programa";
        QTest::newRow("both: the data folder's") << true << true << "datos";
        QTest::newRow("neither") << false << false << "";
    }
    // clang-format on
    void dondeModelo() {
        QFETCH(bool, enDatos);
        QFETCH(bool, enPrograma);
        QFETCH(QString, usado);
        if (enDatos) QVERIFY(escribir(this->enDatos("Modelo01.html"), "datos\r\n//<<>>"));
        if (enPrograma) QVERIFY(escribir(programa.filePath("Modelo01.html"), "programa\r\n//<<>>"));
        QVERIFY(escribir(this->enDatos("GMaps.html"), "anterior"));
        FrmMapa& m = frmMapa();
        m.CmdGenera()->click();
        if (usado.isEmpty()) {
            QCOMPARE(msgbox::shown().size(), 1);
            const msgbox::Shown s = msgbox::shown().first();
            QCOMPARE(s.prompt, QString("No se encuentra el archivo Modelo01.html, necesario para ejecutar este proceso, por "
                                       "favor, pongase en contanco con su proveedor de sistemas"));
            QCOMPARE(s.title, QString("Aviso al operador"));
            QCOMPARE(s.style & 0x70, int(vbCritical));
            QVERIFY(!QFile::exists(this->enDatos("GMaps.html")));
            QVERIFY(escritorio.abiertos.isEmpty());
        } else {
            QVERIFY(msgbox::shown().isEmpty());
            QCOMPARE(leer(this->enDatos("GMaps.html")), usado.toLatin1() + "\r\n//<<>>\r\n");
            QCOMPARE(escritorio.abiertos, QStringList{this->enDatos("GMaps.html")});
        }
        // The page always goes to the data folder.
        QVERIFY(!QFile::exists(programa.filePath("GMaps.html")));
    }

    // The template the installation puts beside the program: the calls run inside its script.
    // Without a program to open the page, the clerk is told where it is.
    void modeloInstalado() {
        QVERIFY(QFile::copy(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../src/maps/paginas/Modelo01.html"),
                            programa.filePath("Modelo01.html")));
        FrmMapa& m = frmMapa();
        cargarLista(m);
        m.CmdGenera()->click();
        QVERIFY(msgbox::shown().isEmpty());
        const QStringList lineas = lineasDe(leer(enDatos("GMaps.html")));
        const int marca = lineas.indexOf(QRegularExpression(".*//<<>>.*"));
        QVERIFY(marca > 4);
        QVERIFY(lineas.at(marca - 4).trimmed().startsWith("MostrarDireccion("));
        QCOMPARE(llamadas(leer(enDatos("GMaps.html")), "MostrarDireccion"), llamadasLista());
        QDesktopServices::unsetUrlHandler("file");
        m.CmdGenera()->click();
        QDesktopServices::setUrlHandler("file", &escritorio, "open");
        QCOMPARE(msgbox::shown().size(), 1);
        QCOMPARE(msgbox::shown().first().prompt, "No hay un programa para abrir la página " +
                                                     QDir::toNativeSeparators(enDatos("GMaps.html")) +
                                                     ". Ábrala con un navegador.");
    }

    // An empty template is an installation fault: the operator is told, and the (empty) page is
    // still handed on when the copy is abandoned.
    void modeloVacio() {
        QVERIFY(escribir(enDatos("Modelo01.html"), ""));
        frmMapa().CmdGenera()->click();
        QCOMPARE(msgbox::shown().size(), 1);
        QVERIFY2(msgbox::shown().first().prompt.startsWith("Ha ocurrido el Siguiente Error (62)"),
                 qPrintable(msgbox::shown().first().prompt));
        QCOMPARE(leer(enDatos("GMaps.html")), QByteArray());
        QCOMPARE(escritorio.abiertos, QStringList{enDatos("GMaps.html")});
    }

    // The address box's one call, in place of the rows, in each writer that reads it: trimmed,
    // filtered, escaped.
    // clang-format off
    void cajaDireccion_data() {
        QTest::addColumn<QString>("escritor");
        QTest::addColumn<QString>("linea");
        QTest::newRow("single-address page") << "CmdGeneraUno" << "MostrarDireccion('O\\'Higgins 5, Lanús','O\\'Higgins 5, Lanús','1');";
        QTest::newRow("older line writer") << "AgregaDireccionesOLD"
                                           << "    MostrarDireccion('O\\'Higgins 5, Lanús','O\\'Higgins 5, Lanús','Bien');";
    }
    // clang-format on
    void cajaDireccion() {
        QFETCH(QString, escritor);
        QFETCH(QString, linea);
        FrmMapa& m = frmMapa();
        cargarLista(m);
        m.TxtDireccion()->setText("  O'Higgins 5, Lanús\t ");
        const QString ruta = enDatos("GMaps.htm");
        if (escritor == "CmdGeneraUno") {
            m.CmdGeneraUno()->click();
        } else {
            m.Pagina().abrir(ruta, false);
            m.AgregaDireccionesOLD();
            m.Pagina().cerrar();
        }
        const QByteArray pagina = leer(ruta);
        QVERIFY(lineasDe(pagina).contains(linea));
        QCOMPARE(llamadas(pagina, "MostrarDireccion"),
                 QStringList{escritor == "CmdGeneraUno" ? "O'Higgins 5, Lanús|O'Higgins 5, Lanús|1"
                                                        : "O'Higgins 5, Lanús|O'Higgins 5, Lanús|Bien"});
        QCOMPARE(m.TxtDireccion()->text(), QString("  O'Higgins 5, Lanús\t "));
    }

    // The info window takes its text as HTML: a name or an address holding markup is shown as
    // written in every writer, the address to locate stays as typed.
    // clang-format off
    void infoVentana_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("direccion");
        QTest::addColumn<QString>("info");   // what the info window gets after the address's "<BR>"
        QTest::newRow("a picture that runs a script") << "<img src=x onerror=alert(1)>" << "Mitre 1"
                                                      << "&lt;img src=x onerror=alert(1)&gt;";
        QTest::newRow("ampersand") << "Tom & Jerry" << "Mitre 1" << "Tom &amp; Jerry";
        QTest::newRow("double quotes") << "Casa \"Blanca\"" << "Mitre 1" << "Casa &quot;Blanca&quot;";
        QTest::newRow("apostrophe") << "O'Higgins" << "Mitre 1" << "O'Higgins";
        QTest::newRow("end of the script") << "</script><b>x" << "Mitre 1" << "&lt;/script&gt;&lt;b&gt;x";
        QTest::newRow("letters outside the page's code page") << "Łódź Pérez" << "Mitre 1" << "&#321;ód&#378; Pérez";
        QTest::newRow("characters past the first 65,536") << "Café \U0001F600 \U0001D11E" << "Mitre 1"
                                                              << "Café &#128512; &#119070;";
        QTest::newRow("half a character") << QString("a") + QChar(0xD83D) + "b" << "Mitre 1" << "a&#65533;b";
        QTest::newRow("markup in the address") << "Ana" << "<i>Mitre</i> 1" << "Ana";
    }
    // clang-format on
    void infoVentana() {
        QFETCH(QString, nombre);
        QFETCH(QString, direccion);
        QFETCH(QString, info);
        const QString direccionHtml = maps::textoEnHtml(direccion);
        QVERIFY(escribir(enDatos("Modelo01.html"), "<script>\r\n//<<>>\r\n</script>"));
        FrmMapa& m = frmMapa();
        m.AgregaCuenta("", "", "", direccion, nombre, "", "", "", "");
        for (const QString& escritor : QStringList{"CmdGenera", "CmdGeneraUno", "AgregaDireccionesOLD"}) {
            QString ruta = enDatos(escritor == "CmdGenera" ? "GMaps.html" : "GMaps.htm");
            m.TxtDireccion()->clear();
            if (escritor == "AgregaDireccionesOLD") {
                m.Pagina().abrir(ruta, false);
                m.AgregaDireccionesOLD();
                m.Pagina().cerrar();
            } else {
                m.findChild<QPushButton*>(escritor)->click();
            }
            const QStringList hechas = llamadas(leer(ruta), "MostrarDireccion");
            QCOMPARE(hechas.size(), 1);
            const QStringList partes = hechas.first().split('|');
            QCOMPARE(partes.value(0).trimmed(), direccion);
            QCOMPARE(partes.value(1).trimmed(), direccionHtml + "   <BR>" + info);
        }
        // The address box's one call: its text as the address, escaped as the info window's.
        m.TxtDireccion()->setText(nombre);
        m.CmdGeneraUno()->click();
        QCOMPARE(llamadas(leer(enDatos("GMaps.htm")), "MostrarDireccion"), QStringList{nombre + "|" + info + "|1"});
    }

    // The older line writer over the list: nothing trimmed, a blank after the parenthesis.
    void lineasViejas() {
        FrmMapa& m = frmMapa();
        cargarLista(m);
        m.TxtDireccion()->clear();
        const QString ruta = enDatos("Vieja.htm");
        m.Pagina().abrir(ruta, false);
        m.AgregaDireccionesOLD();
        m.Pagina().cerrar();
        const QByteArray pagina = leer(ruta);
        QCOMPARE(lineasDe(pagina).at(1),
                 QString("    MostrarDireccion( 'Calle \\\"Falsa\\\" 742 Rosario Santa Fe ','Calle &quot;Falsa&quot; 742 Rosario "
                         "Santa Fe <BR>Caja\\\\Fuerte &lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;', '2');"));
        QCOMPARE(
            llamadas(pagina, "MostrarDireccion"),
            (QStringList{"O'Higgins 1500 Córdoba  |O'Higgins 1500 Córdoba  <BR>Bernardo O'Higgins|1",
                         "Calle \"Falsa\" 742 Rosario Santa Fe |Calle &quot;Falsa&quot; 742 Rosario Santa Fe <BR>Caja\\Fuerte "
                         "&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;|2",
                         "Av. Mitre 123 Lanús Buenos Aires Argentina|Av. Mitre 123 Lanús Buenos Aires Argentina<BR>José Pérez|3",
                         "   |   <BR>Ñandú Sin Dirección|4"}));
    }

    // The route page's directions panel needs a plain tick; the older page's controls take ticked
    // and grey boxes alike. The golden pages have every box ticked.
    // clang-format off
    void casillas_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QStringList>("faltan");   // lines of the golden page that must be missing
        QTest::newRow("route: not ticked") << "ruta0" << QStringList{QString::fromLatin1(maps::kRutaPanel)};
        QTest::newRow("route: grey") << "ruta1" << QStringList{QString::fromLatin1(maps::kRutaPanel)};
        QTest::newRow("older: all cleared")
            << "vieja0" << QStringList{maps::kViejaControl[0], maps::kViejaControl[1], maps::kViejaControl[2], maps::kViejaControl[3]};
        QTest::newRow("older: all grey") << "vieja1" << QStringList{};
    }
    // clang-format on
    void casillas() {
        QFETCH(QString, caso);
        QFETCH(QStringList, faltan);
        FrmMapa& m = frmMapa();
        cargarLista(m);
        m.TxtDireccion()->clear();
        m.TxtOrigen()->setText(" San Martín 1, \"Centro\" ");
        m.TxtDestino()->setText("O'Higgins 2\\3 </script>");
        const Qt::CheckState estado = caso.endsWith('0') ? Qt::Unchecked : Qt::PartiallyChecked;
        QString nombre;
        if (caso.startsWith("ruta")) {
            m.ChkRecorrido()->setTristate(true);
            m.ChkRecorrido()->setCheckState(estado);
            m.CmdGeneraRuta()->click();
            nombre = "GMapsRecorrido.htm";
        } else {
            for (QCheckBox* c : {m.Chkctm(), m.Chkcbc(), m.Chkce(), m.Chkcm()}) {
                c->setTristate(true);
                c->setCheckState(estado);
            }
            m.RutaPagina = enDatos("Vieja.htm");
            m.GenerarMapaOLD();
            nombre = "Vieja.htm";
        }
        QStringList esperadas = lineasDe(leer(golden(nombre)));
        for (const QString& l : faltan) QVERIFY(esperadas.removeOne(l));
        QCOMPARE(lineasDe(leer(enDatos(nombre))), esperadas);
    }

    // The single-address page with an empty list and a blank box has no calls; the route page
    // writes empty origin and destination as empty texts.
    void sinDatos() {
        FrmMapa& m = frmMapa();
        m.TxtDireccion()->setText("   ");
        m.CmdGeneraUno()->click();
        const QByteArray uno = leer(enDatos("GMaps.htm"));
        QVERIFY(!uno.isEmpty());
        QCOMPARE(llamadas(uno, "MostrarDireccion"), QStringList{});
        m.TxtOrigen()->clear();
        m.CmdGeneraRuta()->click();
        QCOMPARE(llamadas(leer(enDatos("GMapsRecorrido.htm")), "obtenerRuta"), QStringList{"|"});
        QCOMPARE(m.RutaPagina, enDatos("GMapsRecorrido.htm"));
    }

    // The installation's values are settings: keys, hosts, the site and the credit line reach the
    // pages in place of the values the pages start with.
    void ajustes() {
        e.company.cfg("Mapas_Clave", "K-1");
        e.company.cfg("Mapas_ClaveAnterior", "K_2");
        e.company.cfg("Mapas_HostScript", "mapas.ejemplo");
        e.company.cfg("Mapas_HostGeocodificacion", "geo.ejemplo");
        e.company.cfg("Mapas_HostPines", "pines.ejemplo");
        e.company.cfg("Mapas_SitioNombre", "Mapas & Rutas");
        e.company.cfg("Mapas_Credito", "Hecho con <mapas>");
        FrmMapa& m = frmMapa();
        m.CmdGeneraUno()->click();
        const QString uno = deWindows1252(leer(enDatos("GMaps.htm")));
        for (const char* t : {"<script src=\"https://mapas.ejemplo/maps?file=api&amp;v=3.x&amp;key=K-1\"", "key = 'K-1';",
                              "url = 'https://geo.ejemplo/maps/api/geocode/json?",
                              "greenIcon.Image = \"https://pines.ejemplo/chart?chst=d_map_pin_letter&chld=\""})
            QVERIFY2(uno.contains(t), t);
        m.CmdGeneraRuta()->click();
        const QString ruta = deWindows1252(leer(enDatos("GMapsRecorrido.htm")));
        for (const char* t : {"<script src=\" https://mapas.ejemplo/?file=api&amp;v=3.x&amp;key=K_2\"",
                              "<td class=\"style1\"><strong>Hecho con &lt;mapas&gt;</strong></td>",
                              "<a href=\"https://www.orvo.com.ar/mapas\">", "<strong><span>Mapas &amp; Rutas</span></strong>"})
            QVERIFY2(ruta.contains(t), t);
    }

    // Lists longer than 32,767 rows are written whole.
    void listaLarga() {
        FrmMapa& m = frmMapa();
        m.TxtDireccion()->clear();
        const int n = 40000;
        for (int i = 1; i <= n; ++i)
            m.lista().agregar(
                {QString("Fila %1").arg(i, 5, 10, QChar('0')), "Calle", "", "", "", "", "", "", "", "", "", "", "", ""}, true);
        m.AsignarOrdinal();
        m.CmdGeneraUno()->click();
        QVERIFY(msgbox::shown().isEmpty());
        const QStringList l = lineasDe(leer(enDatos("GMaps.htm")));
        QCOMPARE(l.count(QStringLiteral("MostrarDireccion('Calle','Calle   <BR>Fila 40000', '40000');")), 1);
        int llamadas = 0;
        for (const QString& s : l) llamadas += s.startsWith(QLatin1String("MostrarDireccion('Calle'"));
        QCOMPARE(llamadas, n);
    }

    // The last page written goes when the window unloads; pages of earlier commands stay.
    void descarga() {
        FrmMapa& m = frmMapa();
        m.CmdGeneraUno()->click();
        m.CmdGeneraRuta()->click();
        QVERIFY(QFile::exists(enDatos("GMaps.htm")));
        QVERIFY(QFile::exists(enDatos("GMapsRecorrido.htm")));
        m.CmdSalir()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frmMapaCargada());
        QVERIFY(!QFile::exists(enDatos("GMapsRecorrido.htm")));
        QVERIFY(QFile::exists(enDatos("GMaps.htm")));
    }

    // A page that cannot be written goes to the error reporter; the command still hands the page
    // on when the operator ignores it.
    void paginaQueNoSeEscribe() {
        QVERIFY(QDir().mkpath(enDatos("GMaps.htm")));
        msgbox::setHandler([](const msgbox::Shown&) { return int(vbIgnore); });
        frmMapa().CmdGeneraUno()->click();
        QDir(enDatos("GMaps.htm")).removeRecursively();
        QVERIFY(!msgbox::shown().isEmpty());
        QVERIFY2(msgbox::shown().first().prompt.startsWith("Ha ocurrido el Siguiente Error (75)"),
                 qPrintable(msgbox::shown().first().prompt));
    }
};
TV_DB_TEST(TstPaginasMapa)

#include "tst_paginasmapa.moc"
