#include "basemdb.h"
// Outside the block of C declarations the header opens: glib brings C++ headers of its own.
#include <glib.h>
#include <mdbtools.h>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tv::basemdb {

namespace f = tv::db::ayudante;
using ayudantes::Escritor;

namespace {

struct Base {
    MdbHandle* h = nullptr;
    ~Base() {
        if (h) mdb_close(h);
    }
};

struct Definicion {
    MdbTableDef* t = nullptr;
    ~Definicion() {
        if (t) mdb_free_tabledef(t);
    }
};

// A name kept in a fixed array of the library's: read up to its end even when the file left no NUL.
template <std::size_t N> void nombre(Escritor& e, const char (&n)[N]) { e.texto(n, strnlen(n, N)); }

// The catalog's entries of tables, or none when the file gives no catalog. Every entry is
// checked: the library fills the array from what the file says.
std::vector<MdbCatalogEntry*> tablas(MdbHandle* h) {
    std::vector<MdbCatalogEntry*> out;
    GPtrArray* catalogo = mdb_read_catalog(h, MDB_TABLE);
    if (!catalogo) return out;
    for (guint i = 0; i < catalogo->len; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalogo, i));
        if (e && e->object_type == MDB_TABLE) out.push_back(e);
    }
    return out;
}

void leerTabla(Escritor& e, MdbCatalogEntry* entrada) {
    Definicion d;
    d.t = mdb_read_table(entrada);
    if (!d.t) return e.fallo(f::kNoEsLibro);
    GPtrArray* columnas = mdb_read_columns(d.t);
    // The column list the library made must be as long as it says: every column is read by it.
    if (!columnas || columnas->len != d.t->num_cols || d.t->num_cols == 0) return e.fallo(f::kNoEsLibro);
    const unsigned n = d.t->num_cols;
    if (std::uint64_t(d.t->num_rows) * n > f::kMaxCeldas) return e.fallo(f::kDemasiado);
    e.byte(f::kHoja);
    nombre(e, entrada->object_name);
    e.byte(f::kFila);
    e.entero(n);
    for (unsigned c = 0; c < n; ++c) {
        const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(columnas, c));
        if (!col) return e.fallo(f::kNoEsLibro);
        e.byte(f::kTexto);
        nombre(e, col->name);
    }
    if (mdb_rewind_table(d.t) != 0) return e.fallo(f::kNoEsLibro);
    std::vector<std::vector<char>> valores(n, std::vector<char>(MDB_BIND_SIZE + 1, '\0'));
    std::vector<int> largos(n, 0);
    for (unsigned c = 0; c < n; ++c)
        if (mdb_bind_column(d.t, int(c + 1), valores[c].data(), &largos[c]) < 0) return e.fallo(f::kNoEsLibro);
    // The records the table declares bound the cells; those a broken page chain would add do too.
    std::uint64_t celdas = 0;
    while (mdb_fetch_row(d.t)) {
        if ((celdas += n) > f::kMaxCeldas) return e.fallo(f::kDemasiado);
        e.byte(f::kFila);
        e.entero(n);
        for (unsigned c = 0; c < n; ++c) {
            const int largo = largos[c];
            if (largo > MDB_BIND_SIZE) return e.fallo(f::kNoEsLibro);
            if (largo <= 0) {
                e.byte(f::kNulo);
                continue;
            }
            e.byte(f::kTexto);
            e.texto(valores[c].data(), std::size_t(largo));
        }
        e.vaciarSiHaceFalta();
    }
    e.byte(f::kFin);
}

} // namespace

void leerBase(const char* ruta, const char* tabla, const Salida& salida) {
    Escritor e(salida);
    Base b;
    b.h = mdb_open(ruta, MDB_NOFLAGS);
    if (!b.h) return e.fallo(f::kNoEsLibro);
    const std::vector<MdbCatalogEntry*> todas = tablas(b.h);
    if (todas.empty()) return e.fallo(f::kNoEsLibro); // an Access database always holds its system tables
    if (!tabla) {
        for (MdbCatalogEntry* t : todas) {
            e.byte(f::kHoja);
            nombre(e, t->object_name);
        }
        e.byte(f::kFin);
        return;
    }
    for (MdbCatalogEntry* t : todas)
        if (strncmp(t->object_name, tabla, sizeof t->object_name) == 0 && std::strlen(tabla) < sizeof t->object_name)
            return leerTabla(e, t);
    e.fallo(f::kNoHayTabla);
}

} // namespace tv::basemdb
