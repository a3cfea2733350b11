// The upload of a document to the web server: a web name, a private copy under it, a commands
// file of one line, the FTP runner, and a HEAD request through the program's HTTPS client that
// decides whether the link is handed on or an error line instead.
#include "common/red/clientehttp.h"
#include "common/store/config.h"
#include "common/text/fechas.h"
#include "mail/frmenviar.h"
#include "mail/swftpc.h"
#include "platform/msgbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

namespace tv {

QVariant FrmEnviar::crearArchivo(const QString& ruta, const QString& dato, bool NoAgrega) {
    QFile f(ruta);
    if (f.open(NoAgrega ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::WriteOnly | QIODevice::Append)) {
        f.write((dato + QStringLiteral("\r\n")).toUtf8());
        QCoreApplication::processEvents();
        f.close();
    }
    return QVariant();
}

bool FrmEnviar::ExisteArchivoHTTPS(const QString& sURL) {
    const QUrl url(sURL);
    if (!url.isValid() || url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) != 0) return false;
    red::SolicitudHttp s;
    s.metodo = "HEAD";
    s.url = url;
    // A HEAD answers at once or not at all: a shorter wait for the reply than the client's own.
    auto& a = red::ajustesHttp();
    const red::AjustesHttp antes = a;
    a.ResolverMs = 5000;
    a.ConectarMs = 5000;
    a.EnviarMs = 10000;
    a.RecibirMs = 10000;
    const red::RespuestaHttp r = red::EnviarSolicitud(s);
    a = antes;
    return r.status2xx();
}

QString FrmEnviar::uploadAdjuntoWeb(QString& archivoOriginal, QString& nombreArchivo, QString& Ext, bool& MantenerNombre,
                                    bool EsContrato, bool EsPresupuesto) {
    QString codigo = CfgTV(QStringLiteral("FTP_CODIGOCTA"));
    if (codigo.isEmpty()) codigo = CfgTV(QStringLiteral("FTP_CODIGOCTA"));
    if (EsContrato) MantenerNombre = true;
    if (codigo.trimmed().isEmpty()) {
        if (!pSilencioso)
            MsgBox(QStringLiteral("Debe configurar el codigo de cliente!\r\nComuniquese con Orvo Lum Plus."), vbInformation,
                   QStringLiteral("Aviso"));
        return QString();
    }
    codigo = codigo.trimmed();
    if (nombreArchivo.isEmpty()) nombreArchivo = QStringLiteral("DOCUMENTO_TMP");
    Ext.remove(QLatin1Char('.'));

    // One read of the clock, every part two digits: names of different moments never meet.
    const QDateTime ahora = FechaServidor();
    QString nombreWeb = MantenerNombre ? nombreArchivo + QLatin1Char('.') + Ext
                                       : nombreArchivo + QLatin1Char('_') + ahora.toString(QStringLiteral("yyyyMMddhhmmss")) +
                                             QLatin1Char('.') + Ext;
    if (archivoOriginal.contains(QLatin1String(".html"), Qt::CaseInsensitive) ||
        archivoOriginal.contains(QLatin1String(".css"), Qt::CaseInsensitive)) {
        const QFileInfo fi(archivoOriginal);
        nombreWeb = fi.fileName();
        Ext = fi.suffix();
    }

    const CuentaFTP cuenta = leerCuentaFTP();
    if (!cuenta.configurada()) {
        if (!pSilencioso)
            MsgBox(QStringLiteral("No se encuentra el cliente FTP TvFTP, comuniquelo a su proveedor de sistemas."), vbInformation,
                   QStringLiteral("Aviso"));
        return QString();
    }

    // The copy and the commands file live in a private folder of this call, removed at the end:
    // the source itself is never touched.
    QTemporaryDir trabajo;
    if (!trabajo.isValid()) {
        LinkWeb = QStringLiteral("** Error al subir el archivo ") + nombreWeb;
        return QString();
    }
    const QString carpeta = QDir(trabajo.path()).absolutePath() + QLatin1Char('/');
    if (QFileInfo(archivoOriginal).isFile()) QFile::copy(archivoOriginal, carpeta + nombreWeb);

    QString sub;
    if (EsContrato) sub = QStringLiteral("CONTRATOS");
    else if (EsPresupuesto) sub = QStringLiteral("PRESUPUESTOS");
    else sub = QDate::currentDate().toString(QStringLiteral("yyyyMM"));
    const QString dirWeb = QStringLiteral("Clientes/") + codigo + QLatin1Char('/') + sub + QLatin1Char('/');

    QCoreApplication::processEvents();
    crearArchivo(carpeta + QStringLiteral("ComandosI.txt"), nombreWeb, false);
    const QString puerto = cuenta.Puerto.isEmpty() ? QStringLiteral("21") : cuenta.Puerto;
    using SWFTPc::item;
    const QString parametros = item(QStringLiteral("DOWNLOAD"), QStringLiteral("NO")) + item(QStringLiteral("PUERTO"), puerto) +
                               item(QStringLiteral("SERVER"), cuenta.Servidor) + item(QStringLiteral("USUARIO"), cuenta.Usuario) +
                               item(QStringLiteral("PASSWORD"), cuenta.Password) +
                               item(QStringLiteral("ARCHIVO"), QStringLiteral("ComandosI.txt")) +
                               item(QStringLiteral("DIRWEB"), dirWeb) + item(QStringLiteral("DIRDESTINO"), carpeta);
    bool hayError = true;
    QString carpetaComandos = carpeta;
    SWFTPc::EjecutarFTP(parametros, hayError, carpetaComandos);

    // The link's path segments percent-encoded: a name with blanks or "#" still reaches its file.
    QStringList segmentos{QStringLiteral("Clientes"), codigo, sub, nombreWeb};
    for (QString& s : segmentos) s = QString::fromLatin1(QUrl::toPercentEncoding(s));
    LinkWeb = cuenta.web() + QLatin1Char('/') + segmentos.join(QLatin1Char('/'));
    const bool falta = !ExisteArchivoHTTPS(LinkWeb);
    QCoreApplication::processEvents();
    if (falta) LinkWeb = QStringLiteral("** Error al subir el archivo ") + nombreWeb;
    return QString();
}

} // namespace tv
