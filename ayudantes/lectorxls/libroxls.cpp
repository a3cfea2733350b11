/*
 * Turns an .xls workbook into the helper stream in two passes over its sheets. The first, skipped
 * when names alone are wanted, adds up the declared sizes and refuses a workbook that is too big;
 * the second writes each sheet's name and its rows. Both failure kinds are raised before the first
 * sheet is written, so a failure message never follows part of a workbook.
 */
#include "libroxls.h"
#include <freexl.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace tv::libroxls {

namespace f = tv::db::ayudante;
using ayudantes::Escritor;

namespace {

struct Libro {
    const void* h = nullptr;
    ~Libro() { if (h) freexl_close(h); }
};

// Types not listed count as empty, so the default branch of `celda` meets text with a non-null
// pointer.
bool vacia(const FreeXL_CellValue& v) {
    switch (v.type) {
    case FREEXL_CELL_INT: case FREEXL_CELL_DOUBLE: return false;
    case FREEXL_CELL_TEXT: case FREEXL_CELL_SST_TEXT: case FREEXL_CELL_DATE: case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return !v.value.text_value;
    default: return true;
    }
}

void celda(Escritor& e, const FreeXL_CellValue& v) {
    if (vacia(v)) { e.byte(f::kNulo); return; }
    switch (v.type) {
    case FREEXL_CELL_INT: e.byte(f::kEntero); e.numero<std::int64_t>(v.value.int_value); return;
    case FREEXL_CELL_DOUBLE: e.byte(f::kDoble); e.numero<double>(v.value.double_value); return;
    default: e.byte(f::kTexto); e.texto(v.value.text_value); return;
    }
}

} // namespace

void leerLibro(const char* ruta, bool soloHojas, const Salida& salida) {
    // Declared before the workbook so that it is destroyed last; its destructor sends what is
    // still gathered on every return.
    Escritor e(salida);
    auto fallo = [&](std::uint8_t motivo) { e.fallo(motivo); };
    Libro l;
    if ((soloHojas ? freexl_open_info(ruta, &l.h) : freexl_open(ruta, &l.h)) != FREEXL_OK) return fallo(f::kNoEsLibro);
    unsigned int hojas = 0;
    if (freexl_get_info(l.h, FREEXL_BIFF_SHEET_COUNT, &hojas) != FREEXL_OK) return fallo(f::kNoEsLibro);
    // Sheet indexes are passed as unsigned short: at most 65535 sheets gives a last index of
    // 65534, which the casts keep intact.
    hojas = hojas > 0xFFFF ? 0xFFFF : hojas;
    if (!soloHojas) {
        // What every sheet declares, before a cell is read.
        std::uint64_t celdas = 0;
        for (unsigned s = 0; s < hojas; ++s) {
            unsigned int filas = 0;
            unsigned short cols = 0;
            // A sheet that cannot be selected or measured adds nothing here and is later sent as a
            // name without rows.
            if (freexl_select_active_worksheet(l.h, (unsigned short)s) == FREEXL_OK &&
                freexl_worksheet_dimensions(l.h, &filas, &cols) == FREEXL_OK)
                celdas += std::uint64_t(filas) * cols;
            if (celdas > f::kMaxCeldas) return fallo(f::kDemasiado);
        }
    }
    for (unsigned s = 0; s < hojas; ++s) {
        const char* nombre = nullptr;
        if (freexl_get_worksheet_name(l.h, (unsigned short)s, &nombre) != FREEXL_OK) nombre = nullptr;
        e.byte(f::kHoja);
        e.texto(nombre);
        if (soloHojas) continue;
        unsigned int filas = 0;
        unsigned short cols = 0;
        if (freexl_select_active_worksheet(l.h, (unsigned short)s) != FREEXL_OK ||
            freexl_worksheet_dimensions(l.h, &filas, &cols) != FREEXL_OK)
            continue;
        for (unsigned int r = 0; r < filas; ++r) {
            // Row 0 is sent even when blank, later blank rows are dropped: with row 1 blank, row 2
            // arrives second.
            bool algo = r == 0;
            for (unsigned short c = 0; c < cols && !algo; ++c) {
                FreeXL_CellValue v;
                algo = freexl_get_cell_value(l.h, r, c, &v) == FREEXL_OK && !vacia(v);
            }
            if (!algo) continue;
            e.byte(f::kFila);
            e.entero(cols);
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                // An unreadable cell goes out as null, keeping the row at the `cols` values just
                // announced.
                if (freexl_get_cell_value(l.h, r, c, &v) != FREEXL_OK) v.type = FREEXL_CELL_NULL;
                celda(e, v);
            }
            e.vaciarSiHaceFalta();
        }
    }
    e.byte(f::kFin);
}

} // namespace tv::libroxls
