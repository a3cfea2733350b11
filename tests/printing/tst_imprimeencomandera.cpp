// Order tickets printed on a pseudo-terminal that stands for the serial kitchen or bar printer:
// the bytes received, byte for byte, and what the operator is told when nothing can be printed.
#include "support/tvtest.h"
#include "common/config_fixture.h"
#include "printing/comandera_fixture.h"
#include "printing/tools/comanderas.h"
#include "printing/tools/imprimeencomandera.h"
#include "data/programa.h"
#include "platform/msgbox.h"
#include "common/text/runerr.h"
#include <QDateTime>
#include <QLocale>

using namespace tv;
using tvtest::RegistroPrueba;

namespace {

// Print modes as they appear in the expected tickets, and their bytes.
const QList<QPair<QString, QByteArray>> kMarcas = {
    {"{DC}", QByteArray("\x1b\x21\x20\x0d\x1b\x61\x01", 7)}, {"{DR}", QByteArray("\x1b\x21\x20\x0d\x1b\x61\x02", 7)},
    {"{NC}", QByteArray("\x1b\x21\x00\x0d\x1b\x61\x01", 7)}, {"{NR}", QByteArray("\x1b\x21\x00\x0d\x1b\x61\x02", 7)},
    {"{NL}", QByteArray("\x1b\x21\x00\x0d\x1b\x61\x00", 7)}, {"{CUT}", QByteArray("\x1d\x56\x00", 3)},
};

// The bytes of an expected ticket written with the marks above and {FECHA} for the moment printed.
QByteArray esperado(QString plantilla, const QDateTime& momento) {
    // The moment is printed to the minute, so two calls within one minute give the same ticket.
    plantilla.replace("{FECHA}", momento.toString("dd/MM/yy HH:mm"));
    QByteArray b = tv::aWindows1252(plantilla);
    // Marks are replaced after the conversion to Windows-1252, so the control bytes, zeros among
    // them, never pass through a text conversion. The marks are plain ASCII and reach this point
    // unchanged.
    for (const auto& m : kMarcas) b.replace(m.first.toLatin1(), m.second);
    return b;
}

// The received bytes written back with the marks, for a readable difference when they disagree.
QString legible(QByteArray b) {
    // The inverse order of esperado: control bytes become marks first, then the rest is decoded as
    // text.
    for (const auto& m : kMarcas) b.replace(m.second, m.first.toLatin1());
    return tv::deWindows1252(b);
}

// The ticket received against the expected one, printed at either moment: the clock may have
// turned a minute during the call.
void compararTicket(const QByteArray& recibido, const QString& plantilla, const QDateTime& antes, const QDateTime& despues) {
    // The earlier moment is tried first without reporting. If it differs, the comparison with the
    // later one decides, so a ticket printed as the minute turned still passes.
    if (recibido != esperado(plantilla, antes)) QCOMPARE(legible(recibido), legible(esperado(plantilla, despues)));
}

const QString d27 = "Sorrentinos de jamon y muzz";
const QString d28 = "Sorrentinos de jamon y queso";
const QString d90 = "Parrillada completa para dos personas con chorizo, morcilla, vacio, entrana y papas fritas";

// The station's record for the printer, with the options of the case (see RegistroPrueba).
RegistroPrueba estacion(const QString& impresora, const QString& opciones, const QString& puerto = "com3 ") {
    RegistroPrueba r;
    r.impresora = impresora;
    // The default "com3 " is in lower case with a trailing blank, and must still lead to port 3.
    r.puerto = puerto;
    r.opciones = opciones;
    // Differs from the NOMBRE stored in the company's configuration, so the ticket shows which one
    // is used: the station's.
    r.nombreEmpresa = "El Fogón";
    r.pie = "Gracias por su visita";
    return r;
}

} // namespace

// Runs ImprimeEnComandera against a database of sample orders. initTestCase fills the tables once;
// each row then writes the station's printer record, calls imprimir, and compares the bytes and
// the message boxes. The orders are numbered, and a row picks one through its identifier, so
// changing an order in initTestCase changes the tickets expected of it. Order 0001000000008 is
// left out of the setup on purpose, for the retry test.
class TestImprimeEnComandera : public QObject {
    Q_OBJECT
    tvtest::CompanyDb m_db;
    tvtest::ErrorLogFolder m_log;
    QTemporaryDir m_dir;
    // Value of USER before the run, put back by cleanupTestCase.
    QByteArray m_usuario;

    void cabecera(const QString& id, const QString& mesa, const QString& mozo, const QString& nombre, const QString& importe) {
        // The table number goes into the column transporte, from which the ticket takes its MESA.
        // Apostrophes are doubled in the identifier alone, so the other values must not contain
        // one.
        QVERIFY(m_db.exec(QString("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, transporte, IdVendedor, NOMBRE, IMPORTE)"
                                  " VALUES ('PE', '%1', '%2', '%3', '%4', %5)")
                              .arg(QString(id).replace("'", "''"), mesa, mozo, nombre, importe)));
    }
    void item(const QString& id, const QString& articulo, const QString& descripcion, const QString& cantidad,
              const QString& preparada, const QString& aFacturar, const QString& precio) {
        // The price is stored in both amount columns (%7 appears twice), so these tickets do not
        // depend on which of them is read.
        QVERIFY(m_db.exec(QString("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, DESCRIPCION, CANTIDAD,"
                                  " Cantidadpreparada, CANTIDADAFACTURAR, IMPORTE_S_IVA, IMPORTE)"
                                  " VALUES ('PE', '%1', '%2', '%3', %4, %5, %6, %7, %7)")
                              .arg(id, articulo, descripcion, cantidad, preparada, aFacturar, precio)));
    }

    // Prints on a fresh pseudo-terminal mapped to port 3 and returns what the printer received,
    // with the moments just before and after the call.
    QByteArray imprimir(const QString& id, const QString& destino, bool cocina, bool barra, QDateTime* antes = nullptr,
                        QDateTime* despues = nullptr) {
        // A new terminal per call, so the bytes returned cannot include those of an earlier
        // ticket.
        tvtest::PseudoTerminal impresora;
        if (!impresora.abierto()) {
            qWarning("no pseudo-terminal");
            return QByteArray();
        }
        // Redirects port 3 to the terminal. It must be set before the call below, which opens the
        // port.
        qputenv("TV_PUERTO_COM3", impresora.nombre().toLocal8Bit());
        if (antes) *antes = QDateTime::currentDateTime();
        ModImprimeEnComandera::ImprimeEnComandera("PE", id, destino, cocina, barra);
        if (despues) *despues = QDateTime::currentDateTime();
        return impresora.recibido();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_db.open());
        QVERIFY(m_dir.isValid());
        setCarpetaDatos(m_dir.path());
        m_usuario = qgetenv("USER");
        qputenv("USER", tvtest::kUsuarioPuesto);
        // The expected tickets use a decimal point; the machine's own locale could print a comma.
        QLocale::setDefault(QLocale::c());
        m_db.clear({"V_MV_CPTE", "V_MV_CPTEINSUMOS", "V_MA_ARTICULOS", "V_TA_VENDEDORES", "TA_CONFIGURACION"});
        m_db.cfg("NOMBRE", "Parrilla Central");
        m_db.cfg("CALLE", "Av. Mitre");
        m_db.cfg("NUMERO", "1234");
        m_db.cfg("LOCALIDAD", "Avellaneda");
        // The code is stored padded to four characters while the orders hold "1", so the lookup
        // has to bridge the padding.
        QVERIFY(m_db.exec("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('   1', 'Juan Perez de la Fuente')"));
        // The third value marks where an article is prepared: C for the kitchen, B for the bar, in
        // either case and possibly both. Empty and NULL mean neither. The last value tells whether
        // it is sold by weight.
        for (const char* a :
             {"('MIL', 'Milanesa', 'C', 0)", "('RAV', 'Ravioles', 'c', 0)", "('CER', 'Cerveza', 'B', 0)",
              "('PIZ', 'Pizza', 'cb', 0)", "('AGU', 'Agua', '', 0)", "('QUE', 'Queso', 'C', 1)", "('LOM', 'Lomo', NULL, 0)"})
            QVERIFY(
                m_db.exec(QString("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, talledefault, Pesable) VALUES ") + a));

        // A table's order.
        cabecera("0001000000001", " 12 ", "1", "  Consumidor Final  ", "300");
        item("0001000000001", "MIL", "Milanesa", "2", "0", "0", "150");
        // Quantity zero and an article missing from V_MA_ARTICULOS: the full ticket prints the row
        // all the same, with 0.00.
        item("0001000000001", "NOEXISTE", "Agua", "0", "0", "0", "500");
        // Rows 3/3 C, 3/1 C and 2/0 B, one marked for both, one without marks, one without article.
        cabecera("0001000000002", "7", "9", "x", "999");
        // All 3 are prepared, so nothing is left and the kitchen ticket omits the row.
        item("0001000000002", "MIL", "Milanesa", "3", "3", "0", "150");
        // The kitchen subtracts the prepared quantity, 3 - 1 = 2.00. The 3 in the invoicing column
        // must not influence it.
        item("0001000000002", "RAV", "Ravioles", "3", "1", "3", "200");
        // The bar subtracts the invoicing column instead: 2 - 0 = 2.00.
        item("0001000000002", "CER", "Cerveza", "2", "0", "0", "100");
        // Marked "cb", so it appears on both the kitchen and the bar ticket.
        item("0001000000002", "PIZ", "Pizza", "1", "0", "0", "300");
        item("0001000000002", "AGU", "Agua", "1", "0", "0", "50");
        item("0001000000002", "NOEXISTE", "Soda", "1", "0", "0", "50");
        // Long descriptions.
        cabecera("0001000000003", "3", "1", "", "0");
        item("0001000000003", "MIL", d27, "1", "0", "0", "10");
        item("0001000000003", "MIL", d28, "1", "0", "0", "10");
        item("0001000000003", "MIL", d90, "1", "0", "0", "10");
        // Amounts from 10,000.00 up, and a price whose cents round.
        cabecera("0001000000004", "3", "1", "", "1234567.89");
        // The rows add up to 30030.38 while the header says 1234567.89; the ticket prints the
        // header's amount as TOTAL.
        item("0001000000004", "LOM", "Lomo", "2", "0", "0", "15000");
        // The line amount is computed from the unrounded price: 3 x 10.125 = 30.375, printed
        // 30.38, although the price itself shows as 10.12. Multiplying the printed price would
        // give 30.36.
        item("0001000000004", "LOM", "Cafe", "3", "0", "0", "10.125");
        // No items.
        cabecera("0001000000005", "3", "1", "", "0");
        // An identifier that would end a quoted literal.
        cabecera("0001'00000009", "4", "1", "", "25");
        // A weighed article, part prepared.
        cabecera("0001000000006", "3", "1", "", "700");
        // The prepared 0.1 is not subtracted from a weighed article: the kitchen gets 0.35, not
        // 0.25.
        item("0001000000006", "QUE", "Queso", "0.35", "0.1", "0", "2000");
    }
    // Undoes the process-wide settings, which would otherwise reach the test classes that run
    // after this one in the same program.
    void cleanupTestCase() {
        setCarpetaDatos(QString());
        qputenv("USER", m_usuario);
        qunsetenv("TV_PUERTO_COM3");
        QLocale::setDefault(QLocale::system());
    }
    // Runs before each row. The tests count the boxes shown, so those of the previous row have to
    // be forgotten.
    void init() {
        msgbox::stopScripting();
        msgbox::clearShown();
        msgbox::scriptAnswers({});
    }

    // clang-format off
    void ticket_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("destino");
        QTest::addColumn<bool>("cocina");
        QTest::addColumn<bool>("barra");
        QTest::addColumn<QString>("opciones");
        QTest::addColumn<QString>("bytes");
        // Table " 12 " and the customer's name arrive trimmed, and the waiter's name is cut to 15
        // characters, "Juan Perez de l". The address comes from the company's configuration.
        const QString encabezado = "{DC}El Fogón\n{NC}Av. Mitre 1234 - Avellaneda\n{NR}\n{FECHA}\nMESA:12  Mozo:Juan Perez de l\n"
                                   "{NR}PE 0001000000001\n{NL}Consumidor Final\n\n\n";
        // The total is padded to 9 columns after the "$": three blanks and 300.00.
        const QString cierre = "\n\n{DR}TOTAL $   300.00\n\n\n\n{NC}Gracias por su visita\n\n\n\n{CUT}";
        // An item line is 33 columns: the bracket with its blank takes 18 and "$  300.00" takes 9,
        // which leaves 6 for the description, hence "Milane".
        QTest::newRow("full, one line per item") << "0001000000001" << "Comandera : Salon" << false << false << "NDCKP"
            << encabezado + "[2.00 X $ 150.00] Milane$  300.00\n"
                            "[0.00 X $ 500.00] Agua  $    0.00\n" + cierre;
        // With the 2 among the options the bracket gets a line of its own, and the description has
        // all 24 columns before the amount.
        QTest::newRow("full, two lines per item") << "0001000000001" << "Comandera : Salon" << false << false << "NDCKP2"
            << encabezado + "{NL}[2.00 X $ 150.00]\nMilanesa                $  300.00\n"
                            "{NL}[0.00 X $ 500.00]\nAgua                    $    0.00\n" + cierre;
        // Milanesa is fully prepared, Cerveza is for the bar, and Agua and Soda carry no mark, so
        // two rows remain. The P option, which adds the closing greeting to a full ticket, has no
        // effect here. Waiter 9 does not exist, so the name stays blank.
        QTest::newRow("kitchen: what is left to prepare of the rows marked C")
            << "0001000000002" << "COMANDERA : Cocina" << true << false << "P"
            << "{NR}\n{FECHA}\nMESA:7  Mozo:\n2.00  Ravioles\n1.00  Pizza\n\n\n{DR}\n\n** COCINA **\n\n\n\n\n\n{CUT}";
        QTest::newRow("bar: what is left to invoice of the rows marked B")
            << "0001000000002" << "Comandera : Barra 1" << false << true << "P2"
            << "{NR}\n{FECHA}\nMESA:7  Mozo:\n{NL}2.00  Cerveza\n{NL}1.00  Pizza\n\n\n{DR}\n\n** BARRA **\n\n\n\n\n\n{CUT}";
        // Descriptions are split every 27 characters, regardless of words, and continue under a
        // six-blank indent. Three lines are the limit: of the 90 characters 81 are printed and "as
        // fritas" is dropped.
        QTest::newRow("kitchen: descriptions of 27, 28 and 90 characters")
            << "0001000000003" << "Comandera : Cocina" << true << false << ""
            << "{NR}\n{FECHA}\nMESA:3  Mozo:Juan Perez de l\n"
               "1.00  Sorrentinos de jamon y muzz\n"
               "1.00  Sorrentinos de jamon y ques\n      o\n"
               "1.00  Parrillada completa para do\n      s personas con chorizo, mor\n      cilla, vacio, entrana y pap\n"
               "\n\n{DR}\n\n** COCINA **\n\n\n\n\n\n{CUT}";
        // Wide amounts take their room from the description: the bracket uses 20 columns and "$
        // 30000.00" uses 10, leaving "Lom". The total outgrows its 9 columns and is printed whole.
        QTest::newRow("full: amounts of 10,000.00 and more keep every digit")
            << "0001000000004" << "Comandera : Salon" << false << false << ""
            << "{NR}\n{FECHA}\nMESA:3  Mozo:Juan Perez de l\n"
               "[2.00 X $ 15000.00] Lom$ 30000.00\n"
               "[3.00 X $ 10.12] Cafe   $   30.38\n"
               "\n\n{DR}TOTAL $1234567.89\n\n\n\n\n\n\n{CUT}";
        // Header and total must be printed even though no item row exists for the order.
        QTest::newRow("full: an order without items")
            << "0001000000005" << "Comandera : Salon" << false << false << "P"
            << "{NR}\n{FECHA}\nMESA:3  Mozo:Juan Perez de l\n\n\n{DR}TOTAL $     0.00\n\n\n\n{NC}Gracias por su visita\n\n\n\n{CUT}";
        // The identifier must reach the query as data and come out unchanged on the ticket.
        QTest::newRow("full: an identifier holding an apostrophe")
            << "0001'00000009" << "Comandera : Salon" << false << false << "C"
            << "{NR}\n{FECHA}\nMESA:4  Mozo:Juan Perez de l\n{NR}PE 0001'00000009\n\n\n{DR}TOTAL $    25.00\n\n\n\n\n\n\n{CUT}";
        QTest::newRow("kitchen: a weighed article prints its weight")
            << "0001000000006" << "Comandera : Cocina" << true << false << ""
            << "{NR}\n{FECHA}\nMESA:3  Mozo:Juan Perez de l\n0.35  Queso\n\n\n{DR}\n\n** COCINA **\n\n\n\n\n\n{CUT}";
    }
    // clang-format on
    void ticket() {
        QFETCH(QString, id);
        QFETCH(QString, destino);
        QFETCH(bool, cocina);
        QFETCH(bool, barra);
        QFETCH(QString, opciones);
        QFETCH(QString, bytes);
        // The printer's name is what follows the colon: "Comandera : Barra 1" gives "Barra 1". The
        // station's record is written with that name so that the destination finds it.
        const QString impresora = QString(destino).mid(destino.indexOf(':') + 1).trimmed();
        tvtest::escribirArchivo(RutaComanderas(), estacion(impresora, opciones).bytes());
        QDateTime antes, despues;
        const QByteArray recibido = imprimir(id, destino, cocina, barra, &antes, &despues);
        // Checked before the bytes, so a run that stopped with a message fails here and not on a
        // ticket difference.
        QCOMPARE(msgbox::shown().size(), 0);
        compararTicket(recibido, bytes, antes, despues);
    }

    // Nothing reaches the printer, and the operator is told why.
    // clang-format off
    void sinImprimir_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("puerto");
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("titulo");
        // The record written by this test is for "Salon", so "Terraza" finds no printer.
        QTest::newRow("no printer of that name at this station")
            << "0001000000001" << "COM3" << "Comandera : Terraza"
            << "No se ha configurado una comandera en este equipo, verifiquelo y vuelva a intentarlo!!!"
            << "Aviso al operador!!! - 7";
        // The message repeats the port as configured, trailing blank included.
        QTest::newRow("a port that cannot be opened")
            << "0001000000001" << "COM7 " << "Comandera : Salon"
            << "Error de Comunicacion con el Puerto seleccionado (COM7 ) verifiquelo y vuelva a intentarlo. "
               "EL COMPROBANTE NO SE HA IMPRESO"
            << "Aviso al operador!!";
        QTest::newRow("a voucher that does not exist")
            << "0001000009999" << "COM3" << "Comandera : Salon"
            << "Ha ocurrido el Siguiente Error (3021) No se encontro el comprobante PE 0001000009999"
            << " - ImprimeEnComandera Aviso al operador!!! - 2 ";
        // "COMX" has no number to convert, which raises error 13; its text is taken from the table
        // in runerr and not repeated here.
        QTest::newRow("a port without a number")
            << "0001000000001" << "COMX" << "Comandera : Salon"
            << "Ha ocurrido el Siguiente Error (13) " + tv::runerr::text(13)
            << " - ImprimeEnComandera Aviso al operador!!! - 2 ";
    }
    // clang-format on
    void sinImprimir() {
        QFETCH(QString, id);
        QFETCH(QString, puerto);
        QFETCH(QString, destino);
        QFETCH(QString, mensaje);
        QFETCH(QString, titulo);
        tvtest::escribirArchivo(RutaComanderas(), estacion("Salon", "NDCKP", puerto).bytes());
        // Points port 7 at a path that was not created in the temporary folder, so opening it
        // fails whatever ports the machine has.
        qputenv("TV_PUERTO_COM7", QFile::encodeName(m_dir.filePath("no-hay-tal-puerto")));
        // Abort ends the call; answering Retry would repeat an operation that fails again.
        msgbox::scriptAnswers({vbAbort});
        // Port 3 has a working terminal in these rows as well, so an empty result means nothing
        // was sent to it.
        QCOMPARE(imprimir(id, destino, false, false), QByteArray());
        QCOMPARE(msgbox::shown().size(), 1);
        QCOMPARE(msgbox::shown().first().prompt, mensaje);
        QCOMPARE(msgbox::shown().first().title, titulo);
        // No box appeared beyond the answer scripted above.
        QCOMPARE(msgbox::unexpected(), 0);
    }

    // A voucher read again on Retry prints once, whole: nothing went out before the read failed.
    void reintentarLaLecturaImprimeUnaVez() {
        tvtest::escribirArchivo(RutaComanderas(), estacion("Salon", "").bytes());
        // Stands for the operator: the first read finds no voucher, the handler inserts it while
        // the box is open, and Retry makes the second read succeed.
        msgbox::setHandler([this](const msgbox::Shown&) {
            cabecera("0001000000008", "5", "1", "", "10");
            return int(vbRetry);
        });
        QDateTime antes, despues;
        const QByteArray recibido = imprimir("0001000000008", "Comandera : Salon", false, false, &antes, &despues);
        // A second box would mean that the repeated read failed too.
        QCOMPARE(msgbox::shown().size(), 1);
        const QString bytes = "{NR}\n{FECHA}\nMESA:5  Mozo:Juan Perez de l\n\n\n{DR}TOTAL $    10.00\n\n\n\n\n\n\n{CUT}";
        // Anything sent before the failed read would show up as extra bytes ahead of the ticket.
        compararTicket(recibido, bytes, antes, despues);
    }
};
TV_DB_TEST(TestImprimeEnComandera)

// An amount line keeps 33 columns: the description gives way to a wide amount.
class TestFormatoImporte : public QObject {
    Q_OBJECT
private slots:
    // Fixes the decimal point of the expected lines, whatever the machine's locale.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }
    // clang-format off
    void linea_data() {
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<QString>("importe");
        QTest::addColumn<QString>("linea");
        // 30 characters meet a 9-column amount, "$ 1234.50", so the first 24 remain, the blank
        // after "con" included.
        QTest::newRow("30 characters, 1234.5") << "Milanesa napolitana con papas" + QString("!") << "1234.5"
                                               << "Milanesa napolitana con $ 1234.50";
        // The amount is right-aligned in 7 columns: "0.00" gets three blanks besides the one after
        // the "$".
        QTest::newRow("short description, padded") << "Agua" << "0" << "Agua                    $    0.00";
        QTest::newRow("9,999.99 still fits 7 columns") << "Lomo al champignon" << "9999.99"
                                                       << "Lomo al champignon      $ 9999.99";
        // 10000.00 has 8 characters, so with "$ " it takes 10 columns and leaves 23: the 18 of the
        // description and 5 blanks.
        QTest::newRow("10,000.00 takes one description column") << "Lomo al champignon" << "10000"
                                                                << "Lomo al champignon     $ 10000.00";
        // The minus sign counts among the 7 columns: "-12.50" has 6 and gets one blank.
        QTest::newRow("a negative amount") << "Descuento" << "-12.5" << "Descuento               $  -12.50";
    }
    // clang-format on
    void linea() {
        QFETCH(QString, descripcion);
        QFETCH(QString, importe);
        QFETCH(QString, linea);
        const QString hecha = ModImprimeEnComandera::FormatoImporte(descripcion, tv::monedaDeTexto(importe), 33);
        QCOMPARE(hecha, linea);
        // Also guards the table: an expected line typed with the wrong width would fail here.
        QCOMPARE(hecha.size(), 33);
    }
};
TV_TEST(TestFormatoImporte)

#include "tst_imprimeencomandera.moc"
