#pragma once
// A statement of the program's own thread that waits (a SQLite file another writer holds, a row
// another workstation is changing, a server slow to answer) shows the program's banner with its
// cancel button, instead of a window that stops answering until the command time-out. While it
// shows, the banner is the only window that takes input; its cancel stops the statement, which
// then fails as cancelled with nothing of it done. A banner already on screen (a long job that
// ran the statement) is borrowed and given back as it was.
namespace tv {

// Makes every connection tell the banner about its waits (once, at start-up).
void instalarEsperaEnBanner();

} // namespace tv
