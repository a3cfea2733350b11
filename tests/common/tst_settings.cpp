/*
 * Checks how stored settings reach the shared tv::session() and the callers that ask for them.
 * Each init opens the company database and empties the tables it uses; a test then writes rows,
 * calls a loader and compares the results. The loaders under test are tv::CfgMasUsadas for the
 * start-up settings, tv::DatosEmpresaUnidad for the fiscal identity of the company or a business
 * unit, and the tv::ast readers for account digits. Rows must be written before the loader runs,
 * since the session fields hold what was read at that moment.
 */
#include "config_fixture.h"
#include "common/store/config.h"
#include "common/store/settings.h"
#include "common/business/fiscal.h"
#include "common/business/plancuentas.h"
#include "common/text/helpers.h"

namespace {
// Red is the lowest byte and blue the highest: rgb(230, 243, 255) is 230 + 62208 + 16711680 =
// 16774118. The long factors keep the sum in the type of the session's colour fields.
constexpr long rgb(int r, int g, int b) { return r + 256L * g + 65536L * b; }
} // namespace

// The settings loaded once per start-up.
class TestCfgMasUsadas : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;

    // Inserts the row directly, so the key and the value reach the table exactly as the test
    // spells them, with their blanks and letter case. The tests on trimming and key comparison
    // depend on that.
    void put(const QString& clave, const QVariant& valor) {
        tv::session().gDB->gCnn().executeBound(
            "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, PoliticaNegocio) VALUES (?, 'DATOS', ?, 0)", {clave, valor});
        QVERIFY(tv::session().gDB->gCnn().errors().isEmpty());
    }
    // Adds the user and also makes it the logged-in one, because CfgMasUsadas takes the unit, the
    // proforma permission and the price classes from that user's row. Call it before the loader.
    void user(const QString& nombre, const QVariant& unidad, bool verProforma, const QVariant& clases) {
        tv::session().gDB->gCnn().executeBound(
            "INSERT INTO TA_USUARIOS (NOMBRE, UNegocio, verproforma, CLASEPUSA) VALUES (?, ?, ?, ?)",
            {nombre, unidad, verProforma ? 1 : 0, clases});
        QVERIFY(tv::session().gDB->gCnn().errors().isEmpty());
        tv::session().gUsuarioLogeado = nombre;
    }

private slots:
    // Runs before every test and data row, so a key that a test does not put is truly missing and
    // takes its default.
    void init() {
        QVERIFY(company.open());
        company.clear({"TA_CONFIGURACION", "TA_USUARIOS", "TA_UNIDADNEGOCIO"});
    }
    void cleanup() { tv::msgbox::stopScripting(); }

    void emptyStoreAndUserWithoutUnit() {
        user("CAJERO", tv::nullValue(), false, tv::nullValue());
        // The argument is the folder put in front of the task file's name, as gArchivoDocTareas
        // shows below; it is passed with its closing slash.
        tv::CfgMasUsadas("/opt/cliepro/");
        const tv::Session& s = tv::session();
        QCOMPARE(s.gTablaConfiguracion, QString("ta_configuracion"));
        QCOMPARE(s.gMostrarStockEnConsultas, false);
        QCOMPARE(s.gConfidencialidad, false);
        QCOMPARE(s.gModuloOrdenTrabajo, true); // a missing key is not "NO"
        QCOMPARE(s.gMaderera, false);
        QCOMPARE(s.gPideClaveLimiteCredito, false);
        // A user with a null unit gets unit 1, right-aligned to four characters like the codes in
        // TA_UNIDADNEGOCIO.
        QCOMPARE(s.gUnidadNegocio, QString("   1"));
        QCOMPARE(s.gCantidadDecimales, QString(" "));
        QCOMPARE(s.gTopDefault, QString("1000"));
        QCOMPARE(s.gCondIvaEmpresa, short(1));
        QCOMPARE(s.gTituloClientes, QString(""));
        QCOMPARE(s.gArchivoDocTareas, QString("/opt/cliepro/TVDOCTareas.tvn"));
        // both colours read 0: readable ones are stored
        QCOMPARE(s.gColorFondo, rgb(230, 243, 255));
        // Cfg reads the store, so this shows that the replacement colour was saved and not only
        // kept in the session.
        QCOMPARE(tv::Cfg("CFONDO"), QString::number(rgb(230, 243, 255)));
        QCOMPARE(tv::Cfg("CLETRA"), QString("0"));
    }

    // clang-format off
    void yesNoTests_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("expected");
        // The plain test ignores letter case but compares the whole text, so a blank at either end
        // turns a yes into a no.
        QTest::newRow("SI test, lower case") << "MostrarStockenConsultas" << "si" << true;
        QTest::newRow("SI test is not trimmed") << "MostrarStockenConsultas" << " SI" << false;
        QTest::newRow("SI test, a trailing blank counts") << "MostrarStockenConsultas" << "SI " << false;
        QTest::newRow("SI test, another word") << "MostrarStockenConsultas" << "SIN" << false;
        // These keys are trimmed before the comparison, so " SI" counts here although it fails for
        // MostrarStockenConsultas.
        QTest::newRow("trimmed SI test") << "RazonSocialPorUneg" << " SI" << true;
        QTest::newRow("trimmed SI test, both ends, any case") << "VALIDACODIGOBARRA" << " si  " << true;
        QTest::newRow("trimmed SI test, another word") << "VALIDACODIGOBARRA" << " SIN " << false;
        // Anything except NO or blanks turns this setting on, even "N". A missing key leaves it
        // off.
        QTest::newRow("set and not NO: N") << "MADERERA" << "N" << true;
        QTest::newRow("set and not NO: no") << "MADERERA" << "no" << false;
        QTest::newRow("set and not NO: blank") << "MADERERA" << "  " << false;
        // Here only NO turns the setting off, and it is trimmed first. A missing key leaves it on,
        // the opposite of MADERERA.
        QTest::newRow("not NO: NO with blanks") << "ModuloOrdenDeTrabajo" << " NO " << false;
        QTest::newRow("confidentiality") << "SS_CONFIDENCIALIDAD" << "SI" << true;
        QTest::newRow("day's date") << "UTILIZARFECHADIA" << "Si" << true;
        // The look-ups' contains-match: the windows read the loaded value, never the store again.
        QTest::newRow("LIKE look-ups, any case") << "UsaConsultaLike" << "si" << true;
        QTest::newRow("LIKE look-ups, a stored blank counts") << "UsaConsultaLike" << "SI " << false;
        QTest::newRow("LIKE look-ups off") << "UsaConsultaLike" << "NO" << false;
    }
    // clang-format on
    void yesNoTests() {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(bool, expected);
        put(key, stored);
        tv::CfgMasUsadas("");
        const tv::Session& s = tv::session();
        // Ties each key to the session field it fills. The spelling must match the data rows
        // exactly, because value() returns false for a key it does not find.
        const QHash<QString, bool> got{{"MostrarStockenConsultas", s.gMostrarStockEnConsultas},
                                       {"RazonSocialPorUneg", s.gRazonSocialPorUneg},
                                       {"VALIDACODIGOBARRA", s.gValidaCodigoBarra},
                                       {"MADERERA", s.gMaderera},
                                       {"ModuloOrdenDeTrabajo", s.gModuloOrdenTrabajo},
                                       {"SS_CONFIDENCIALIDAD", s.gConfidencialidad},
                                       {"UTILIZARFECHADIA", s.gUtilizarFechaDia},
                                       {"UsaConsultaLike", s.gUsaConsultaLike}};
        QCOMPARE(got.value(key), expected);
    }

    // Every key answers as the store compares keys: letter case and trailing blanks aside.
    void keysAsTheStoreComparesThem() {
        put("maderera  ", "SI");
        put("TITULOCLIENTES", " 1.1.3 ");
        // The two colours differ and neither is replaced, so both reach the session as stored.
        put("cfondo", "15132390");
        put("CLetra ", "128");
        put("top_default", "250");
        tv::CfgMasUsadas("");
        const tv::Session& s = tv::session();
        QVERIFY(s.gMaderera);
        QCOMPARE(s.gTituloClientes, QString("1.1.3"));
        QCOMPARE(s.gColorFondo, 15132390L);
        QCOMPARE(s.gColorLetra, 128L);
        QCOMPARE(s.gTopDefault, QString("250"));
        QCOMPARE(s.gCantidadDecimales, QString(" ")); // missing: one blank
    }

    // clang-format off
    void colours_data() {
        QTest::addColumn<QString>("fondo");
        QTest::addColumn<QString>("letra");
        QTest::addColumn<long>("expected");
        QTest::addColumn<bool>("written");
        // Equal colours would make the text unreadable, so the default background is used and also
        // saved.
        QTest::newRow("same colour") << "255" << "255" << rgb(230, 243, 255) << true;
        // A black background under a letter colour other than black is replaced in the session
        // only; the stored 0 stays.
        QTest::newRow("black background") << "0" << "255" << rgb(255, 252, 229) << false;
        // Cyan, 65280 + 16711680 = 16776960, is also replaced for the session without touching the
        // store.
        QTest::newRow("cyan background") << QString::number(rgb(0, 255, 255)) << "0" << rgb(230, 243, 255) << false;
        QTest::newRow("own colours") << "15132390" << "128" << 15132390L << false;
    }
    // clang-format on
    void colours() {
        QFETCH(QString, fondo);
        QFETCH(QString, letra);
        QFETCH(long, expected);
        QFETCH(bool, written);
        put("CFondo", fondo);
        put("CLetra", letra);
        tv::CfgMasUsadas("");
        QCOMPARE(tv::session().gColorFondo, expected);
        // A changed stored value is the sign that the loader wrote: in the first row CFondo no
        // longer reads 255.
        QCOMPARE(tv::Cfg("CFondo") != fondo, written);
    }

    void userRow() {
        put("UsaFacturaProforma", "SI");
        // The apostrophe checks that the user's row is still found when the name contains a quote.
        // The class list is split at commas, each part trimmed, and joined again with single
        // blanks.
        user("O'Brien", " 2", false, " A, B ,C ");
        tv::CfgMasUsadas("");
        const tv::Session& s = tv::session();
        QCOMPARE(s.gUnidadNegocio, QString(" 2")); // as stored, not trimmed
        // Both the setting and the user's own flag are needed: UsaFacturaProforma is SI, but
        // verproforma is 0 for this user.
        QCOMPARE(s.gUsaFacturaProforma, false);    // the user may not see them
        QCOMPARE(s.gClasesPrecioUsuario, QString("A B C"));
    }

    void numbersAndTexts() {
        put("TituloClientes", "  1.1.3  ");
        put("CantidadDecimales", "3");
        put("PERIODO", " 202403 ");
        // The decimal comma is understood and the blanks are dropped, giving 12.5.
        put("MaxDto", " 12,5 ");
        // A value of blanks counts as missing, so the limit falls back to 1000.
        put("Top_Default", "  ");
        put("CONDIVAEMPRESA", "4");
        user("CAJERO", "   1", true, tv::nullValue());
        tv::CfgMasUsadas("");
        const tv::Session& s = tv::session();
        QCOMPARE(s.gTituloClientes, QString("1.1.3"));
        QCOMPARE(s.gCantidadDecimales, QString("3"));
        QCOMPARE(s.gPeriodo, 202403);
        QCOMPARE(s.gMaxDto, 12.5);
        QCOMPARE(s.gTopDefault, QString("1000"));
        QCOMPARE(s.gCondIvaEmpresa, short(4));
        QCOMPARE(s.gCondIvaEmpresaTexto, QString("4"));
        // amounts take the configured decimals
        QLocale::setDefault(QLocale("es_AR"));
        // Uses the CantidadDecimales of 3 loaded above: 1234,5 is read with a decimal comma and
        // written with a thousands point and three decimals.
        QCOMPARE(tv::FmtMoneda("1234,5"), QString("1.234,500"));
        // The default locale is global to the process, so it is set back to C for the tests that
        // follow.
        QLocale::setDefault(QLocale::c());
    }
};
TV_DB_TEST(TestCfgMasUsadas)

// The company's fiscal identity, per business unit.
class TestDatosEmpresa : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    void put(const QString& clave, const QString& valor) { tv::GrabaDfg(clave, valor, "", false, "DATOS", false); }
    // The name and the point of sale are the same for every unit. The blanks around 0003 are
    // deliberate: the tests expect them to be trimmed.
    void unit(const QString& codigo, const QVariant& cuit) {
        tv::session().gDB->gCnn().executeBound(
            "INSERT INTO TA_UNIDADNEGOCIO (codigo, razon_social, Cuit, PDV) VALUES (?, 'Sucursal Norte SA', ?, ' 0003 ')",
            {codigo, cuit});
        QVERIFY(tv::session().gDB->gCnn().errors().isEmpty());
    }
    // Gathers the seven output texts of DatosEmpresaUnidad. They are all QString, so the compiler
    // would not notice two arguments swapped in run(); the order there must follow the function's.
    struct Out {
        QString razon, cuit, inicio, ingresos, condicion, pdv, domicilio;
    };
    // The function's return value tells whether the VAT condition was a number; pass numeric only
    // where the test checks it.
    Out run(const QString& unidad, bool* numeric = nullptr) {
        Out o;
        const bool ok = tv::DatosEmpresaUnidad(unidad, o.razon, o.cuit, o.inicio, o.ingresos, o.condicion, o.pdv, o.domicilio);
        if (numeric) *numeric = ok;
        return o;
    }

private slots:
    // Writes the company-wide values that each test starts from. Unit tests add their own keys on
    // top, so a result equal to one of these means that the unit fell back to the company.
    void init() {
        QVERIFY(company.open());
        company.clear({"TA_CONFIGURACION", "TA_UNIDADNEGOCIO"});
        put("NOMBRE", "Casa Central SRL");
        put("cuit", "30-50001091-2");
        put("CONDIVAEMPRESA", "1");
        put("INICIOACTIVIDADES", " 01/02/1990 ");
        put("NROINGRESOSBRUTOS", "901-123456-7");
        put("CALLE", "Av. Corrientes");
        put("NUMERO", "1234");
        put("PISO", "5");
        put("Departamento", "B");
    }

    void companyWide() {
        bool numeric = false;
        const Out o = run("", &numeric);
        QVERIFY(numeric);
        QCOMPARE(o.razon, QString("Casa Central SRL"));
        QCOMPARE(o.cuit, QString("30-50001091-2"));
        QCOMPARE(o.inicio, QString("01/02/1990"));
        // Street, number, floor and flat are joined with one, two and one blanks, hence the double
        // blank before the 5.
        QCOMPARE(o.domicilio, QString("Av. Corrientes 1234  5 B"));
        QVERIFY(o.pdv.isEmpty());
        QCOMPARE(tv::session().gCondIvaEmpresa, short(1));
        QCOMPARE(run("77").razon, QString("Casa Central SRL")); // unknown unit
    }

    void unitWithItsOwnCuit() {
        // The code is stored padded to four characters, while the caller passes "1" and the
        // setting keys end in the bare number.
        unit("   1", "30-71234567-1");
        put("CONDICIONIVA_UN_1", " 4 ");
        put("INICIO_ACTIVIDADES_UN_1", "01/03/2015");
        const Out o = run("1");
        QCOMPARE(o.razon, QString("Sucursal Norte SA"));
        QCOMPARE(o.cuit, QString("30-71234567-1"));
        QCOMPARE(o.condicion, QString("4"));
        QCOMPARE(o.inicio, QString("01/03/2015"));
        QCOMPARE(o.ingresos, QString("901-123456-7")); // no per-unit number: the company's
        QCOMPARE(o.domicilio, QString("Av. Corrientes 1234  5 B"));
        QCOMPARE(o.pdv, QString("0003"));
        // The call also changes the session: the unit's condition replaces the company's 1, both
        // as a number and as text.
        QCOMPARE(tv::session().gCondIvaEmpresa, short(4));
        QCOMPARE(tv::session().gCondIvaEmpresaTexto, QString("4"));
    }

    void unitWithAllItsOwnSettings() {
        // Each of the unit's settings lands in its own place, and another unit's are not taken.
        unit("   3", "30-71234567-1");
        put("INICIO_ACTIVIDADES_UN_3", "01/04/2016");
        put("INGRESOS_BRUTOS_UN_3", "902-000003-1");
        put("CONDICIONIVA_UN_3", "4");
        put("DOMICILIO_UN_3", " San Martin 45 ");
        // A key that merely begins with the one sought. Matching by prefix could return this
        // address for unit 3.
        put("DOMICILIO_UN_33", "Otra calle 1");
        const Out o = run("3");
        QCOMPARE(o.inicio, QString("01/04/2016"));
        QCOMPARE(o.ingresos, QString("902-000003-1"));
        QCOMPARE(o.condicion, QString("4"));
        // The unit's address replaces the whole text composed from street, number, floor and flat.
        QCOMPARE(o.domicilio, QString("San Martin 45"));
    }

    // Without a CUIT of its own the unit takes the company's name, CUIT and condition, and its
    // CONDICIONIVA_UN_2 is ignored. The point of sale still comes from the unit's row.
    void unitWithoutCuit() {
        unit("   2", "");
        put("CONDICIONIVA_UN_2", "6");
        const Out o = run("2");
        QCOMPARE(o.razon, QString("Casa Central SRL"));
        QCOMPARE(o.cuit, QString("30-50001091-2"));
        QCOMPARE(o.condicion, QString("1"));
        QCOMPARE(o.pdv, QString("0003"));
    }

    void conditionThatIsNoNumber() {
        company.clear({"TA_CONFIGURACION"});
        // A value other than the usual 1, so the last check can tell that a condition which is not
        // a number leaves the session alone. numeric starts as true for the same reason: the false
        // has to come from the call.
        tv::session().gCondIvaEmpresa = 3;
        bool numeric = true;
        const Out o = run("", &numeric);
        QVERIFY(!numeric);
        QCOMPARE(o.condicion, QString(" "));
        // The other four blanks are the separators: 4 + 1 + 2 + 1 = 8.
        QCOMPARE(o.domicilio, QString(8, QChar(' '))); // four missing settings (one blank each): blanks only
        QCOMPARE(tv::session().gCondIvaEmpresa, short(3));
    }
};
TV_DB_TEST(TestDatosEmpresa)

// Digits of the chart-of-accounts levels.
class TestPlanCuentas : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
private slots:
    void init() {
        QVERIFY(company.open());
        company.clear({"TA_CONFIGURACION"});
    }

    // clang-format off
    void countsFromText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        // A setting that is not stored reads as one blank, which counts as zero digits.
        QTest::newRow("missing") << " " << 0;
        // The comma is not a decimal sign here: reading stops at it and leaves 2.
        QTest::newRow("comma stops") << "2,5" << 2;
        // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
        QTest::newRow("tie to even down") << "2.5" << 2;
        QTest::newRow("tie to even up") << "3.5" << 4;
        QTest::newRow("word after") << "3 digitos" << 3;
    }
    // clang-format on
    void countsFromText() {
        QFETCH(QString, text);
        QFETCH(int, count);
        QCOMPARE(int(*tv::ast::digitosDeTexto(text)), count);
        // 40000 is above 32767, the largest value of a 16-bit short, so no count is returned.
        // Callers must check before using the result.
        QVERIFY(!tv::ast::digitosDeTexto("40000").has_value());
    }

    void levels() {
        tv::ast::LeerDigitosCuenta();
        tv::ast::LeerPosicionesCuenta();
        // With no settings stored every level has zero digits, so the last position is 0 as well.
        QCOMPARE(tv::session().gFinSubCuenta, short(0));
        // names and counts run in parallel from the highest level to the lowest; the loop below
        // pairs them by index.
        const char* names[] = {"Digitos_Capitulo", "Digitos_SubCapitulo", "Digitos_Rubro",
                               "Digitos_SubRubro", "Digitos_Cuenta",      "Digitos_SubCuenta"};
        const char* counts[] = {"1", "1", "2", "2", "3", "3"};
        for (int i = 0; i < 6; ++i) tv::GrabaDfg(names[i], counts[i]);
        tv::ast::LeerPosicionesCuenta();
        // A reference to the live session, so the checks further down see the values of each later
        // reading.
        const tv::Session& s = tv::session();
        QCOMPARE(s.gDigitosRubro, short(0)); // only the positions were read
        const QList<short> ends{s.gFinCapitulo, s.gFinSubCapitulo, s.gFinRubro, s.gFinSubRubro, s.gFinCuenta, s.gFinSubCuenta};
        // Each end is the sum of the digits so far: 1, 1+1=2, 2+2=4, 4+2=6, 6+3=9, 9+3=12.
        QCOMPARE(ends, (QList<short>{1, 2, 4, 6, 9, 12}));
        tv::ast::LeerDigitosCuenta();
        const QList<short> digits{s.gDigitosCapitulo, s.gDigitosSubCapitulo, s.gDigitosRubro,
                                  s.gDigitosSubRubro, s.gDigitosCuenta,      s.gDigitosSubCuenta};
        QCOMPARE(digits, (QList<short>{1, 1, 2, 2, 3, 3}));
        // a count that does not fit stops the reading there
        tv::GrabaDfg("Digitos_Rubro", "70000");
        // Capitulo is read before Rubro, so its new 4 arrives, while Rubro keeps the 2 from the
        // earlier reading because 70000 does not fit in a short.
        tv::GrabaDfg("Digitos_Capitulo", "4");
        tv::ast::LeerDigitosCuenta();
        QCOMPARE(s.gDigitosCapitulo, short(4));
        QCOMPARE(s.gDigitosRubro, short(2));
    }
};
TV_DB_TEST(TestPlanCuentas)

#include "tst_settings.moc"
