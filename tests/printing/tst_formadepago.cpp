// The payment footer of an invoice and the recipients of a voucher's mail, on one fixture company.
#include "support/tvtest.h"
#include "common/config_fixture.h"
#include "printing/vouchers/formadepago.h"

using namespace tv;

// Runs two voucher helpers against a company database whose tables each class fills itself: one
// sums how an invoice was paid, split into cash, card, cheques and others, and the other builds
// the list of mail recipients for a voucher. Each class inserts its rows once in initTestCase, and
// Qt then runs init before each test function and each data row. The data rows hold no setup of
// their own, so expected amounts and addresses have to be worked out from the rows inserted at the
// start. Changing one inserted row can therefore move several expectations.
class TstLeyendaFormaDePago : public QObject {
    Q_OBJECT
    tvtest::CompanyDb m_db;

private slots:
    void initTestCase() {
        QVERIFY(m_db.open());
        m_db.clear({"MA_CUENTAS", "MV_APLICACION", "MV_ASIENTOS"});
        // Ledger accounts: cash A and B, a card, cheques (code in mixed case), two others (one
        // without a name), the customer's account (blank code) and sales (no code).
        const char* cuentas[][3] = {
            {"1.1.01", "'Caja Central'", "'EF'"},      {"1.1.02", "'Caja Sucursal'", "'ef'"},
            {"1.1.03", "'Tarjeta Visa'", "'TJ'"},      {"1.1.04", "'Cheques de Terceros'", "'cH'"},
            {"1.1.05", "'Mercado Pago'", "'MP'"},      {"1.1.06", "NULL", "'TR'"},
            {"1.3.01", "'Deudores por Ventas'", "''"}, {"4.1.01", "'Ventas'", "NULL"},
        };
        // The descriptions and payment codes carry their own SQL quotes, because the statement
        // adds none around %2 and %3. That is what lets NULL go in as a real null beside the
        // quoted texts.
        for (const auto& c : cuentas)
            QVERIFY(m_db.exec(QString("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MedioDePago) VALUES ('%1', %2, %3)")
                                  .arg(c[0], c[1], c[2])));
        // Invoice 0001-00000045 A: paid by collection receipt 123, then by 124 (not looked at); the
        // same key as a purchase invoice "FP" was paid by the payment receipt CBFP 7.
        const char* aplicaciones[][4] = {
            {"CBCT", "0001", "00000123", "X"},
            {"CBCT", "0001", "00000124", "X"},
            {"CBFP", "0002", "00000007", "B"},
        };
        // The invoice key 0001, 00000045, A is the same in all three rows, so the receipt's type
        // is what separates a sale's collection from a purchase's payment.
        for (const auto& a : aplicaciones)
            QVERIFY(m_db.exec(QString("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, SUCURSAL_ORIGEN, "
                                      "NUMERO_ORIGEN, LETRA_ORIGEN) VALUES ('%1', '%2', '%3', '%4', '0001', '00000045', 'A')")
                                  .arg(a[0], a[1], a[2], a[3])));
        // Receipt 123 gives cash 100 + 50.5 + 25 = 175.5 over two accounts, with the lower-case
        // "d" counted as a debit. The card line is a credit, so it comes out as -30. Others is 40,
        // since the null amount of 1.1.06 adds nothing, and the 385.5 and 1 booked to accounts
        // with a blank or null payment code stay out. The 999 belongs to receipt 124 and would
        // show at once if that one were added.
        const char* lineas[][6] = {
            {"CBCT", "00000123", "1.1.01", "100", "D"},  {"CBCT", "00000123", "1.1.02", "50.5", "D"},
            {"CBCT", "00000123", "1.1.01", "25", "d"},   {"CBCT", "00000123", "1.1.03", "30", "H"},
            {"CBCT", "00000123", "1.1.04", "200", "D"},  {"CBCT", "00000123", "1.1.05", "40", "D"},
            {"CBCT", "00000123", "1.1.06", "NULL", "D"}, {"CBCT", "00000123", "1.3.01", "385.5", "H"},
            {"CBCT", "00000123", "4.1.01", "1", "H"},    {"CBCT", "00000124", "1.1.01", "999", "D"},
            {"CBFP", "00000007", "1.1.01", "10", "H"},
        };
        for (const auto& l : lineas) {
            // Branch and letter must match the receipt's row in MV_APLICACION, or its lines would
            // not be found: 0002 and B for CBFP, 0001 and X for CBCT.
            const QString suc = QString(l[0]) == "CBFP" ? "0002" : "0001", letra = QString(l[0]) == "CBFP" ? "B" : "X";
            QVERIFY(m_db.exec(QString("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, IMPORTE, [DEBE-HABER]) "
                                      "VALUES ('%1', '%2', '%3', '%4', '%5', %6, '%7')")
                                  .arg(l[0], suc, l[1], letra, l[2], l[3], l[4])));
        }
    }
    void init() { QVERIFY(m_db.open()); }

    // clang-format off
    void leyenda_data() {
        // The id is branch, number and letter run together: 4 + 8 + 1 characters. A group without
        // lines is expected as an empty description and a zero amount.
        QTest::addColumn<QString>("tc");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("descripciones");   // cash, card, cheque, others
        QTest::addColumn<QStringList>("importes");
        QTest::newRow("collection receipt of an invoice")
            << "FC" << "000100000045A" << QStringList{"Caja Central", "Tarjeta Visa", "Cheques de Terceros", "OTROS"}
            << QStringList{"175.5", "-30", "200", "40"};
        // The type is given in lower case and must still lead to CBFP. Its single cash line is a
        // credit of 10, hence -10.
        QTest::newRow("purchase invoice looks for its payment")
            << "fp" << "000100000045A" << QStringList{"Caja Central", "", "", ""} << QStringList{"-10", "0", "0", "0"};
        QTest::newRow("nothing applied") << "FC" << "000100000046A" << QStringList{"", "", "", ""}
                                         << QStringList{"0", "0", "0", "0"};
        // The call must still return true with empty results, so the quote may not break the
        // statement that looks for the key.
        QTest::newRow("apostrophe in the key") << "FC" << "0001000000'5A" << QStringList{"", "", "", ""}
                                               << QStringList{"0", "0", "0", "0"};
    }
    // clang-format on
    void leyenda() {
        QFETCH(QString, tc);
        QFETCH(QString, id);
        QFETCH(QStringList, descripciones);
        QFETCH(QStringList, importes);
        // Outputs of a previous call must not leak into this one.
        Moneda ef = 1, tj = 1, ot = 1, ch = 1;
        QString dEf = "x", dTj = "x", dOt = "x", dCh = "x";
        QVERIFY(ModGlobal::LeyendaFormaDePago(tc, id, ef, tj, dEf, dTj, dOt, ot, dCh, ch));
        // The call hands back others before cheques, while the expected lists put cheques third
        // and others last. Keep this order in step with the indexes used below.
        QCOMPARE((QStringList{dEf, dTj, dCh, dOt}), descripciones);
        QCOMPARE(ef, monedaDeTexto(importes.at(0)));
        QCOMPARE(tj, monedaDeTexto(importes.at(1)));
        QCOMPARE(ch, monedaDeTexto(importes.at(2)));
        QCOMPARE(ot, monedaDeTexto(importes.at(3)));
    }

    // Two reads a call, whatever the number of lines.
    void dosLecturas() {
        db::Connection& c = session().gDB->gCnn();
        Moneda ef, tj, ot, ch;
        QString dEf, dTj, dOt, dCh;
        // The counter belongs to the connection and keeps running, so the difference around the
        // call is what counts.
        const long long antes = c.batchesRun();
        QVERIFY(ModGlobal::LeyendaFormaDePago("FC", "000100000045A", ef, tj, dEf, dTj, dOt, ot, dCh, ch));
        QCOMPARE(c.batchesRun() - antes, 2LL);
    }
};

// Covers the choice of recipients: contacts flagged for the voucher's type, every contact with an
// address for other types, and the account's own address when no contact qualifies.
class TstMailsDestinatarios : public QObject {
    Q_OBJECT
    tvtest::CompanyDb m_db;

private slots:
    void initTestCase() {
        QVERIFY(m_db.open());
        m_db.clear({"MA_CONTACTOS", "MA_CUENTASADIC"});
        // Account " 1C001" (its code keeps the leading blank) and its contacts; "1C001" is another
        // account. The address with blanks around it keeps them.
        const char* contactos[][6] = {
            {"1", " 1C001", "a@x.com", "1", "0", "0"},   {"2", " 1C001", " b@x.com ", "0", "1", "0"},
            {"3", " 1C001", "c@x.com", "0", "0", "1"},   {"4", " 1C001", "d@x.com", "1", "0", "0"},
            {"5", " 1C001", "", "1", "1", "1"},          {"6", " 1C001", "f@x.com", "0", "0", "0"},
            {"7", "1C001", "otra@x.com", "1", "1", "1"}, {"8", "1C002", "e@x.com", "0", "0", "0"},
        };
        for (const auto& c : contactos)
            QVERIFY(m_db.exec(QString("INSERT INTO MA_CONTACTOS (idContacto, CuentaRel, email, mailPGCB, mailOT, mailOC) "
                                      "VALUES (%1, '%2', '%3', %4, %5, %6)")
                                  .arg(c[0], c[1], c[2], c[3], c[4], c[5])));
        // No expected list contains this address: account " 1C001" has contacts for every type
        // tried, and they take precedence over it.
        QVERIFY(m_db.exec("INSERT INTO MA_CUENTASADIC (CODIGO, MAIL) VALUES (' 1C001', 'cuenta@x.com')"));
        QVERIFY(m_db.exec("INSERT INTO MA_CUENTASADIC (CODIGO, MAIL) VALUES ('1C002', ' propia@x.com ')"));
        // The doubled quote is SQL's escape, so the stored code is 1C'004, as the last data row
        // passes it.
        QVERIFY(m_db.exec("INSERT INTO MA_CUENTASADIC (CODIGO, MAIL) VALUES ('1C''004', 'comilla@x.com')"));
    }
    void init() { QVERIFY(m_db.open()); }

    // clang-format off
    void destinatarios_data() {
        QTest::addColumn<QString>("tc");
        QTest::addColumn<QString>("cuenta");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("collection: two flagged contacts") << "CBCT" << " 1C001" << "a@x.com;d@x.com";
        QTest::newRow("payment, type in lower case") << "opg" << " 1C001" << "a@x.com;d@x.com";
        for (const char* t : {"PG", "PGFP", "CB", "CBFP"})
            QTest::addRow("payment type %s", t) << t << " 1C001" << "a@x.com;d@x.com";
        // Only the outer blanks of the whole list go.
        QTest::newRow("work order") << "OT" << " 1C001" << "b@x.com ";
        QTest::newRow("purchase order") << "OC" << " 1C001" << "c@x.com";
        QTest::newRow("any other type: every contact with an address")
            << "FC" << " 1C001" << "a@x.com; b@x.com ;c@x.com;d@x.com;f@x.com";
        QTest::newRow("nobody flagged: the account's own address") << "CBCT" << "1C002" << "propia@x.com";
        QTest::newRow("work order, nobody flagged") << "OT" << "1C002" << "propia@x.com";
        // Contact 8 has no flag set, which is enough for an invoice but not for the collection and
        // work order rows above, where the account's address is used.
        QTest::newRow("other type takes the unflagged contact") << "FC" << "1C002" << "e@x.com";
        QTest::newRow("no contacts, no address") << "FC" << "1C003" << "";
        QTest::newRow("apostrophe in the code") << "CBCT" << "1C'004" << "comilla@x.com";
    }
    // clang-format on
    void destinatarios() {
        QFETCH(QString, tc);
        QFETCH(QString, cuenta);
        QFETCH(QString, esperado);
        QCOMPARE(ModGlobal::MailsDestinatariosCpte(tc, cuenta), esperado);
        // An empty list is a valid answer for 1C003, so a failed query could pass for one; the
        // connection's error list tells them apart.
        QVERIFY(session().gDB->gCnn().errors().isEmpty());
    }
};

TV_DB_TEST(TstLeyendaFormaDePago)
TV_DB_TEST(TstMailsDestinatarios)
#include "tst_formadepago.moc"
