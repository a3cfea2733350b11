#pragma once
// The transport-guide window as the card's and the list's guide output, installed at start-up:
// the accounts rooms and the printing tools do not reach each other.
namespace tv::CliePro {

void instalarSalidaGuiaVentana();

} // namespace tv::CliePro
