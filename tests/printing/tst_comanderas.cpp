// The order-printer station file: records found by station and printer, files of odd lengths,
// and every field read from its own offset.
#include "support/tvtest.h"
#include "printing/comandera_fixture.h"
#include "printing/tools/comanderas.h"
#include "data/programa.h"
#include "data/session.h"
#include <QTemporaryDir>

using namespace tv;
using tvtest::RegistroPrueba;

namespace {

// Builds a fixture record for one row. The station defaults to this one's key, so a row names a
// station only when the record must belong to another. The default argument is evaluated at each
// call, so it follows the state of the moment and not that of program start.
RegistroPrueba registro(const QString& impresora, const QString& puerto, const QString& puesto = tvtest::clavePuesto()) {
    RegistroPrueba r;
    r.puesto = puesto;
    r.impresora = impresora;
    r.puerto = puerto;
    return r;
}

} // namespace

// Each test writes the whole station file, searches it through buscar and then looks at
// gComandera, the global where the search leaves its record. The data folder, USER and the session
// are set once for all the tests, so a test must put its own file in place before searching.
class TestLeerComanderaPuesto : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // USER as it was before the tests, kept because initTestCase replaces it for the whole
    // process.
    QByteArray m_usuario;

    // The port of the record found, or "" when none was.
    static QString buscar(const QString& impresora) {
        // The port is taken only when the flag says a record was found: gComandera outlives the
        // call, and without the check a port from an earlier search could pass for a result.
        bool encontrado = false;
        LeerComanderaPuesto(encontrado, impresora);
        return encontrado ? session().gUtil->withoutFill(gComandera.Puerto) : QString();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        setCarpetaDatos(m_dir.path());
        m_usuario = qgetenv("USER");
        // USER changes before the session is installed, so anything that reads it from here on
        // gets the fixture's name, whoever runs the tests.
        qputenv("USER", tvtest::kUsuarioPuesto);
        installSession();
    }
    void cleanupTestCase() {
        setCarpetaDatos(QString());
        qputenv("USER", m_usuario);
    }

    // clang-format off
    void buscaPorPuestoEImpresora_data() {
        // The port serves as the identity of a record: where a file holds two different records
        // their ports differ, so COM1 or COM2 tells which one was taken.
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QString>("pedida");
        QTest::addColumn<QString>("puerto");   // of the record that must be found; "" none
        const QString otro = QStringLiteral("OTRA-PC|cajero");
        const QByteArray cocina1 = registro("Cocina", "COM1").bytes();
        // A record takes 910 bytes, so this file is exactly two of them. The first has the right
        // printer but another station's key.
        QTest::newRow("1,820 bytes: the station's record is the second")
            << registro("Cocina", "COM1", otro).bytes() + registro("Cocina", "COM2").bytes() << "Cocina" << "COM2";
        // 910 bytes and 90 more: the remainder is too short to be a record and must not spoil the
        // one before it.
        QTest::newRow("1,000 bytes: one record, the last 90 bytes ignored")
            << cocina1 + cocina1.left(90) << "Cocina" << "COM1";
        QTest::newRow("900 bytes: a record cut short holds no record") << cocina1.left(900) << "Cocina" << "";
        QTest::newRow("two records of the station: an empty printer is passed over")
            << registro("", "COM1").bytes() + registro("Barra", "COM2").bytes() << "" << "COM2";
        QTest::newRow("an empty request takes the station's first printer")
            << registro("Cocina", "COM1").bytes() + registro("Barra", "COM2").bytes() << "" << "COM1";
        // Both records match, since case is ignored; only their order in the file decides for
        // COM1.
        QTest::newRow("the first match in file order wins")
            << registro("Cocina", "COM1").bytes() + registro("cocina", "COM2").bytes() << "Cocina" << "COM1";
        QTest::newRow("another station's printer is not this station's")
            << registro("Cocina", "COM1", otro).bytes() << "Cocina" << "";
        // The longer name comes first on purpose: a comparison by prefix would stop there and give
        // COM1.
        QTest::newRow("Cocina is not Cocina 2")
            << registro("Cocina 2", "COM1").bytes() + registro("Cocina", "COM2").bytes() << "Cocina" << "COM2";
        QTest::newRow("a request with a trailing blank is taken as it comes")
            << cocina1 << "Cocina " << "";
        QTest::newRow("key and printer compared ignoring case, the key's leading blanks dropped")
            << registro("COCINA", "COM1", "  " + tvtest::clavePuesto().toUpper()).bytes() << "cocina" << "COM1";
        // The padding byte is changed for the whole record, so key, printer and port must all lose
        // their NULs for COM3 to come out.
        RegistroPrueba nul = registro("Cocina", "COM3");
        nul.relleno = '\0';
        QTest::newRow("fields padded with NULs") << nul.bytes() << "Cocina" << "COM3";
        QTest::newRow("an empty file") << QByteArray() << "" << "";
    }
    // clang-format on
    void buscaPorPuestoEImpresora() {
        QFETCH(QByteArray, archivo);
        QFETCH(QString, pedida);
        QFETCH(QString, puerto);
        tvtest::escribirArchivo(RutaComanderas(), archivo);
        QCOMPARE(buscar(pedida), puerto);
    }

    void sinArchivoNoHayRegistro() {
        // The rows before this test leave a file behind. The result of remove is not looked at, so
        // the test also works when run alone.
        QFile::remove(RutaComanderas());
        QCOMPARE(buscar(QString()), QString());
    }

    // Every field from its offset and width, in Windows-1252, the unused ones kept as well.
    void leeCadaCampoDeSuLugar() {
        RegistroPrueba r = registro("Parrilla Ñandú", "COM12");
        // Six letters, one for each of the six options checked at the end of the test.
        r.opciones = QStringLiteral("NDCKP2");
        // The euro sign is byte 0x80 in Windows-1252 and does not exist in Latin-1, so this text
        // tells the two encodings apart.
        r.nombreEmpresa = QStringLiteral("El Fogón de Café €");
        r.direccionEmpresa = QStringLiteral("Av. Mitre 1234");
        r.pie = QStringLiteral("Gracias por su visita");
        r.campo4 = QStringLiteral("ab");
        r.campo13 = QStringLiteral("x");
        r.campo14 = QStringLiteral("catorce");
        r.campo15 = QStringLiteral("quince");
        r.campo17 = QStringLiteral("zz");
        QCOMPARE(r.bytes().size(), RegComandera::kLargo);
        tvtest::escribirArchivo(RutaComanderas(), r.bytes());
        // This search also fills gComandera, so it has to come before the field comparisons.
        QCOMPARE(buscar(QStringLiteral("Parrilla Ñandú")), QStringLiteral("COM12"));
        const Util& u = *session().gUtil;
        const RegComandera& g = gComandera;
        QCOMPARE(u.withoutFill(g.NombreEmpresa), QStringLiteral("El Fogón de Café €"));
        QCOMPARE(u.withoutFill(g.DireccionEmpresa), QStringLiteral("Av. Mitre 1234"));
        QCOMPARE(u.withoutFill(g.Pie), QStringLiteral("Gracias por su visita"));
        // Campo4, Campo13 and Campo17 are compared as read, without removing padding: their texts
        // fill the fields, so a width one character too large would show.
        const QStringList sueltos{g.Campo4, g.Campo13, u.withoutFill(g.Campo14), u.withoutFill(g.Campo15), g.Campo17};
        QCOMPARE(sueltos, (QStringList{"ab", "x", "catorce", "quince", "zz"}));
        for (const QString* opcion : {&g.ImprimeNombre, &g.ImprimeDireccion, &g.ImprimeComprobante, &g.ImprimeCliente,
                                      &g.ImprimePie, &g.DetalleDosLineas})
            QVERIFY(RegComandera::opcion(*opcion));
        // COM12 fills the field's five characters; the raw size shows that the port is neither cut
        // nor read into its neighbour.
        QCOMPARE(g.Puerto.size(), 5);
    }
};
TV_TEST(TestLeerComanderaPuesto)

#include "tst_comanderas.moc"
