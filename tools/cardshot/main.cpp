// cardshot: opens the account card as the program does (same session text on the command line)
// and saves a picture of the window on every tab and inner tab, for looking at its layout.
//   CARDSHOT_DIR=/tmp/shots cardshot "@Server=...;@ParametroAdicional=1<code>;"
// Files: <dir>/tab<N>.png for the outer tabs, <dir>/tab0_<M>.png for the inner tabs of tab 0, and
// the balances tab's detail windows for the account shown: detalle_saldos.png, cheques.png, and the
// mail form as the card's message command opens it: mail.png; the FTP window: ftp.png; the
// corner notice of a transfer: notificacion.png; the transport guide window: guia.png. After each picture, every label shown whose one
// line of text is wider than its room is named ("cut: ..."), the figure boxes of the balances tab
// among them.
#include "accounts/card/frmconsultachequesencartera.h"
#include "accounts/card/frmdetallesaldoanterior.h"
#include "accounts/card/frmmaclientes.h"
#include "app/cliepro_main.h"
#include "mail/frmenviar.h"
#include "mail/frmmainftp.h"
#include "mail/notificacion.h"
#include "printing/tools/frmguiaprint.h"
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

// The labels of the window, shown, whose single line does not fit the room they were given.
void nombrarCortadas(const QWidget& ventana) {
    for (const QLabel* l : ventana.findChildren<QLabel*>()) {
        if (!l->isVisibleTo(&ventana) || l->wordWrap() || l->text().isEmpty() || l->textFormat() == Qt::RichText) continue;
        const int necesita = QFontMetrics(l->font()).horizontalAdvance(l->text()) + 2 * l->margin();
        const int tiene = l->contentsRect().width();
        if (necesita > tiene)
            std::printf("    cut: %s \"%s\" needs %d, has %d\n", qPrintable(l->objectName()), qPrintable(l->text()), necesita,
                        tiene);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("cliepro"));
    const QString dir = qEnvironmentVariable("CARDSHOT_DIR", QStringLiteral("/tmp/cardshot"));
    QDir().mkpath(dir);
    tv::CliePro::Main();
    QTimer::singleShot(1500, &app, [&] {
        tv::FrmMaClientes& card = tv::frmMaClientes();
        auto* tabs = card.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        auto* inner = card.findChild<QTabWidget*>(QStringLiteral("SSTab3"));
        auto* area = card.findChild<QScrollArea*>(QStringLiteral("AreaFicha"));
        auto guardar = [&](const QString& nombre) {
            QApplication::processEvents();
            card.grab().save(dir + QLatin1Char('/') + nombre + QStringLiteral(".png"));
            std::printf("%s/%s.png", qPrintable(dir), qPrintable(nombre));
            // What scrolls: the body's least size against the room it has.
            if (area && area->widget()) {
                const QSize m = area->widget()->minimumSizeHint(), v = area->viewport()->size();
                const QSize vm = area->maximumViewportSize();
                const int hfw = area->widget()->hasHeightForWidth() ? area->widget()->heightForWidth(vm.width()) : -1;
                std::printf("  window %dx%d, body needs %dx%d (%d for its width), has %dx%d%s%s", card.width(), card.height(),
                            m.width(), m.height(), hfw, v.width(), v.height(),
                            area->horizontalScrollBar()->isVisible() ? ", horizontal bar" : "",
                            area->verticalScrollBar()->isVisible() ? ", vertical bar" : "");
            }
            std::printf("\n");
            nombrarCortadas(card);
        };
        for (int i = 0; tabs && i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i)) continue;
            tabs->setCurrentIndex(i);
            if (i == 0 && inner) {
                for (int j = 0; j < inner->count(); ++j) {
                    inner->setCurrentIndex(j);
                    guardar(QStringLiteral("tab0_%1").arg(j));
                }
                inner->setCurrentIndex(0);
            } else {
                guardar(QStringLiteral("tab%1").arg(i));
            }
        }
        tabs->setCurrentIndex(0);
        auto ventana = [&](QWidget& w, const QString& nombre) {
            w.show();
            QApplication::processEvents();
            w.grab().save(dir + QLatin1Char('/') + nombre + QStringLiteral(".png"));
            std::printf("%s/%s.png\n", qPrintable(dir), qPrintable(nombre));
        };
        tv::FrmDetalleSaldoAnterior detalle(&card);
        detalle.pEsProveedores = !card.pClientes;
        detalle.pCuenta = card.texto(0);
        detalle.Form_Load();
        ventana(detalle, QStringLiteral("detalle_saldos"));
        tv::FrmConsultaChequesEnCartera cheques(&card);
        cheques.pCuenta = card.texto(0);
        cheques.Form_Load();
        ventana(cheques, QStringLiteral("cheques"));
        // The mail form as the card's message command opens it.
        card.UtilLum2_click(QStringLiteral("EMAIL"));
        if (tv::frmEnviar().cargado()) ventana(tv::frmEnviar().ventana(), QStringLiteral("mail"));
        ventana(tv::frmMainFTP(), QStringLiteral("ftp"));
        ventana(tv::frmNotificacionRecepcioon(), QStringLiteral("notificacion"));
        tv::FrmGuiaPrint guia(&card);
        ventana(guia, QStringLiteral("guia"));
        std::fflush(stdout);
        std::_Exit(0);
    });
    return app.exec();
}
