#pragma once
// What the mail form hands to a piece built elsewhere: the print component that exports a report
// to a file. Until it is installed, the installed services write nothing and say so.
#include <QString>
#include <functional>
#include <memory>

namespace tv {

class FrmEnviar;

class ServiciosEnviar {
public:
    virtual ~ServiciosEnviar() = default;

    // ---- the print component's export to a disk file ----
    // False when nothing was written.
    virtual bool exportarReporte(const QString& reporte, const QString& destino, int formato, QString* error);
};

ServiciosEnviar& serviciosEnviar();
void instalarServiciosEnviar(std::unique_ptr<ServiciosEnviar> s);

// The print component's export of a report to a disk file, installed on its own at start-up
// (printing is a room below, but the program's print component is set up by the program). Once it
// is, the export requests of ServiciosEnviar reach it.
using ExportadorReporte = std::function<bool(const QString& reporte, const QString& destino, int formato, QString* error)>;
void instalarExportadorReporte(ExportadorReporte exportador);

} // namespace tv
