#pragma once
// The document upload to the web server (the mail room's) as the contracts tab's upload, installed
// at start-up: the card lives in a room that does not reach the mail room.
namespace tv::CliePro {

void instalarSubidaWeb();

} // namespace tv::CliePro
