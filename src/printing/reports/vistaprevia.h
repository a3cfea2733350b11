#pragma once
// The preview of a report: its pages, zoom, page by page, "Imprimir", "Exportar PDF" and
// "Cerrar". Not modal: the clerk may keep it open beside the window that asked for it (over a
// modal window it is that window's, see MostrarVistaPrevia).
#include <QWidget>
#include <memory>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;

namespace tv::reportes {

class Reporte;

class VistaPrevia : public QWidget {
    Q_OBJECT
public:
    // The report must have read its data.
    explicit VistaPrevia(std::shared_ptr<const Reporte> reporte, QWidget* parent = nullptr);
    ~VistaPrevia() override;

    // The report shown.
    const Reporte& reporte() const { return *m_reporte; }
    int paginas() const;
    int paginaActual() const;
    QPrintPreviewWidget* vista() const { return m_vista; }

    void imprimir();
    void exportarPdf();

private:
    void actualizarPagina();

    std::shared_ptr<const Reporte> m_reporte;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_vista = nullptr;
    QLabel* m_pagina = nullptr;
};

// Opens the preview of a report (shown at once, deleted when closed). Without a parent, while a
// modal window is up, the preview belongs to that window and holds it until closed.
VistaPrevia* MostrarVistaPrevia(std::shared_ptr<const Reporte> reporte, QWidget* parent = nullptr);

} // namespace tv::reportes
