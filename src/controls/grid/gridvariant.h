#pragma once
// What differs between the three paged grids that share the engine: each control is the engine
// plus one of these descriptions plus its own widgets. A later grid adds a description here and
// its widgets, nothing else.
#include <QList>
#include <QString>

namespace tv::grid {

// One event of a grid control: its position in the control's event list (the number hosts of
// the old controls knew it by) and its name, which is also the name of the Qt signal.
struct EventoGrilla {
    int numero = 0;
    const char* nombre = "";
};

struct GridVariant {
    QString nombre; // "TvDbGrid", "TvDbGridM", "TvDbGridCFiltros"

    // Which text the column probe looks at when the query has no ordering. The probe itself
    // never fetches a row (it is wrapped in a condition that holds for none); the rule decides
    // which query text the column walk and the alias test of decimal columns read.
    enum class Sonda { Consulta, TopSinOrden, PrimerSelect };
    Sonda sonda = Sonda::Consulta;

    bool decimalesConvertidos = true;    // decimal and money columns written as Decimal(14,2) unless aliased
    QString sufijoAliasFecha;            // "_" in the map grid: its converted dates come back as Fecha_
    bool claveSiempreEnCampos = false;   // the key goes into Campos whenever it goes into CamposConsulta
    bool fechaElegidaMayusculas = false; // chosen-set date items written "CONVERT(NVARCHAR," (else lower case)
    bool listasConBarra = true;          // column lists kept with "|" between items ("," in the map grid)
    bool colorPlaceholder = true;        // CargarCampos also sets the search box's hint colour

    QString textoCancelar; // caption of the cancel button
    QString prefijoPagina; // text before the current page in the page label

    // Totals: the value a total caption with no matching column gets (skipped when empty: the
    // old grids wrote it into the row-number column).
    bool omitirTotalSinColumna = true;

    bool pintaCeldaActual = true;       // pPintaFilaSel paints the current cell
    bool corrigeColumnaFlechas = true;  // Right/Left skip hidden columns
    bool tipeoAdelantado = false;       // letters and digits typed in the grid go to the search box
    bool escapeTerminaPrograma = false; // Escape in the grid ends the program

    // The map grid's own rules: a column captioned "ID" is hidden by the column fitting; an alias
    // is found only as written (blanks count); totals cells take the configured decimals
    // without thousands separators or a fixed width, and there is no row-count label.
    bool ocultaColumnaID = false;
    bool aliasConBlancos = false;
    bool totalesDecimalesConfigurados = false;

    // The list grid's page text: its first page has no key subquery (" WHERE 1=1 ").
    bool primeraPaginaSinSubconsulta = false;

    QList<EventoGrilla> eventos; // the control's event list, in order

    int numeroEvento(const char* nombre) const;

    static const GridVariant& tvDbGrid();
    static const GridVariant& tvDbGridM();
    static const GridVariant& tvDbGridCFiltros();
};

} // namespace tv::grid
