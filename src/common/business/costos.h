#pragma once
// The cost of an article bought from a supplier, and the sale price that a cost and a mark-up
// give. Pure arithmetic on the currency type: the callers read the rows and the settings.
//
// The cost is the row's list price of the configured class with the supplier's three discounts,
// the row's own discounts (three of them only between two dates) and its surcharges taken in
// turn, each on the value reached before it, plus the row's fixed additions.
#include "common/text/moneda.h"
#include <QDate>
#include <QString>
#include <array>

namespace tv::costos {

// What one row (an article, or a row of a supplier's cost list) carries for its cost.
struct FilaCosto {
    QString FhDtoDesde, FhDtoHasta; // the dated discounts' first and last day, as stored
    std::array<Moneda, 6> Dto{};    // Dto4..Dto9 (Dto4..Dto6 are the dated ones)
    std::array<Moneda, 3> Rec{};    // Rec1..Rec3
    std::array<Moneda, 8> Precio{}; // precio1..precio8
    Moneda PorcSeguro = 0;          // insurance, percent of the class price
    Moneda Impuestos = 0;           // an amount added to the cost
};

// The price class a setting's text names: 1 to 8, or 0 when the text is no such class.
int ClaseDePrecio(const QString& texto);

// Whether the dated discounts apply on `hoy`: both ends dates with hoy between them (both ends
// count), or both ends empty.
bool AplicanDtosFechados(const QString& desde, const QString& hasta, const QDate& hoy);

// The formula of one row: "<CLASEc>" then "%-" for each positive discount, "%+" for each positive
// surcharge, each followed by its number and one blank.
QString FormulaCosto(int clase, const std::array<Moneda, 9>& descuentos, const std::array<Moneda, 3>& recargos);

// A formula's value: a start name in angle brackets (COSTO, CLASE1..CLASE8) and steps applied
// strictly left to right with the operators + - * / \ %+ %-.
Moneda EvaluarFormulaCosto(const QString& formula, const std::array<Moneda, 8>& precios, Moneda costoActual);

// The new cost of a row with the supplier's discounts d1..d3, rounded to the article decimals
// (0 means 2). `costoActual` is the run's last cost (the start name COSTO reads it) and becomes
// this cost. `clase` must be 1 to 8.
Moneda CalcularCostoArticulo(const FilaCosto& fila, int clase, Moneda d1, Moneda d2, Moneda d3, int decimales,
                             Moneda& costoActual, const QDate& hoy);

// pCalUtilidad false: the sale price that the cost pBase and the mark-up pUtilidad (%) give, with
// the VAT rate `tasa` (%) on top when `conIva`. pCalUtilidad true: the mark-up that the final price
// pFinal means (its net of VAT rounded to `cantidadDecimales`, 0 meaning 2).
Moneda CalPorcUtilidad(Moneda pBase, Moneda pUtilidad, Moneda pFinal, bool pCalUtilidad, bool conIva, Moneda tasa,
                       int cantidadDecimales);

// The general VAT rate a setting's text holds ("21", "10.5" or "10,5"); false when it is no number.
bool TasaGeneral(const QString& texto, Moneda& tasa);

} // namespace tv::costos
