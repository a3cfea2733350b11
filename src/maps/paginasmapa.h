#pragma once
// What the map pages are made of, apart from the window that writes them: the installation's
// values they carry, the escaping of texts placed inside their scripts, the fixed lines of each
// page, and the page file itself (Windows-1252 text, every line ended by CR LF, as the browsers of
// the suite's workstations read these pages).
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>

namespace tv::maps {

// The installation's values for the pages, settings of group "DATOS" (a blank setting takes the
// value shown; the README lists them).
struct ValoresMapa {
    QString Clave;               // "Mapas_Clave": the map key of the script and the geocoding
    QString ClaveAnterior;       // "Mapas_ClaveAnterior": the older key of the route page's script
    QString HostScript;          // "Mapas_HostScript" (maps.google.com): the map script
    QString HostGeocodificacion; // "Mapas_HostGeocodificacion" (maps.googleapis.com)
    QString HostPines;           // "Mapas_HostPines" (chart.googleapis.com): the pin pictures
    QString SitioURL;            // "Mapas_SitioURL": the suite's web site, the footer's link
    QString SitioNombre;         // "Mapas_SitioNombre" (ORVO LUM PLUS): the link's text
    QString Credito;             // "Mapas_Credito": the footer's credit line

    static ValoresMapa leer();
};

// A text placed between quotes (either kind) of a script inside an HTML page: backslash, both
// quotes, line breaks and other control characters are escaped, and so are "</" and "<!", which
// would end or bend the script element around the string. Characters the page's code page lacks
// travel as \u escapes, so the script sees the text as it was.
QString textoEnScript(const QString& texto);
// A text placed in HTML text or an attribute value: &, <, > and the double quote as entities, and
// characters the page's code page lacks as numeric references.
QString textoEnHtml(const QString& texto);

// The fixed lines of the pages. "{{name}}" marks where a value goes (see Marcas).
struct LineasPagina {
    const char* const* lineas;
    int cantidad;
};
extern const LineasPagina kUnoAntes, kUnoDespues;           // GMaps.htm around the calls
extern const LineasPagina kRutaAntes, kRutaMedio, kRutaFin; // GMapsRecorrido.htm
extern const char* const kRutaPanel;                        // its directions panel
extern const LineasPagina kPie;                             // the credit footer
extern const LineasPagina kViejaAntes, kViejaControles, kViejaFuncion, kViejaMarcador, kViejaFin;
// The older page's line for a geocoder that finds nothing.
extern const char* const kViejaNoEncontrada;
// The control line of each of the older page's check boxes, in the boxes' order.
extern const char* const kViejaControl[4];

// Values for the marks of the fixed lines, already escaped for where their marks stand.
using Marcas = QHash<QString, QString>;
Marcas marcasPagina(const ValoresMapa& v);

// The page file open for writing. Failures are thrown as RuntimeError with the numbers of the
// suite's file errors (75 the file cannot be opened, 57 it cannot be written).
class PaginaMapa {
public:
    // For appending, or emptied first.
    void abrir(const QString& ruta, bool agregar);
    bool abierta() const { return m_f.isOpen(); }
    void linea(const QString& texto);
    // A line of bytes as they came (a template line), with CR LF.
    void lineaBytes(const QByteArray& bytes);
    void lineas(const LineasPagina& l, const Marcas& m);
    void cerrar();
    // Closes without reporting (the end of a command that may have failed half-way).
    void soltar();

private:
    QFile m_f;
};

// The lines of a template: a line ends at CR LF, CR or LF (a template saved on this system ends
// its lines in LF alone); the last line counts even without a line end.
QList<QByteArray> lineasModelo(const QByteArray& contenido);

} // namespace tv::maps
