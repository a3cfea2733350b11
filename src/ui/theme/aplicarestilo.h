#pragma once
// The form look: what every window calls as the last step of its load. One font face and size for
// the ordinary controls, a nine-colour palette chosen by a theme number, flat command buttons
// whose face tells accept from cancel, and the matching colour style on the window's toolbars.
// Face, size and theme are per workstation user and database, read from the suite INI
// ("zk412qm.ini", sections <USER>_<DATABASE>Font / FontSize / Styles).
//
// Toolbars are reached at run time, never linked: every control whose kind is "UtilLum" (its class
// name, namespace dropped, or its "tvKind" property) gets the property "Theme" set to the toolbar
// style and then the invokable method "ApplyColorStyle" called with that style (an int argument;
// a short one is tried when the control declares it so).
#include "ui/registro/controles.h"
#include <QString>
#include <array>
#include <cstdint>

class QWidget;

namespace tv {

// The palette slots of a theme, slot 1 at index 0: window, fixed cells, inputs, text, frame
// captions, button face, button text (not flat), grid lines, fixed grid lines.
using PaletaTema = std::array<std::uint32_t, 9>;
// The palette of a theme; numbers outside 0..4 (negative ones too) take the last row.
const PaletaTema& paletaTema(int tema);
inline constexpr std::uint32_t kTinteAceptar = vbRGB(46, 160, 67);
inline constexpr std::uint32_t kTinteCancelar = vbRGB(196, 57, 57);
inline constexpr float kFactorTinte = 0.55f;

// The toolbar colour style of a theme: 0..4 give 1..5, anything else 2.
qint16 TemaBarra(int tema);
// 1 accept button, 2 cancel button, 0 any other.
int TipoBoton(const QWidget* boton);
// The colour the fraction `factor` of the way from base to acento, channel by channel.
std::uint32_t MezclarColor(std::uint32_t base, std::uint32_t acento, float factor);
// True when the stored colour is dark (luminance under 140); system references are not translated.
bool EsColorOscuro(std::uint32_t color);
// True when the control lies, through at most 15 containers, on a tabbed dialog.
bool EstaEnSSTab(const QWidget* control);
// Publishes a start-up status text (this program has no start-up window to show it) and, with
// yield, lets pending window events run once.
void MostrarEstadoInicio(const QString& texto, bool yield);

// Gives the window its look. plano: the flat look of buttons, text boxes and combo boxes (every
// window passes true). tema: 0 or more overrides the INI theme and becomes the current one;
// negative leaves the INI theme.
void AplicarEstilo(QWidget& ventana, bool plano = true, qint16 tema = -1);
// Widens each command button whose caption does not fit with `margen` pixels on each side, around
// its centre and within its parent: the suite's layouts are measured for narrower fonts than the
// ones a Linux desktop has.
void ajustarBotonesAlTexto(QWidget& ventana, int margen = 10);
// The theme of the last call (0 before any).
qint16 temaActual();

// The number at the start of a text: leading blanks skipped, the longest leading decimal number
// with "." as the point, 0 when there is none.
double numeroInicial(const QString& texto);

// Start-up: maps the faces the windows name (Segoe UI, MS Sans Serif, Marlett) to installed fonts
// and lets the windows of the lower rooms take the look (their load hook).
void instalarEstilo();

} // namespace tv
