#include "support/testdb.h"
#include "support/tvtest.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "data/db_dll.h"
#include "startup/frmreconectar.h"
#include "data/session.h"
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {
tv::FrmReconectar* visibleWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<tv::FrmReconectar*>(w); f && f->isVisible()) return f;
    return nullptr;
}

// Follows the reconnection window by its own events, in the order they happen: each value the
// progress bar takes and each change of "Reintentar". No polling, so a slow machine sees the
// same sequence as a fast one.
class WindowWatcher : public QObject {
public:
    struct Step {
        int progress;
        bool retryEnabled;
    };
    std::function<void(tv::FrmReconectar*, int)> onProgress; // called on each new value
    QList<Step> steps;                                       // every value above 0, with the button's state at that moment
    QList<int> retryEnabledAt;                               // the progress when "Reintentar" became enabled
    int cycles = 0;                                          // cycles begun after the first
    QString title, label;

    WindowWatcher() { qApp->installEventFilter(this); }
    ~WindowWatcher() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show) {
            if (auto* w = qobject_cast<tv::FrmReconectar*>(o); w && !m_hooked.contains(w)) {
                m_hooked << w;
                QObject::connect(w->prgIntentos, &QProgressBar::valueChanged, this, [this, w](int p) { seen(w, p); });
            }
        } else if (e->type() == QEvent::EnabledChange) {
            for (tv::FrmReconectar* w : m_hooked)
                if (o == w->CmdReintentar && w->CmdReintentar->isEnabled()) retryEnabledAt << m_last;
        }
        return false;
    }

private:
    void seen(tv::FrmReconectar* w, int p) {
        title = w->windowTitle();
        label = w->lblMensaje->text();
        if (p <= 0) {
            if (m_last > 0) ++cycles;
        } else {
            steps << Step{p, w->CmdReintentar->isEnabled()};
        }
        m_last = p;
        if (onProgress) onProgress(w, p);
    }
    QList<tv::FrmReconectar*> m_hooked;
    int m_last = 0;
};
} // namespace

class TestFrmReconectar : public QObject {
    Q_OBJECT
private slots:
    void looksAsDesigned() {
        tv::FrmReconectar f;
        QCOMPARE(f.windowTitle(), QString::fromUtf8("Intentando reconectar con el servidor…"));
        QCOMPARE(f.lblMensaje->text(), f.windowTitle());
        QCOMPARE(f.lblMensaje->alignment(), Qt::AlignCenter);
        // The window takes the look: the INI's face and size (Segoe UI 9 when the INI has none).
        QCOMPARE(f.lblMensaje->font().family(), QString("Segoe UI"));
        QCOMPARE(f.lblMensaje->font().pointSizeF(), 9.0);
        QCOMPARE(f.prgIntentos->minimum(), 0);
        QCOMPARE(f.prgIntentos->maximum(), 100);
        QCOMPARE(f.CmdReintentar->text(), QString("Reintentar"));
        QVERIFY(!f.CmdReintentar->isEnabled());
        QCOMPARE(f.cmdCancelar->text(), QString("Cerrar Sistema"));
        QVERIFY(f.cmdCancelar->isEnabled());
        QCOMPARE(f.size(), QSize(304, 127));
        QVERIFY(!(f.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(f.windowFlags() & Qt::WindowMinMaxButtonsHint));
        QVERIFY(!f.isModal());
    }
    void buttonsAnswer() {
        tv::FrmReconectar f;
        f.show();
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(f.isVisible());
        QTest::mouseClick(f.cmdCancelar, Qt::LeftButton);
        QVERIFY(f.Cancelar);
        QVERIFY(!f.Reintentar);
        f.CmdReintentar->setEnabled(true);
        QTest::mouseClick(f.CmdReintentar, Qt::LeftButton);
        QVERIFY(f.Reintentar);
    }
};
TV_TEST(TestFrmReconectar)

// A server of the test's own is stopped and started again while the data-access object works.
class TestReconexion : public QObject {
    Q_OBJECT
    std::unique_ptr<tvtest::PrivatePgServer> m_srv;
    std::unique_ptr<tv::DB_Dll> db;

    void serverDown() { QVERIFY(m_srv->stop()); }
    void serverUp() {
        if (!m_srv->isRunning()) QVERIFY(m_srv->start());
    }

private slots:
    // On SQLite the functions skip one by one (init): QtTest keeps a skip of initTestCase for the
    // classes run after this one in the same executable, which then run nothing.
    void initTestCase() {
        if (tvtest::backend() != tv::db::Backend::PostgreSQL) return;
        m_srv = std::make_unique<tvtest::PrivatePgServer>();
        QVERIFY(m_srv->start());
        QVERIFY(m_srv->createDatabase("recon"));
        tv::installSession();
        tv::FrmReconectar::instalarEnDB_Dll();
        db = std::make_unique<tv::DB_Dll>();
        db->gServidor = m_srv->server();
        db->gDBName = "recon";
        db->gUsuario = m_srv->user();
        db->OpenServerADODB(false, 3, "", false, false);
        QVERIFY(db->gOpenFlag);
        QVERIFY(db->gCnn().exec("CREATE TABLE T (a INT)"));
        QVERIFY(db->gCnn().exec("INSERT INTO T VALUES (1)"));
        tv::setEndProgramHandler([](int status) { throw tv::ProgramEnded{status}; });
    }
    void cleanupTestCase() {
        tv::setEndProgramHandler({});
        tv::msgbox::stopScripting();
        db.reset();
        m_srv.reset();
    }
    void init() {
        if (tvtest::backend() != tv::db::Backend::PostgreSQL)
            QSKIP("the reconnection runs against a PostgreSQL server of its own");
        if (m_srv) serverUp();
        if (db && !db->gCnn().isOpen()) QVERIFY(db->ReintentaConectar());
        tv::msgbox::clearShown();
    }
    void cleanup() {
        tv::msgbox::stopScripting();
        if (m_srv) serverUp();
    }

    void silentReconnectAfterARestart() {
        serverDown();
        serverUp();
        tv::msgbox::scriptAnswers({});
        tv::db::Recordset rs;
        db->AbrirRecordset(QString("SELECT a FROM T"), rs);
        QVERIFY(rs.isOpen());
        QCOMPARE(rs.value("a").toInt(), 1);
        QVERIFY(tv::msgbox::shown().isEmpty());
        serverDown();
        serverUp();
        QVERIFY(db->EjecutaConsultaSQL("UPDATE T SET a = 1"));
        QVERIFY(tv::msgbox::shown().isEmpty());
    }

    // The question, then the window's cycles until the server is back; then the statement runs.
    void recordsetWaitsInTheWindowUntilTheServerIsBack() {
        serverDown();
        QList<tv::msgbox::Shown> asked;
        tv::msgbox::setHandler([&](const tv::msgbox::Shown& s) {
            asked << s;
            return int(tv::vbYes);
        });
        WindowWatcher watch;
        watch.onProgress = [&](tv::FrmReconectar*, int p) {
            // A second cycle begins: the server comes back.
            if (p == 0 && watch.cycles == 1) serverUp();
        };
        tv::db::Recordset rs;
        db->AbrirRecordset(QString("SELECT a FROM T"), rs);
        QVERIFY(rs.isOpen());
        QCOMPARE(rs.value("a").toInt(), 1);
        QVERIFY(db->gOpenFlag);
        QVERIFY(!visibleWindow());
        QCOMPARE(watch.cycles, 1);

        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().title, QString::fromUtf8("Conexión a la base de datos"));
        QCOMPARE(asked.first().style, int(tv::vbYesNo | tv::vbCritical));
        QCOMPARE(asked.first().prompt,
                 QString::fromUtf8("SE PERDIÓ LA CONEXION CON EL SERVIDOR. (") + db->gServidor +
                     QString::fromUtf8(") \r\n\r\n¿Querés que intentemos reconectar (Sí) \r\no cerrar la aplicación (No)?"));
        QCOMPARE(watch.title, QString::fromUtf8("Intentando reconectar con el servidor…"));
        QCOMPARE(watch.label, QString("Intentando reconectar con el servidor...\r\nAbrirRecordset"));
        // First cycle: 10, 20, ... 100, then the second cycle's first attempt, which reconnects.
        // "Reintentar" is offered on the last attempt of the cycle only: the bar moves first, so
        // each step sees the button as the attempt before left it.
        QCOMPARE(watch.steps.size(), 11);
        for (int i = 0; i < 10; ++i) QCOMPARE(watch.steps.at(i).progress, (i + 1) * 10);
        QCOMPARE(watch.steps.at(10).progress, 10);
        for (int i = 0; i < 11; ++i) QCOMPARE(watch.steps.at(i).retryEnabled, i == 10);
        QCOMPARE(watch.retryEnabledAt, QList<int>{100});
    }

    void reintentarStartsANewCycleAtOnce() {
        serverDown();
        tv::msgbox::setHandler([](const tv::msgbox::Shown&) { return int(tv::vbYes); });
        WindowWatcher watch;
        int pressedAt = -1;
        QList<int> after;
        watch.onProgress = [&](tv::FrmReconectar* w, int p) {
            if (pressedAt < 0 && p == 100) {
                // The button is enabled right after the bar moves: press it on the next event pass.
                QTimer::singleShot(0, w, [&, w] {
                    if (pressedAt >= 0 || !w->CmdReintentar->isEnabled()) return;
                    pressedAt = w->prgIntentos->value();
                    QTest::mouseClick(w->CmdReintentar, Qt::LeftButton);
                });
            } else if (pressedAt >= 0 && p > 0 && after.isEmpty()) {
                after << p;
                serverUp();
            }
        };
        tv::db::Recordset rs;
        db->AbrirRecordset(QString("SELECT a FROM T"), rs);
        QVERIFY(rs.isOpen());
        QCOMPARE(pressedAt, 100);
        QCOMPARE(after.value(0), 10);
    }

    void cerrarSistemaEndsTheProgram() {
        serverDown();
        tv::msgbox::setHandler([](const tv::msgbox::Shown&) { return int(tv::vbYes); });
        WindowWatcher watch;
        watch.onProgress = [&](tv::FrmReconectar* w, int p) {
            if (p == 20) QTimer::singleShot(0, w, [w] { QTest::mouseClick(w->cmdCancelar, Qt::LeftButton); });
        };
        tv::db::Recordset rs;
        int status = -1;
        try {
            db->AbrirRecordset(QString("SELECT a FROM T"), rs);
        } catch (const tv::ProgramEnded& e) {
            status = e.status;
        }
        QCOMPARE(status, tv::kFinConexionPerdida); // a status of its own, not a normal end
        QVERIFY(!visibleWindow());
        QVERIFY(!rs.isOpen());
        QVERIFY(watch.steps.size() >= 2);
    }

    void answeringNoEndsTheProgram() {
        serverDown();
        tv::msgbox::scriptAnswers({tv::vbNo});
        int status = -1;
        try {
            tv::db::Recordset rs;
            db->AbrirRecordset(QString("SELECT a FROM T"), rs);
        } catch (const tv::ProgramEnded& e) {
            status = e.status;
        }
        QCOMPARE(status, tv::kFinConexionPerdida);
        QCOMPARE(tv::msgbox::shown().size(), 1);
    }

    // A window handler that runs while the question is open and meets the lost connection too
    // gets the error box, not a second question.
    void nestedLostConnectionDoesNotAskTwice() {
        serverDown();
        QList<tv::msgbox::Shown> asked;
        bool nestedOpen = true;
        tv::msgbox::setHandler([&](const tv::msgbox::Shown& s) {
            asked << s;
            if (asked.size() == 1) {
                tv::db::Recordset nested;
                db->AbrirRecordset(QString("SELECT a FROM T"), nested);
                nestedOpen = nested.isOpen();
                return int(tv::vbNo);
            }
            return int(tv::vbAbort);
        });
        bool ended = false;
        try {
            tv::db::Recordset rs;
            db->AbrirRecordset(QString("SELECT a FROM T"), rs);
        } catch (const tv::ProgramEnded&) {
            ended = true;
        }
        QVERIFY(ended);
        QVERIFY(!nestedOpen);
        // One question only; the nested open ends in the error box (after that of the connection
        // check when the outer attempt had already closed the connection).
        int questions = 0;
        for (const auto& b : asked) questions += b.title == QString::fromUtf8("Conexión a la base de datos");
        QCOMPARE(questions, 1);
        QCOMPARE(asked.at(0).title, QString::fromUtf8("Conexión a la base de datos"));
        QVERIFY(asked.size() == 2 || asked.at(1).title.contains("AsegurarConexion"));
        QVERIFY(asked.last().title.contains("AbrirRecordset"));
    }

    // The statement path asks in its own words after four attempts; Yes tries once more.
    void statementRunsOnceTheServerIsBack() {
        serverDown();
        QList<tv::msgbox::Shown> asked;
        tv::msgbox::setHandler([&](const tv::msgbox::Shown& s) {
            asked << s;
            if (asked.size() == 2) serverUp(); // the operator fixed the server before the second Yes
            return int(tv::vbYes);
        });
        QVERIFY(db->EjecutaConsultaSQL("INSERT INTO T VALUES (2)"));
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.first().title, QString("AVISO AL OPERADOR"));
        QCOMPARE(asked.first().prompt, QString("\r\n\r\n\r\nSe perdio la conexion con la base de datos recon\r\n Servidor ") +
                                           db->gServidor +
                                           "\r\n\r\nElija SI para reintentar conectarse\r\nElija NO para cerrar la "
                                           "aplicacion\r\n\r\n\r\n");
        QCOMPARE(db->BuscaMaximo("T", "a"), QVariant(2.0));
        QVERIFY(db->EjecutaConsultaSQL("DELETE FROM T WHERE a = 2"));
    }

    void statementNoEndsTheProgram() {
        serverDown();
        tv::msgbox::scriptAnswers({tv::vbNo});
        int status = -1;
        try {
            db->EjecutaConsultaSQL("UPDATE T SET a = 1");
        } catch (const tv::ProgramEnded& e) {
            status = e.status;
        }
        QCOMPARE(status, tv::kFinConexionPerdida);
    }

    void closedConnectionIsReopenedByAStatement() {
        db->gCnn().close();
        tv::msgbox::scriptAnswers({});
        QVERIFY(db->EjecutaConsultaSQL("UPDATE T SET a = 1"));
        QVERIFY(db->gCnn().isOpen());
        db->gCnn().close();
        QVERIFY(db->ExisteEnTabla("T", "1", "a", nullptr, 3));
        QVERIFY(tv::msgbox::shown().isEmpty());
    }

    void lookupAsksAndRunsOnceTheServerIsBack() {
        serverDown();
        QList<tv::msgbox::Shown> asked;
        tv::msgbox::setHandler([&](const tv::msgbox::Shown& s) {
            asked << s;
            serverUp();
            return int(tv::vbYes);
        });
        QVERIFY(db->ExisteEnTabla("T", "1", "a", nullptr, 3));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().title, QString("AVISO AL OPERADOR"));
    }
};
TV_DB_TEST(TestReconexion)
#include "tst_reconectar.moc"
