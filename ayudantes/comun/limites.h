#pragma once
// The bounds a reading helper puts on itself before it opens the file (platform/db/ayudante_formato.h):
// memory, processor time, no file it could write, no core dump of what it read.
#include "platform/db/ayudante_formato.h"
#include <sys/resource.h>

namespace tv::ayudantes {

inline void limitarProceso(unsigned segundos) {
    namespace f = db::ayudante;
    auto limitar = [](int recurso, rlim_t valor) {
        const rlimit l{valor, valor};
        setrlimit(recurso, &l);
    };
    limitar(RLIMIT_AS, f::kMaxMemoria);
    limitar(RLIMIT_CPU, segundos);
    limitar(RLIMIT_FSIZE, 0); // reading writes no file
    limitar(RLIMIT_CORE, 0);
}

} // namespace tv::ayudantes
