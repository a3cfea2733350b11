/*
 * Opens a workbook, copies four of its XML parts into memory, closes the zip and then parses each
 * part in one forward pass. Shared texts are read before the sheet, because a cell may hold just a
 * position in that list. A cell keeps its style as a number, looked up when a test asks for it in
 * the list built from the styles part. Use a new object for each workbook: the lists are appended
 * to, and positions count from their first entry.
 */
#pragma once
// Reads back a written .xlsx (a zip of XML parts) for the export tests: the first sheet's cells
// with their type, value, formula and style, column widths, page orientation and sheet names.
#include <zip.h>
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace tvtest {

struct XlsxEstilo {
    QString formato = "General";
    bool negrita = false;
    double tamano = 11;
    QString colorLetra; // "FFRRGGBB" or ""
    QString relleno;    // fill colour "FFRRGGBB" or ""
    bool borde = false;
};

struct XlsxCelda {
    QString tipo; // "s" text (inline or shared), "n" number, "b" boolean, "" blank
    QString valor;
    QString formula;
    int estilo = 0;
};

class XlsxLeido {
public:
    // Fails when the zip does not open or when the sheet or styles part comes back empty. The
    // other two may be missing: a book with inline texts needs no shared part, and without the
    // workbook part hojas stays empty.
    bool abrir(const QString& ruta) {
        int err = 0;
        zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY, &err);
        if (!z) return false;
        const QByteArray libro = parte(z, "xl/workbook.xml"), estilos = parte(z, "xl/styles.xml"),
                         hoja = parte(z, "xl/worksheets/sheet1.xml"), compartidos = parte(z, "xl/sharedStrings.xml");
        zip_close(z);
        if (hoja.isEmpty() || estilos.isEmpty()) return false;
        leerLibro(libro);
        leerCompartidos(compartidos);
        leerEstilos(estilos);
        leerHoja(hoja);
        return true;
    }

    QStringList hojas;
    QHash<QString, XlsxCelda> celdas; // by reference ("A1")
    QHash<int, double> anchos;        // 1-based column -> width
    bool apaisado = false;
    // The number of the last row element read, so a row without cells counts too.
    int ultimaFila = 0;

    XlsxCelda celda(const QString& ref) const { return celdas.value(ref); }
    // A reference that is not in the sheet gives a default cell with index 0, hence the workbook's
    // first style; an index past the list gives the struct's defaults.
    XlsxEstilo estilo(const QString& ref) const {
        const int s = celdas.value(ref).estilo;
        return s < m_xf.size() ? m_xf.at(s) : XlsxEstilo{};
    }
    QString texto(const QString& ref) const { return celdas.value(ref).valor; }

private:
    // Reads a part whole, at its uncompressed size. A missing part, a failed open and a short read
    // give the same empty array, which abrir tests for.
    static QByteArray parte(zip_t* z, const char* nombre) {
        zip_stat_t st;
        if (zip_stat(z, nombre, 0, &st) != 0) return {};
        zip_file_t* f = zip_fopen(z, nombre, 0);
        if (!f) return {};
        QByteArray b(qsizetype(st.size), '\0');
        const zip_int64_t n = zip_fread(f, b.data(), st.size);
        zip_fclose(f);
        return n == zip_int64_t(st.size) ? b : QByteArray();
    }
    void leerLibro(const QByteArray& x) {
        QXmlStreamReader r(x);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"sheet") hojas << r.attributes().value("name").toString();
        }
    }
    void leerCompartidos(const QByteArray& x) {
        QXmlStreamReader r(x);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"t") m_compartidos << r.readElementText();
        }
    }
    void leerEstilos(const QByteArray& x) {
        static const QHash<int, QString> internos = {{0, "General"},  {1, "0"},       {2, "0.00"},     {3, "#,##0"},
                                                     {4, "#,##0.00"}, {14, "m/d/yy"}, {21, "h:mm:ss"}, {49, "@"}};
        QHash<int, QString> formatos = internos;
        struct Letra {
            bool negrita = false;
            double tamano = 11;
            QString color;
        };
        QList<Letra> letras;
        QStringList rellenos;
        QList<bool> bordes;
        QXmlStreamReader r(x);
        // The list being read, cleared at its end tag. It keeps out elements of the same name
        // elsewhere, such as the xf entries of cellStyleXfs, which would shift the positions that
        // cells refer to.
        QString seccion;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isEndElement() &&
                (r.name() == u"fonts" || r.name() == u"fills" || r.name() == u"borders" || r.name() == u"cellXfs"))
                seccion.clear();
            if (!r.isStartElement()) continue;
            const auto n = r.name();
            const auto a = r.attributes();
            if (n == u"numFmt") formatos.insert(a.value("numFmtId").toInt(), a.value("formatCode").toString());
            else if (n == u"fonts" || n == u"fills" || n == u"borders" || n == u"cellXfs") seccion = n.toString();
            else if (seccion == "fonts" && n == u"font") letras << Letra{};
            else if (seccion == "fonts" && n == u"b") letras.last().negrita = true;
            else if (seccion == "fonts" && n == u"sz") letras.last().tamano = a.value("val").toDouble();
            else if (seccion == "fonts" && n == u"color") letras.last().color = a.value("rgb").toString();
            else if (seccion == "fills" && n == u"fill") rellenos << QString();
            else if (seccion == "fills" && n == u"fgColor") rellenos.last() = a.value("rgb").toString();
            else if (seccion == "borders" && n == u"border") bordes << false;
            else if (seccion == "borders" && (n == u"left" || n == u"top") && !a.value("style").isEmpty()) bordes.last() = true;
            else if (seccion == "cellXfs" && n == u"xf") {
                // Ids are resolved on the spot, so formats, fonts, fills and borders must come
                // earlier in the part. An unknown format id gives "?"; a font, fill or border id
                // past its list gives the default.
                XlsxEstilo e;
                e.formato = formatos.value(a.value("numFmtId").toInt(), "?");
                const Letra l = letras.value(a.value("fontId").toInt());
                e.negrita = l.negrita;
                e.tamano = l.tamano;
                e.colorLetra = l.color;
                e.relleno = rellenos.value(a.value("fillId").toInt());
                e.borde = bordes.value(a.value("borderId").toInt());
                m_xf << e;
            }
        }
    }
    void leerHoja(const QByteArray& x) {
        QXmlStreamReader r(x);
        QString ref;
        XlsxCelda c;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                const auto n = r.name();
                const auto a = r.attributes();
                if (n == u"col") {
                    // One col element can cover a range: min 2 and max 4 give columns 2, 3 and 4
                    // the same width.
                    for (int i = a.value("min").toInt(); i <= a.value("max").toInt(); ++i)
                        anchos[i] = a.value("width").toDouble();
                } else if (n == u"pageSetup") {
                    apaisado = a.value("orientation") == u"landscape";
                } else if (n == u"row") {
                    ultimaFila = a.value("r").toInt();
                } else if (n == u"c") {
                    ref = a.value("r").toString();
                    c = XlsxCelda{};
                    const QString t = a.value("t").toString();
                    // Left empty for a number until a v element turns up, so a cell that has just
                    // a style stays blank.
                    c.tipo = t == "inlineStr" || t == "s" || t == "str" ? "s" : t == "b" ? "b" : "";
                    m_compartida = t == "s";
                    c.estilo = a.value("s").toInt();
                } else if (n == u"v") {
                    c.valor = r.readElementText();
                    // For a shared text v holds a position from 0: "3" gives the fourth text, and
                    // a position past the list gives an empty one.
                    if (m_compartida) c.valor = m_compartidos.value(c.valor.toInt());
                    if (c.tipo.isEmpty()) c.tipo = "n";
                } else if (n == u"f") {
                    c.formula = r.readElementText();
                } else if (n == u"t") {
                    // Appended, since an inline text may be split into several runs, each with its
                    // own t.
                    c.valor += r.readElementText();
                }
            } else if (r.isEndElement() && r.name() == u"c") {
                celdas.insert(ref, c);
            }
        }
    }
    QList<XlsxEstilo> m_xf;
    QStringList m_compartidos;
    bool m_compartida = false;
};

} // namespace tvtest
