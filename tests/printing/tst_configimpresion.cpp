// The printer settings of a voucher type and letter: the station's row before the row of every
// station, in one read, with the values bound.
#include "common/config_fixture.h"
#include "printing/vouchers/impresoracomprobante.h"

using namespace tv;

namespace {

// A row "TC;LETRA;USUARIO;Impresora;CantCopias;CantLineas;DestinoDefault"; "NULL" is a null,
// "<puesto>" the station's key.
QVariantList fila(const QString& texto) {
    // Turns the short text of a row into the values bound to the INSERT, in column order. A text
    // needs seven parts, one for each placeholder.
    QVariantList v;
    // split keeps empty parts, so ";;" binds an empty string, which is a different case from the
    // null written as "NULL".
    for (const QString& c : texto.split(';')) {
        if (c == "NULL") v << nullValue();
        else if (c == "<puesto>") v << ModGlobal::UsuarioPuesto();
        else v << c;
    }
    return v;
}

} // namespace

class TstConfigImpresion : public QObject {
    Q_OBJECT
    tvtest::CompanyDb m_db;

private slots:
    void initTestCase() { QVERIFY(m_db.open()); }
    // Runs before each data row too, so a row finds only the settings it inserts itself.
    void init() { m_db.clear({"TA_CONFIG_IMP_CPTE"}); }

    // clang-format off
    void leer_data() {
        QTest::addColumn<QStringList>("filas");
        QTest::addColumn<QString>("tc");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("impresora");
        QTest::addColumn<int>("copias");
        QTest::addColumn<int>("lineas");
        QTest::addColumn<QString>("destino");
        // The blanks around the printer and the destination are deliberate: the expected values
        // come back without them.
        const QString general = "FC;A;NULL; HP LaserJet|LPT1: ;2;60; Impresora ";
        QTest::newRow("la fila de todos los puestos") << QStringList{general} << "FC" << "" << "HP LaserJet|LPT1:" << 2 << 60
                                                      << "Impresora";
        // The rows do not complete each other: once the station has its own, its nulls give an
        // empty printer, 0 copies, 0 lines and an empty destination, though the general row has
        // values for all four.
        QTest::newRow("la fila del puesto gana aunque este vacia")
            << QStringList{general, "FC;A;<puesto>;NULL;NULL;NULL;NULL"} << "FC" << "" << "" << 0 << 0 << "";
        // The general row goes in first, so taking the first row in insertion order would give the
        // wrong printer.
        QTest::newRow("la fila del puesto, insertada despues")
            << QStringList{general, "FC;A;<puesto>;Caja|TS003;1;30;Pantalla"} << "FC" << "" << "Caja|TS003" << 1 << 30 << "Pantalla";
        // Neither row applies: one has letter B, the other another user's key. The printer and
        // copies are reset, while 99 and "Previo" are what the caller passed in.
        QTest::newRow("sin fila: impresora vacia, copias 0, lineas y destino quedan")
            << QStringList{"FC;B;NULL;Otra|LPT2:;3;10;Impresora", "FC;A;OTRA PC|otro;Otra|LPT2:;3;10;Impresora"} << "FC" << ""
            << "" << 0 << 99 << "Previo";
        QTest::newRow("tipo en minusculas") << QStringList{general} << "fc" << "" << "HP LaserJet|LPT1:" << 2 << 60 << "Impresora";
        // The apostrophe would end a quoted literal if the key were pasted into the SQL text;
        // bound, it is plain data.
        QTest::newRow("usuario con apostrofo")
            << QStringList{general, "FC;A;PC1|O'Brien;Caja|TS003;1;30;Pantalla"} << "FC" << "PC1|O'Brien" << "Caja|TS003" << 1
            << 30 << "Pantalla";
        // Halves go to the even neighbour: 2.5 gives 2 here, and 3.5 gives 4 in the next row.
        // Other fractions go to the nearest, 2.6 to 3.
        QTest::newRow("2.6 da 3, 2.5 da 2") << QStringList{"FC;A;NULL;L|P;2.6;2.5;X"} << "FC" << "" << "L|P" << 3 << 2 << "X";
        QTest::newRow("3.5 da 4, texto sin numero da 0") << QStringList{"FC;A;NULL;L|P;3.5;copias;X"} << "FC" << "" << "L|P" << 4
                                                         << 0 << "X";
        // Leading blanks are skipped and reading stops at the first character that is not part of
        // the number, so " 7 copias" gives 7.
        QTest::newRow("numero al comienzo del texto, vacio da 0") << QStringList{"FC;A;NULL;L|P; 7 copias;;X"} << "FC" << ""
                                                                  << "L|P" << 7 << 0 << "X";
    }
    // clang-format on
    void leer() {
        QFETCH(QStringList, filas);
        QFETCH(QString, tc);
        QFETCH(QString, usuario);
        QFETCH(QString, impresora);
        QFETCH(int, copias);
        QFETCH(int, lineas);
        QFETCH(QString, destino);
        db::Connection& c = session().gDB->gCnn();
        for (const QString& f : filas) {
            // Clears what earlier statements left, so the check after the INSERT speaks of this
            // row alone.
            c.errors().clear();
            c.executeBound(
                "INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, CantLineas, DestinoDefault) "
                "VALUES (?, ?, ?, ?, ?, ?, ?)",
                fila(f));
            QVERIFY2(c.errors().isEmpty(), qPrintable(f));
        }
        // The outputs start with values that no row expects by default, so an output that was
        // reset can be told from one left untouched.
        QString imp = "antes", dest = "Previo", usu = usuario;
        short cop = 5, lin = 99;
        ModGlobal::ObtieneImpresoraComprobante(tc, "A", imp, cop, lin, dest, usu);
        QCOMPARE(imp, impresora);
        QCOMPARE(int(cop), copias);
        QCOMPARE(int(lin), lineas);
        QCOMPARE(dest, destino);
        // The user key goes in and out: an empty one comes back as the station's, a given one
        // unchanged.
        QCOMPARE(usu, usuario.isEmpty() ? ModGlobal::UsuarioPuesto() : usuario);
    }

    // A blank user key becomes the station's, returned to the caller as the machine gives it.
    void usuarioEnBlanco() {
        // Three blanks count as no key, as the empty text does. The table is empty here, so the
        // key is filled in even when no settings row is found.
        QString imp, dest, usu = "   ";
        short cop = 0, lin = 0;
        ModGlobal::ObtieneImpresoraComprobante("FC", "A", imp, cop, lin, dest, usu);
        QCOMPARE(usu, session().gEquipo->machineName() + "|" + session().gEquipo->userName());
    }
};

TV_DB_TEST(TstConfigImpresion)
#include "tst_configimpresion.moc"
