// Stand-in until the notes' RTF writer is in: the plain text of the note as RTF (no formatting).
#include "accounts/card/frmmaclientes.h"
#include <QTextDocument>

namespace tv {

QString EscribirRtf(const QTextDocument& documento) {
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ");
    const QString texto = documento.toPlainText();
    for (const QChar ch : texto) {
        const char16_t u = ch.unicode();
        if (ch == QLatin1Char('\n')) out += QStringLiteral("\\par ");
        else if (ch == QLatin1Char('\\') || ch == QLatin1Char('{') || ch == QLatin1Char('}')) out += QLatin1Char('\\') + ch;
        else if (u < 0x80) out += ch;
        else if (u < 0x100) out += QStringLiteral("\\'%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else out += QStringLiteral("\\u%1?").arg(int(qint16(u)));
    }
    out += QStringLiteral("\\par}");
    return out;
}

} // namespace tv
