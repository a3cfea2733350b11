#include "platform/bibliotecadiferida_p.h"
#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>

namespace tv::diferida {

void* funcion(const char* const* sonames, const char* nombre) {
    // Loaded again for each of its functions: after the first time that only counts a reference.
    void* biblioteca = nullptr;
    for (const char* const* s = sonames; *s && !biblioteca; ++s) biblioteca = dlopen(*s, RTLD_NOW | RTLD_LOCAL);
    if (!biblioteca) {
        std::fprintf(stderr, "no se pudo cargar la biblioteca %s: %s\n", sonames[0], dlerror());
        std::abort();
    }
    void* f = dlsym(biblioteca, nombre);
    if (!f) {
        std::fprintf(stderr, "la biblioteca %s no tiene la función %s\n", sonames[0], nombre);
        std::abort();
    }
    return f;
}

} // namespace tv::diferida
