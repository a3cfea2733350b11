#pragma once
// Small shared routines: amounts in the regional format, yes/no texts, the decimal separator,
// file tests and copy, and handing files and web addresses to the programs associated with them.
#include <QString>
#include <QVariant>

namespace tv {

// Formats an amount given as text (read as the user writes it; an unreadable text counts as 0).
// Decimales: a number of decimals, or -1 the configured "CantidadDecimales" (missing: the regional
// currency digits), 0 the regional currency digits, -2 no decimals, -3 the text unchanged.
// Separadores groups thousands with the regional separator. Ancho > 0 fills with "0" on the left
// to that width (at most 25; the width used is left in *AnchoUsado when given).
QString FmtMoneda(const QString& Valor, int Decimales = -1, bool Separadores = true, int Ancho = 0, int* AnchoUsado = nullptr);
// The same for an amount held as a number.
QString FmtMoneda(double Valor, int Decimales = -1, bool Separadores = true, int Ancho = 0, int* AnchoUsado = nullptr);
// Currency digits of the regional settings (2 for es_AR).
int DigitosMonedaRegional();

// Reads a yes/no text. An empty text becomes "0" (in the caller's variable too). With PorDefecto
// true only FALSE, FALSO, 0, NO and N give false; otherwise only TRUE, VERDADERO, -1, 1, SI and S
// give true. Letter case is ignored, blanks are not.
bool TextoABooleano(QString& Texto, const QVariant& PorDefecto = false);
bool TextoABooleano(const QString& Texto, const QVariant& PorDefecto = false);

// Blanks off both ends and nothing else, as the suite trims: line breaks and tabs stay.
QString recortarBlancos(const QString& s);

// "," or ".", as the regional settings write decimals.
QString SeparadorDecimal();

// True when the file can be opened for reading.
bool ExisteArch(const QString& Ruta);
// The same after removing double quotes from the path.
bool ExisteArchivo(const QString& Ruta);
// Copies a file byte for byte, replacing the destination; false when the source is missing or
// any step fails.
bool CopiarArchivo(const QString& Origen, const QString& Destino);
// Opens a file with the program associated with it (Minimizado is a wish the desktop may ignore).
// False when no program could open it.
bool AbrirArchivoAsociado(const QString& Ruta, const QVariant& Minimizado = false);
// Opens a web address in the browser; tells the operator when it is empty or cannot be opened.
void AbrirURL(const QString& URL);
// Opens a page (a file the program wrote, or a web address) with the desktop's program for it;
// without one the clerk is told which page to open with a browser. False in that case.
bool AbrirPagina(const QString& pagina);

// The HTML colour "#RRGGBB" of a colour value given as its decimal text (&HBBGGRR: red in the low
// byte; only the last six hexadecimal digits count, so a system colour &H800000nn gives "#nn0000").
// A text that is not a whole number gives "#000000", and *ok false when asked.
QString ColorARGB(const QString& Color, bool* ok = nullptr);

} // namespace tv
