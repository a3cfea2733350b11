// A supplier's articles, sale lists and cost lists re-costed on its new discounts, checked
// against the stored rows.
#include "accounts/propagation/costosproveedor.h"
#include "common/config_fixture.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "support/tvtest.h"
#include "common/windows/dll_display.h"
#include <QApplication>
#include <functional>

using namespace tv;

class TstCostosProveedor : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;

    void articulo(const QString& id, const QString& proveedor, const QString& precio1, const QString& tasa) {
        company.exec(QString("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CUENTAPROVEEDOR, IdUnidad, PRECIO1, PRECIO2,"
                             " COSTO, TasaIVA, Exento) VALUES ('%1', 'x', '%2', 'UN', %3, 0, 1, %4, 0)")
                         .arg(id, proveedor, precio1, tasa));
    }
    // Lists are stored as their 4-character codes, right-aligned.
    static QString lista(int n) { return QString::number(n).rightJustified(4); }
    void venta(const QString& id, int n, const QString& utilidad, const QString& precio4, int conIva) {
        company.exec(QString("INSERT INTO V_MA_Precios (IdArticulo, idlista, TIPOLISTA, Utilidad, PRECIO4, CONIVA, DESDETRIGGER)"
                             " VALUES ('%1', '%2', 'V', %3, %4, %5, 0)")
                         .arg(id, lista(n), utilidad, precio4)
                         .arg(conIva));
    }
    void costo(const QString& id, int n, const QString& proveedor, const QString& precio1) {
        company.exec(QString("INSERT INTO V_MA_Precios (IdArticulo, idlista, TIPOLISTA, CUENTAPROVEEDOR, PRECIO1, COSTO)"
                             " VALUES ('%1', '%2', 'C', '%3', %4, 1)")
                         .arg(id, lista(n), proveedor, precio1));
    }
    static QString m(const QVariant& v) { return literalMoneda(monedaDe(v)); }
    QStringList costosArticulos() {
        QStringList out;
        for (const auto& r : company.rows("SELECT IDARTICULO, COSTO, dto1 FROM V_MA_ARTICULOS ORDER BY IDARTICULO"))
            out << r[0].toString().trimmed() + "=" + m(r[1]) + "/" + m(r[2]);
        return out;
    }
    QStringList precios() {
        QStringList out;
        for (const auto& r : company.rows("SELECT IdArticulo, idlista, TIPOLISTA, PRECIO4, COSTO, DESDETRIGGER FROM V_MA_Precios"
                                          " ORDER BY IdArticulo, idlista"))
            out << QString("%1/%2%3 p=%4 c=%5 t=%6")
                       .arg(r[0].toString().trimmed(), r[1].toString().trimmed(), r[2].toString(), m(r[3]), m(r[4]))
                       .arg(r[5].toInt());
        return out;
    }
    bool correr(Moneda d1, bool mkup, QString* error = nullptr) {
        RepreciosProveedor p;
        p.proveedor = "P01";
        p.d1 = d1;
        p.respetarMKUP = mkup;
        QString e;
        const bool ok = RepreciarProveedor(p, &e);
        if (error) *error = e;
        return ok;
    }

private slots:
    void init() {
        QVERIFY(company.open());
        company.clear({"V_MA_ARTICULOS", "V_MA_Precios", "V_MV_PRECIOSHIS", "TA_CONFIGURACION"});
        session().gUsuarioLogeado = "O'Higgins";
        company.cfg("ClasePrecioListaProv", "1");
        company.cfg("CantidadDecimalesArticulos", "2");
        articulo("A1", "P01", "100", "21");
        articulo("A2", "P01", "200", "21");
        articulo("A9", "P02", "100", "21");
        venta("A1", 1, "30", "0", 0);
        venta("A1", 2, "0", "50", 0);
        costo("A1", 10, "P01", "100");
        costo("A1", 11, "P01", "50");
        costo("A5", 10, "P01", "100"); // a cost-list row whose article is not on file
    }

    // One changed discount: every article and cost-list row of the supplier, a history row each,
    // the sale price with a mark-up moved; the other supplier's article untouched.
    void unDescuento() {
        QVERIFY(correr(10 * kMonedaUnidad, true));
        QCOMPARE(costosArticulos(), (QStringList{"A1=90/10", "A2=180/10", "A9=1/0"}));
        QCOMPARE(precios(), (QStringList{"A1/1V p=117 c=0 t=1", "A1/2V p=50 c=0 t=0", "A1/10C p=0 c=90 t=0",
                                         "A1/11C p=0 c=45 t=0", "A5/10C p=0 c=90 t=0"}));
        const auto h = company.rows("SELECT IDARTICULO, IDUNIDAD, COSTO, USUARIO, OBSERVACIONES, FECHAHORA FROM V_MV_PRECIOSHIS"
                                    " ORDER BY IDARTICULO");
        QCOMPARE(h.size(), 2);
        QCOMPARE(h[0][0].toString().trimmed(), QString("A1"));
        QCOMPARE(h[0][1].toString().trimmed(), QString("UN"));
        QCOMPARE(m(h[0][2]), QString("90"));
        QCOMPARE(h[0][3].toString(), QString("O'Higgins"));
        QCOMPARE(h[0][4].toString(), QString("Modificacion Dto.proveedor 10 0 0"));
        QCOMPARE(h[0][5].metaType().id(), int(QMetaType::QDateTime)); // one date-time value, not text
        QCOMPARE(h[0][5], h[1][5]);
    }

    // With the sale lists kept apart from costs, they are never touched.
    void sinListasDeVenta() {
        QVERIFY(correr(10 * kMonedaUnidad, false));
        QCOMPARE(precios().first(), QString("A1/1V p=0 c=0 t=0"));
    }

    // A sale price moves only when it differs by more than 1.
    // clang-format off
    void umbral_data() {
        QTest::addColumn<QString>("precio4");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("exactly 1 below") << "116" << "A1/1V p=116 c=0 t=0";
        QTest::newRow("1.01 below") << "115.99" << "A1/1V p=117 c=0 t=1";
        QTest::newRow("exactly 1 above") << "118" << "A1/1V p=118 c=0 t=0";
    }
    // clang-format on
    void umbral() {
        QFETCH(QString, precio4);
        QFETCH(QString, esperado);
        company.exec("UPDATE V_MA_Precios SET PRECIO4 = " + precio4 + " WHERE IdArticulo = 'A1' AND idlista = '   1'");
        QVERIFY(correr(10 * kMonedaUnidad, true));
        QCOMPARE(precios().first(), esperado);
    }

    // The price of a list with VAT uses the article's rate, or the general one when it has none.
    void conIva() {
        company.exec("UPDATE V_MA_Precios SET CONIVA = 1 WHERE IdArticulo = 'A1' AND idlista = '   1'");
        QVERIFY(correr(10 * kMonedaUnidad, true));
        QCOMPARE(precios().first(), QString("A1/1V p=141.57 c=0 t=1")); // 90 * 1.3 * 1.21
    }

    // Unusable settings fail the run before anything is written, naming the setting.
    // clang-format off
    void configuracionInvalida_data() {
        QTest::addColumn<QString>("clase");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("class 9") << "9" << "ClasePrecioListaProv";
        QTest::newRow("class not a number") << "A" << "ClasePrecioListaProv";
        QTest::newRow("no general VAT rate") << "1" << "piva";
    }
    // clang-format on
    void configuracionInvalida() {
        QFETCH(QString, clase);
        QFETCH(QString, nombre);
        company.exec("UPDATE TA_CONFIGURACION SET VALOR = '" + clase + "' WHERE CLAVE = 'ClasePrecioListaProv'");
        // The second article's list needs the general rate, which is not set.
        company.exec("UPDATE V_MA_ARTICULOS SET TasaIVA = NULL WHERE IDARTICULO = 'A2'");
        venta("A2", 1, "30", "0", 1);
        db::Connection& c = session().gDB->gCnn();
        QVERIFY(c.beginTrans());
        QString error;
        QVERIFY(!correr(10 * kMonedaUnidad, true, &error));
        QVERIFY2(error.contains(nombre), qPrintable(error));
        c.rollbackTrans();
        // Inside the caller's transaction nothing of the run survives its undoing.
        QCOMPARE(costosArticulos(), (QStringList{"A1=1/0", "A2=1/0", "A9=1/0"}));
        QCOMPARE(company.rows("SELECT * FROM V_MV_PRECIOSHIS").size(), 0);
        QCOMPARE(precios().first(), QString("A1/1V p=0 c=0 t=0"));
    }

    // What the run writes back is what it read: another workstation that changes an article's
    // class price while the run works (after its reads, before its writes) waits for the run's
    // end (PostgreSQL holds the rows read, SQLite the database; here the other gives up at its
    // time-out) or makes the run fail; its change is never undone. A value the run does not
    // change is not written at all: a class price never set stays unset.
    void otraEstacion_data() {
        QTest::addColumn<bool>("otra");
        QTest::newRow("alone") << false;
        QTest::newRow("another workstation writes meanwhile") << true;
    }
    void otraEstacion() {
        QFETCH(bool, otra);
        company.exec("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CUENTAPROVEEDOR, IdUnidad, COSTO) "
                     "VALUES ('A3', 'sin precio', 'P01', 'UN', 7)");
        db::Connection otraConexion;
        QVERIFY(otraConexion.open(company.connectionText()));
        // The other workstation waits little for a lock.
        otraConexion.executeNative(otraConexion.backend() == db::Backend::PostgreSQL ? "SET lock_timeout = '300ms'"
                                                                                      : "PRAGMA busy_timeout = 300");
        bool intentada = false, escrita = false;
        // The run shows its banner once it has read and before it writes: the other workstation
        // writes then.
        struct AlMostrarCartel : QObject {
            std::function<void()> accion;
            bool eventFilter(QObject* o, QEvent* e) override {
                if (accion && e->type() == QEvent::Show && dynamic_cast<Lbf_CtrlDisplay*>(o)) std::exchange(accion, nullptr)();
                return false;
            }
        } alMostrar;
        if (otra) {
            alMostrar.accion = [&] {
                intentada = true;
                otraConexion.errors().clear();
                otraConexion.exec("UPDATE V_MA_ARTICULOS SET PRECIO1 = 500 WHERE IDARTICULO = 'A2'");
                escrita = otraConexion.errors().isEmpty();
            };
            qApp->installEventFilter(&alMostrar);
        }
        db::Connection& c = session().gDB->gCnn();
        QVERIFY(c.beginTrans());
        const bool corrida = correr(10 * kMonedaUnidad, true);
        qApp->removeEventFilter(&alMostrar);
        const bool confirmada = corrida && c.commitTrans();
        if (c.transactionLevel() > 0) c.rollbackTrans();
        QCOMPARE(intentada, otra);
        QCOMPARE(m(company.scalar("SELECT PRECIO1 FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A2'")),
                 QString(escrita ? "500" : "200"));
        if (!otra) {
            QVERIFY(confirmada);
            QVERIFY(isNullValue(company.scalar("SELECT PRECIO1 FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A3'")));
            QCOMPARE(costosArticulos(), (QStringList{"A1=90/10", "A2=180/10", "A3=0/10", "A9=1/0"}));
        } else if (confirmada) {
            QVERIFY(!escrita);
            QCOMPARE(costosArticulos(), (QStringList{"A1=90/10", "A2=180/10", "A3=0/10", "A9=1/0"}));
        }
    }

    // A write the database refuses halfway (the second article's history row, after the first
    // article's writes) fails the run with the database's words; the caller's transaction then
    // keeps nothing of it, and its own later statements are undone alone again as before the run.
    void escrituraRechazada() {
        db::Connection& c = session().gDB->gCnn();
        company.exec("CREATE UNIQUE INDEX IX_TST_HISTORICO_UNICO ON V_MV_PRECIOSHIS (IDARTICULO)");
        // The table is left as the other cases expect it, whatever this one finds.
        struct Quitar {
            tvtest::CompanyDb& company;
            db::Connection& c;
            ~Quitar() {
                while (c.transactionLevel() > 0) c.rollbackTrans();
                company.exec("DROP INDEX V_MV_PRECIOSHIS.IX_TST_HISTORICO_UNICO");
            }
        } quitar{company, c};
        company.exec("INSERT INTO V_MV_PRECIOSHIS (IDARTICULO, COSTO) VALUES ('A2', 5)");
        QVERIFY(c.beginTrans());
        QString error;
        QVERIFY(!correr(10 * kMonedaUnidad, true, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!c.commitTrans());
        if (c.transactionLevel() > 0) c.rollbackTrans();
        QCOMPARE(costosArticulos(), (QStringList{"A1=1/0", "A2=1/0", "A9=1/0"}));
        QCOMPARE(company.rows("SELECT IDARTICULO FROM V_MV_PRECIOSHIS").size(), 1);
        QCOMPARE(precios().first(), QString("A1/1V p=0 c=0 t=0"));

        // A caller that goes on after a failed statement of its own, as it did before the run.
        company.exec("DELETE FROM V_MV_PRECIOSHIS");
        QVERIFY(c.beginTrans());
        QVERIFY(correr(10 * kMonedaUnidad, true));
        c.executeBound("INSERT INTO V_MA_ARTICULOS_NO_EXISTE (X) VALUES (?)", {1});
        QVERIFY(!c.errors().isEmpty());
        c.errors().clear();
        QVERIFY(c.commitTrans());
        QCOMPARE(costosArticulos(), (QStringList{"A1=90/10", "A2=180/10", "A9=1/0"}));
    }
};
TV_DB_TEST(TstCostosProveedor)

#include "tst_costosproveedor.moc"
