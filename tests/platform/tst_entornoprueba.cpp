#include "support/tvtest.h"
#include <QtTest/QtTest>

// The runner puts the environment back after each class: the first class below changes one
// variable and sets another, the second (registered right after it, so it runs right after it)
// must find both as the run began.
namespace {
const char* const kCambiada = "TV_PRUEBA_ENTORNO_CAMBIADA";
const char* const kNueva = "TV_PRUEBA_ENTORNO_NUEVA";
// Set before the runner starts, as a variable of the run's own environment would be.
const bool kDelArranque = qputenv(kCambiada, "antes");
} // namespace

class TestEntornoEnsucia : public QObject {
    Q_OBJECT
private slots:
    void dejaVariables() {
        qputenv(kCambiada, "despues");
        qputenv(kNueva, "/tmp/carpeta-que-ya-no-existe");
        QCOMPARE(qgetenv(kNueva), QByteArray("/tmp/carpeta-que-ya-no-existe"));
    }
};

class TestEntornoRestablecido : public QObject {
    Q_OBJECT
private slots:
    void encuentraElEntornoAnterior() {
        QVERIFY(kDelArranque);
        QCOMPARE(qgetenv(kCambiada), QByteArray("antes"));
        QVERIFY(!qEnvironmentVariableIsSet(kNueva));
    }
};

TV_TEST(TestEntornoEnsucia)
TV_TEST(TestEntornoRestablecido)
#include "tst_entornoprueba.moc"
