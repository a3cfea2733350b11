// The budget link in the message: refreshed for the recipient's contact whenever the Para box is
// left, or made from the voucher itself (printed into files, its PDF put in the account's budget
// folder on the web and registered among the account's related files). And the decoding of a
// file name taken from a web address.
#include "common/store/config.h"
#include "common/text/helpers.h"
#include "common/text/comparar.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "mail/exportacioncomprobante.h"
#include "mail/frmenviar.h"
#include "mail/modhelpdeskweb.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/runtimeerror.h"
#include "platform/util.h"
#include "printing/vouchers/auxcomprobantes.h"
#include "printing/vouchers/imprimircomprobante.h"
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringDecoder>
#include <QTextBrowser>

namespace tv {

namespace {

const QString kAbreAncla = QStringLiteral("<a href='");
const QString kCierraAncla = QStringLiteral("' </a>.");

} // namespace

const QString FrmEnviar::kLeyendaPresupuesto = QStringLiteral("LINK PARA VISUALIZAR Y FIRMAR NUESTRA PROPUESTA, AQUI");

bool FrmEnviar::linkPresupuestoHabilitado() const {
    return igualTextoRecortado(TC, "PR") && CfgEsSiRecortado(GeneraLinkPresupuesto);
}

QString FrmEnviar::anclaPresupuesto(const QString& idContacto) {
    const QString link = modHelpDeskWeb::LinkPresupuestoWeb(Cuenta, idContacto.trimmed(), false);
    // Without the site an anchor would lead nowhere: the body keeps none, and the clerk hears why
    // once a showing of the form (leaving Para again says nothing new).
    if (link.isEmpty()) {
        if (!m_avisoSinSitio) modHelpDeskWeb::AvisarSinSitio();
        m_avisoSinSitio = true;
        return QString();
    }
    return kAbreAncla + link + QStringLiteral("'> '") + (linkPresupuestoHabilitado() ? kLeyendaPresupuesto : QString()) +
           kCierraAncla;
}

void FrmEnviar::ObtenerLink(QString& Suc, QString& Nro, QString& Letra, bool CambiarLink, QString& Archivo,
                            QString& ArchivoAdjunto) {
    ventana();
    const QString idContacto = QString::number(ObtenerIdContacto(texto(QStringLiteral("Para"))));

    if (CambiarLink) {
        if (!linkPresupuestoHabilitado()) return;
        const QString ancla = anclaPresupuesto(idContacto);
        if (ancla.isEmpty()) return;
        QString copia = texto(QStringLiteral("Mensaje"));
        // Positions are plain text indexes: a long body holds its anchor anywhere.
        const qsizetype p1 = copia.indexOf(kAbreAncla, 0, Qt::CaseInsensitive);
        if (p1 >= 0) {
            const qsizetype p2 = copia.indexOf(kCierraAncla, 0, Qt::CaseInsensitive);
            if (p2 > p1) copia = copia.left(p1) + QStringLiteral("\r\n") + copia.mid(p2 + kCierraAncla.size());
        }
        setTexto(QStringLiteral("Mensaje"), copia + QStringLiteral("\r\n") + ancla);
        return;
    }

    // The document put on the web is always the voucher's PDF, whatever format the mail attaches.
    QString pdf;
    if (Archivo.isEmpty()) {
        // The work files are named after the account: a code that would leave the folder is refused
        // before anything is printed, as the voucher mail refuses it.
        const QString base = archivoEnCarpeta(eMailAux::CarpetaEnvio(), Cuenta);
        if (base.isEmpty()) throw RuntimeError(52, QStringLiteral("Nombre de archivo incorrecto: ") + Cuenta);
        QString tc = TC;
        const bool ok = ModGlobal::ArmarAuxCpte(tc, Suc, Nro, Letra, QStringLiteral("0"), 3, QString(), QString(), QString(),
                                                QString(), QString(), QString(), QString(), false);
        // A budget that could not be prepared is neither put on the web nor linked (the clerk was told).
        if (!ModGlobal::ComprobantePreparado(ok, TC, Suc, Nro, Letra)) return;
        const eMailAux::ArchivosComprobante a = eMailAux::ExportarComprobante(
            base,
            [&](int& destino) {
                QStringList orden{QString()};
                QString seleccion;
                bool contable = false;
                ModGlobal::ImprimirComprobante(TC, IdComprobante, QStringLiteral("0"), TC.trimmed(), orden, seleccion,
                                               {QString()}, destino, false, QString(), QString(), contable, true);
            },
            true);
        Archivo = a.html;
        ArchivoAdjunto = a.adjunto;
        pdf = a.pdf;
    } else {
        const QFileInfo fi(ArchivoAdjunto);
        if (fi.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
            pdf = ArchivoAdjunto;
        } else {
            const QString beside = fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".PDF");
            if (QFileInfo(beside).isFile()) pdf = beside;
        }
    }

    const QString nombreWeb = IdComprobante.trimmed() + QStringLiteral(".PDF");
    if (!pdf.isEmpty() && QFileInfo(pdf).isFile()) {
        QString base = nombreWeb.left(nombreWeb.size() - 4), ext = QStringLiteral("PDF");
        bool mantener = true;
        uploadAdjuntoWeb(pdf, base, ext, mantener, false, true);

        db::Connection& c = session().gDB->gCnn();
        const QVariantList clave{Cuenta.trimmed(), IdComprobante.trimmed()};
        auto rs = c.executeBound(QStringLiteral("SELECT Id FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS WHERE CUENTA = ? AND "
                                                "NroPresupuesto = ?"),
                                 clave);
        if (!c.errors().isEmpty()) throw RuntimeError(int(c.errors().first().number), c.errors().first().description);
        const bool existe = rs && rs->isOpen() && !rs->eof();
        rs.reset();
        if (!existe) {
            c.executeBound(
                QStringLiteral("INSERT INTO MA_CUENTAS_ARCHIVOS_RELACIONADOS (CUENTA, RUTA_ARCHIVO, OBSERVACIONES, "
                               "EsPresupuesto, NroPresupuesto) VALUES (?, ?, ?, ?, ?)"),
                {Cuenta.trimmed(), nombreWeb, nombreWeb, linkPresupuestoHabilitado() ? 1 : 0, IdComprobante.trimmed()});
            if (!c.errors().isEmpty()) throw RuntimeError(int(c.errors().first().number), c.errors().first().description);
        }
    }

    WebBrowser1()->setVisible(false);
    const QString ancla = anclaPresupuesto(idContacto);
    if (!ancla.isEmpty()) setTexto(QStringLiteral("Mensaje"), ancla);
    txtAttach()->setText(ArchivoAdjunto);
    MostrarAntes = true;
    QFile::remove(Archivo);
}

void FrmEnviar::ObtenerLinkRefresco() {
    QString vacio1, vacio2, vacio3, vacio4, vacio5;
    ObtenerLink(vacio1, vacio2, vacio3, true, vacio4, vacio5);
}

QString FrmEnviar::GetStringFile(QString& Value, bool Force) {
    QString v = Value;
    if (Force) v.replace(QLatin1Char('+'), QLatin1Char(' '));
    // One pass from left to right: an escape's result is never read again, so "%25" gives a
    // percent sign that stays, and a "%" without two hexadecimal digits after it stays as it is.
    auto hex = [](QChar c) {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9') return int(u - '0');
        if (u >= 'a' && u <= 'f') return int(u - 'a' + 10);
        if (u >= 'A' && u <= 'F') return int(u - 'A' + 10);
        return -1;
    };
    QString out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v.at(i) == u'%' && i + 2 < v.size() && hex(v.at(i + 1)) >= 0 && hex(v.at(i + 2)) >= 0) {
            const char byte = char(hex(v.at(i + 1)) * 16 + hex(v.at(i + 2)));
            // The escapes name characters of the Windows code page the suite's names are written in.
            QStringDecoder ansi("windows-1252");
            out += ansi.isValid() ? ansi.decode(QByteArrayView(&byte, 1)) : QString(QLatin1Char(byte));
            i += 2;
        } else {
            out += v.at(i);
        }
    }
    out.replace(QLatin1Char('/'), QLatin1Char('\\'));
    Value = out;
    return QString(out).replace(QLatin1Char(' '), QLatin1Char('_'));
}

QVariant FrmEnviar::GetFileNameFromURL(const QString& url) {
    const qsizetype p = url.lastIndexOf(QLatin1Char('/'));
    if (p < 0) return QVariant();
    QString nombre = url.mid(p + 1);
    return GetStringFile(nombre, true);
}

} // namespace tv
