// Hunspell, loaded when the notes' spelling is first checked.
#include "platform/bibliotecadiferida_p.h"
#include <hunspell/hunspell.h>

namespace {
// Ties the Hunspell calls for checking a word and suggesting others to the library. Words are
// passed in the encoding that Hunspell_get_dic_encoding reports, and a list filled by
// Hunspell_suggest goes back to Hunspell_free_list with its count.
constexpr const char* kHunspell[] = {"libhunspell-1.7.so.0", nullptr};
}

// clang-format off
TV_DIFERIDA(kHunspell, Hunhandle*, Hunspell_create, (const char* affpath, const char* dpath), (affpath, dpath))
TV_DIFERIDA(kHunspell, void, Hunspell_destroy, (Hunhandle* h), (h))
TV_DIFERIDA(kHunspell, char*, Hunspell_get_dic_encoding, (Hunhandle* h), (h))
TV_DIFERIDA(kHunspell, int, Hunspell_spell, (Hunhandle* h, const char* palabra), (h, palabra))
TV_DIFERIDA(kHunspell, int, Hunspell_suggest, (Hunhandle* h, char*** lista, const char* palabra), (h, lista, palabra))
TV_DIFERIDA(kHunspell, void, Hunspell_free_list, (Hunhandle* h, char*** lista, int n), (h, lista, n))
// clang-format on
