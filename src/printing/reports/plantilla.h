#pragma once
// A report template: our own text format (JSON), kept under the report names the report choice
// uses ("FC-A.rpt", "SobreEmpresa.rpt"...). A template names its page, its data (tables, joins
// and fields, never SQL text), its order and groups, and its sections with their elements.
// A template may extend another one by name and override parts of it: objects are merged key by
// key, lists of named items ("nombre") item by item, anything else is replaced.
// Measures are millimetres, fonts points.
#include "printing/reports/formula.h"
#include <QColor>
#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QMarginsF>
#include <QPageLayout>

namespace tv::reportes {

struct Pagina {
    QSizeF tamano{210, 297}; // portrait width and height
    QPageLayout::Orientation orientacion = QPageLayout::Portrait;
    QMarginsF margenes{10, 10, 10, 10};
    // The paper as laid out (width and height swapped in landscape).
    QSizeF papel() const { return orientacion == QPageLayout::Landscape ? QSizeF(tamano.height(), tamano.width()) : tamano; }
};

struct Union {
    QString tabla;
    QString alias;                            // the name formulas and fields use for it (empty: its own)
    bool izquierda = true;                    // LEFT JOIN; false: INNER JOIN
    QList<QPair<CampoRef, CampoRef>> enlaces; // joined table's field = field of a table before it
    // Joined table's field = the value a caller assigned to a formula ("{@Name}" in the template):
    // a code typed in a window looks up its description.
    QList<QPair<CampoRef, QString>> asignados;
};

struct Datos {
    QString tabla; // main table or view
    QString alias; // the name formulas and fields use for it (empty: its own)
    QList<Union> uniones;
    QList<CampoRef> campos; // besides the ones the template's elements name
};

struct Fuente {
    QString nombre = QStringLiteral("Arial");
    double tamano = 9;
    bool negrita = false, cursiva = false, subrayado = false;
    QFont qfont() const; // the installed font that stands for it
};

struct Elemento {
    enum Tipo { Texto, Campo, Rtf, Imagen, Linea, Caja, Subreporte };
    Tipo tipo = Texto;
    QString nombre;
    double x = 0, y = 0, ancho = 0, alto = 0;
    QString texto;  // Texto: with {T.F}, {@Name}, {Pagina}, {Paginas}
    CampoRef campo; // Campo, Rtf, Imagen (a blob column)
    bool conCampo = false;
    QString archivo;                           // Imagen: a picture file
    QString formato = QStringLiteral("texto"); // texto, moneda, numero, fecha, hora, comprobante, letra
    int decimales = 2;
    Fuente fuente;
    Qt::Alignment alineacion = Qt::AlignLeft;
    bool ajuste = false; // word wrap (the element grows when its section can grow)
    double borde = 0;    // border width in points (0: none)
    QColor color = Qt::black;
    Formula condicion;
    QString condicionTexto;
    // Sub-report
    QString plantilla;
    QList<QPair<CampoRef, CampoRef>> enlacesSub; // this report's field = sub-report's field
    // A sub-report that is part of the form itself (a payment's withholdings), read whether the
    // print asks for it by name or not.
    bool siempre = false;
};

struct Seccion {
    QString nombre;
    double alto = 0;
    bool crece = false;
    bool nuevaPaginaAntes = false;
    Formula condicion;
    QList<Elemento> elementos;
};

struct Grupo {
    QString nombre;
    CampoRef campo;
    bool nuevaPagina = false;
    bool descendente = false;
    Seccion encabezado, pie;
};

struct Plantilla {
    QString nombre;  // the file's name, for messages
    QString archivo; // its full path
    QString titulo;
    Pagina pagina;
    Datos datos;
    QList<Orden> orden;
    QList<Grupo> grupos;
    Seccion encabezadoReporte, encabezadoPagina, piePagina, pieReporte;
    QList<Seccion> detalles; // the first whose condition holds draws a row
    Fuente fuente;           // default font of the elements
    // Formulas ({@Name}, name in upper case) that take a configuration key's value, trimmed, when
    // the caller assigns them none: a company's name on an envelope nobody passes it to.
    QList<QPair<QString, QString>> formulasConfiguracion;

    // Every field the template reads (its elements, conditions, order, groups, links).
    QList<CampoRef> camposUsados() const;
    // The sub-report elements, wherever they are.
    QList<const Elemento*> subreportes() const;
};

// Reads a template file. `nombre` is a path or a bare report name ("FC-A", "FC-A.rpt"), looked for
// (ignoring letter case) in `carpetas` in order, and ".rpt" is added when the name has no
// extension. A file that is not one of our templates (the other runtime's .RPT) is refused with
// the report error naming it; so is a template that extends itself or a missing parent.
Plantilla cargarPlantilla(const QString& nombre, const QStringList& carpetas);
// The same from a text (tests, templates held elsewhere); `carpetas` serves the "extiende" chain.
Plantilla leerPlantilla(const QString& texto, const QString& nombre, const QStringList& carpetas);
// The file a report name resolves to, or empty.
QString buscarArchivo(const QString& nombre, const QStringList& carpetas);
// The program folder (where the shipped templates are).
QStringList carpetasPredeterminadas();
// A field mark of a text element, "TABLA.CAMPO" or "TABLA.CAMPO:formato": the field and its format
// ("texto" when none is named; always lower case).
QPair<QString, QString> marcaDeCampo(const QString& dentro);
// The formats a field prints in.
const QStringList& formatosDeCampo();

} // namespace tv::reportes
