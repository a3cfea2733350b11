#include "mail/modhelpdeskweb.h"
#include "common/store/config.h"
#include "mail/modorvocore.h"
#include "platform/msgbox.h"
#include <QRandomGenerator>
#include <QUrl>

namespace tv::modHelpDeskWeb {

namespace {

// The site's address with the host as the link wants it ("www." in front, or the bare domain);
// empty when the installation names no site.
QString sitio(bool conWww) {
    QString valor = Cfg(QStringLiteral("HELPDESK_URL")).trimmed();
    if (valor.isEmpty()) return {};
    if (!valor.contains(QLatin1String("://"))) valor.prepend(QStringLiteral("https://"));
    const QUrl url(valor);
    QString host = url.host();
    if (host.isEmpty()) return {};
    if (host.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) host = host.mid(4);
    QString s = QStringLiteral("https://") + (conWww ? QStringLiteral("www.") : QString()) + host;
    if (url.port() > 0) s += QLatin1Char(':') + QString::number(url.port());
    return s;
}

// Every value is percent-encoded where it would break the query; letters and digits pass as
// they are, so plain codes read the same on the site.
QString armar(bool conWww, const QString& ruta, const QString& cuenta, const QString& idContacto) {
    const QString base = sitio(conWww);
    if (base.isEmpty()) return {};
    QString idWeb = Cfg(QStringLiteral("DATABASE_ID_WEB")).trimmed();
    if (idWeb.isEmpty()) idWeb = QStringLiteral("106");
    return base + ruta + QStringLiteral("?id=") + ModOrvoCore::CodificarUtf8(CodificarIdWeb(cuenta)) + QStringLiteral("&ib=") +
           ModOrvoCore::CodificarUtf8(idWeb) + QStringLiteral("&idc=") + ModOrvoCore::CodificarUtf8(idContacto);
}

} // namespace

QString CodificarIdWeb(const QString& texto) {
    QString out;
    out.reserve(texto.size() * 3);
    QRandomGenerator* azar = QRandomGenerator::global();
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar d1 = QChar(u'0' + azar->bounded(1, 10)), d2 = QChar(u'0' + azar->bounded(1, 10));
        const QChar c = texto.at(i);
        switch (i % 3) {
        case 0:
            out += c;
            out += d1;
            out += d2;
            break;
        case 1:
            out += d1;
            out += c;
            out += d2;
            break;
        default:
            out += d1;
            out += d2;
            out += c;
            break;
        }
    }
    return out;
}

void AvisarSinSitio() {
    MsgBox(QStringLiteral("No está configurada la dirección del sitio de ayuda (clave HELPDESK_URL)."), vbInformation,
           QStringLiteral("Aviso al operador"));
}

QString LinkPresupuestoWeb(const QString& cuenta, const QString& idContacto, const QVariant&) {
    return armar(true, QStringLiteral("/ac/budget_file"), cuenta, idContacto.trimmed());
}

QString LinkContratoWeb(const QString& cuenta, const QString& idContacto, const QVariant&) {
    return armar(false, QStringLiteral("/ac/contract_file"), cuenta, idContacto);
}

} // namespace tv::modHelpDeskWeb
