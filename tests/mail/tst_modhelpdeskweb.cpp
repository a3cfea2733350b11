// The help-desk document links: where each character of the account code stands among the random
// digits, the site's host per link, the database's web id and the contact id, and the card's
// contract link as the start-up installs it.
#include "accounts/card/contratoweb.h"
#include "accounts/card/salidas.h"
#include "app/modulosweb.h"
#include "app/salidaenviar.h"
#include "app/subidaweb.h"
#include "common/config_fixture.h"
#include "mail/modhelpdeskweb.h"
#include "platform/msgbox.h"
#include "support/tvtest.h"
#include <QUrlQuery>

using namespace tv;
using namespace tv::modHelpDeskWeb;

namespace {

// The text back from its scrambled form, or "?" where a filler is not a digit from 1 to 9.
QString leerHelpdesk(const QString& codificado) {
    QString out;
    for (int i = 0; i < codificado.size(); ++i) {
        const int grupo = i / 3, lugar = i % 3;
        if (lugar == grupo % 3) {
            out += codificado.at(i);
        } else if (codificado.at(i) < QChar('1') || codificado.at(i) > QChar('9')) {
            return "?";
        }
    }
    return out;
}

} // namespace

class TstHelpDeskWeb : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;

    void cfg(const QString& k, const QString& v) {
        company.exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE = '" + k + "'");
        company.cfg(k, v);
    }

private slots:
    void init() {
        QVERIFY(company.open());
        company.clear({"TA_CONFIGURACION"});
        cfg("HELPDESK_URL", "https://ayuda.com.ar");
    }
    void cleanup() { instalarServiciosContratoWeb(nullptr); }

    // clang-format off
    void codificar_data() {
        QTest::addColumn<QString>("texto");
        QTest::newRow("empty") << "";
        QTest::newRow("0042") << "0042";
        QTest::newRow("letters and signs") << "C 1&é/7";
    }
    // clang-format on
    // Many draws: every filler a digit from 1 to 9, each of them seen, the text at its places.
    void codificar() {
        QFETCH(QString, texto);
        QSet<QChar> vistos;
        for (int n = 0; n < 200; ++n) {
            const QString c = CodificarIdWeb(texto);
            QCOMPARE(c.size(), texto.size() * 3);
            QCOMPARE(leerHelpdesk(c), texto);
            for (int i = 0; i < c.size(); ++i)
                if (i % 3 != (i / 3) % 3) vistos.insert(c.at(i));
        }
        if (!texto.isEmpty()) QCOMPARE(vistos.size(), 9);
    }
    void codigo0042() {
        const QString c = CodificarIdWeb("0042");
        QCOMPARE(QString(c[0]) + c[4] + c[8] + c[9], QString("0042"));
    }

    // clang-format off
    void links_data() {
        QTest::addColumn<QString>("sitio");       // HELPDESK_URL
        QTest::addColumn<QString>("idWeb");       // DATABASE_ID_WEB; "-" no row
        QTest::addColumn<bool>("contrato");
        QTest::addColumn<QString>("cuenta");
        QTest::addColumn<QString>("contacto");
        QTest::addColumn<QString>("inicio");      // the address up to "?id="
        QTest::addColumn<QString>("cola");        // from "&ib="
        QTest::newRow("budget, no id") << "https://ayuda.com.ar" << "-" << false << "0042" << " 37 "
                                       << "https://www.ayuda.com.ar/ac/budget_file" << "&ib=106&idc=37";
        QTest::newRow("budget, blank id, www given") << "www.ayuda.com.ar" << " " << false << "0042" << "37"
                                                     << "https://www.ayuda.com.ar/ac/budget_file" << "&ib=106&idc=37";
        QTest::newRow("contract, id 215") << "https://www.ayuda.com.ar/" << " 215 " << true << "0042" << " 37 "
                                          << "https://ayuda.com.ar/ac/contract_file" << "&ib=215&idc=%2037%20";
        QTest::newRow("empty account") << "https://ayuda.com.ar" << "215" << true << "" << "5"
                                       << "https://ayuda.com.ar/ac/contract_file" << "&ib=215&idc=5";
        QTest::newRow("characters that break a query") << "https://ayuda.com.ar" << "a&b" << false << "C 1&#" << "x=y"
                                                       << "https://www.ayuda.com.ar/ac/budget_file" << "&ib=a%26b&idc=x%3Dy";
    }
    // clang-format on
    void links() {
        QFETCH(QString, sitio);
        QFETCH(QString, idWeb);
        QFETCH(bool, contrato);
        QFETCH(QString, cuenta);
        QFETCH(QString, contacto);
        QFETCH(QString, inicio);
        QFETCH(QString, cola);
        cfg("HELPDESK_URL", sitio);
        if (idWeb != "-") cfg("DATABASE_ID_WEB", idWeb);
        const QString link = contrato ? LinkContratoWeb(cuenta, contacto) : LinkPresupuestoWeb(cuenta, contacto);
        const int id = int(link.indexOf("?id=")), ib = int(link.indexOf("&ib="));
        QVERIFY2(id > 0 && ib > id, qPrintable(link));
        QCOMPARE(link.left(id), inicio);
        QCOMPARE(link.mid(ib), cola);
        QCOMPARE(leerHelpdesk(QUrl::fromPercentEncoding(link.mid(id + 4, ib - id - 4).toLatin1())), cuenta);
        // The query reads back into the same three values.
        const QUrlQuery q(QUrl(link).query(QUrl::FullyEncoded));
        QCOMPARE(q.queryItems().size(), 3);
    }

    void sinSitio() {
        company.exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'HELPDESK_URL'");
        QCOMPARE(LinkPresupuestoWeb("0042", "37"), QString());
        QCOMPARE(LinkContratoWeb("0042", "37"), QString());
    }

    // The card's contract link, as the start-up installs it: built, while the upload and the mail
    // form still say they are not available.
    void linkDeLaFicha() {
        QVERIFY(!serviciosContratoWeb().linkDisponible());
        CliePro::instalarModulosWeb();
        ServiciosContratoWeb& s = serviciosContratoWeb();
        QVERIFY(s.linkDisponible());
        QVERIFY(!s.disponible());
        const QString link = s.LinkContratoWeb("0042", "37", QString());
        QVERIFY2(link.startsWith("https://ayuda.com.ar/ac/contract_file?id=") && link.endsWith("&ib=106&idc=37"),
                 qPrintable(link));
        // No site: the clerk is told, the box stays empty.
        company.exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'HELPDESK_URL'");
        msgbox::setHandler([](const msgbox::Shown& m) { return msgbox::defaultAnswer(m.style); });
        msgbox::clearShown();
        QCOMPARE(s.LinkContratoWeb("0042", "37", QString()), QString());
        QCOMPARE(msgbox::shown().size(), 1);
        QCOMPARE(msgbox::shown().first().prompt, "No está configurada la dirección del sitio de ayuda (clave HELPDESK_URL).");
        msgbox::stopScripting();
        // With the upload and the mail form installed too, as the program starts, the contracts
        // tab's upload and mail are offered.
        CliePro::instalarSubidaWeb();
        QVERIFY(!s.disponible());
        CliePro::instalarSalidaEnviarVentana();
        QVERIFY(s.disponible());
        instalarSubidaContratoWeb({});
        instalarCorreoContratoVentana({});
        instalarSalidaEnviar(nullptr);
        QVERIFY(!s.disponible());
    }
};

TV_DB_TEST(TstHelpDeskWeb)
#include "tst_modhelpdeskweb.moc"
