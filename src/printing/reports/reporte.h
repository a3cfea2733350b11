#pragma once
// A report run: a template, the caller's selection formula, sort fields, formula assignments and
// the sub-reports it asks for; the data read once (one SELECT per data set) on a connection; then
// any number of renditions. Layout runs in two passes: the pages are first built as draw
// operations measured with the fonts of the device they go to, then painted on it.
//
//   Reporte r(cargarPlantilla("FC-A", carpetasPredeterminadas()));
//   r.setSeleccion("{AUX_MV_CPTE.TC} = 'FC  '");
//   r.setOrdenes({"+{Aux_Mv_Cpte.ID}"});
//   r.leer(session().gDB->gCnn());
//   r.exportarPdf("/tmp/fc.pdf");
//
// Every failure raises the report error (errorreporte.h).
#include "printing/reports/consulta.h"
#include "printing/reports/plantilla.h"
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <memory>

class QPagedPaintDevice;
class QPaintDevice;
class QTextDocument;

namespace tv::db {
class Connection;
}

namespace tv::reportes {

// One drawing of a page, in the device's units.
struct Operacion {
    enum Tipo { Texto, Linea, Caja, Imagen, Documento };
    Tipo tipo = Texto;
    QRectF r;
    QString texto;
    QFont fuente;
    int banderas = 0; // Qt alignment and wrap flags
    QColor color = Qt::black;
    double grosor = 0;       // pen width of lines, boxes and borders (device units)
    bool conPaginas = false; // the text holds {Pagina} or {Paginas}
    QImage imagen;
    std::shared_ptr<QTextDocument> doc;
};

struct Hoja {
    QList<Operacion> ops;
};

// The pages of one layout on one device.
struct Composicion {
    QList<Hoja> hojas;
    QSizeF papelMm;    // the paper as laid out (a roll: its length as used)
    double escala = 1; // device units per millimetre
    // The text of an operation as painted on page `n` (1-based).
    QString textoFinal(const Operacion& op, int n) const;
};

class Reporte {
public:
    explicit Reporte(Plantilla p);
    ~Reporte();
    Reporte(const Reporte&) = delete;
    Reporte& operator=(const Reporte&) = delete;

    const Plantilla& plantilla() const { return m_p; }

    // The caller's selection formula; read at once (outside the language: the report error).
    void setSeleccion(const QString& formula);
    void setOrdenes(const QStringList& ordenes);
    void setAsignaciones(const QStringList& asignaciones);
    // Sub-reports to draw, by element name or template name (ignoring case); the others are not.
    void setSubreportes(const QStringList& nombres);
    // Where the templates of sub-reports are looked for (default: the template's own folder and
    // the program folder).
    void setCarpetas(const QStringList& carpetas) { m_carpetas = carpetas; }

    // Reads the data: one SELECT for the report and one for each sub-report drawn.
    void leer(db::Connection& cn);
    const Conjunto& datos() const { return m_datos; }

    // ---- renditions ----
    // The pages laid out for a device (it must already have its page layout, see prepararDispositivo).
    Composicion componer(QPaintDevice& dispositivo) const;
    // Gives a paged device the template's paper, no margins (the template's own are laid out).
    void prepararDispositivo(QPagedPaintDevice& dispositivo) const;
    // Lays out and paints every page on the device (the first page is the current one).
    void imprimirEn(QPagedPaintDevice& dispositivo) const;
    static void pintar(QPagedPaintDevice& dispositivo, const Composicion& c);

    void exportarPdf(const QString& archivo) const;
    // One job on the printer queue of that name; a port after the name (", port" or " on port")
    // is ignored; empty: the default printer. A queue that is not there raises the report error.
    void imprimir(const QString& impresora, const QString& nombreTrabajo = QString()) const;
    void exportarHtml(const QString& archivo) const;
    void exportarRtf(const QString& archivo) const;
    // The detail rows (one sheet row each, the detail fields as columns) through the export core.
    void exportarPlanilla(const QString& archivo) const;
    // The flow rendition that HTML and RTF are written from.
    std::unique_ptr<QTextDocument> documentoFlujo() const;

    // The queue name of a printer text.
    static QString nombreCola(const QString& impresora);

private:
    struct Banda;
    struct Sub;
    QList<Banda> recorrido() const;
    QVariant valor(int fila, const CampoRef& c) const;
    bool cumple(const Formula& f, int fila) const;
    QString textoElemento(const Elemento& e, int fila) const;
    QImage imagenElemento(const Elemento& e, int fila) const;
    const Sub* subreporte(const Elemento& e) const;
    QList<int> filasSub(const Sub& s, int fila) const;

    Plantilla m_p;
    Formula m_seleccion;
    QList<Orden> m_ordenes;
    QHash<QString, QString> m_asignaciones;
    QStringList m_subNombres;
    QStringList m_carpetas;
    Conjunto m_datos;
    QList<std::shared_ptr<Sub>> m_subs;
    bool m_leido = false;

    friend class Maquetador;
};

// Formats a value as a field element shows it: texto, moneda ("1.234,56"), numero (with the
// given decimals), fecha ("dd/MM/yyyy"), hora ("HH:mm"). A null is the empty text.
QString formatear(const QVariant& v, const QString& formato, int decimales);

} // namespace tv::reportes
