// The print preview: pages drawn by the caller, zoom to both ends, the page of the tab shown again
// when the window comes back, scroll ranges of a large zoomed page, and printing on the default
// printer of the private CUPS daemon.
#include "support/tvtest.h"
#include "cups_fixture.h"
#include "reportes_fixture.h"
#include "platform/msgbox.h"
#include "printing/tools/frmpreview.h"
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTabBar>

using namespace tv;

namespace {

// A3 in twips: at 200 per cent the page is taller than 16 bits of twips.
constexpr int kAncho = 16838, kAlto = 23811;

// A preview of three pages, each with its number written large in a colour of its own.
void dibujar(frmPreview& f, int ancho = kAncho, int alto = kAlto) {
    for (int n = 0; n <= 3; ++n) f.AddPage(n);
    f.SizePreview(ancho, alto);
    const QColor colores[3] = {Qt::red, Qt::darkGreen, Qt::blue};
    for (int i = 0; i < 3; ++i) {
        QPainter p(&f.picPreview(i)->Dibujo());
        p.fillRect(QRect(20, 20, 60, 60), colores[i]);
        QFont fuente = p.font();
        fuente.setPointSize(40);
        p.setFont(fuente);
        p.drawText(QRect(0, 120, 800, 200), Qt::AlignLeft, QString("PAGINA %1").arg(i + 1));
    }
}

QColor colorMostrado(const frmPreview& f) { return f.picChild->pixmap().toImage().pixelColor(50, 50); }

} // namespace

class TstFrmPreview : public QObject {
    Q_OBJECT
    tvtest::ColasCups m_colas;

private slots:
    void initTestCase() { msgbox::scriptAnswers({}); }
    void cleanupTestCase() {
        msgbox::stopScripting();
        m_colas.quitarTodas();
    }

    void paginasYZoom() {
        frmPreview f;
        QCOMPARE(f.windowTitle(), QString("Print Preview"));
        QCOMPARE(f.cboPercent->count(), 18);
        QCOMPARE(f.cboPercent->currentText(), QString("100%"));
        QCOMPARE(f.cboPercent->itemText(0), QString("200%"));
        QCOMPARE(f.cboPercent->itemText(17), QString("30%"));
        QCOMPARE(f.Zoom(), 100);
        dibujar(f);
        // 0 and 1 added nothing; 2 and 3 their boxes and tabs.
        QCOMPARE(f.Paginas(), 3);
        QCOMPARE(f.tabPreview->count(), 3);
        QCOMPARE(f.tabPreview->tabText(2), QString("Pág 3"));
        f.show();
        f.Form_Activate();
        QCOMPARE(f.PaginaMostrada(), 1);
        QCOMPARE(colorMostrado(f), QColor(Qt::red));
        QCOMPARE(f.picChild->size(), QSize(1123, 1587));

        for (int i = 0; i < 15; ++i) f.btnPreview_Click(1);
        QCOMPARE(f.Zoom(), 200);
        QCOMPARE(f.cboPercent->currentText(), QString("200%"));
        // The zoomed page is larger than 32767 twips: the range is not cut to 16 bits.
        QVERIFY(!f.vscPreview->isHidden() && !f.hscPreview->isHidden() && !f.imgCorner->isHidden());
        QVERIFY2(f.vscPreview->maximum() > 32767, qPrintable(QString::number(f.vscPreview->maximum())));
        f.vscPreview->setValue(f.vscPreview->maximum());
        QVERIFY(f.picChild->y() < -2000);
        for (int i = 0; i < 20; ++i) f.btnPreview_Click(2);
        QCOMPARE(f.Zoom(), 30);
        QCOMPARE(f.cboPercent->currentText(), QString("30%"));

        // A tab switch keeps the zoom; coming back to the window shows the tab's page again.
        f.tabPreview->setCurrentIndex(2);
        QCOMPARE(f.PaginaMostrada(), 3);
        QCOMPARE(colorMostrado(f), QColor(Qt::blue));
        QCOMPARE(f.Zoom(), 30);
        QEvent activa(QEvent::WindowActivate);
        QApplication::sendEvent(&f, &activa);
        QCOMPARE(f.PaginaMostrada(), 3);
        QCOMPARE(colorMostrado(f), QColor(Qt::blue));
    }

    void paginaChica() {
        frmPreview f;
        dibujar(f, 1500, 1500);
        f.show();
        f.Form_Activate();
        QVERIFY(f.vscPreview->isHidden() && f.hscPreview->isHidden() && f.imgCorner->isHidden());
    }

    // clang-format off
    void imprime_data() {
        QTest::addColumn<int>("copias");
        QTest::newRow("two copies") << 2;
        QTest::newRow("no copies") << 0;
    }
    // clang-format on
    void imprime() {
        QFETCH(int, copias);
        if (!tvtest::hayCups()) QSKIP("no private CUPS daemon (scripts/cups.sh starts it)");
        const QString cola = tvtest::unico(QString("vista%1").arg(copias));
        QVERIFY(m_colas.agregar(cola));
        qputenv("PRINTER", cola.toUtf8());
        frmPreview f;
        dibujar(f, 11906, 16838);
        f.show();
        f.Copias = copias;
        msgbox::clearShown();
        f.btnPreview_Click(0);
        qunsetenv("PRINTER");
        QVERIFY(f.isHidden());
        QCOMPARE(msgbox::shown().size(), 0);
        auto completos = [&] {
            return tvtest::lpComando("lpstat", {"-W", "completed", "-o", cola}).split('\n', Qt::SkipEmptyParts).size();
        };
        if (copias == 0) {
            QTest::qWait(300);
            QCOMPARE(completos(), 0);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(completos(), copias, 20000);
        QCOMPARE(tvtest::paginasPdf(tvtest::salidaCola(cola)), 3);
    }

    void sinImpresora() {
        // A print server with no printer at all.
        const QByteArray antes = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
        frmPreview f;
        dibujar(f, 1500, 1500);
        f.show();
        msgbox::clearShown();
        f.btnPreview_Click(0);
        if (antes.isEmpty()) qunsetenv("CUPS_SERVER");
        else qputenv("CUPS_SERVER", antes);
        QCOMPARE(msgbox::shown().size(), 1);
        QCOMPARE(msgbox::shown().first().title, QString("Printer Error"));
        QVERIFY(msgbox::shown().first().prompt.startsWith("Make sure that you have a printer installed.  If"));
        QVERIFY(f.isHidden());
    }
};

TV_TEST(TstFrmPreview)
#include "tst_frmpreview.moc"
