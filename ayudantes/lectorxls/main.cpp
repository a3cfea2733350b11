// The workbook helper: cliepro_lectorxls <file> [--hojas]. Reads the workbook and writes what it
// holds to its standard output (platform/db/ayudante_formato.h). It runs with bounds of its own:
// a crafted file that sends the library astray ends this process, never the program.
#include "libroxls.h"
#include "comun/limites.h"
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--hojas") != 0)) {
        std::fprintf(stderr, "uso: %s <archivo.xls> [--hojas]\n", argv[0]);
        return 2;
    }
    tv::ayudantes::limitarProceso(tv::db::ayudante::kMaxSegundos);
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    tv::libroxls::leerLibro(argv[1], argc == 3, [](const char* d, std::size_t n) { std::fwrite(d, 1, n, stdout); });
    return std::fflush(stdout) == 0 ? 0 : 1;
}
