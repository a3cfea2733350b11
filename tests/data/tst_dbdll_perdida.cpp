// Which failures are a lost connection, and what "close the program" does then. A database the
// session never reached was not lost: every door of the data-access object fails as it does on
// any error, with no offer to reconnect and no end of the program. A connection that was open and
// cannot be opened again asks; "No" (close the program) ends it only when no window keeps work
// not saved, and otherwise the operation that met the lost connection fails and the program goes on.
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "support/testdb.h"
#include "support/tvtest.h"
#include <functional>

using Puerta = std::function<bool(tv::DB_Dll&)>; // true when the operation went through
Q_DECLARE_METATYPE(Puerta)

namespace {

bool esPreguntaDeConexion(const tv::msgbox::Shown& s) {
    return s.title == QString::fromUtf8("Conexión a la base de datos") || s.title == QLatin1String("AVISO AL OPERADOR");
}

// The doors a read or a write goes through.
QList<std::pair<const char*, Puerta>> puertas() {
    return {
        {"AbrirRecordset",
         [](tv::DB_Dll& d) {
             tv::db::Recordset rs;
             d.AbrirRecordset(QString("SELECT a FROM T"), rs);
             return rs.isOpen();
         }},
        {"EjecutaConsultaSQL", [](tv::DB_Dll& d) { return d.EjecutaConsultaSQL("UPDATE T SET a = 1"); }},
        {"ExisteEnTabla", [](tv::DB_Dll& d) { return d.ExisteEnTabla("T", "1", "a", nullptr, 3); }},
        {"DatosTabla", [](tv::DB_Dll& d) { return d.DatosTabla("T", "1", "a", "a", 3).toString() == "1"; }},
        {"AsegurarConexion", [](tv::DB_Dll& d) { return d.AsegurarConexion(); }},
        {"IniciarTransaccion",
         [](tv::DB_Dll& d) {
             const bool ok = d.IniciarTransaccion();
             if (ok) d.gCnn().rollbackTrans();
             return ok;
         }},
    };
}

} // namespace

class TstConexionPerdida : public QObject {
    Q_OBJECT
    std::unique_ptr<tvtest::TestDatabase> base;
    std::unique_ptr<tv::DB_Dll> db;
    QList<tv::msgbox::Shown> vistos;
    int guardias = 0;        // times the end of the program was asked for
    bool guardiaDeja = true; // the answer of the window with work not saved

    // The same server, a database that is not there.
    QString textoFaltante() const {
        using tv::db::conntext::item;
        QString t = item("Provider", "SQLOLEDB") + item("Data Source", base->server()) + item("Initial Catalog", "QX_NO_ESTA");
        if (!base->user().isEmpty()) t += item("User ID", base->user());
        if (!base->password().isEmpty()) t += item("Password", base->password());
        return t;
    }
    int preguntasDeConexion() const {
        int n = 0;
        for (const auto& s : vistos) n += esPreguntaDeConexion(s);
        return n;
    }
    // Runs the door; the program's end, when it comes, as its status.
    int pasar(const Puerta& puerta, bool& paso) {
        try {
            paso = puerta(*db);
        } catch (const tv::ProgramEnded& e) {
            return e.status;
        }
        return -1;
    }

private slots:
    void initTestCase() {
        tv::installSession();
        base = std::make_unique<tvtest::TestDatabase>();
        tv::DB_Dll prep;
        prep.OpenServerADODB(false, 3, base->connectionText(), false, false);
        QVERIFY(prep.gOpenFlag);
        QVERIFY(prep.gCnn().exec("CREATE TABLE T (a INT)"));
        QVERIFY(prep.gCnn().exec("INSERT INTO T VALUES (1)"));
        tv::setEndProgramHandler([](int status) { throw tv::ProgramEnded{status}; });
        tv::setEndProgramGuard([this] {
            ++guardias;
            return guardiaDeja;
        });
    }
    void cleanupTestCase() {
        tv::setEndProgramGuard({});
        tv::setEndProgramHandler({});
        tv::msgbox::stopScripting();
        db.reset();
        base.reset();
    }
    void init() {
        db = std::make_unique<tv::DB_Dll>();
        vistos.clear();
        guardias = 0;
        guardiaDeja = true;
        // "No" to every question: do not reconnect, close the program. Abort on an error box.
        tv::msgbox::setHandler([this](const tv::msgbox::Shown& s) {
            vistos << s;
            if ((s.style & 0xF) == tv::vbYesNo) return int(tv::vbNo);
            if ((s.style & 0xF) == tv::vbAbortRetryIgnore) return int(tv::vbAbort);
            return tv::msgbox::defaultAnswer(s.style);
        });
    }
    void cleanup() { db.reset(); }

    void nuncaAbierta_data() {
        QTest::addColumn<Puerta>("puerta");
        for (const auto& [nombre, puerta] : puertas()) QTest::newRow(nombre) << puerta;
    }
    void nuncaAbierta() {
        QFETCH(Puerta, puerta);
        db->OpenServerADODB(false, 3, textoFaltante(), false, false);
        QVERIFY(!db->gOpenFlag);
        QVERIFY(!db->abiertaEnLaSesion());
        bool paso = true;
        QCOMPARE(pasar(puerta, paso), -1);
        QVERIFY(!paso);
        QCOMPARE(preguntasDeConexion(), 0);
        QCOMPARE(guardias, 0);
    }

    // Open, then lost for good (the database cannot be reached again), and "No" to reconnecting.
    void perdida_data() {
        QTest::addColumn<Puerta>("puerta");
        QTest::addColumn<bool>("deja");
        for (const auto& [nombre, puerta] : puertas()) {
            QTest::newRow(qPrintable(QString(nombre) + ", the work is left")) << puerta << true;
            QTest::newRow(qPrintable(QString(nombre) + ", the work is kept")) << puerta << false;
        }
    }
    void perdida() {
        QFETCH(Puerta, puerta);
        QFETCH(bool, deja);
        db->OpenServerADODB(false, 3, base->connectionText(), false, false);
        QVERIFY(db->gOpenFlag);
        db->gCnn().close();
        db->gConnString = textoFaltante();
        guardiaDeja = deja;
        bool paso = false;
        const int fin = pasar(puerta, paso);
        QCOMPARE(preguntasDeConexion(), 1);
        QCOMPARE(guardias, 1);
        QCOMPARE(fin, deja ? tv::kFinConexionPerdida : -1);
        QVERIFY(!paso);
    }
};
TV_DB_TEST(TstConexionPerdida)

#include "tst_dbdll_perdida.moc"
