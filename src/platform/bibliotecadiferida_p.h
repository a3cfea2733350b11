#pragma once
// Outside libraries that only a few windows or jobs use are loaded the first time one of their
// functions is called, not at every start. Most of them bring libraries of their own (libcurl and
// CUPS a score: Kerberos, LDAP, GnuTLS, SSH...), and loading and relocating all of them made every
// start of the program slower for functions most sessions never call. The program calls them by
// their usual names: the definitions in platform/diferidas/ find each function in its library the
// first time and pass the call on.

namespace tv::diferida {

// The function `nombre` of the library known by the first of `sonames` (a list ending in a null)
// that loads. A library that is not installed, or lacks the function, ends the program with a
// message that names it: linked, its absence stopped the program at start.
void* funcion(const char* const* sonames, const char* nombre);

} // namespace tv::diferida

// Defines the library's function `nombre`, of that type and parameters, passing the call on.
#define TV_DIFERIDA(sonames, tipo, nombre, params, args)                                                           \
    extern "C" tipo nombre params {                                                                                \
        static const auto tvFuncion = reinterpret_cast<tipo(*) params>(::tv::diferida::funcion(sonames, #nombre)); \
        return tvFuncion args;                                                                                     \
    }
