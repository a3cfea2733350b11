#include "mail/transporte.h"
#include "mail/frmenviar.h"
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>

namespace tv {

bool ServiciosEnviar::EnviarPyMail(FrmEnviar& f) {
    anotar(QStringLiteral("EnviarPyMail"),
           {f.texto(QStringLiteral("De")), f.texto(QStringLiteral("Para")), f.texto(QStringLiteral("Asunto")),
            f.texto(QStringLiteral("Mensaje")), f.txtAttach()->text(), f.ArchivoWeb,
            f.destinatarios().join(QLatin1Char(';')), f.MailServidor, f.MailUsuario, f.MailServidorOtro});
    return false;
}

void ServiciosEnviar::UtilLum1_click(FrmEnviar& f, const QString& BTag) {
    anotar(QStringLiteral("UtilLum1_click"), {BTag});
    // Until the full dispatch is installed, the e-mail page's commands are reachable.
    if (f.optMetodoEnvio(1)->isChecked()) return;
    const QString t = BTag.toUpper();
    if (t == QLatin1String("ENVIAR")) f.cmdSend_Click();
    else if (t == QLatin1String("CONSULTAR_50")) f.CmdConsultar_Click();
    else if (t == QLatin1String("SALIR_50")) f.cmdExit_Click();
}

void ServiciosEnviar::contactoFoco(FrmEnviar&, const QString& caja, bool entra) {
    anotar(QStringLiteral("contactoFoco"), {caja, entra ? QStringLiteral("1") : QStringLiteral("0")});
}


namespace {
ExportadorReporte& exportador() {
    static ExportadorReporte e;
    return e;
}
} // namespace

void instalarExportadorReporte(ExportadorReporte e) { exportador() = std::move(e); }

bool ServiciosEnviar::exportarReporte(const QString& reporte, const QString& destino, int formato, QString* error) {
    anotar(QStringLiteral("exportarReporte"), {reporte, destino, QString::number(formato)});
    if (exportador()) return exportador()(reporte, destino, formato, error);
    if (!guion.exportaOk) {
        if (error) *error = QStringLiteral("La exportación de reportes no está disponible.");
        return false;
    }
    QFile f(destino);
    return f.open(QIODevice::WriteOnly);
}

namespace {
std::unique_ptr<ServiciosEnviar>& instalados() {
    static std::unique_ptr<ServiciosEnviar> s = std::make_unique<ServiciosEnviar>();
    return s;
}
} // namespace

ServiciosEnviar& serviciosEnviar() { return *instalados(); }

void instalarServiciosEnviar(std::unique_ptr<ServiciosEnviar> s) {
    instalados() = s ? std::move(s) : std::make_unique<ServiciosEnviar>();
}

} // namespace tv
