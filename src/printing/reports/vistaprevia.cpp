#include "printing/reports/vistaprevia.h"
#include <QApplication>
#include "printing/reports/reporte.h"
#include "platform/dialogoarchivos.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include "ui/theme/aplicarestilo.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tv::reportes {

namespace {

QPushButton* boton(QHBoxLayout* fila, QWidget* padre, const QString& texto, const QString& ayuda = QString()) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QStringLiteral("cmd") + QString(texto).remove(QLatin1Char(' ')));
    if (!ayuda.isEmpty()) b->setToolTip(ayuda);
    b->setAutoDefault(false);
    fila->addWidget(b);
    return b;
}

void avisar(const RuntimeError& e) { MsgBox(e.description, vbExclamation); }

} // namespace

VistaPrevia::VistaPrevia(std::shared_ptr<const Reporte> reporte, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_reporte(std::move(reporte)),
      m_printer(std::make_unique<QPrinter>(QPrinter::ScreenResolution)) {
    setObjectName(QStringLiteral("FrmVistaPrevia"));
    setWindowTitle(QStringLiteral("Vista Previa - ") + m_reporte->plantilla().titulo);
    m_printer->setFullPage(true);
    m_reporte->prepararDispositivo(*m_printer);

    auto* raiz = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    raiz->addLayout(barra);
    m_vista = new QPrintPreviewWidget(m_printer.get(), this);
    raiz->addWidget(m_vista, 1);

    QPushButton* primera = boton(barra, this, QStringLiteral("|<"), QStringLiteral("Primera pagina"));
    QPushButton* anterior = boton(barra, this, QStringLiteral("<"), QStringLiteral("Pagina anterior"));
    m_pagina = new QLabel(this);
    m_pagina->setMinimumWidth(110);
    m_pagina->setAlignment(Qt::AlignCenter);
    barra->addWidget(m_pagina);
    QPushButton* siguiente = boton(barra, this, QStringLiteral(">"), QStringLiteral("Pagina siguiente"));
    QPushButton* ultima = boton(barra, this, QStringLiteral(">|"), QStringLiteral("Ultima pagina"));
    barra->addSpacing(12);
    QPushButton* menos = boton(barra, this, QStringLiteral("-"), QStringLiteral("Alejar"));
    QPushButton* mas = boton(barra, this, QStringLiteral("+"), QStringLiteral("Acercar"));
    QPushButton* ajustar = boton(barra, this, QStringLiteral("Ajustar"), QStringLiteral("Pagina entera"));
    QPushButton* ancho = boton(barra, this, QStringLiteral("Ancho"), QStringLiteral("Ancho de pagina"));
    barra->addStretch(1);
    QPushButton* imprimir = boton(barra, this, QStringLiteral("Imprimir"));
    QPushButton* pdf = boton(barra, this, QStringLiteral("Exportar PDF"));
    QPushButton* cerrar = boton(barra, this, QStringLiteral("Cerrar"));

    connect(m_vista, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) {
        try {
            m_reporte->imprimirEn(*p);
        } catch (const RuntimeError& e) {
            avisar(e);
        }
    });
    connect(m_vista, &QPrintPreviewWidget::previewChanged, this, &VistaPrevia::actualizarPagina);
    connect(primera, &QPushButton::clicked, this, [this] {
        m_vista->setCurrentPage(1);
        actualizarPagina();
    });
    connect(anterior, &QPushButton::clicked, this, [this] {
        m_vista->setCurrentPage(qMax(1, m_vista->currentPage() - 1));
        actualizarPagina();
    });
    connect(siguiente, &QPushButton::clicked, this, [this] {
        m_vista->setCurrentPage(qMin(paginas(), m_vista->currentPage() + 1));
        actualizarPagina();
    });
    connect(ultima, &QPushButton::clicked, this, [this] {
        m_vista->setCurrentPage(paginas());
        actualizarPagina();
    });
    connect(menos, &QPushButton::clicked, m_vista, [this] { m_vista->zoomOut(); });
    connect(mas, &QPushButton::clicked, m_vista, [this] { m_vista->zoomIn(); });
    connect(ajustar, &QPushButton::clicked, m_vista, &QPrintPreviewWidget::fitInView);
    connect(ancho, &QPushButton::clicked, m_vista, &QPrintPreviewWidget::fitToWidth);
    connect(imprimir, &QPushButton::clicked, this, &VistaPrevia::imprimir);
    connect(pdf, &QPushButton::clicked, this, &VistaPrevia::exportarPdf);
    connect(cerrar, &QPushButton::clicked, this, &QWidget::close);

    AplicarEstilo(*this);
    // The page and zoom buttons hold a sign or two: narrow, so the bar fits a 1024-pixel screen.
    for (QPushButton* b : {primera, anterior, siguiente, ultima, menos, mas}) b->setFixedWidth(34);
    barra->setSpacing(4);
    // Most of the screen, the page at its width: a clerk reads a voucher without scrolling sideways.
    const QRect pantalla = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(qMin(1000, pantalla.width() * 9 / 10), pantalla.height() * 9 / 10);
    // Beside the window that asked for it where the screen has room: the clerk keeps seeing it.
    if (QWidget* abridor = parent ? parent->window() : QApplication::activeWindow()) {
        // The frame the window system adds, as the opener has it (none before a window is shown).
        const QSize marco = abridor->frameGeometry().size() - abridor->size();
        const QRect lugar = lugarVistaPrevia(pantalla, abridor->frameGeometry(), size() + marco);
        resize(lugar.size() - marco);
        move(lugar.topLeft());
    }
    m_vista->updatePreview();
    m_vista->fitToWidth();
    actualizarPagina();
}

VistaPrevia::~VistaPrevia() = default;

QRect lugarVistaPrevia(const QRect& pantalla, const QRect& abridor, QSize tamano) {
    tamano = tamano.boundedTo(pantalla.size());
    QRect r(QPoint(0, 0), tamano);
    r.moveCenter(pantalla.center());
    if (!abridor.isEmpty()) {
        const int derecha = pantalla.right() - abridor.right(), izquierda = abridor.left() - pantalla.left();
        // Beside the opener on the side with more room: wholly beside it where the room is enough,
        // else against the screen's edge on that side, covering as little of it as can be.
        if (derecha >= izquierda) r.moveRight(pantalla.right());
        else r.moveLeft(pantalla.left());
        r.moveTop(qBound(pantalla.top(), abridor.top(), pantalla.bottom() - tamano.height() + 1));
    }
    return r;
}

int VistaPrevia::paginas() const { return m_vista->pageCount(); }
int VistaPrevia::paginaActual() const { return m_vista->currentPage(); }

void VistaPrevia::actualizarPagina() {
    m_pagina->setText(QStringLiteral("Pagina %1 de %2").arg(m_vista->currentPage()).arg(m_vista->pageCount()));
}

void VistaPrevia::imprimir() {
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setFullPage(true);
    impresora.setDocName(m_reporte->plantilla().titulo);
    QPrintDialog dlg(&impresora, this);
    if (dlg.exec() != QDialog::Accepted) return;
    try {
        m_reporte->imprimirEn(impresora);
    } catch (const RuntimeError& e) {
        avisar(e);
    }
}

void VistaPrevia::exportarPdf() {
    const EleccionArchivos e = GuardarArchivo(QStringLiteral("Exportar PDF"), QStringLiteral("Documentos PDF|*.pdf"), QString(),
                                              m_reporte->plantilla().titulo + QStringLiteral(".pdf"));
    if (!e.aceptado || e.archivo().isEmpty()) return;
    try {
        m_reporte->exportarPdf(e.archivo());
    } catch (const RuntimeError& err) {
        avisar(err);
    }
}

VistaPrevia* MostrarVistaPrevia(std::shared_ptr<const Reporte> reporte, QWidget* parent) {
    // A window waiting for an answer blocks every other window: a preview of its own would take
    // no click. Over such a window the preview is its child and holds it until closed, so that
    // the window cannot go away (and take the preview with it) underneath.
    QWidget* modal = parent ? nullptr : QApplication::activeModalWidget();
    auto* v = new VistaPrevia(std::move(reporte), parent ? parent : modal);
    if (modal) v->setWindowModality(Qt::WindowModal);
    v->setAttribute(Qt::WA_DeleteOnClose);
    v->show();
    return v;
}

} // namespace tv::reportes
