#pragma once
// For tests that reach the web look-up window through the card: the agencies' pages served by a
// loopback server, the default browser replaced by a recorder of the addresses it was asked to
// open, and a watcher that notes each look-up window shown (its caption and the page it shows) and
// closes it, as a user who read the page would.
#include "accounts/card/frmriesgocrediticiobcra.h"
#include "platform/navegadorweb.h"
#include "support/servidorhttp.h"
#include <QApplication>
#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

class PaginasAgencias : public QObject {
    Q_OBJECT
public:
    tvtest::ServidorHttp servidor;
    QStringList abiertas; // "<address>" opened in the default browser, "<caption>|<path and query>" for a window

    bool iniciar() {
        servidor.guion = [](const tvtest::PeticionHttp& p) {
            if (p.ruta.endsWith("favicon.ico")) return tvtest::RespuestaHttp{404, QByteArray(), "text/plain", false};
            return tvtest::RespuestaHttp{
                200, "<html><body><pre>" + QString::fromLatin1(p.ruta).toHtmlEscaped().toUtf8() + "</pre></body></html>",
                "text/html; charset=utf-8", false};
        };
        if (!servidor.listen(QHostAddress::LocalHost)) return false;
        const QString host = QStringLiteral("127.0.0.1:") + QString::number(servidor.serverPort());
        // The loopback server speaks plain http.
        tv::ajustesConsultaWeb() = {host, host, QStringLiteral("http")};
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "abrir");
        connect(&m_vigia, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* v = qobject_cast<tv::FrmRiesgoCrediticioBCRA*>(w); v && v->isVisible()) {
                    const QUrl u = v->WebBrowser1 ? v->WebBrowser1->url() : QUrl();
                    abiertas << v->windowTitle() + QLatin1Char('|') + u.path(QUrl::FullyEncoded) +
                                    (u.hasQuery() ? QLatin1Char('?') + u.query(QUrl::FullyEncoded) : QString());
                    v->reject();
                }
        });
        m_vigia.start(50);
        return true;
    }
    ~PaginasAgencias() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

public slots:
    void abrir(const QUrl& u) { abiertas << u.toString(); }

private:
    QTimer m_vigia;
};
