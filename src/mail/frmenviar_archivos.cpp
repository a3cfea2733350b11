// The mail form's file and process helpers: the temporary folder and names of the Outlook route,
// its UTF-8 body and log files, and the reading of the helper program's output while it runs.
#include "mail/emailaux.h"
#include "mail/frmenviar.h"
#include "platform/runtimeerror.h"
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <cmath>

namespace tv {

QString FrmEnviar::GetWindowsTempFolder() {
    // The same folder as every other temporary file of the mail routines.
    return eMailAux::carpetaTemporal();
}

QString FrmEnviar::TempFilePath(const QString& prefix, QString Ext) {
    if (!Ext.startsWith(QLatin1Char('.'))) Ext.prepend(QLatin1Char('.'));
    const double azar = QRandomGenerator::global()->generateDouble() * 1000000.0;
    return GetWindowsTempFolder() + prefix + QLatin1Char('_') +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) + QLatin1Char('_') +
           QString::number(qint64(std::nearbyint(azar))) + Ext;
}

void FrmEnviar::SaveUtf8(const QString& FilePath, const QString& txt) {
    QFile f(FilePath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw RuntimeError(75, QStringLiteral("No se puede escribir ") + FilePath + QStringLiteral(": ") + f.errorString());
    // The byte-order mark tells the helper program the file is UTF-8.
    f.write("\xEF\xBB\xBF");
    f.write(txt.toUtf8());
    f.close();
}

void FrmEnviar::AppendLogFile(const QString& logPath, const QString& s) {
    QFile f(logPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        throw RuntimeError(75, QStringLiteral("No se puede escribir ") + logPath + QStringLiteral(": ") + f.errorString());
    const QString linea = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" | ") +
                          s;
    f.write(linea.toLocal8Bit() + "\r\n");
    f.close();
}

namespace {

// Moves the complete lines of `pendiente` into `destino` (each with CR LF); with `todo` a last
// line without its break goes too.
void pasarLineas(QByteArray& pendiente, QString& destino, bool todo) {
    for (;;) {
        const qsizetype fin = pendiente.indexOf('\n');
        if (fin < 0) break;
        QByteArray l = pendiente.left(fin);
        if (l.endsWith('\r')) l.chop(1);
        destino += QString::fromLocal8Bit(l) + QStringLiteral("\r\n");
        pendiente.remove(0, fin + 1);
    }
    if (todo && !pendiente.isEmpty()) {
        destino += QString::fromLocal8Bit(pendiente) + QStringLiteral("\r\n");
        pendiente.clear();
    }
}

} // namespace

void FrmEnviar::LeerSalidaProceso(QProcess& proceso, QString& salida, QString& errores) {
    try {
        // What has arrived, without waiting for more; a line not yet ended waits on the process
        // for the next call.
        proceso.waitForReadyRead(0);
        const bool termino = proceso.state() == QProcess::NotRunning;
        QByteArray out = proceso.property("tvSalidaPendiente").toByteArray();
        QByteArray err = proceso.property("tvErroresPendientes").toByteArray();
        proceso.setReadChannel(QProcess::StandardOutput);
        out += proceso.readAllStandardOutput();
        err += proceso.readAllStandardError();
        pasarLineas(out, salida, termino);
        pasarLineas(err, errores, termino);
        proceso.setProperty("tvSalidaPendiente", out);
        proceso.setProperty("tvErroresPendientes", err);
    } catch (...) {}
}

} // namespace tv
