/*
 * Turns a grid into an HTML page and shows it as a print preview. VistaPreviaGrid builds the page,
 * writes it to a temporary file and passes the file's name to the function set by
 * fijarMostrarVistaPrevia or, with none set, to PreviaFinal. The file lasts only as long as that
 * call, so whatever shows it must have read it before returning.
 */
#include "controls/grid/vistapreviagrid.h"
#include "controls/grid/msflexgrid.h"
#include "common/store/mostrarerror.h"
#include "data/programa.h"
#include "platform/msgbox.h"
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryFile>
#include <QTextDocument>

namespace tv::grid {

namespace {
// Created at first use, so it can be set whatever the order in which static objects are built. An
// empty function stands for the default, PreviaFinal.
std::function<void(const QString&)>& mostrarFijado() {
    static std::function<void(const QString&)> f;
    return f;
}

// A cell's colour as the old grid held it: its own, else the system colour of its kind
// (button face for the caption row, window background for data rows).
qint64 colorCelda(const MSFlexGrid& g, int r, int c) {
    // A negative value means the cell has no colour of its own. The 64-bit type keeps the system
    // colours, which have the top bit set, positive and apart from that mark.
    const qint64 propio = g.backColorAt(r, c);
    if (propio >= 0) return propio;
    return r < g.FixedRows() ? 0x8000000F : 0x80000005;
}
} // namespace

void fijarMostrarVistaPrevia(std::function<void(const QString&)> mostrar) { mostrarFijado() = std::move(mostrar); }

QString getCabeceraHTML(const QString& Titulo, bool blnWithFrames) {
    QString s = QStringLiteral("<HTML><HEAD>");
    s += QStringLiteral("<META NAME=\"GENERATOR\" CONTENT=\"") + tv::tituloPrograma().toHtmlEscaped() + QStringLiteral("\" > ");
    s += QStringLiteral("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\" > ");
    s += QStringLiteral("<!-- Generado por Zadovid oz Ovarudorezu - ") +
         QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral("-->");
    s += QStringLiteral("<TITLE> ") + Titulo.toHtmlEscaped() + QStringLiteral("</TITLE>");
    s += QStringLiteral("<LINK REL ='stylesheet' TYPE='text/css' HREF='Style_DuzaZURI.css' TITLE='Style'>");
    s += QStringLiteral("</HEAD>");
    // With frames the opening BODY tag is left to the caller.
    if (!blnWithFrames) s += QStringLiteral("<BODY>");
    return s;
}

QString htmlDeGrilla(MSFlexGrid& Grid) {
    QString out = getCabeceraHTML(QStringLiteral("Detalle"), false) + QLatin1Char('\n');
    out += QStringLiteral("<TABLE Border=0.5>\n");
    for (int r = 0; r < Grid.Rows(); ++r) {
        out += QStringLiteral("<TR>\n");
        // Leaves out the row numbers in column 0 and the last column: a grid of 5 columns prints
        // 1, 2 and 3. Row 0 is included, so the captions head the table.
        for (int c = 1; c <= Grid.Cols() - 2; ++c) {
            // Moves the grid's current cell along, and it stays on the last cell written.
            Grid.setCol(c);
            Grid.setRow(r);
            const QString color = ColorARGB(QString::number(colorCelda(Grid, r, c)));
            QString tag;
            // "#050000" and "#0F0000" carry the low bytes of the two system colours from
            // colorCelda, 05 and 0F; they are indexes, not shades, so real colours take their
            // place.
            if (color.compare(QLatin1String("#050000"), Qt::CaseInsensitive) == 0) tag = QStringLiteral("<TD bgcolor='white' > ");
            else if (color.compare(QLatin1String("#0F0000"), Qt::CaseInsensitive) == 0)
                tag = QStringLiteral("<TD bgcolor='#F2F3F1' > ");
            else tag = QStringLiteral("<TD bgcolor='") + color + QStringLiteral("' > ");
            // The cell's text is text: "<" or "&" in a name must not turn into markup.
            out += tag + Grid.TextMatrix(r, c).toHtmlEscaped() + QStringLiteral(" </TD>\n");
        }
        out += QStringLiteral("</TR>\n");
    }
    out += QStringLiteral("</TABLE>\n</BODY>\n</HTML>\n");
    return out;
}

bool VistaPreviaGrid(MSFlexGrid& Grid) {
    // A file of its own per preview ("C" + the date and time, then a unique part): two previews
    // within the same second no longer write over each other.
    const QDateTime ahora = QDateTime::currentDateTime();
    const QString nombre = QStringLiteral("C%1%2%3%4%5%6_XXXXXX.htm")
                               .arg(ahora.date().day())
                               .arg(ahora.date().month())
                               .arg(ahora.date().year())
                               .arg(ahora.time().hour())
                               .arg(ahora.time().minute())
                               .arg(ahora.time().second());
    QTemporaryFile archivo(QDir(QDir::tempPath()).filePath(nombre));
    // Built once, before the loop, so a retry writes the same bytes.
    const QByteArray pagina = htmlDeGrilla(Grid).toUtf8();
    for (;;) {
        // The flush is part of the test because a write may only have reached the buffer, and a
        // full disk would show up here.
        if (archivo.open() && archivo.write(pagina) == pagina.size() && archivo.flush()) break;
        const short r = tv::MostrarError(
            tv::ErrorInfo::make(75, QStringLiteral("No se pudo escribir la vista previa: ") + archivo.errorString()));
        if (r != tv::vbRetry) return false;
        // An open file cannot be opened again, so a retry has to close it first.
        archivo.close();
    }
    archivo.close();
    if (mostrarFijado()) mostrarFijado()(archivo.fileName());
    else PreviaFinal(archivo.fileName());
    return true; // the file goes with `archivo`
}

// Returns without a message when the file cannot be read. exec blocks until the dialog closes,
// which keeps the document alive for each paintRequested that draws it.
void PreviaFinal(const QString& archivo) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) return;
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(f.readAll()));
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dlg(&printer);
    dlg.setWindowTitle(QStringLiteral("Vista Previa"));
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&doc](QPrinter* p) { doc.print(p); });
    dlg.exec();
}

} // namespace tv::grid
