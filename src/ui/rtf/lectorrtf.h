#pragma once
// The notes of an account are stored as RTF, the text the suite's other programs read and write.
// This is our reader: fonts, sizes, colours, bold, italic, underline, paragraph alignment,
// bulleted paragraphs, line breaks and tabs, the "\'xx" escapes (code page 1252) and "\uN"
// characters. Pictures, tables and other destinations are skipped. A text that is not RTF is
// shown as it is.
#include <QString>

class QTextDocument;
class QTextEdit;

namespace tv {

// Replaces the document's content with the RTF text. False when the text is not RTF (it is then
// put in as plain text).
bool LeerRtf(const QString& rtf, QTextDocument& destino);
// The readable characters of a text: those of a rich text without its markup, a plain text as it
// is. Blank when the text holds nothing to read.
QString TextoPlano(const QString& texto);
// The same into a text edit.
bool CargarRtf(QTextEdit& destino, const QString& rtf);
// The character of a byte of Windows code page 1252.
QChar caracterCp1252(unsigned char b);

} // namespace tv
