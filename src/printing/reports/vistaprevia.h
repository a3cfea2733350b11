#pragma once
// The preview of a report: its pages, zoom, page by page, "Imprimir", "Exportar PDF" and
// "Cerrar". Not modal: the clerk may keep it open beside the window that asked for it (over a
// modal window it is that window's, see MostrarVistaPrevia).
#include <QRect>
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

// Where a preview of `tamano` (frame included) goes on the screen's free area `pantalla`: beside
// the window that opened it (`abridor`, frame included; empty when none) where the screen has room
// for it there, else on the side with more room, always whole on the screen. Smaller than the
// screen where it is not.
QRect lugarVistaPrevia(const QRect& pantalla, const QRect& abridor, QSize tamano);

// Opens the preview of a report (shown at once, deleted when closed). Without a parent, while a
// modal window is up, the preview belongs to that window and holds it until closed.
VistaPrevia* MostrarVistaPrevia(std::shared_ptr<const Reporte> reporte, QWidget* parent = nullptr);

} // namespace tv::reportes
