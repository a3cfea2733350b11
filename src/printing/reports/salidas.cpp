// The renditions of a report besides the paged ones: PDF and printer through the layout, HTML and
// RTF as a flow of the same sections, the detail rows as a spreadsheet.
#include "printing/reports/reporte.h"
#include "printing/reports/reporte_p.h"
#include "printing/reports/errorreporte.h"
#include "common/export/libro.h"
#include "ui/rtf/escritorrtf.h"
#include "ui/rtf/lectorrtf.h"
#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <QUrl>
#include <algorithm>

namespace tv::reportes {

namespace {

// Shared last step of the HTML and RTF exports. The old contents are dropped on opening, and the
// write is tried only if the open succeeded; a count short of the whole array raises the same
// error as a failed open.
void escribirTexto(const QString& archivo, const QByteArray& bytes) {
    QFile f(archivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fallo(QStringLiteral("No se pudo escribir el archivo %1").arg(citar(archivo)));
}

} // namespace

void Reporte::exportarPdf(const QString& archivo) const {
    QPdfWriter w(archivo);
    // Set before imprimirEn because the layout is measured in the device's own units: at 300 dots
    // per inch a millimetre is about 11.8 of them.
    w.setResolution(300);
    w.setTitle(m_p.titulo);
    w.setCreator(QStringLiteral("cliepro"));
    imprimirEn(w);
    if (!QFileInfo::exists(archivo)) fallo(QStringLiteral("No se pudo escribir el archivo %1").arg(citar(archivo)));
}

// Cuts at the first comma, then at the last " on " in any case, and trims what is left: "Laser ,
// LPT1:" gives "Laser" and "Cola on Piso on Ne01:" gives "Cola on Piso". An empty result is what
// imprimir takes as the default printer.
QString Reporte::nombreCola(const QString& impresora) {
    QString n = impresora.trimmed();
    const int coma = int(n.indexOf(QLatin1Char(',')));
    if (coma >= 0) n = n.left(coma);
    const int en = int(n.lastIndexOf(QLatin1String(" on "), -1, Qt::CaseInsensitive));
    if (en > 0) n = n.left(en);
    return n.trimmed();
}

void Reporte::imprimir(const QString& impresora, const QString& nombreTrabajo) const {
    const QString cola = nombreCola(impresora);
    const QPrinterInfo info = cola.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(cola);
    // One test covers both cases: no default printer set, and a queue name the system does not
    // know. It comes before the QPrinter is made, so nothing is queued on failure.
    if (info.isNull())
        fallo(cola.isEmpty() ? QStringLiteral("No hay impresora predeterminada")
                             : QStringLiteral("La impresora %1 no esta instalada").arg(citar(cola)));
    QPrinter pr(info, QPrinter::HighResolution);
    // The origin must be the paper's edge, since the template's margins are part of the layout;
    // printer margins would be added to them.
    pr.setFullPage(true);
    pr.setDocName(nombreTrabajo.isEmpty() ? m_p.titulo : nombreTrabajo);
    pr.setCopyCount(1);
    // One painter session is one job on the queue.
    imprimirEn(pr);
    // Looked at only after painting, when the job has been sent.
    if (pr.printerState() == QPrinter::Error)
        fallo(QStringLiteral("La impresora %1 no acepto el trabajo").arg(citar(info.printerName())));
}

// ---- flow ----

namespace {

// Writes elements one after another at the end of a document it does not own, so the document must
// outlive it. anchoCuerpo is the width between the margins, the base of the column percentages.
struct Flujo {
    QTextDocument& doc;
    QTextCursor cur;
    double anchoCuerpo;
    int imagenes = 0;

    // Elements that stand side by side become a borderless one-row table, since a flow has no
    // absolute positions; a single one is a plain paragraph. The list must not be empty.
    void linea(const QList<std::pair<const Elemento*, QVariant>>& piezas) {
        if (piezas.size() == 1) {
            bloque(*piezas.first().first, piezas.first().second);
            return;
        }
        QTextTableFormat tf;
        tf.setBorder(0);
        tf.setCellPadding(2);
        tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        QList<QTextLength> anchos;
        // Each column gets its element's share of the body: 60 wide in a body of 190 is about 31.6
        // percent. The gaps between elements are not counted, and a zero width still gets 1
        // percent.
        for (const auto& p : piezas)
            anchos << QTextLength(QTextLength::PercentageLength, qBound(1.0, 100.0 * p.first->ancho / anchoCuerpo, 100.0));
        tf.setColumnWidthConstraints(anchos);
        QTextTable* t = cur.insertTable(1, int(piezas.size()), tf);
        for (int i = 0; i < piezas.size(); ++i) {
            QTextCursor c = t->cellAt(0, i).firstCursorPosition();
            contenido(c, *piezas[i].first, piezas[i].second);
        }
        // insertTable leaves the cursor inside the first cell; without this move the next line
        // would be nested in the table.
        cur.movePosition(QTextCursor::End);
    }
    void bloque(const Elemento& e, const QVariant& v) {
        contenido(cur, e, v);
        cur.insertBlock();
    }
    // Writes at the cursor given, so it serves both a paragraph and a table cell. The block format
    // is set each time because a new block inherits the alignment of the one before it.
    void contenido(QTextCursor& c, const Elemento& e, const QVariant& v) {
        QTextBlockFormat bf;
        bf.setAlignment(e.alineacion);
        c.setBlockFormat(bf);
        QTextCharFormat cf;
        cf.setFont(e.fuente.qfont());
        cf.setForeground(e.color);
        if (e.tipo == Elemento::Imagen) {
            const QImage img = v.value<QImage>();
            QByteArray png;
            QBuffer b(&png);
            b.open(QIODevice::WriteOnly);
            img.save(&b, "PNG");
            // The picture's name is its own data URL, so the HTML carries the image inside and
            // needs no second file. The resource is registered under that same name so that the
            // document can find it too.
            const QString nombre = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
            doc.addResource(QTextDocument::ImageResource, QUrl(nombre), img);
            QTextImageFormat f;
            f.setName(nombre);
            // Millimetres to pixels at 96 per inch: 50.8 mm gives 192.
            f.setWidth(e.ancho * 96 / 25.4);
            f.setHeight(e.alto * 96 / 25.4);
            c.insertImage(f);
        } else if (e.tipo == Elemento::Rtf) {
            // The text is read into a scratch document and copied over as a fragment, which keeps
            // its own character formats instead of the element's font.
            QTextDocument d;
            tv::LeerRtf(v.toString(), d);
            c.insertFragment(QTextDocumentFragment(&d));
        } else {
            c.insertText(v.toString(), cf);
        }
    }
};

} // namespace

std::unique_ptr<QTextDocument> Reporte::documentoFlujo() const {
    if (!m_leido) fallo(QStringLiteral("El reporte %1 no leyo sus datos").arg(m_p.nombre));
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(m_p.fuente.qfont());
    const Pagina& pg = m_p.pagina;
    // The floor of 1 keeps linea from dividing by zero or a negative width when the margins take
    // up the whole paper.
    Flujo f{*doc, QTextCursor(doc.get()), qMax(1.0, pg.papel().width() - pg.margenes.left() - pg.margenes.right())};

    // A std::function because it calls itself for sub-reports. The report is a parameter so that
    // conditions, fields and rows are taken from the one that owns the section; row -1 means there
    // is no data.
    std::function<void(const Reporte&, const Seccion&, int)> seccion = [&](const Reporte& r, const Seccion& s, int fila) {
        if (!r.cumple(s.condicion, fila)) return;
        QList<const Elemento*> els;
        for (const Elemento& e : s.elementos)
            if (e.tipo != Elemento::Linea && e.tipo != Elemento::Caja && r.cumple(e.condicion, fila)) els << &e;
        // Reading order: elements less than 1.5 apart vertically count as one line and go left to
        // right. With y 10.0 and 10.8 and x 50 and 5, the second comes first.
        std::stable_sort(els.begin(), els.end(), [](const Elemento* a, const Elemento* b) {
            return qAbs(a->y - b->y) < 1.5 ? a->x < b->x : a->y < b->y;
        });
        QList<std::pair<const Elemento*, QVariant>> piezas;
        double yLinea = -1e9;
        auto cerrar = [&]() {
            if (!piezas.isEmpty()) f.linea(piezas);
            piezas.clear();
        };
        for (const Elemento* e : els) {
            // Measured from the first element of the line, not the previous one: heights 10, 11
            // and 12 make two lines, the third starting the second.
            if (qAbs(e->y - yLinea) >= 1.5) {
                cerrar();
                yLinea = e->y;
            }
            if (e->tipo == Elemento::Subreporte) {
                // What was gathered so far must be written first, or it would come out after the
                // sub-report.
                cerrar();
                const Sub* sub = r.subreporte(*e);
                if (!sub) continue;
                const Reporte& sr = *sub->reporte;
                const QList<int> filas = r.filasSub(*sub, fila);
                seccion(sr, sr.m_p.encabezadoReporte, filas.isEmpty() ? -1 : filas.first());
                // A row is drawn with the first detail layout whose condition it meets; a row that
                // meets none writes nothing.
                for (int x : filas)
                    for (const Seccion& d : sr.m_p.detalles)
                        if (sr.cumple(d.condicion, x)) {
                            seccion(sr, d, x);
                            break;
                        }
                seccion(sr, sr.m_p.pieReporte, filas.isEmpty() ? -1 : filas.last());
                continue;
            }
            QVariant v;
            if (e->tipo == Elemento::Imagen) {
                const QImage img = r.imagenElemento(*e, fila);
                if (img.isNull()) continue;
                v = img;
            } else {
                QString t = r.textoElemento(*e, fila);
                if (e->tipo == Elemento::Texto) {
                    // A flow has no pages, so page marks in fixed texts are resolved as page 1 of
                    // a one-page composition.
                    Composicion una;
                    una.hojas.resize(1);
                    Operacion op;
                    op.texto = t;
                    op.conPaginas = true;
                    t = una.textoFinal(op, 1);
                }
                // Empty texts take no column, so a line left with one element becomes a paragraph.
                if (t.isEmpty()) continue;
                v = t;
            }
            piezas << std::make_pair(e, v);
        }
        cerrar();
    };

    const QList<Banda> bandas = recorrido();
    const int n = int(m_datos.filas.size());
    // The page header and footer appear once each, around the whole flow, with the first and the
    // last row as their data.
    seccion(*this, m_p.encabezadoPagina, n ? 0 : -1);
    for (const Banda& b : bandas) seccion(*this, *b.s, b.fila);
    seccion(*this, m_p.piePagina, n ? n - 1 : -1);
    return doc;
}

void Reporte::exportarHtml(const QString& archivo) const { escribirTexto(archivo, documentoFlujo()->toHtml().toUtf8()); }

void Reporte::exportarRtf(const QString& archivo) const { escribirTexto(archivo, tv::EscribirRtf(*documentoFlujo()).toLatin1()); }

// ---- spreadsheet ----

void Reporte::exportarPlanilla(const QString& archivo) const {
    if (!m_leido) fallo(QStringLiteral("El reporte %1 no leyo sus datos").arg(m_p.nombre));
    // The columns: the fields the detail layouts show, left to right, each once.
    QList<const Elemento*> columnas;
    for (const Seccion& d : m_p.detalles) {
        QList<const Elemento*> des;
        for (const Elemento& e : d.elementos)
            if (e.tipo == Elemento::Campo) des << &e;
        std::stable_sort(des.begin(), des.end(), [](const Elemento* a, const Elemento* b) { return a->x < b->x; });
        for (const Elemento* e : des) {
            bool esta = false;
            // A field shown by several detail layouts keeps the element met first, which decides
            // the column's name, width and format.
            for (const Elemento* c : columnas)
                if (c->campo == e->campo) esta = true;
            if (!esta) columnas << e;
        }
    }
    QStringList nombres;
    QList<double> anchos;
    for (const Elemento* e : columnas) {
        nombres << (e->nombre.isEmpty() ? e->campo.campo : e->nombre);
        // A width of 44 gives 20; one of 11 would give 5 and is raised to 8.
        anchos << qMax(8.0, e->ancho / 2.2);
    }
    exportar::Libro libro(1);
    const int cab = libro.encabezado(m_p.titulo, QString(), QDate::currentDate().toString(QStringLiteral("dd/MM")), nombres,
                                     anchos);
    int fila = cab;
    // Only detail bands advance the row, so headers and footers leave no gaps. Every column is
    // filled for each of them, whichever detail layout the row was drawn with.
    for (const Banda& b : recorrido()) {
        if (!b.detalle) continue;
        ++fila;
        for (int i = 0; i < columnas.size(); ++i) {
            const Elemento& e = *columnas[i];
            QVariant v = valor(b.fila, e.campo);
            exportar::Tipo t = exportar::Tipo::Auto;
            // These four formats pass the raw value with its type; any other is written as the
            // text the report shows.
            if (e.formato == QLatin1String("moneda")) t = exportar::Tipo::Importe;
            else if (e.formato == QLatin1String("numero")) t = exportar::Tipo::Numero;
            else if (e.formato == QLatin1String("fecha")) t = exportar::Tipo::Fecha;
            else if (e.formato == QLatin1String("hora")) t = exportar::Tipo::Hora;
            else {
                t = exportar::Tipo::Texto;
                v = formatear(v, e.formato, e.decimales);
            }
            libro.escribir(fila, i, v, t);
        }
    }
    // The file is not saved once the workbook has reported a failure.
    if (!libro.ok() || !libro.guardar(archivo))
        fallo(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(citar(archivo), libro.error()));
}

} // namespace tv::reportes
