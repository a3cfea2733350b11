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

namespace {
tv::FrmReconectar* visibleWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<tv::FrmReconectar*>(w); f && f->isVisible()) return f;
    return nullptr;
}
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
    void initTestCase() {
        if (tvtest::backend() != tv::db::Backend::PostgreSQL)
            QSKIP("the reconnection runs against a PostgreSQL server of its own");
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
        struct Seen { int progress; bool retryEnabled; };
        QList<Seen> seen;
        QString label, title;
        int cycles = 0;
        QTimer poll;
        poll.setInterval(15);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            tv::FrmReconectar* w = visibleWindow();
            if (!w) return;
            title = w->windowTitle();
            label = w->lblMensaje->text();
            const int p = w->prgIntentos->value();
            if (p == 0 || (!seen.isEmpty() && seen.last().progress == p)) return;
            if (!seen.isEmpty() && p < seen.last().progress) {
                // A new cycle began: bring the server back.
                ++cycles;
                poll.stop();
                serverUp();
            }
            seen << Seen{p, w->CmdReintentar->isEnabled()};
        });
        poll.start();
        tv::db::Recordset rs;
        db->AbrirRecordset(QString("SELECT a FROM T"), rs);
        poll.stop();
        QVERIFY(rs.isOpen());
        QCOMPARE(rs.value("a").toInt(), 1);
        QVERIFY(db->gOpenFlag);
        QVERIFY(!visibleWindow());
        QCOMPARE(cycles, 1);

        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().title, QString::fromUtf8("Conexión a la base de datos"));
        QCOMPARE(asked.first().style, int(tv::vbYesNo | tv::vbCritical));
        QCOMPARE(asked.first().prompt,
                 QString::fromUtf8("SE PERDIÓ LA CONEXION CON EL SERVIDOR. (") + db->gServidor
                     + QString::fromUtf8(") \r\n\r\n¿Querés que intentemos reconectar (Sí) \r\no cerrar la aplicación (No)?"));
        QCOMPARE(title, QString::fromUtf8("Intentando reconectar con el servidor…"));
        QCOMPARE(label, QString("Intentando reconectar con el servidor...\r\nAbrirRecordset"));
        // First cycle: 10, 20, ... 100, "Reintentar" offered only on the last attempt.
        QVERIFY(seen.size() >= 10);
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(seen.at(i).progress, (i + 1) * 10);
            QCOMPARE(seen.at(i).retryEnabled, i == 9);
        }
    }

    void reintentarStartsANewCycleAtOnce() {
        serverDown();
        tv::msgbox::setHandler([](const tv::msgbox::Shown&) { return int(tv::vbYes); });
        int pressedAt = -1;
        QList<int> after;
        QTimer poll;
        poll.setInterval(15);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            tv::FrmReconectar* w = visibleWindow();
            if (!w) return;
            const int p = w->prgIntentos->value();
            if (pressedAt < 0 && p == 100 && w->CmdReintentar->isEnabled()) {
                pressedAt = p;
                QTest::mouseClick(w->CmdReintentar, Qt::LeftButton);
            } else if (pressedAt >= 0 && p > 0 && p < 100) {
                // the click lands on the window's next event pass: until then the bar still reads 100
                after << p;
                poll.stop();
                serverUp();
            }
        });
        poll.start();
        tv::db::Recordset rs;
        db->AbrirRecordset(QString("SELECT a FROM T"), rs);
        poll.stop();
        QVERIFY(rs.isOpen());
        QCOMPARE(pressedAt, 100);
        QCOMPARE(after.value(0), 10);
    }

    void cerrarSistemaEndsTheProgram() {
        serverDown();
        tv::msgbox::setHandler([](const tv::msgbox::Shown&) { return int(tv::vbYes); });
        QTimer poll;
        poll.setInterval(15);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (tv::FrmReconectar* w = visibleWindow(); w && w->prgIntentos->value() >= 20)
                QTest::mouseClick(w->cmdCancelar, Qt::LeftButton);
        });
        poll.start();
        tv::db::Recordset rs;
        bool ended = false;
        try {
            db->AbrirRecordset(QString("SELECT a FROM T"), rs);
        } catch (const tv::ProgramEnded&) {
            ended = true;
        }
        poll.stop();
        QVERIFY(ended);
        QVERIFY(!visibleWindow());
        QVERIFY(!rs.isOpen());
    }

    void answeringNoEndsTheProgram() {
        serverDown();
        tv::msgbox::scriptAnswers({tv::vbNo});
        bool ended = false;
        try {
            tv::db::Recordset rs;
            db->AbrirRecordset(QString("SELECT a FROM T"), rs);
        } catch (const tv::ProgramEnded&) {
            ended = true;
        }
        QVERIFY(ended);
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
            if (asked.size() == 2) serverUp();  // the operator fixed the server before the second Yes
            return int(tv::vbYes);
        });
        QVERIFY(db->EjecutaConsultaSQL("INSERT INTO T VALUES (2)"));
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.first().title, QString("AVISO AL OPERADOR"));
        QCOMPARE(asked.first().prompt, QString("\r\n\r\n\r\nSe perdio la conexion con la base de datos recon\r\n Servidor ")
                                           + db->gServidor
                                           + "\r\n\r\nElija SI para reintentar conectarse\r\nElija NO para cerrar la "
                                             "aplicacion\r\n\r\n\r\n");
        QCOMPARE(db->BuscaMaximo("T", "a"), QVariant(2.0));
        QVERIFY(db->EjecutaConsultaSQL("DELETE FROM T WHERE a = 2"));
    }

    void statementNoEndsTheProgram() {
        serverDown();
        tv::msgbox::scriptAnswers({tv::vbNo});
        bool ended = false;
        try {
            db->EjecutaConsultaSQL("UPDATE T SET a = 1");
        } catch (const tv::ProgramEnded&) {
            ended = true;
        }
        QVERIFY(ended);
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
