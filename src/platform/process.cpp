#include "platform/process.h"
#include <cstdio>
#include <cstdlib>

namespace tv {
namespace { std::function<void(int)>& handler() { static std::function<void(int)> h; return h; } }

void setEndProgramHandler(std::function<void(int)> h) { handler() = std::move(h); }

void endProgram(int status) {
    if (handler()) handler()(status);
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace tv
