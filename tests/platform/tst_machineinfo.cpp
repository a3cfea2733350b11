/*
 * Checks that the workstation names are non-empty, that the temp folder exists, that opening with
 * empty arguments fails, and that the user name follows USER.
 */
#include "support/tvtest.h"
#include "platform/machineinfo.h"
#include <QDir>

class TestMachineInfo : public QObject {
    Q_OBJECT
private slots:
    void describesTheWorkstation() {
        tv::MachineInfo m;
        QVERIFY(!m.machineName().isEmpty());
        QVERIFY(!m.userName().isEmpty());
        QVERIFY(QDir(m.tempFolder()).exists());
        QVERIFY(!m.openWithAssociated(nullptr, QString(), QString()));
    }
    void userNameFollowsTheEnvironment() {
        const QByteArray saved = qgetenv("USER");
        qputenv("USER", "operador1");
        // A new object is built after the change, so it reads the new value.
        QCOMPARE(tv::MachineInfo().userName(), QString("operador1"));
        qputenv("USER", saved);
    }
};
TV_TEST(TestMachineInfo)
#include "tst_machineinfo.moc"
