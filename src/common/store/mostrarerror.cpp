#include "common/store/mostrarerror.h"
#include "platform/msgbox.h"
#include "platform/machineinfo.h"
#include "platform/variant.h"
#include <QDir>
#include <QFile>

namespace tv {

namespace errorlog {

QString carpetaTemporal() {
    // The temporary folder the environment names: TMP, but only when TEMP is set at all.
    QString folder;
    if (!qEnvironmentVariable("TEMP").isEmpty()) folder = qEnvironmentVariable("TMP");
    folder = folder.trimmed();
    if (folder.isEmpty()) folder = MachineInfo().tempFolder();
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\'))) folder += QDir::separator();
    return folder;
}

QString rutaLog() { return carpetaTemporal() + QStringLiteral("TVERR.LOG"); }

bool abrirParaAgregar(QFile& f) {
    constexpr auto kPropio = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append, kPropio)) return false;
    // A file made before by someone less careful is closed to others as well.
    if (f.permissions() != kPropio) f.setPermissions(kPropio);
    return true;
}

QString palabraRespuesta(int answer) {
    switch (answer) {
    case vbRetry: return QStringLiteral("Reintentar");
    case vbIgnore: return QStringLiteral("Ignorar");
    case vbAbort: return QStringLiteral("Abortar");
    case vbCancel: return QStringLiteral("Cancelar");
    case vbYes: return QStringLiteral("Si");
    case vbNo: return QStringLiteral("No");
    default: return QString();
    }
}

QString lineaLog(const QDateTime& when, const QString& rutina, const QString& mensaje, int answer) {
    const QString parteRutina = rutina.isEmpty() ? QString() : QStringLiteral(" - ") + rutina;
    return when.toString(QStringLiteral("MM-dd-yyyy HH:mm:ss")) + QStringLiteral(" Rutina: ") + parteRutina.trimmed() +
           QStringLiteral(" Mensaje ") + mensaje.trimmed() + QStringLiteral(" Respondio : ") + palabraRespuesta(answer);
}

namespace {
bool append(QFile& f, const QString& line) {
    // One write per line, so that programs appending to the same file do not interleave.
    const QByteArray bytes = (line + QStringLiteral("\r\n")).toLocal8Bit();
    return f.write(bytes) == bytes.size();
}
} // namespace

bool escribirLinea(const QString& rutina, const QString& mensaje, int answer) {
    QFile f(rutaLog());
    if (!abrirParaAgregar(f)) return false;
    return append(f, lineaLog(QDateTime::currentDateTime(), rutina, mensaje, answer));
}

} // namespace errorlog

short MostrarError(const ErrorInfo& CodErr, const QVariant& Botones, const QVariant& Rutina) {
    // The log is opened before the error is looked at: a call with no error still creates it.
    QFile f(errorlog::rutaLog());
    const bool logOpen = errorlog::abrirParaAgregar(f);

    const QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(CodErr.number).trimmed() +
                            QStringLiteral(") ") + CodErr.description.trimmed();
    const QString nombreRutina = Rutina.isValid() && !isNullValue(Rutina) ? Rutina.toString() : QString();
    const QString parteRutina = nombreRutina.isEmpty() ? QString() : QStringLiteral(" - ") + nombreRutina;
    const QString titulo = CodErr.source + parteRutina + QStringLiteral(" Aviso al operador!!! - 2 ");

    bool buttonsOk = true;
    int buttons = vbAbortRetryIgnore | vbCritical;
    if (Botones.isValid() && !isNullValue(Botones)) {
        buttons = Botones.toInt(&buttonsOk);
    }

    short result = 0;
    if (CodErr.number != 0) {
        if (buttonsOk) result = static_cast<short>(MsgBox(mensaje, buttons, titulo));
        if (logOpen) errorlog::append(f, errorlog::lineaLog(QDateTime::currentDateTime(), nombreRutina, mensaje, result));
    }
    return result;
}

} // namespace tv
