// The progress banner and the timed message box: real windows driven by the test.
#include "support/tvtest.h"
#include "common/windows/dll_display.h"
#include "common/windows/timedmsgbox.h"
#include "platform/variant.h"
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

using tv::gCartel;

class TstCartel : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { gCartel().CartelCerrar(); }
    void bannerShowsLinesAndCancels();
    void bannerWithoutCancel();
    void bannerNotStarted();
    void bannerAnimates();
    void iconSlots_data();
    void iconSlots();
    void timedCloses();
    void okBeforeTheTimeWaitsForIt();
    void noWaitStaysUntilOk();
};

void TstCartel::bannerShowsLinesAndCancels() {
    gCartel().CartelInicio("Exportando", 1);
    tv::Lbf_CtrlDisplay* w = gCartel().ventana();
    QVERIFY(w && w->isVisible());
    QVERIFY(w->CmdDisplayCancelar->isVisible());
    QCOMPARE(w->CmdDisplayCancelar->text(), QString("&Cancelar"));
    QCOMPARE(w->windowOpacity(), 200.0 / 255.0);
    bool cancelado = true;
    gCartel().CartelMostrar(cancelado, "Linea 1", tv::nullValue(), 42);
    QVERIFY(!cancelado);
    QCOMPARE(w->LblCtrol[0]->text(), QString("Linea 1"));
    QCOMPARE(w->LblCtrol[1]->text(), QString());
    QCOMPARE(w->LblCtrol[2]->text(), QString("42"));
    // A line left out keeps its text.
    gCartel().CartelMostrar(cancelado, "Linea 1b");
    QCOMPARE(w->LblCtrol[2]->text(), QString("42"));
    QTest::mouseClick(w->CmdDisplayCancelar, Qt::LeftButton);
    gCartel().CartelMostrar(cancelado);
    QVERIFY(cancelado);
    gCartel().CartelMostrar(cancelado, "otra");
    QVERIFY(cancelado); // stays cancelled until the banner closes
    // A second start without closing keeps the cancel request.
    gCartel().CartelInicio("Exportando", 1);
    gCartel().CartelMostrar(cancelado);
    QVERIFY(cancelado);
    gCartel().CartelCerrar();
    QVERIFY(!gCartel().ventana());
    // A fresh banner after closing: empty lines, the cancel clear.
    gCartel().CartelInicio("Otra vez", 1);
    w = gCartel().ventana();
    QCOMPARE(w->LblCtrol[0]->text(), QString());
    gCartel().CartelMostrar(cancelado);
    QVERIFY(!cancelado);
}

void TstCartel::bannerWithoutCancel() {
    gCartel().CartelInicio("Conectando Base de Datos", 0);
    QVERIFY(!gCartel().ventana()->CmdDisplayCancelar->isVisible());
    bool cancelado = true;
    gCartel().CartelMostrar(cancelado, "Iniciando Aplicacion", "cliepro", "Espere por favor");
    QVERIFY(!cancelado);
}

void TstCartel::bannerNotStarted() {
    bool cancelado = true;
    gCartel().CartelMostrar(cancelado, "nada");
    QVERIFY(!cancelado);
    QVERIFY(gCartel().ventana());
    QVERIFY(!gCartel().ventana()->isVisible());
}

void TstCartel::bannerAnimates() {
    gCartel().CartelInicio("Cargando", 0);
    tv::Lbf_CtrlDisplay* w = gCartel().ventana();
    QVERIFY(w->Timer1->isActive());
    QCOMPARE(w->Timer1->interval(), 100);
    // The test plays the timer's ticks itself: each one moves the spokes a frame, twelve frames
    // make a turn.
    w->Timer1->stop();
    const int antes = w->frame();
    for (int i = 1; i <= 12; ++i) {
        QVERIFY(QMetaObject::invokeMethod(w->Timer1, "timeout", Qt::DirectConnection));
        QCOMPARE(w->frame(), (antes + i) % 12);
    }
}

// clang-format off
void TstCartel::iconSlots_data() {
    QTest::addColumn<int>("estilo");
    QTest::addColumn<int>("slot");
    QTest::newRow("critical") << 16 << 0;
    QTest::newRow("information") << 64 << 1;
    QTest::newRow("question") << 32 << 2;
    QTest::newRow("warning") << 48 << 3;
    QTest::newRow("none") << 0 << 4;
    QTest::newRow("other") << 1 << 4;
}
// clang-format on

void TstCartel::iconSlots() {
    QFETCH(int, estilo);
    QFETCH(int, slot);
    tv::FrmMsgBox w;
    w.MostrarIcono(estilo);
    for (int i = 0; i < 5; ++i) QCOMPARE(!w.Image1[i]->isHidden(), i == slot);
}

void TstCartel::timedCloses() {
    QString titulo, mensaje;
    QTimer::singleShot(0, [&] {
        if (auto* w = qobject_cast<tv::FrmMsgBox*>(QApplication::activeModalWidget())) {
            titulo = w->windowTitle();
            mensaje = w->LblMensaje->text();
        }
    });
    qint64 plazo = -1;
    QTimer::singleShot(0, [&] {
        if (auto* w = qobject_cast<tv::FrmMsgBox*>(QApplication::activeModalWidget())) plazo = w->restanteMs();
    });
    QElapsedTimer t;
    t.start();
    // Nobody answers: the window must close itself for the call to return.
    tv::MostrarMensajeTemporal("Proceso terminado", 64, "", 1);
    QVERIFY(plazo >= 0 && plazo <= 1000); // a timed close of one second was running
    QVERIFY(t.elapsed() >= 900);          // and the call waited for it
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(titulo, QString()); // an empty title gives an empty caption
    QCOMPARE(mensaje, QString("Proceso terminado"));
}

void TstCartel::okBeforeTheTimeWaitsForIt() {
    bool cerrada = false;
    QTimer::singleShot(0, [&] {
        if (auto* w = qobject_cast<tv::FrmMsgBox*>(QApplication::activeModalWidget())) {
            QTest::keyClick(w, Qt::Key_Return);
            cerrada = !w->isVisible();
        }
    });
    QElapsedTimer t;
    t.start();
    tv::MostrarMensajeTemporal("Aviso", 48, "Aviso del mail", 1);
    QVERIFY(cerrada);            // the window went at once
    QVERIFY(t.elapsed() >= 900); // the call still returned at the timed close
}

void TstCartel::noWaitStaysUntilOk() {
    // Without a wait no timed close runs: the window is still there when the test answers, and
    // the call returns once it has.
    bool visible = false, sinPlazo = false, aceptada = false;
    QTimer::singleShot(300, [&] {
        if (auto* w = qobject_cast<tv::FrmMsgBox*>(QApplication::activeModalWidget())) {
            visible = w->isVisible();
            sinPlazo = w->restanteMs() == 0;
            QTest::mouseClick(w->CmdAceptar, Qt::LeftButton);
            aceptada = true;
        }
    });
    tv::MostrarMensajeTemporal("Sin espera", 16, "Atencion", 0);
    QVERIFY(visible);
    QVERIFY(sinPlazo);
    QVERIFY(aceptada);
}

TV_TEST(TstCartel)
#include "tst_cartel.moc"
