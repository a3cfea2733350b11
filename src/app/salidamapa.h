#pragma once
// The map window as the account list's map output, installed at start-up: the list and the map
// window live in rooms that do not reach each other.
namespace tv::CliePro {

void instalarSalidaMapaVentana();

} // namespace tv::CliePro
