#pragma once
// The mail form as the card's and the list's message output and as the contracts tab's mail,
// installed at start-up: the card and the list live in rooms that do not reach the mail room.
#include <QString>

namespace tv::CliePro {

void instalarSalidaEnviarVentana();

// The print component's e-mail destination: the window opens (without waiting) with the written
// PDF attached; the sender is the one the load proposes. `reporte` is the report's name.
void abrirCorreoConAdjunto(const QString& archivoPdf, const QString& reporte);

} // namespace tv::CliePro
