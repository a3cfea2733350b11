#pragma once
// Ending the program (the platform's End statement). The program installs a handler that closes its
// windows first, so their unload handling runs; without one the process ends at once.
// Tests install a handler so that the end is observed instead of ending the test process.
#include <functional>

namespace tv {

[[noreturn]] void endProgram(int status = 0);
// The handler runs first; when it returns the program ends as by default (tests throw instead).
// Pass an empty function to restore the default.
void setEndProgramHandler(std::function<void(int)> handler);

// What tests throw from their handler.
struct ProgramEnded { int status; };

} // namespace tv
