// The map window: rows from accounts and from given texts, the numbering through adds, moves,
// header sorts, removal and clearing, the entry panel's look-up on each kind of box, and the
// account list's "Ver Mapa" reaching the window.
#include "mapas_fixture.h"
#include "support/escritorio.h"
#include "accounts/card/salidas.h"
#include "accounts/list/frmprincipalclinew.h"
#include "app/salidamapa.h"
#include "data/programa.h"
#include "controls/grid/tvdbgridcfiltros.h"
#include "lookup/lib_frmcons3.h"
#include "common/xlsx_leido.h"
#include <QDesktopServices>
#include <QUrl>
#include <QRandomGenerator>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>

using namespace tv;

using tvtest::Escritorio;

class TstMapa : public QObject {
    Q_OBJECT
    tvtest::EmpresaMapas e;

    static void agregar(FrmMapa& m, const QString& nombre, const QString& marcador = QString()) {
        m.AgregaCuenta("", "", marcador, "Calle " + nombre, nombre, "", "", "", "");
    }
    static void enfocar(QWidget* w) {
        QFocusEvent foco(QEvent::FocusIn);
        QApplication::sendEvent(w, &foco);
    }

private slots:
    void initTestCase() { QVERIFY(e.initTestCase()); }
    void init() { QVERIFY(e.init()); }
    void cleanup() { e.cleanup(); }

    // A row from an account takes the view's row for the code and the exact branch; the texts
    // are trimmed except the name; a code the view lacks adds nothing.
    // clang-format off
    void agregaCuenta_data() {
        QTest::addColumn<QString>("cta");
        QTest::addColumn<QString>("suc");
        QTest::addColumn<QStringList>("fila");
        const QStringList alfa{"Alfa SA", "Mitre 123", "1824", "Lanus", "Buenos Aires", "", "Ana", "4241-0000", "Timbre",
                               "Sur", "110301000001", "", "1", "   1"};
        QTest::newRow("account found") << "110301000001" << "" << alfa;
        QTest::newRow("province code without a name") << "110301000002" << ""
            << QStringList{"Beta SRL", "Sarmiento 55", "1870", "Avellaneda", "Q", "", "", "", "", "", "110301000002", "", "1", "   1"};
        QTest::newRow("another branch") << "110301000001" << "01" << QStringList{};
        QTest::newRow("code not in the view") << "999999999999" << "" << QStringList{};
        QTest::newRow("an apostrophe is only a character") << "1' OR '1'='1" << "" << QStringList{};
    }
    // clang-format on
    void agregaCuenta() {
        QFETCH(QString, cta);
        QFETCH(QString, suc);
        QFETCH(QStringList, fila);
        FrmMapa& m = frmMapa();
        QVERIFY(m.isHidden());
        m.AgregaCuenta(cta, suc, "", "", "", "", "", "", "");
        QCOMPARE(m.lista().filas(), fila.isEmpty() ? 0 : 1);
        for (int c = 0; c < fila.size(); ++c) QCOMPARE(m.lista().texto(0, c), fila[c]);
        QVERIFY(msgbox::shown().isEmpty());
    }

    // A manual row keeps the texts as given; its marker is replaced by the number unless the
    // window does not number.
    void filaManual() {
        FrmMapa& m = frmMapa();
        m.noAsignaOrdinal = true;
        m.AgregaCuenta("", "", "", " Dir ", " Nom ", "CP", "Loc", "Prov", "Pais");
        m.AgregaCuenta("", "", "T", "", "Otro", "", "", "", "");
        QCOMPARE(m.lista().filas(), 2);
        const QStringList primera{" Nom ", " Dir ", "CP", "Loc", "Prov", "Pais", "", "", "", "", "", "", "Marcador", ""};
        for (int c = 0; c < primera.size(); ++c) QCOMPARE(m.lista().texto(0, c), primera[c]);
        QCOMPARE(tvtest::filasMapa(m).last(), QString("Otro|T|"));
        m.noAsignaOrdinal = false;
        m.AsignarOrdinal();
        QCOMPARE(tvtest::filasMapa(m), (QStringList{" Nom |1|   1", "Otro|2|   2"}));
    }

    // Columns are found by their exact caption, trimmed; anything else is column 0.
    void indiceColumna() {
        FrmMapa& m = frmMapa();
        QCOMPARE(m.IndiceColumna("C Postal"), 2);
        QCOMPARE(m.IndiceColumna(" Orden "), 13);
        QCOMPARE(m.IndiceColumna("Marcador"), 12);
        QCOMPARE(m.IndiceColumna("orden"), 0);
        QCOMPARE(m.IndiceColumna("CPostal"), 0);
        // Widths are counted in "X" of the list's font.
        const int x = QFontMetrics(m.lvwDB()->font()).horizontalAdvance('X');
        QCOMPARE(m.lvwDB()->columnWidth(m.IndiceColumna("Direccion")), 50 * x);
        QCOMPARE(m.lvwDB()->columnWidth(m.IndiceColumna("Sucursal")), 6 * x);
    }

    // Steps on the list, then its rows as "Nombre|Marcador|Orden". Steps: "+N" adds the row N
    // ("+" alone a row without name), "sN" selects position N (0 based), "up", "down", "del",
    // "hC" clicks the header of caption C, "?" a row the view does not hold.
    // clang-format off
    void numeracion_data() {
        QTest::addColumn<bool>("sinNumerar");
        QTest::addColumn<QStringList>("pasos");
        QTest::addColumn<QStringList>("filas");
        QTest::newRow("added rows take the name order")
            << false << QStringList{"+C", "+A", "+B"} << QStringList{"A|1|   1", "B|2|   2", "C|3|   3"};
        QTest::newRow("a code not found renumbers the rest")
            << false << QStringList{"+B", "+A", "s0", "up", "s1", "down", "?"} << QStringList{"A|1|   1", "B|2|   2"};
        QTest::newRow("moving row 3 up swaps only Orden")
            << false << QStringList{"+A", "+B", "+C", "s2", "up"} << QStringList{"A|1|   1", "C|3|   2", "B|2|   3"};
        QTest::newRow("a header click numbers the new order")
            << false << QStringList{"+A", "+B", "+C", "s2", "up", "hOrden"} << QStringList{"A|1|   1", "C|2|   2", "B|3|   3"};
        QTest::newRow("moving down, then removing")
            << false << QStringList{"+A", "+B", "+C", "s0", "down", "s2", "del"} << QStringList{"B|1|   1", "A|2|   2"};
        QTest::newRow("while Orden sorts, a new row is number 1")
            << false << QStringList{"+A", "+B", "s1", "up", "+C"} << QStringList{"C|1|   1", "B|2|   2", "A|3|   3"};
        QTest::newRow("first up and last down do nothing")
            << false << QStringList{"+A", "+B", "s0", "up", "s1", "down"} << QStringList{"A|1|   1", "B|2|   2"};
        QTest::newRow("nothing selected: no move up, no removal")
            << false << QStringList{"+A", "+B", "up", "del"} << QStringList{"A|1|   1", "B|2|   2"};
        QTest::newRow("down with nothing selected selects the first row")
            << false << QStringList{"+A", "+B", "down", "del"} << QStringList{"B|1|   1"};
        QTest::newRow("a row after a removal is numbered like any")
            << false << QStringList{"+A", "+B", "s0", "del", "+C"} << QStringList{"B|1|   1", "C|2|   2"};
        QTest::newRow("Borrar removes a row without name")
            << false << QStringList{"+", "+A", "s0", "del"} << QStringList{"A|1|   1"};
        QTest::newRow("Marcador sorts numbers as texts")
            << false << QStringList{"+N01", "+N02", "+N03", "+N04", "+N05", "+N06", "+N07", "+N08", "+N09", "+N10", "+N11", "hMarcador"}
            << QStringList{"N01|1|   1", "N10|2|   2", "N11|3|   3", "N02|4|   4", "N03|5|   5", "N04|6|   6", "N05|7|   7",
                           "N06|8|   8", "N07|9|   9", "N08|10|  10", "N09|11|  11"};
        QTest::newRow("without numbering: markers and empty Orden stay")
            << true << QStringList{"+B", "+A", "hNombre", "s0", "del", "+C"} << QStringList{"B|Marcador|", "C|Marcador|"};
        QTest::newRow("without numbering: a move swaps empty Orden")
            << true << QStringList{"+A", "+B", "s1", "up"} << QStringList{"A|Marcador|", "B|Marcador|"};
    }
    // clang-format on
    void numeracion() {
        QFETCH(bool, sinNumerar);
        QFETCH(QStringList, pasos);
        QFETCH(QStringList, filas);
        FrmMapa& m = frmMapa();
        m.noAsignaOrdinal = sinNumerar;
        for (const QString& p : pasos) {
            if (p.startsWith('+')) agregar(m, p.mid(1));
            else if (p == "?") m.AgregaCuenta("999", "", "", "", "", "", "", "", "");
            else if (p.startsWith('s')) m.seleccionarFila(p.mid(1).toInt());
            else if (p == "up") m.cmdSubir_Click();
            else if (p == "down") m.cmdBajar_Click();
            else if (p == "del") m.CmdQuita_Click();
            else if (p.startsWith('h')) m.lvwDB_ColumnClick(m.IndiceColumna(p.mid(1)));
        }
        QCOMPARE(tvtest::filasMapa(m), filas);
    }

    // Rows take their place by the sort column's text compared without case, after the rows
    // that compare equal, whatever the texts hold.
    // clang-format off
    void ordenSinMayusculas_data() {
        QTest::addColumn<QStringList>("llegadas");
        QTest::addColumn<QStringList>("orden");
        QTest::newRow("case ignored, equal texts in arrival order")
            << QStringList{"beta", "Alfa", "BETA", "alfa", "Beta"} << QStringList{"Alfa", "alfa", "beta", "BETA", "Beta"};
        QTest::newRow("accented letters after z, either case")
            << QStringList{"Ábaco", "zeta", "ábaco", "abaco"} << QStringList{"abaco", "zeta", "Ábaco", "ábaco"};
        QTest::newRow("long common beginnings, short and empty texts")
            << QStringList{"Comercial Sur", "Comercial San Martín", "COMERCIAL santa fe", "Comercial S", "", "Comercial", "c"}
            << QStringList{"", "c", "Comercial", "Comercial S", "Comercial San Martín", "COMERCIAL santa fe", "Comercial Sur"};
        const QString grande = QString::fromUcs4(U"\U00010400"), chica = QString::fromUcs4(U"\U00010428");
        QTest::newRow("letters outside the basic plane")
            << QStringList{chica + "b", grande + "a", "zz", grande, QString(4, QChar(0xffff)) + "x"}
            << QStringList{"zz", grande, grande + "a", chica + "b", QString(4, QChar(0xffff)) + "x"};
    }
    // clang-format on
    void ordenSinMayusculas() {
        QFETCH(QStringList, llegadas);
        QFETCH(QStringList, orden);
        maps::ListaMapa l;
        for (const QString& t : llegadas) l.agregar({t}, false);
        QStringList leido;
        for (int r = 0; r < l.filas(); ++r) leido << l.texto(r, maps::ListaMapa::kNombre);
        QCOMPARE(leido, orden);
    }

    // Many texts that share beginnings, in any case, with letters inside and outside the basic
    // plane: the list ends in the order of a stable sort by the comparison without case, in the
    // sort column chosen before the rows came and in the one chosen after.
    void ordenComoLaComparacion() {
        const QStringList letras{
            "a", "A", "á", "Á", "b", " ", QString::fromUcs4(U"\U00010400"), QString::fromUcs4(U"\U00010428")};
        QRandomGenerator azar(7);
        maps::ListaMapa l;
        l.ordenarPor(maps::ListaMapa::kNombre + 1);
        QList<QStringList> llegadas;
        for (int i = 0; i < 1500; ++i) {
            QString t;
            for (int n = azar.bounded(7); n > 0; --n) t += letras[azar.bounded(int(letras.size()))];
            llegadas.append({QString::number(i), t});
            l.agregar(llegadas.last(), false);
        }
        const auto esperado = [&](int columna) {
            QList<QStringList> filas = llegadas;
            std::stable_sort(filas.begin(), filas.end(), [columna](const QStringList& a, const QStringList& b) {
                return QString::compare(a[columna], b[columna], Qt::CaseInsensitive) < 0;
            });
            QStringList numeros;
            for (const QStringList& f : filas) numeros << f[0];
            return numeros;
        };
        const auto leido = [&] {
            QStringList numeros;
            for (int r = 0; r < l.filas(); ++r) numeros << l.texto(r, maps::ListaMapa::kNombre);
            return numeros;
        };
        QCOMPARE(leido(), esperado(1));
        // Sorted anew by the number's text, then rows keep coming in that order.
        l.ordenarPor(maps::ListaMapa::kNombre);
        for (int i = 1500; i < 1600; ++i) {
            llegadas.append({QString::number(i), QString()});
            l.agregar(llegadas.last(), false);
        }
        QCOMPARE(leido(), esperado(0));
    }

    // Rows added together end as when added one by one (each followed by a numbering when the
    // window numbers): every cell of every row, whatever the sort column and the rows already there.
    // clang-format off
    void agregarVarias_data() {
        QTest::addColumn<int>("columna");
        QTest::addColumn<bool>("numera");
        QTest::addColumn<QStringList>("previas");   // name|marker; "*" after them: sorted anew
        QTest::addColumn<QStringList>("juntas");
        const QStringList mezcla{"delta|d", "Alfa|a", "beta|b", "ALFA|A", "zeta|z", "Beta|B", "|v"};
        QTest::newRow("empty list") << 0 << true << QStringList{} << mezcla;
        QTest::newRow("all after the rows there") << 0 << false << QStringList{"a|1", "b|2"} << QStringList{"c|3", "C|4", "d|5"};
        QTest::newRow("between and equal to rows there, numbered") << 0 << true << QStringList{"beta|x", "Gamma|y", "alfa|w"} << mezcla;
        QTest::newRow("between rows there, numbers kept") << 0 << false << QStringList{"beta|x", "Gamma|y", "alfa|w"} << mezcla;
        QTest::newRow("sorted by another column") << 1 << true << QStringList{"n|Mitre", "m|alsina"}
                                                 << QStringList{"o|Roca", "p|ALSINA", "q|"};
        QTest::newRow("sorted by the marker") << int(maps::ListaMapa::kMarcador) << true << QStringList{"a|1", "b|2"} << mezcla;
        QTest::newRow("sorted by the order, not numbered") << int(maps::ListaMapa::kOrden) << false << QStringList{"a|1", "b|2"} << mezcla;
        QTest::newRow("rows out of order first") << 0 << false << QStringList{"m|1", "c|2", "*"} << mezcla;
        // Short texts of few letters: many equal names, new ones everywhere among the old.
        QRandomGenerator azar(11);
        const auto nombres = [&](int n) {
            QStringList l;
            for (int i = 0; i < n; ++i) {
                QString t;
                for (int k = azar.bounded(4); k > 0; --k) t += QString("aAbB").at(azar.bounded(4));
                l << t + '|' + QString::number(i);
            }
            return l;
        };
        const QStringList viejas = nombres(300);
        QTest::newRow("hundreds among hundreds") << 0 << true << viejas << nombres(200);
        QTest::newRow("a few among thousands") << 0 << false << nombres(2000) << nombres(7);
        QTest::newRow("thousands among a few") << 0 << false << nombres(5) << nombres(2000);
    }
    // clang-format on
    void agregarVarias() {
        QFETCH(int, columna);
        QFETCH(bool, numera);
        QFETCH(QStringList, previas);
        QFETCH(QStringList, juntas);
        const auto fila = [](const QString& s) {
            const QStringList p = s.split('|');
            QStringList f{p[0], p[1]};
            for (int c = 2; c < maps::ListaMapa::kColumnas; ++c) f << (c == maps::ListaMapa::kMarcador ? p[1] : QString());
            return f;
        };
        maps::ListaMapa unaAUna, todas;
        QList<QStringList> nuevas;
        for (const QString& j : juntas) nuevas << fila(j);
        for (maps::ListaMapa* l : {&unaAUna, &todas}) {
            l->ordenarPor(columna);
            for (const QString& p : previas) {
                // A name written over a row leaves the list out of its order.
                if (p == "*") l->setTexto(0, 0, "zz");
                else l->agregar(fila(p), true);
            }
            l->numerar();
        }
        for (const QStringList& f : nuevas) {
            unaAUna.agregar(f, numera);
            if (numera) unaAUna.numerar();
        }
        todas.agregarVarias(nuevas, numera);
        QCOMPARE(todas.filas(), unaAUna.filas());
        for (int r = 0; r < todas.filas(); ++r)
            for (int c = 0; c < maps::ListaMapa::kColumnas; ++c)
                QVERIFY2(
                    todas.texto(r, c) == unaAUna.texto(r, c),
                    qPrintable(QString("row %1 column %2: %3 / %4").arg(r).arg(c).arg(todas.texto(r, c), unaAUna.texto(r, c))));
    }

    // Rows imported together into the middle of the list: the selected row stays selected.
    void agregarVariasSeleccion() {
        FrmMapa& m = frmMapa();
        for (const char* n : {"B", "D", "F"}) agregar(m, n);
        m.seleccionarFila(1);
        QList<QStringList> nuevas;
        for (const char* n : {"E", "A", "C"}) nuevas << QStringList{n};
        m.lista().agregarVarias(nuevas, true);
        QCOMPARE(m.filaSeleccionada(), 3);
        QCOMPARE(m.lista().texto(3, 0), QString("D"));
    }

    // The moved row stays selected; numbering thousands of rows keeps every row's own number.
    void movidaSeleccionada() {
        FrmMapa& m = frmMapa();
        for (const char* n : {"A", "B", "C", "D"}) agregar(m, n);
        m.seleccionarFila(2);
        m.cmdSubir_Click();
        QCOMPARE(m.filaSeleccionada(), 1);
        QCOMPARE(m.lista().texto(1, 0), QString("C"));
        m.cmdBajar_Click();
        QCOMPARE(m.filaSeleccionada(), 2);
        QCOMPARE(m.lista().texto(2, 0), QString("C"));
        for (int i = 0; i < 3000; ++i) agregar(m, QString("Z%1").arg(i, 5, 10, QChar('0')));
        QCOMPARE(m.lista().texto(2999, m.IndiceColumna("Orden")), QString("3000"));
        QCOMPARE(m.lista().texto(2999, m.IndiceColumna("Marcador")), QString("3000"));
    }

    // "Quitar Todo" asks; No keeps everything, Yes leaves no rows and the same sort column.
    void quitarTodo() {
        FrmMapa& m = frmMapa();
        agregar(m, "A");
        m.AgregaCuenta("", "", "", "", "", "", "", "", "");
        m.lvwDB_ColumnClick(m.IndiceColumna("Pais"));
        msgbox::setHandler([](const msgbox::Shown&) { return int(vbNo); });
        m.CmdLimpiar_Click();
        QCOMPARE(m.lista().filas(), 2);
        QCOMPARE(msgbox::shown().last().prompt, QString("Esta seguro de quitar todas las direcciones cargadas en pantalla ?"));
        QCOMPARE(msgbox::shown().last().title, QString("Atencion"));
        msgbox::setHandler([](const msgbox::Shown&) { return int(vbYes); });
        m.CmdLimpiar_Click();
        QCOMPARE(m.lista().filas(), 0);
        QCOMPARE(m.lista().columnCount(), 14);
        QCOMPARE(m.lista().columnaOrden(), m.IndiceColumna("Pais"));
    }

    // The rows stay while the window lives, hidden or shown; closing it unloads them.
    void unaInstancia() {
        agregar(frmMapa(), "A");
        frmMapa().show();
        agregar(frmMapa(), "B");
        QCOMPARE(frmMapa().lista().filas(), 2);
        frmMapa().CmdSalir()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frmMapaCargada());
        QCOMPARE(frmMapa().lista().filas(), 0);
    }

    // The firm's address starts the route and single-address boxes; missing keys are left out
    // with their commas.
    // clang-format off
    void direccionPropia_data() {
        QTest::addColumn<QStringList>("ajustes");   // CALLE, numero, LOCALIDAD, PROVINCIA
        QTest::addColumn<QString>("caja");
        QTest::newRow("none") << QStringList{"", "", "", ""} << "";
        QTest::newRow("all") << QStringList{" Mitre ", "12", "Lanus", "Buenos Aires"} << "Mitre 12,Lanus,Buenos Aires";
        QTest::newRow("no number") << QStringList{"Mitre", "", "Lanus", "Buenos Aires"} << "Mitre,Lanus,Buenos Aires";
        QTest::newRow("no street") << QStringList{"", "", "Lanus", "Buenos Aires"} << "Lanus,Buenos Aires";
        QTest::newRow("no locality") << QStringList{"Mitre", "12", "", "Buenos Aires"} << "Mitre 12,Buenos Aires";
        QTest::newRow("street only") << QStringList{"Mitre", "", "", ""} << "Mitre";
    }
    // clang-format on
    void direccionPropia() {
        QFETCH(QStringList, ajustes);
        QFETCH(QString, caja);
        descargarFrmMapa();
        const char* claves[] = {"CALLE", "numero", "LOCALIDAD", "PROVINCIA"};
        for (int i = 0; i < 4; ++i) e.company.cfg(claves[i], ajustes[i]);
        QCOMPARE(frmMapa().TxtOrigen()->text(), caja);
        QCOMPARE(frmMapa().TxtDireccion()->text(), caja);
        QVERIFY(frmMapa().TxtDestino()->text().isEmpty());
    }

    // The look-up on each kind of box, the consult dialog answered by script.
    // clang-format off
    void consulta_data() {
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("elige");
        QTest::addColumn<QString>("queda");
        QTest::addColumn<QString>("fila");   // the stop appended, "" none
        QTest::newRow("origin: account with address")
            << "TxtOrigen" << "" << "110301000001" << " Mitre  123 ,Lanus ,Buenos Aires" << "";
        QTest::newRow("destination: province without name") << "TxtDestino" << "" << "110301000002" << "Sarmiento 55,Avellaneda," << "";
        QTest::newRow("single address: no address row keeps the code")
            << "TxtDireccion" << "" << "110301000009" << "110301000009" << "";
        QTest::newRow("cancelled dialog empties the box") << "TxtOrigen" << "" << "" << "" << "";
        QTest::newRow("stop box: a code gives address, name and a stop")
            << "txtDetalle" << "210101000005" << "" << "Alsina 9,CABA,Cordoba" << "Proveedor Uno|Alsina 9,CABA,Cordoba";
        QTest::newRow("stop box: other text only opens the picker") << "txtDetalle" << "Mitre 1" << "" << "Mitre 1" << "";
        QTest::newRow("stop box: an apostrophe is only a character")
            << "txtDetalle" << "O'Brien' OR '1'='1" << "" << "O'Brien' OR '1'='1" << "";
    }
    // clang-format on
    void consulta() {
        QFETCH(QString, caja);
        QFETCH(QString, texto);
        QFETCH(QString, elige);
        QFETCH(QString, queda);
        QFETCH(QString, fila);
        FrmMapa& m = frmMapa();
        QString sql;
        int dialogos = 0;
        Lib_ClsCons3::setAntesDeMostrar([&](QWidget* w) {
            auto* frm = qobject_cast<Lib_FrmCons3*>(w);
            QVERIFY(frm);
            ++dialogos;
            sql = frm->sql;
            tvtest::responderConsulta(*frm, elige);
        });
        auto* box = m.findChild<QLineEdit*>(caja);
        QVERIFY(box);
        box->setText(texto);
        enfocar(box);
        QCOMPARE(m.cajaRecordada(), box);
        m.CmdBuscar()->click();
        QCOMPARE(box->text(), queda);
        const bool detalle = caja == "txtDetalle";
        QCOMPARE(dialogos, detalle ? 0 : 1);
        if (!detalle) {
            QVERIFY2(sql.contains("TIPOVISTA ='CL' OR TIPOVISTA = 'PR'", Qt::CaseInsensitive), qPrintable(sql));
            QVERIFY2(sql.contains("MA_CUENTAS", Qt::CaseInsensitive), qPrintable(sql));
        }
        QCOMPARE(frmPrincipalMapasCargada(), detalle);
        if (detalle) QVERIFY(frmPrincipalMapas().isVisible());
        QVERIFY(msgbox::shown().isEmpty());
        if (fila.isEmpty()) {
            QCOMPARE(m.lista().filas(), 0);
        } else {
            QCOMPARE(m.lista().filas(), 1);
            QCOMPARE(m.TxtMensaje()->text(), fila.section('|', 0, 0));
            QCOMPARE(m.lista().texto(0, 0) + "|" + m.lista().texto(0, 1), fila);
        }
    }

    // Enter in the stop box appends the stop as typed (trimmed), empty texts too; the boxes keep theirs.
    void enterAgrega() {
        FrmMapa& m = frmMapa();
        m.show();
        m.TxtMensaje()->setText(" Casa ");
        m.txtDetalle()->setText(" Mitre 5 ");
        QTest::keyClick(m.txtDetalle(), Qt::Key_Return);
        m.TxtMensaje()->clear();
        m.txtDetalle()->clear();
        QTest::keyClick(m.txtDetalle(), Qt::Key_Return);
        QTest::keyClick(m.txtDetalle(), Qt::Key_Return);
        QCOMPARE(m.lista().filas(), 3);
        QCOMPARE(m.lista().texto(2, 0) + "|" + m.lista().texto(2, 1), QString("Casa|Mitre 5"));
        QCOMPARE(m.lista().texto(0, 0) + "|" + m.lista().texto(0, 1), QString("|"));
    }

    // The export writes every row and every column under its caption, landscape, and opens it.
    void exportar() {
        Escritorio escritorio;
        QDesktopServices::setUrlHandler("file", &escritorio, "open");
        FrmMapa& m = frmMapa();
        agregar(m, "B");
        m.AgregaCuenta("", "", "", "Mitre 5", "A", "1824", "Lanus", "", "");
        m.CmdExcel()->click();
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(escritorio.abiertos.size(), 1);
        tvtest::XlsxLeido x;
        QVERIFY(x.abrir(escritorio.abiertos.first()));
        QFile::remove(escritorio.abiertos.first());
        QCOMPARE(x.ultimaFila, 3);
        QVERIFY(x.apaisado);
        QCOMPARE(x.texto("A1"), QString("Nombre"));
        QCOMPARE(x.texto("C1"), QString("C Postal"));
        QCOMPARE(x.texto("N1"), QString("Orden"));
        QCOMPARE(x.texto("A2"), QString("A"));
        QCOMPARE(x.texto("A3"), QString("B"));
        QCOMPARE(x.texto("B2"), QString("Mitre 5"));
        QCOMPARE(x.texto("D2"), QString("Lanus"));
    }

    // The account list's "Ver Mapa" loads the window and fills it with every account of its page
    // that has address data, then writes the marker page from the template in the data folder and
    // opens it; a second run adds again.
    void verMapaDesdeLista() {
        Escritorio escritorio;
        QDesktopServices::setUrlHandler("file", &escritorio, "open");
        const QString modelo = carpetaDatos() + "Modelo01.html";
        {
            QFile f(modelo);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("<script>\r\n//<<>>\r\n</script>\r\n");
        }
        e.company.digitosPlan();
        e.company.cfg("TituloClientes", "110301");
        e.company.cfg("TituloProveedores", "210101");
        CliePro::instalarSalidaMapaVentana();
        // The session is the test's own: no connection check from the command line.
        FrmMapa::setVerificarConexion({});
        session().gModoClientes = true;
        auto* lista = new FrmPrincipalCliNew;
        QString accion = "Ver Mapa";
        emit lista->TvDbGridA1()->cmbAccionClick(accion);
        QVERIFY(frmMapaCargada());
        QVERIFY(frmMapa().isVisible());
        QCOMPARE(tvtest::filasMapa(frmMapa()), (QStringList{"Alfa SA|1|   1", "Beta SRL|2|   2"}));
        QVERIFY(msgbox::shown().isEmpty());
        QCOMPARE(escritorio.abiertos, QStringList{carpetaDatos() + "GMaps.html"});
        QFile pagina(escritorio.abiertos.first());
        QVERIFY(pagina.open(QIODevice::ReadOnly));
        QCOMPARE(pagina.readAll().count("MostrarDireccion('"), 2);
        emit lista->TvDbGridA1()->cmbAccionClick(accion);
        QCOMPARE(frmMapa().lista().filas(), 4);
        delete lista;
        instalarSalidaMapa(nullptr);
        QDesktopServices::unsetUrlHandler("file");
        QFile::remove(modelo);
    }
};
TV_DB_TEST(TstMapa)

#include "tst_mapa.moc"
