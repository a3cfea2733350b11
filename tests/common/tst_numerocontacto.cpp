// A new contact's number, as the contact card and the mail window take it inside the transaction
// that inserts the contact: the number proposed while free, else the next free one. (A number
// another workstation is inserting at the same moment: the mail window's tests.)
#include "common/business/contactos.h"
#include "common/config_fixture.h"
#include "platform/db/connection.h"
#include <QtTest/QtTest>

using namespace tv;

class TstNumeroContacto : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;

    db::Connection& cn() { return session().gDB->gCnn(); }
    QStringList contactos() {
        QStringList l;
        for (const auto& r : company.rows("SELECT idContacto, Nombre_y_Apellido FROM MA_CONTACTOS ORDER BY idContacto"))
            l << r[0].toString() + "|" + r[1].toString();
        return l;
    }

private slots:
    void init() {
        QVERIFY(company.open());
        company.clear({"MA_CONTACTOS"});
        QVERIFY(company.exec("INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido) VALUES (5, 'Ana'), (179, 'Beto')"));
    }

    // clang-format off
    void numero_data() {
        QTest::addColumn<qlonglong>("propuesto");
        QTest::addColumn<qlonglong>("esperado");
        QTest::newRow("propuesto libre") << 7LL << 7LL;
        QTest::newRow("propuesto tomado: el siguiente libre") << 179LL << 180LL;
        QTest::newRow("tomado, aunque haya huecos mas abajo") << 5LL << 180LL;
        QTest::newRow("sin propuesto") << 0LL << 180LL;
    }
    // clang-format on
    void numero() {
        QFETCH(qlonglong, propuesto);
        QFETCH(qlonglong, esperado);
        QVERIFY(cn().beginTrans());
        QCOMPARE(insertarContacto(cn(), propuesto, {"Nombre_y_Apellido", "email"}, {"Carla", "c@x.com"}), esperado);
        QVERIFY(cn().commitTrans());
        QStringList l{"5|Ana", "179|Beto"};
        l.insert(esperado == 7 ? 1 : 2, QString::number(esperado) + "|Carla");
        QCOMPARE(contactos(), l);
    }
};

TV_DB_TEST(TstNumeroContacto)
#include "tst_numerocontacto.moc"
