// MDB Tools, loaded when an outside Access database is first read.
#include "platform/bibliotecadiferida_p.h"
// Outside the block of C declarations the header opens: glib brings C++ headers of its own.
#include <glib.h>
#include <mdbtools.h>

namespace {
constexpr const char* kMdb[] = {"libmdb.so.3", nullptr};
}

// clang-format off
TV_DIFERIDA(kMdb, MdbHandle*, mdb_open, (const char* filename, MdbFileFlags flags), (filename, flags))
TV_DIFERIDA(kMdb, void, mdb_close, (MdbHandle* mdb), (mdb))
TV_DIFERIDA(kMdb, GPtrArray*, mdb_read_catalog, (MdbHandle* mdb, int obj_type), (mdb, obj_type))
TV_DIFERIDA(kMdb, MdbCatalogEntry*, mdb_get_catalogentry_by_name, (MdbHandle* mdb, const gchar* name), (mdb, name))
TV_DIFERIDA(kMdb, MdbTableDef*, mdb_read_table, (MdbCatalogEntry* entry), (entry))
TV_DIFERIDA(kMdb, GPtrArray*, mdb_read_columns, (MdbTableDef* table), (table))
TV_DIFERIDA(kMdb, int, mdb_rewind_table, (MdbTableDef* table), (table))
TV_DIFERIDA(kMdb, int, mdb_bind_column, (MdbTableDef* table, int col_num, void* bind_ptr, int* len_ptr),
            (table, col_num, bind_ptr, len_ptr))
TV_DIFERIDA(kMdb, int, mdb_fetch_row, (MdbTableDef* table), (table))
TV_DIFERIDA(kMdb, void, mdb_free_tabledef, (MdbTableDef* table), (table))
// clang-format on
