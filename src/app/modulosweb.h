#pragma once
// The suite's web side, installed at start-up where the rooms that use it cannot reach it: the
// launcher's web-module opener and the card's contract access link.
namespace tv::CliePro {

void instalarModulosWeb();

} // namespace tv::CliePro
