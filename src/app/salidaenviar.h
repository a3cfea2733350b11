#pragma once
// The mail form as the card's and the list's message output and as the contracts tab's mail,
// installed at start-up: the card and the list live in rooms that do not reach the mail room.
namespace tv::CliePro {

void instalarSalidaEnviarVentana();

} // namespace tv::CliePro
