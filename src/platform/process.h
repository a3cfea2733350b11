#pragma once
// Ending the program at once (the platform's End statement): no window closing handlers run.
// Tests install a handler so that the end is observed instead of ending the test process.
#include <functional>

namespace tv {

[[noreturn]] void endProgram(int status = 0);
// The handler must not return (throw, or longjmp); pass an empty function to restore the default.
void setEndProgramHandler(std::function<void(int)> handler);

// What tests throw from their handler.
struct ProgramEnded { int status; };

} // namespace tv
