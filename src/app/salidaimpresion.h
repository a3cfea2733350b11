#pragma once
// The print component as the card's and the list's report printer (envelopes, guides), installed
// at start-up: the card and the printing room do not reach each other.
namespace tv::CliePro {

void instalarSalidaImpresionReportes();

} // namespace tv::CliePro
