#pragma once
// The word processor's place: a contract template (.docx, .docm, or an old .doc) filled by our own
// code, and the result turned into PDF by LibreOffice run headless. LibreOffice runs with a profile
// of its own in a temporary folder (so it never meets a desktop session of the user's) and for a
// bounded time; an old .doc is first turned into .docx the same way.
#include <QList>
#include <QString>

namespace tv {

// One placeholder of a template and the text it becomes.
struct Reemplazo {
    QString marca;
    QString valor;
};

// The body of a document (word/document.xml) with every placeholder replaced, in the order given.
// A placeholder is found also when the word processor split it over several runs of one paragraph
// (a spelling mark, a change of format in the middle); the value takes the format of the run where
// the placeholder starts. Values are written as text (XML-escaped).
QString ReemplazarEnDocumentoXml(const QString& xml, const QList<Reemplazo>& reemplazos);

// Copies the .docx/.docm template to `destino` with its body filled. False with *error when the
// template cannot be read or is no word-processor document.
bool RellenarDocx(const QString& plantilla, const QString& destino, const QList<Reemplazo>& reemplazos, QString* error = nullptr);

// One run of a paragraph of a new document.
struct TramoDocx {
    QString texto;
    bool negrita = false;
};

// Writes a new, plain word-processor document (.docx) at `ruta`: one paragraph per element, each
// made of its runs. For sample templates and documents made from scratch. False with *error when
// the file cannot be written.
bool CrearDocx(const QString& ruta, const QList<QList<TramoDocx>>& parrafos, QString* error = nullptr);

// LibreOffice's converter. The program is taken from TV_SOFFICE when set, else "soffice" or
// "libreoffice" on the PATH.
class ConvertidorOffice {
public:
    // The program found (empty: none; the conversions then fail saying so).
    static QString programa();
    // For tests and for a workstation with LibreOffice elsewhere: the program to run (empty: find it again).
    static void fijarPrograma(const QString& ruta);
    // Converts `origen` into `formato` ("pdf", "docx") inside `carpeta`; *salida names the file
    // written. False with *error when the program is missing, fails, writes nothing, or does not
    // end within `segundos`.
    static bool convertir(const QString& origen, const QString& formato, const QString& carpeta, QString* salida, QString* error,
                          int segundos = 180);
};

// The whole way from a template to a PDF at `destinoPdf` (replaced when it exists). Nothing is
// written at `destinoPdf` unless the PDF was made.
bool GenerarPdfDePlantilla(const QString& plantilla, const QList<Reemplazo>& reemplazos, const QString& destinoPdf,
                           QString* error = nullptr);

} // namespace tv
