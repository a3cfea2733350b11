/*
 * Keeps the installed mail services and the report exporter in function-local statics, built on
 * first use, so installing works at any point of start-up. The default service forwards to the
 * exporter, or fails with a message.
 */
#include "mail/transporte.h"

namespace tv {

namespace {
ExportadorReporte& exportador() {
    static ExportadorReporte e;
    return e;
}
} // namespace

void instalarExportadorReporte(ExportadorReporte e) { exportador() = std::move(e); }

bool ServiciosEnviar::exportarReporte(const QString& reporte, const QString& destino, int formato, QString* error) {
    if (exportador()) return exportador()(reporte, destino, formato, error);
    if (error) *error = QStringLiteral("La exportación de reportes no está disponible.");
    return false;
}

namespace {
std::unique_ptr<ServiciosEnviar>& instalados() {
    static std::unique_ptr<ServiciosEnviar> s = std::make_unique<ServiciosEnviar>();
    return s;
}
} // namespace

ServiciosEnviar& serviciosEnviar() { return *instalados(); }

void instalarServiciosEnviar(std::unique_ptr<ServiciosEnviar> s) {
    // A null pointer brings back the default, so serviciosEnviar always has an object to return.
    instalados() = s ? std::move(s) : std::make_unique<ServiciosEnviar>();
}

} // namespace tv
