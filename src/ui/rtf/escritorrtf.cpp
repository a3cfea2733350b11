/*
 * Turns a rich text document into one RTF string. It walks the blocks and their fragments once and
 * builds the body, while two lambdas number fonts and colours as they turn up; the header holding
 * both tables can therefore be put together only afterwards. Text goes through an escaping step
 * that chooses, character by character, between plain ASCII, code page 1252 escapes and signed
 * Unicode numbers. The control words lean on how the reader treats \pard, bullets and fallback
 * characters.
 */
#include "ui/rtf/escritorrtf.h"
#include "ui/rtf/lectorrtf.h"
#include <QColor>
#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

namespace tv {

namespace {

// The code page 1252 byte of a character (0: the code page has none).
unsigned char byteCp1252(QChar c) {
    if (c.unicode() < 0x80) return static_cast<unsigned char>(c.unicode());
    // Built once, on first use, by inverting caracterCp1252, so both directions share one table:
    // byte 0x80 gives U+20AC there, and U+20AC finds 0x80 here.
    static const QHash<ushort, unsigned char> tabla = [] {
        QHash<ushort, unsigned char> t;
        for (int b = 0x80; b <= 0xFF; ++b)
            t.insert(caracterCp1252(static_cast<unsigned char>(b)).unicode(), static_cast<unsigned char>(b));
        return t;
    }();
    return tabla.value(c.unicode(), 0);
}

QString escapar(const QString& texto) {
    QString r;
    for (QChar c : texto) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            r += QLatin1Char('\\');
            r += c;
        } else if (c == QLatin1Char('\t')) {
            r += QLatin1String("\\tab ");
        } else if (c == QChar::LineSeparator || c == QLatin1Char('\n')) {
            r += QLatin1String("\\line ");
        } else if (c == QChar(0x00A0)) {
            // Tested before the code page lookup, which would otherwise write this character as
            // \'a0.
            r += QLatin1String("\\~");
        } else if (c.unicode() < 0x80) {
            r += c;
        } else if (const unsigned char b = byteCp1252(c); b >= 0x80) {
            r += QStringLiteral("\\'%1").arg(b, 2, 16, QLatin1Char('0'));
        } else {
            const short n = static_cast<short>(c.unicode());
            r += QStringLiteral("\\u%1?").arg(n);
        }
    }
    return r;
}

} // namespace

QString EscribirRtf(const QTextDocument& origen) {
    QStringList fuentes;
    QList<QColor> colores;
    const QString fuenteBase = origen.defaultFont().family();
    // Index 0 is the font that \deff0 names, so the default family must enter the list first.
    fuentes << fuenteBase;
    auto indiceFuente = [&](const QString& f) {
        int i = int(fuentes.indexOf(f));
        if (i < 0) {
            fuentes << f;
            i = int(fuentes.size()) - 1;
        }
        return i;
    };
    auto indiceColor = [&](const QColor& c) {
        int i = int(colores.indexOf(c));
        if (i < 0) {
            colores << c;
            i = int(colores.size()) - 1;
        }
        return i + 1; // 0 is the automatic colour
    };

    QString cuerpo;
    for (QTextBlock b = origen.begin(); b.isValid(); b = b.next()) {
        cuerpo += QLatin1String("\\pard");
        const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter) cuerpo += QLatin1String("\\qc");
        else if (a & Qt::AlignRight) cuerpo += QLatin1String("\\qr");
        else if (a & Qt::AlignJustify) cuerpo += QLatin1String("\\qj");
        // These marks must follow \pard, which clears the reader's bullet flag; \pntext and \pn
        // then set it again, and their own text is skipped.
        if (b.textList()) {
            cuerpo += QLatin1String("{\\pntext\\f0\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li360");
        }
        cuerpo += QLatin1Char(' ');
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid()) continue;
            const QTextCharFormat cf = f.charFormat();
            QString fmt;
            const QStringList familias = cf.fontFamilies().toStringList();
            if (!familias.isEmpty()) fmt += QStringLiteral("\\f%1").arg(indiceFuente(familias.first()));
            // Sizes are in half points: 10.5 points become \fs21.
            if (cf.hasProperty(QTextFormat::FontPointSize) && cf.fontPointSize() > 0)
                fmt += QStringLiteral("\\fs%1").arg(qRound(cf.fontPointSize() * 2));
            if (cf.hasProperty(QTextFormat::ForegroundBrush) && cf.foreground().style() != Qt::NoBrush)
                fmt += QStringLiteral("\\cf%1").arg(indiceColor(cf.foreground().color()));
            if (cf.fontWeight() >= QFont::Bold) fmt += QLatin1String("\\b");
            if (cf.fontItalic()) fmt += QLatin1String("\\i");
            if (cf.fontUnderline()) fmt += QLatin1String("\\ul");
            const QString t = escapar(f.text());
            // The braces confine the format to this fragment. The space ends the last control
            // word; without it \b before "uno" would be read as the word \buno.
            if (fmt.isEmpty()) cuerpo += t;
            else cuerpo += QLatin1Char('{') + fmt + QLatin1Char(' ') + t + QLatin1Char('}');
        }
        cuerpo += QLatin1String("\\par\r\n");
    }

    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl");
    for (int i = 0; i < fuentes.size(); ++i) rtf += QStringLiteral("{\\f%1\\fnil %2;}").arg(i).arg(escapar(fuentes[i]));
    rtf += QLatin1Char('}');
    if (!colores.isEmpty()) {
        rtf += QStringLiteral("{\\colortbl ;");
        for (const QColor& c : std::as_const(colores))
            rtf += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
        rtf += QLatin1Char('}');
    }
    rtf += QLatin1String("\r\n") + cuerpo + QLatin1Char('}');
    return rtf;
}

} // namespace tv
