#pragma once
// The writer that pairs with our RTF reader: the notes are saved as RTF for the suite's other
// programs. It writes what the reader understands (fonts, sizes, colours, bold, italic,
// underline, paragraph alignment, bulleted paragraphs, line breaks and tabs) in the plain form
// those programs read: code page 1252 escapes for accented letters, "\uN" for the rest. A text
// read by LeerRtf and written here reads back the same.
#include <QString>

class QTextDocument;

namespace tv {

QString EscribirRtf(const QTextDocument& origen);

} // namespace tv
