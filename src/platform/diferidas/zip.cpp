// libzip, loaded when a contract document is first filled.
#include "platform/bibliotecadiferida_p.h"
#include <zip.h>

namespace {
// Ties the libzip calls that read and replace entries of an archive to the library. Changes reach
// the disk only in zip_close, while zip_discard drops them, so a buffer given to zip_source_buffer
// must live until then. zip_file_add takes over the source when it succeeds; when it fails, the
// caller still frees it with zip_source_free.
constexpr const char* kZip[] = {"libzip.so.4", nullptr};
}

// clang-format off
TV_DIFERIDA(kZip, zip_t*, zip_open, (const char* ruta, int flags, int* error), (ruta, flags, error))
TV_DIFERIDA(kZip, int, zip_close, (zip_t* z), (z))
TV_DIFERIDA(kZip, void, zip_discard, (zip_t* z), (z))
TV_DIFERIDA(kZip, void, zip_stat_init, (zip_stat_t* st), (st))
TV_DIFERIDA(kZip, int, zip_stat, (zip_t* z, const char* nombre, zip_flags_t flags, zip_stat_t* st), (z, nombre, flags, st))
TV_DIFERIDA(kZip, zip_file_t*, zip_fopen, (zip_t* z, const char* nombre, zip_flags_t flags), (z, nombre, flags))
TV_DIFERIDA(kZip, zip_int64_t, zip_fread, (zip_file_t* f, void* datos, zip_uint64_t largo), (f, datos, largo))
TV_DIFERIDA(kZip, int, zip_fclose, (zip_file_t* f), (f))
TV_DIFERIDA(kZip, zip_source_t*, zip_source_buffer, (zip_t* z, const void* datos, zip_uint64_t largo, int liberar),
            (z, datos, largo, liberar))
TV_DIFERIDA(kZip, void, zip_source_free, (zip_source_t* s), (s))
TV_DIFERIDA(kZip, zip_int64_t, zip_file_add, (zip_t* z, const char* nombre, zip_source_t* s, zip_flags_t flags),
            (z, nombre, s, flags))
// clang-format on
