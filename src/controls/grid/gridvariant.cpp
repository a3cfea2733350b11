/*
 * Builds the three grid descriptions and finds the number that a named event has in each of them.
 * A description starts from the defaults in GridVariant, so a field its builder leaves out keeps
 * the default. Each one is a function-local static, built on the first call and then shared as
 * const for the rest of the program. GrillaControl::raise takes its numbers from these lists.
 */
#include "controls/grid/gridvariant.h"
#include <cstring>

namespace tv::grid {

// Linear search with an exact, case-sensitive match, so "MsFlexGridClick" and "MSFlexGridClick"
// are different names. The same name can have another number in another grid: "MSFlexGridKeyDown"
// is 8 in tvDbGrid() and 9 in tvDbGridM(), where "MsFlexGridSelChange" takes 8.
int GridVariant::numeroEvento(const char* n) const {
    for (const EventoGrilla& e : eventos)
        if (std::strcmp(e.nombre, n) == 0) return e.numero;
    // 0 means that this grid has no such event; the lists number from 1, so it cannot be mistaken
    // for a real one.
    return 0;
}

const GridVariant& GridVariant::tvDbGrid() {
    static const GridVariant v = [] {
        GridVariant g;
        g.nombre = QStringLiteral("TvDbGrid");
        g.sonda = Sonda::Consulta;
        g.textoCancelar = QStringLiteral("Cancelar carga...");
        g.prefijoPagina = QStringLiteral(" Página ");
        g.eventos = {
            {1, "GrillaCargada"},      {2, "ColumnasAjustadas"},    {3, "MsFlexGridClick"},      {4, "MsFlexGridDblClick"},
            {5, "MsFlexGridGotFocus"}, {6, "MsFlexGridLostFocus"},  {7, "MsFlexGridEnterCell"},  {8, "MSFlexGridKeyDown"},
            {9, "MSFlexGridKeyPress"}, {10, "MSFlexGridLeaveCell"}, {11, "MSFlexGridMouseDown"}, {12, "MSFlexGridRowColChange"},
            {13, "MSFlexGridKeyUp"},   {14, "txtEditChange"},       {15, "txtEditClick"},        {16, "txtEditDblClick"},
            {17, "txtEditGotFocus"},   {18, "txtEditLostFocus"},    {19, "txtEditKeyDown"},      {20, "txtEditKeyPress"},
            {21, "txtEditMouseDown"},
        };
        return g;
    }();
    return v;
}

// This event list is written out in full because its extra "MsFlexGridSelChange" sits in the
// middle and moves every later number up by one.
const GridVariant& GridVariant::tvDbGridM() {
    static const GridVariant v = [] {
        GridVariant g;
        g.nombre = QStringLiteral("TvDbGridM");
        g.sonda = Sonda::TopSinOrden;
        g.decimalesConvertidos = false;
        g.sufijoAliasFecha = QStringLiteral("_");
        g.claveSiempreEnCampos = true;
        g.fechaElegidaMayusculas = true;
        g.listasConBarra = false;
        g.colorPlaceholder = false;
        g.textoCancelar = QStringLiteral("Cancelar carga...");
        g.prefijoPagina = QStringLiteral("        Página        ");
        g.pintaCeldaActual = false;
        g.corrigeColumnaFlechas = false;
        g.tipeoAdelantado = true;
        g.escapeTerminaPrograma = true;
        g.ocultaColumnaID = true;
        g.aliasConBlancos = true;
        g.totalesDecimalesConfigurados = true;
        g.eventos = {
            {1, "GrillaCargada"},           {2, "ColumnasAjustadas"},   {3, "MsFlexGridClick"},      {4, "MsFlexGridDblClick"},
            {5, "MsFlexGridGotFocus"},      {6, "MsFlexGridLostFocus"}, {7, "MsFlexGridEnterCell"},  {8, "MsFlexGridSelChange"},
            {9, "MSFlexGridKeyDown"},       {10, "MSFlexGridKeyPress"}, {11, "MSFlexGridLeaveCell"}, {12, "MSFlexGridMouseDown"},
            {13, "MSFlexGridRowColChange"}, {14, "MSFlexGridKeyUp"},    {15, "txtEditChange"},       {16, "txtEditClick"},
            {17, "txtEditDblClick"},        {18, "txtEditGotFocus"},    {19, "txtEditLostFocus"},    {20, "txtEditKeyDown"},
            {21, "txtEditKeyPress"},        {22, "txtEditMouseDown"},   {23, "Toolbar3Click"},
        };
        return g;
    }();
    return v;
}

const GridVariant& GridVariant::tvDbGridCFiltros() {
    static const GridVariant v = [] {
        GridVariant g;
        g.nombre = QStringLiteral("TvDbGridCFiltros");
        g.sonda = Sonda::Consulta;
        g.textoCancelar = QStringLiteral("Cancelar");
        g.prefijoPagina = QStringLiteral("Página ");
        g.primeraPaginaSinSubconsulta = true;
        // The engine's 21 events, then the list's own three.
        g.eventos = tvDbGrid().eventos;
        // Appended after the copied list, so numbers 1 to 21 stay equal to those of tvDbGrid().
        g.eventos += {{22, "Toolbar3Click"}, {23, "ImagenClick"}, {24, "cmbAccionClick"}};
        return g;
    }();
    return v;
}

} // namespace tv::grid
