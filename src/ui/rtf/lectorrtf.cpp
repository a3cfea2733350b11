/*
 * Parses RTF into a list of paragraphs made of formatted runs, then pours that list into a Qt
 * document. One pass over the string moves a shared position forward; braces push and pop a stack
 * of character states, and control words change the state on top. Characters end up in the font
 * table, the colour table, the current paragraph or nowhere, depending on that state. The document
 * is touched only after the whole text is parsed, because runs keep font and colour numbers that
 * are looked up in the finished tables.
 */
#include "ui/rtf/lectorrtf.h"
#include <QColor>
#include <QList>
#include <QMap>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

namespace tv {

// Byte 0x80 gives U+20AC, and 0xE9, outside the table, gives U+00E9. The writer inverts this
// mapping, so the results for 0x80 to 0xFF must stay distinct: of two equal ones, only the later
// byte could be written.
QChar caracterCp1252(unsigned char b) {
    // 0x80..0x9F are the code page's own; undefined places keep the byte's Latin-1 meaning.
    static const char16_t alto[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    if (b >= 0x80 && b <= 0x9F) return QChar(alto[b - 0x80]);
    return QChar(b);
}

namespace {

// The character state of one open group. Opening a brace copies it and closing the brace drops the
// copy, which is how a format ends with its group.
struct Estado {
    int fuente = -1;
    int tamano = 0; // half points; 0 = the document's default
    int color = 0;  // index in the colour table; 0 = automatic
    bool negrita = false, cursiva = false, subrayado = false;
    bool saltar = false; // inside a destination whose text is not shown
    int uc = 1;          // characters to skip after \uN
    enum Destino { Texto, Fuentes, Colores } destino = Texto;
};

// Holds a copy of the state, so later control words do not alter text already read.
struct Tramo {
    QString texto;
    Estado formato;
};

struct Parrafo {
    Qt::Alignment alineacion = Qt::AlignLeft;
    bool vineta = false;
    QList<Tramo> tramos;
};

// Use one object per text: leer() adds to the members without resetting them, and volcar() needs
// what it gathered.
class Lector {
public:
    explicit Lector(const QString& t) : s(t) {}

    bool leer() {
        if (!s.trimmed().startsWith(QLatin1String("{\\rtf"))) return false;
        pila.push_back(Estado());
        parrafos.push_back(Parrafo());
        int pendientesSaltar = 0; // fallback characters after \uN
        for (i = 0; i < s.size();) {
            const QChar c = s.at(i);
            if (c == QLatin1Char('{')) {
                // The copy also hands down saltar and destino, so groups nested in a skipped
                // destination or in a table stay there.
                pila.push_back(pila.back());
                ++i;
                // "{\*\dest ...}": a destination this reader does not know.
                if (s.mid(i, 2) == QLatin1String("\\*")) pila.back().saltar = true;
                continue;
            }
            if (c == QLatin1Char('}')) {
                // A font name normally ends with a semicolon; one cut short by the brace is stored
                // here, while the state holding its number is still on the stack.
                if (pila.back().destino == Estado::Fuentes && nombreFuente.size()) cerrarFuente();
                // The bottom state stays even with surplus closing braces, since the rest of the
                // code calls pila.back() without a check.
                if (pila.size() > 1) pila.pop_back();
                ++i;
                continue;
            }
            if (c == QLatin1Char('\\')) {
                controlar(pendientesSaltar);
                continue;
            }
            // Line breaks in the source are layout, not text; paragraphs come from \par. The
            // writer relies on this for the CR LF it puts after each one.
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                ++i;
                continue;
            }
            ++i;
            if (pendientesSaltar > 0) {
                --pendientesSaltar;
                continue;
            }
            texto(c);
        }
        return true;
    }

    void volcar(QTextDocument& doc) {
        doc.clear();
        QTextCursor cur(&doc);
        QTextList* lista = nullptr;
        bool primero = true;
        // A trailing empty paragraph (the text's last \par) adds nothing.
        while (parrafos.size() > 1 && parrafos.back().tramos.isEmpty()) parrafos.pop_back();
        for (const Parrafo& p : std::as_const(parrafos)) {
            QTextBlockFormat bf;
            bf.setAlignment(p.alineacion);
            // A cleared document already has one empty block. The first paragraph takes it over;
            // inserting a block would leave a blank line on top.
            if (primero) cur.setBlockFormat(bf);
            else cur.insertBlock(bf);
            primero = false;
            if (p.vineta) {
                // Neighbouring bulleted paragraphs share one list. A plain paragraph sets the
                // pointer to null, so the next bullet starts a new list.
                if (!lista) {
                    QTextListFormat lf;
                    lf.setStyle(QTextListFormat::ListDisc);
                    lista = cur.createList(lf);
                } else {
                    lista->add(cur.block());
                }
            } else {
                lista = nullptr;
            }
            for (const Tramo& t : p.tramos) cur.insertText(t.texto, formato(t.formato));
        }
    }

private:
    QTextCharFormat formato(const Estado& e) const {
        QTextCharFormat f;
        // A font number of -1, or one absent from the table, sets no family.
        if (e.fuente >= 0 && fuentes.contains(e.fuente)) f.setFontFamilies({fuentes.value(e.fuente)});
        if (e.tamano > 0) f.setFontPointSize(e.tamano / 2.0);
        // Entry 0 and entries without components count as automatic and set no colour, as does a
        // number past the end of the table.
        if (e.color > 0 && e.color < colores.size() && colores[e.color].isValid()) f.setForeground(colores[e.color]);
        f.setFontWeight(e.negrita ? QFont::Bold : QFont::Normal);
        f.setFontItalic(e.cursiva);
        f.setFontUnderline(e.subrayado);
        return f;
    }

    void texto(QChar c) {
        // The two tables are tested before saltar because their groups have that flag set too; the
        // other order would lose every font and colour.
        Estado& e = pila.back();
        if (e.destino == Estado::Fuentes) {
            if (c == QLatin1Char(';')) cerrarFuente();
            else nombreFuente += c;
            return;
        }
        if (e.destino == Estado::Colores) {
            if (c == QLatin1Char(';')) {
                // A semicolon with no component before it, as at the start of the writer's table,
                // stores an invalid colour. It still takes a place, which keeps the later numbers
                // right.
                colores.push_back(colorTieneValor ? QColor(rojo, verde, azul) : QColor());
                rojo = verde = azul = 0;
                colorTieneValor = false;
            }
            return;
        }
        if (e.saltar) return;
        Parrafo& p = parrafos.back();
        if (!p.tramos.isEmpty() && mismoFormato(p.tramos.back().formato, e)) p.tramos.back().texto += c;
        else p.tramos.push_back({QString(c), e});
    }

    // Compares just what shows in the text, so a change of uc alone does not split a run.
    static bool mismoFormato(const Estado& a, const Estado& b) {
        return a.fuente == b.fuente && a.tamano == b.tamano && a.color == b.color && a.negrita == b.negrita &&
               a.cursiva == b.cursiva && a.subrayado == b.subrayado;
    }

    void cerrarFuente() {
        // The key is the group's own \f number: "{\f2\fnil Arial;}" stores Arial under 2. Clearing
        // the name keeps the closing brace from storing it again.
        fuentes.insert(pila.back().fuente, nombreFuente.trimmed());
        nombreFuente.clear();
    }

    // Enters with i on the backslash and leaves it after the whole control, including its number
    // and delimiter.
    void controlar(int& pendientesSaltar) {
        ++i; // the backslash
        if (i >= s.size()) return;
        const QChar c = s.at(i);
        if (!c.isLetter()) {
            ++i;
            if (c == QLatin1Char('\'')) {
                bool ok = false;
                const int b = s.mid(i, 2).toInt(&ok, 16);
                // This may step past the end of a cut text; the loop in leer() then stops. An
                // unreadable pair is consumed and shows nothing.
                i += 2;
                if (!ok) return;
                if (pendientesSaltar > 0) {
                    --pendientesSaltar;
                    return;
                }
                texto(caracterCp1252(static_cast<unsigned char>(b)));
            } else if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
                texto(c);
            } else if (c == QLatin1Char('~')) {
                texto(QChar(0x00A0));
            } else if (c == QLatin1Char('_')) {
                texto(QChar(0x2011));
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                nuevoParrafo();
            }
            return; // "\*", "\-" and the like: nothing to show
        }
        // Only ASCII letters form a word. With another letter after the backslash the word is
        // empty, and that letter is then read as ordinary text.
        const int inicio = i;
        while (i < s.size() && s.at(i).isLetter() && s.at(i).unicode() < 128) ++i;
        const QString palabra = s.mid(inicio, i - inicio);
        bool tieneNumero = false;
        int numero = 0;
        const int iNum = i;
        if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i).isDigit())) {
            ++i;
            while (i < s.size() && s.at(i).isDigit()) ++i;
            // A lone minus or a number too large for an int fails here, and the word is treated as
            // having no number.
            numero = s.mid(iNum, i - iNum).toInt(&tieneNumero);
        }
        if (i < s.size() && s.at(i) == QLatin1Char(' ')) ++i; // the delimiter belongs to the word
        palabraDeControl(palabra, tieneNumero, numero, pendientesSaltar);
    }

    void nuevoParrafo() {
        Parrafo p;
        // Alignment and bullet carry over to the next paragraph until \pard resets them.
        p.alineacion = parrafos.back().alineacion;
        p.vineta = parrafos.back().vineta;
        parrafos.push_back(p);
    }

    void palabraDeControl(const QString& w, bool tieneNumero, int n, int& pendientesSaltar) {
        Estado& e = pila.back();
        // A switch without a number turns on: \b and \b1 start bold, \b0 ends it.
        const bool on = !tieneNumero || n != 0;
        if (w == QLatin1String("fonttbl")) {
            e.destino = Estado::Fuentes;
            e.saltar = true;
            return;
        }
        if (w == QLatin1String("colortbl")) {
            e.destino = Estado::Colores;
            e.saltar = true;
            colores.clear();
            return;
        }
        static const QStringList saltar = {"stylesheet",
                                           "info",
                                           "pict",
                                           "object",
                                           "header",
                                           "footer",
                                           "footnote",
                                           "pntext",
                                           "pn",
                                           "listtable",
                                           "listoverridetable",
                                           "rsidtbl",
                                           "generator",
                                           "themedata",
                                           "colorschememapping",
                                           "latentstyles",
                                           "xmlnstbl",
                                           "mmathPr",
                                           "datastore",
                                           "fldinst"};
        if (saltar.contains(w)) {
            // A paragraph that carries a bullet text or number description is a bulleted one.
            if (w == QLatin1String("pntext") || w == QLatin1String("pn")) parrafos.back().vineta = true;
            e.saltar = true;
            return;
        }
        if (e.destino == Estado::Colores) {
            if (w == QLatin1String("red")) {
                rojo = n;
                colorTieneValor = true;
            } else if (w == QLatin1String("green")) {
                verde = n;
                colorTieneValor = true;
            } else if (w == QLatin1String("blue")) {
                azul = n;
                colorTieneValor = true;
            }
            return;
        }
        // In the font table this is the number being defined, in the text the font chosen. It must
        // come before the return below, which ignores the table's other words.
        if (w == QLatin1String("f")) {
            e.fuente = n;
            return;
        }
        if (e.destino == Estado::Fuentes) return;
        if (w == QLatin1String("par")) {
            nuevoParrafo();
            return;
        }
        if (w == QLatin1String("pard")) {
            parrafos.back().alineacion = Qt::AlignLeft;
            parrafos.back().vineta = false;
            return;
        }
        if (w == QLatin1String("ls") || w == QLatin1String("pnlvlblt")) {
            parrafos.back().vineta = true;
            return;
        }
        if (w == QLatin1String("plain")) {
            e.negrita = e.cursiva = e.subrayado = false;
            e.tamano = 0;
            e.color = 0;
            return;
        }
        if (w == QLatin1String("b")) e.negrita = on;
        else if (w == QLatin1String("i")) e.cursiva = on;
        else if (w == QLatin1String("ul")) e.subrayado = on;
        else if (w == QLatin1String("ulnone")) e.subrayado = false;
        else if (w == QLatin1String("fs")) e.tamano = n;
        else if (w == QLatin1String("cf")) e.color = n;
        else if (w == QLatin1String("ql")) parrafos.back().alineacion = Qt::AlignLeft;
        else if (w == QLatin1String("qr")) parrafos.back().alineacion = Qt::AlignRight;
        else if (w == QLatin1String("qc")) parrafos.back().alineacion = Qt::AlignHCenter;
        else if (w == QLatin1String("qj")) parrafos.back().alineacion = Qt::AlignJustify;
        else if (w == QLatin1String("uc")) e.uc = n;
        else if (w == QLatin1String("u")) {
            texto(QChar(ushort(n < 0 ? n + 65536 : n)));
            pendientesSaltar = e.uc;
        } else if (w == QLatin1String("line")) texto(QChar(QChar::LineSeparator));
        else if (w == QLatin1String("tab")) texto(QLatin1Char('\t'));
        else if (w == QLatin1String("bullet")) texto(QChar(0x2022));
        else if (w == QLatin1String("lquote")) texto(QChar(0x2018));
        else if (w == QLatin1String("rquote")) texto(QChar(0x2019));
        else if (w == QLatin1String("ldblquote")) texto(QChar(0x201C));
        else if (w == QLatin1String("rdblquote")) texto(QChar(0x201D));
        else if (w == QLatin1String("endash")) texto(QChar(0x2013));
        else if (w == QLatin1String("emdash")) texto(QChar(0x2014));
    }

    const QString s;
    // Shared by leer() and controlar(); both must move it forward or the loop would not end.
    int i = 0;
    QList<Estado> pila;
    QList<Parrafo> parrafos;
    // A map, as the numbers in a font table need not be consecutive.
    QMap<int, QString> fuentes;
    QString nombreFuente;
    QList<QColor> colores;
    int rojo = 0, verde = 0, azul = 0;
    // Tells an explicit black, with its three components at 0, from an empty entry.
    bool colorTieneValor = false;
};

} // namespace

bool LeerRtf(const QString& rtf, QTextDocument& destino) {
    Lector l(rtf);
    if (!l.leer()) {
        destino.setPlainText(rtf);
        return false;
    }
    l.volcar(destino);
    return true;
}

// The result of LeerRtf is not needed, since the document is filled in both cases. List bullets
// are not part of a document's text and do not appear.
QString TextoPlano(const QString& texto) {
    QTextDocument documento;
    LeerRtf(texto, documento);
    return documento.toPlainText();
}

bool CargarRtf(QTextEdit& destino, const QString& rtf) { return LeerRtf(rtf, *destino.document()); }

} // namespace tv
