// The Access helper: cliepro_lectormdb <file> --tablas | --tabla <name>. Reads the database with
// MDB Tools and writes what it holds to its standard output (platform/db/ayudante_formato.h). It
// runs with bounds of its own: a crafted file that crashes the library or
// sends it round for ever ends this process, never the program.
#include "basemdb.h"
#include "comun/limites.h"
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool lista = argc == 3 && std::strcmp(argv[2], "--tablas") == 0;
    const bool tabla = argc == 4 && std::strcmp(argv[2], "--tabla") == 0;
    if (!lista && !tabla) {
        std::fprintf(stderr, "uso: %s <archivo.mdb> --tablas | --tabla <nombre>\n", argv[0]);
        return 2;
    }
    tv::ayudantes::limitarProceso(tv::db::ayudante::kMaxSegundosMdb);
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    tv::basemdb::leerBase(argv[1], tabla ? argv[3] : nullptr, [](const char* d, std::size_t n) { std::fwrite(d, 1, n, stdout); });
    return std::fflush(stdout) == 0 ? 0 : 1;
}
