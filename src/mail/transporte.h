#pragma once
// What the mail form hands to a piece built elsewhere: the print component that exports a report
// to a file. Until it is installed, the installed services record, in order, what they were asked,
// do nothing else and answer what `guion` says.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace tv {

class FrmEnviar;

struct PedidoEnviar {
    QString llamada;    // "exportarReporte"
    QStringList datos;  // what the form held or handed over, in a fixed order
    bool operator==(const PedidoEnviar& o) const { return llamada == o.llamada && datos == o.datos; }
};

class ServiciosEnviar {
public:
    virtual ~ServiciosEnviar() = default;

    // ---- the print component's export to a disk file ----
    // False when nothing was written.
    virtual bool exportarReporte(const QString& reporte, const QString& destino, int formato, QString* error);

    struct Guion {
        bool exportaOk = false;   // the export "writes": creates the destination file with `contenido`
        QByteArray contenido;
    } guion;

    const QList<PedidoEnviar>& pedidos() const { return m_pedidos; }
    void olvidarPedidos() { m_pedidos.clear(); }

protected:
    void anotar(const QString& llamada, const QStringList& datos) { m_pedidos.append({llamada, datos}); }
    QList<PedidoEnviar> m_pedidos;
};

ServiciosEnviar& serviciosEnviar();
void instalarServiciosEnviar(std::unique_ptr<ServiciosEnviar> s);

// The print component's export of a report to a disk file, installed on its own at start-up
// (printing is a room below, but the program's print component is set up by the program). Once it
// is, the export requests of ServiciosEnviar reach it as well as being recorded.
using ExportadorReporte = std::function<bool(const QString& reporte, const QString& destino, int formato, QString* error)>;
void instalarExportadorReporte(ExportadorReporte exportador);

} // namespace tv
