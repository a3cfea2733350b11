// The article's amounts: cost, utility, price and VAT kept consistent (four decimals, ties to
// even), the save's column literals by column type, and the VAT rates the configuration allows.
#include "articulos_fixture.h"
#include "articles/modarticulos.h"
#include "common/store/camposql.h"
#include "platform/runtimeerror.h"
#include <QCheckBox>
#include <QLineEdit>

using namespace tv;

// Drives the article window's price calculation and the helpers behind its save through data
// tables, against the company database that the fixture e sets up. A price test fills the window's
// boxes, calls CalcularPrecio directly, and then reads back both the boxes and the two amounts the
// window remembers, PrecioAnterior and UtilidadActual. The save tests open a recordset for its
// column types and look at the pair that ValorSQLCampo leaves in the shared list gCamposSQL.
// QtTest calls init() before each data row and cleanup() after it, so settings and window contents
// belong to one row.
class TstPreciosArticulo : public QObject {
    Q_OBJECT
    tvtest::EmpresaArticulos e;

private slots:
    // The fixture reports failure through its return value, and QVERIFY turns that into a test
    // failure, so QtTest skips the tests instead of running them without a database.
    void initTestCase() { QVERIFY(e.initTestCase()); }
    void init() { QVERIFY(e.init()); }
    void cleanup() { e.cleanup(); }

    // clang-format off
    void calcularPrecio_data() {
        // The first eight columns are the input and the last four the expected result. The Despues
        // columns are texts as the boxes show them, while precioActual and utilidadActual are
        // amounts checked against PrecioAnterior and UtilidadActual. That is why the same price
        // appears as "157.30" in one and "157.3" in the other: 100 plus 30 % is 130, and 21 % VAT
        // makes it 157.3.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("desdeUtilidad");
        QTest::addColumn<QString>("costo");
        QTest::addColumn<QString>("utilidad");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QString>("tasa");
        QTest::addColumn<bool>("conIva");
        QTest::addColumn<bool>("exento");
        QTest::addColumn<QString>("precioDespues");
        QTest::addColumn<QString>("utilidadDespues");
        QTest::addColumn<QString>("precioActual");
        QTest::addColumn<QString>("utilidadActual");
        // Two configured decimals.
        QTest::newRow("price from utility with VAT") << "Utl_P1" << true << "100" << "30" << "" << "21" << true << false
                                                     << "157.30" << "30" << "157.3" << "0";
        QTest::newRow("cost changed: price again") << "Costo" << false << "100" << "30" << "" << "21" << true << false
                                                   << "157.30" << "30" << "157.3" << "0";
        QTest::newRow("exempt: no VAT") << "Utl_P1" << true << "100" << "30" << "" << "21" << true << true << "130.00" << "30"
                                        << "130" << "0";
        QTest::newRow("prices without VAT") << "Utl_P1" << true << "100" << "30" << "" << "21" << false << false << "130.00"
                                            << "30" << "130" << "0";
        // The old price 99 must survive, and the remembered price must stay at the 0 the test put
        // there, which shows that the calculation was not made at all.
        QTest::newRow("utility 0: nothing") << "Utl_P1" << true << "100" << "0" << "99" << "21" << true << false << "99" << "0"
                                            << "0" << "0";
        QTest::newRow("negative utility: nothing") << "Costo" << false << "100" << "-5" << "99" << "21" << true << false << "99"
                                                   << "-5" << "0" << "0";
        QTest::newRow("VAT box empty: the configured rate") << "Utl_P1" << true << "100" << "30" << "" << "" << true << false
                                                            << "157.30" << "30" << "157.3" << "0";
        // 1 × 0.005 / 100 is 0.00005, on the tie: the even neighbour of four decimals is 0.
        QTest::newRow("ties to even") << "Utl_P1" << true << "1" << "0.005" << "" << "21" << false << false << "1.00"
                                      << "0.005" << "1" << "0";
        // 1 × 0.015 / 100 is 0.00015, halfway between 0.0001 and 0.0002, and the even last digit
        // wins. The box shows two decimals, so the difference is visible only in the remembered
        // 1.0002.
        QTest::newRow("ties to even, upwards") << "Utl_P1" << true << "1" << "0.015" << "" << "21" << false << false << "1.00"
                                               << "0.015" << "1.0002" << "0";
        // The way back: 157.3 / 1.21 is 130, which is 30 % over the cost of 100. The remembered
        // price stays 0 because this direction sets the utility.
        QTest::newRow("utility from price with VAT") << "Precio" << false << "100" << "" << "157.3" << "21" << true << false
                                                     << "157.3" << "30" << "0" << "30";
        // (90 - 100) / 100 is -10 %. The box is held at 0, but UtilidadActual keeps the real
        // negative figure, so the two differ on purpose.
        QTest::newRow("price under cost: utility box 0") << "Precio" << false << "100" << "" << "90" << "21" << true << true
                                                         << "90" << "0" << "0" << "-10";
        // A percentage over a cost of 0 would divide by zero, so the result is 0 whatever the
        // price.
        QTest::newRow("cost 0: utility 0") << "Precio" << false << "0" << "" << "50" << "21" << true << false << "50" << "0"
                                           << "0" << "0";
        // (4 - 3) / 3 is 33.3333… %, and both the box and the remembered amount carry two
        // decimals.
        QTest::newRow("utility rounded to the decimals") << "Precio" << false << "3" << "" << "4" << "21" << false << false << "4"
                                                         << "33.33" << "0" << "33.33";
        QTest::newRow("other field: nothing") << "Descripcion" << false << "100" << "30" << "99" << "21" << true << false << "99"
                                              << "30" << "0" << "0";
    }
    // clang-format on
    void calcularPrecio() {
        QFETCH(QString, campo);
        QFETCH(bool, desdeUtilidad);
        QFETCH(QString, costo);
        QFETCH(QString, utilidad);
        QFETCH(QString, precio);
        QFETCH(QString, tasa);
        QFETCH(bool, conIva);
        QFETCH(bool, exento);
        QFETCH(QString, precioDespues);
        QFETCH(QString, utilidadDespues);
        QFETCH(QString, precioActual);
        QFETCH(QString, utilidadActual);
        FrmArtAlta& f = frmArtAlta();
        f.MaestroConIva = conIva;
        f.caja("Costo")->setText(costo);
        f.caja("Utl_P1")->setText(utilidad);
        f.caja("Precio")->setText(precio);
        f.caja("TasaIva")->setText(tasa);
        f.chkCampo("Exento")->setChecked(exento);
        // Both amounts start from 0, so an expected "0" in the last two columns means that the
        // call left the amount alone or computed 0.
        f.PrecioAnterior = 0;
        f.UtilidadActual = 0;
        // CalcularPrecio can change the name it is given, so it gets a copy and campo still tells
        // below which row is running.
        QString c = campo;
        f.CalcularPrecio(c, "ignorado", desdeUtilidad);
        QCOMPARE(f.caja("Precio")->text(), precioDespues);
        QCOMPARE(f.caja("Utl_P1")->text(), utilidadDespues);
        QCOMPARE(f.PrecioAnterior, monedaDeTexto(precioActual));
        QCOMPARE(f.UtilidadActual, monedaDeTexto(utilidadActual));
        QCOMPARE(f.caja("TasaIva")->text(), tasa); // the fallback rate is not written
        // After a price worked out from the utility, the caller's field name has become that of
        // the box that was written.
        if (campo == "Utl_P1") QCOMPARE(c, QString("Precio"));
    }

    // The utility of class 2 gives prices with VAT when the company says so, even when master
    // prices are without it.
    void clase2ConIva() {
        // Only the cost and the Utl_P1 box are filled, yet the call made for Utl_P2 gives 157.30,
        // that is 130 plus 21 % VAT. With the same boxes Utl_P1 follows MaestroConIva and stops at
        // 130.00.
        FrmArtAlta& f = frmArtAlta();
        f.MaestroConIva = false;
        f.Clase2ConIva = true;
        f.caja("Costo")->setText("100");
        f.caja("Utl_P1")->setText("30");
        QString c = "Utl_P2";
        f.CalcularPrecio(c, QString(), true);
        QCOMPARE(f.caja("Precio")->text(), QString("157.30"));
        // The name is set again because the previous call may have overwritten it.
        c = "Utl_P1";
        f.CalcularPrecio(c, QString(), true);
        QCOMPARE(f.caja("Precio")->text(), QString("130.00"));
    }

    // A configured rate is accepted as the amount it is; the search stops at the first match.
    // clang-format off
    void esAlicuotaIvaValida_data() {
        QTest::addColumn<float>("tasa");
        QTest::addColumn<bool>("valida");
        QTest::newRow("PIVA") << 21.0f << true;
        QTest::newRow("PIVAREC") << 10.5f << true;
        // 10.1 has no exact binary form: as a float it is about 10.1000004, so comparing it bit
        // for bit with a more precise 10.1 would refuse a configured rate.
        QTest::newRow("10.1 of PIVADIF") << 10.1f << true;
        QTest::newRow("PIVADIF2 with a comma") << 27.0f << true;
        QTest::newRow("not configured") << 5.0f << false;
    }
    // clang-format on
    void esAlicuotaIvaValida() {
        QFETCH(float, tasa);
        QFETCH(bool, valida);
        // The decimal comma is part of the case: the 27 row passes only if "27,0" is read as 27.
        // The rate is added here, and the other accepted ones are in the settings already.
        e.cfgs({{"PIVADIF2", "27,0"}});
        QCOMPARE(EsAlicuotaIvaValida(tasa), valida);
    }

    // The save's pairs: each column's literal as its type asks.
    // clang-format off
    void valorSQLCampo_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QString>("literal");
        QTest::newRow("wide text trimmed, brackets out") << "[DESCRIPCION]" << "  Martillo  " << "DESCRIPCION" << "'Martillo'";
        QTest::newRow("blank text is Null") << "DESCRIPCION" << "   " << "DESCRIPCION" << "Null";
        // The two characters are moved to the right of a width of four, with blanks in front.
        QTest::newRow("narrow text fitted") << "IdRubro" << "12" << "IdRubro" << "'  12'";
        QTest::newRow("an apostrophe stays a character") << "DESCRIPCION" << "O'Brien" << "DESCRIPCION" << "'O''Brien'";
        QTest::newRow("yes") << "Exento" << "si" << "Exento" << "'1'";
        QTest::newRow("no") << "Exento" << "No" << "Exento" << "'0'";
        QTest::newRow("empty yes/no") << "Exento" << "" << "Exento" << "'0'";
        QTest::newRow("amount as typed") << "COSTO" << "12.5" << "COSTO" << "12.5";
        QTest::newRow("date") << "fhalta" << "28/02/2024" << "fhalta" << "'2024-02-28'";
        // February has no 31st, and the date becomes Null instead of rolling over into March.
        QTest::newRow("no date") << "fhalta" << "31/02/2024" << "fhalta" << "Null";
    }
    // clang-format on
    void valorSQLCampo() {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QString, columna);
        QFETCH(QString, literal);
        db::Recordset rs;
        session().gDB->AbrirRecordset(QStringLiteral("SELECT * FROM V_MA_ARTICULOS"), rs);
        QVERIFY(rs.isOpen());
        bool nuevo = true;
        // campo is changed in place: "[DESCRIPCION]" comes back without its brackets, and the
        // stored pair carries the same bare name.
        ValorSQLCampo(rs, campo, valor, nuevo);
        QCOMPARE(campo, columna);
        QCOMPARE(gCamposSQL().size(), 1);
        QCOMPARE(gCamposSQL().first().Campo, columna);
        // Only the beginning of Valor is compared, as long as the expected literal, so whatever
        // follows it plays no part.
        QCOMPARE(gCamposSQL().first().Valor.left(literal.size()), literal);
    }

    void valorSQLCampoOfAMissingColumnRaises() {
        db::Recordset rs;
        session().gDB->AbrirRecordset(QStringLiteral("SELECT * FROM V_MA_ARTICULOS"), rs);
        QString campo = "NoHay", valor = "1";
        bool nuevo = true;
        // The list is shared by the whole program, so it is emptied first; being empty afterwards
        // then proves that the failed call added no pair before raising.
        gCamposSQL().clear();
        QVERIFY_THROWS_EXCEPTION(tv::RuntimeError, ValorSQLCampo(rs, campo, valor, nuevo));
        QVERIFY(gCamposSQL().isEmpty());
    }
};
// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included here, after the
// class definition, or the program does not link.
TV_DB_TEST(TstPreciosArticulo)

#include "tst_precios_articulo.moc"
