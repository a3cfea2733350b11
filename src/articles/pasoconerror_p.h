#pragma once
// One step of a routine that traps its errors: a failure goes to the error reporter under the
// routine's name; retry runs the step again, ignore goes on with the next step, and any other
// answer ends the routine (false).
#include "common/store/mostrarerror.h"
#include "platform/runtimeerror.h"
#include <QString>
#include <cstdint>

namespace tv {

template <class F>
bool intentarPaso(const QString& rutina, F&& f) {
    for (;;) {
        try {
            f();
            return true;
        } catch (const RuntimeError& e) {
            const short r = MostrarError(ErrorInfo::make(std::uint32_t(e.number), e.description), QVariant(), rutina);
            if (r == 4) continue;
            return r == 5;
        }
    }
}

} // namespace tv
