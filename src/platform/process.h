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

// An end the user asks for (Escape on the account list, closing it): the guard runs first, and a
// window with work not saved may ask; when the guard refuses, nothing ends and false comes back.
bool requestEndProgram(int status = 0);
// The question asked before such an end; an empty function lets every end through.
void setEndProgramGuard(std::function<bool()> guard);
// Whether the guard lets the program end now (true without a guard).
bool endProgramAllowed();

// What tests throw from their handler.
struct ProgramEnded {
    int status;
};

// Takes the value of every "@Password" item of a session text out of the process's own argument
// strings, in place (up to the ";" that ends it, across arguments when the text was split), so
// that ps and /proc/<pid>/cmdline no longer show it to other users. What follows in the argument
// moves up over it and the freed bytes become NULs. The caller has read the session text first.
void borrarClaveDeArgumentos(int argc, char** argv);

} // namespace tv
