/*
 * Keeps one process-wide handler and one guard for ending the program, and erases passwords from
 * the argument strings. An end the user asks for passes the guard and then joins the direct end,
 * where the handler runs before the streams are flushed and the process exits. The erasing works
 * inside argv itself and carries an unfinished value over from one argument to the next.
 */
#include "platform/process.h"
#include <cctype>
#include <cstdio>
#include <cstring>
#include <cstdlib>

namespace tv {
namespace {
// Built on the first call, so a setter also works during static initialisation.
std::function<void(int)>& handler() {
    static std::function<void(int)> h;
    return h;
}
std::function<bool()>& guard() {
    static std::function<bool()> g;
    return g;
}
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
    // _Exit runs no atexit functions or static destructors and need not flush stdio, hence the
    // flush here.
    std::fflush(nullptr);
    std::_Exit(status);
}

namespace {

// Position of "@password" (any letter case) in s from `desde`, or -1.
long buscarClave(const char* s, std::size_t largo, std::size_t desde) {
    static const char kNombre[] = "@password";
    const std::size_t n = sizeof kNombre - 1;
    for (std::size_t i = desde; i + n <= largo; ++i) {
        std::size_t k = 0;
        while (k < n && std::tolower(static_cast<unsigned char>(s[i + k])) == kNombre[k]) ++k;
        if (k == n) return long(i);
    }
    return -1;
}

// Removes bytes [desde, hasta) of the string, moving its tail up and clearing the bytes freed.
void quitar(char* s, std::size_t largo, std::size_t desde, std::size_t hasta) {
    // With "@Password=abc;x", desde 9 and hasta 13: ";x" moves to 9 and bytes 11 to 14 become NUL.
    std::memmove(s + desde, s + hasta, largo - hasta);
    std::memset(s + largo - (hasta - desde), 0, hasta - desde);
}

} // namespace

void borrarClaveDeArgumentos(int argc, char** argv) {
    bool abierta = false; // a value that runs on from the previous argument
    for (int a = 1; a < argc; ++a) {
        char* s = argv[a];
        if (!s) continue;
        std::size_t desde = 0;
        if (abierta) {
            const std::size_t largo = std::strlen(s);
            const char* fin = std::strchr(s, ';');
            const std::size_t hasta = fin ? std::size_t(fin - s) : largo;
            quitar(s, largo, 0, hasta);
            // No ";" here means the whole argument was value, and the next one goes on with it.
            abierta = !fin;
            if (abierta) continue;
        }
        for (;;) {
            const std::size_t largo = std::strlen(s);
            const long p = buscarClave(s, largo, desde);
            if (p < 0) break;
            const std::size_t valor = std::size_t(p) + 9;
            const char* fin = std::strchr(s + valor, ';');
            const std::size_t hasta = fin ? std::size_t(fin - s) : largo;
            quitar(s, largo, valor, hasta);
            // Resumes past the name just handled, which stays in the text and would be found
            // again.
            desde = valor;
            if (!fin) {
                abierta = true;
                break;
            }
        }
    }
}

} // namespace tv
