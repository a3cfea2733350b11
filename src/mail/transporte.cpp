#include "mail/transporte.h"
#include "mail/frmenviar.h"
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>

namespace tv {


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
    return f.open(QIODevice::WriteOnly) && f.write(guion.contenido) == guion.contenido.size();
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
