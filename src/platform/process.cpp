#include "platform/process.h"
#include <cstdio>
#include <cstdlib>

namespace tv {
namespace {
std::function<void(int)>& handler() { static std::function<void(int)> h; return h; }
std::function<bool()>& guard() { static std::function<bool()> g; return g; }
} // namespace

void setEndProgramHandler(std::function<void(int)> h) { handler() = std::move(h); }

void setEndProgramGuard(std::function<bool()> g) { guard() = std::move(g); }

bool endProgramAllowed() { return !guard() || guard()(); }

bool requestEndProgram(int status) {
    if (!endProgramAllowed()) return false;
    endProgram(status);
}

void endProgram(int status) {
    if (handler()) handler()(status);
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace tv
