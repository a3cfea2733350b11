#pragma once
// What a test class may leave behind for the next one of its executable, put back by the runner
// after each class: the scripting of the message box, the input box and the file dialog, the
// services the program installs at start-up (back to the ones a fresh run has, doing nothing or
// their room's own work) and the session's ledger titles. Classes then pass in any order.
namespace tvtest {

void restablecerTrasClase();

} // namespace tvtest
