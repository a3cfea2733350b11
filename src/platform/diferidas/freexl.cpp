// FreeXL, loaded when an outside .xls workbook is first read.
#include "platform/bibliotecadiferida.h"
#include <freexl.h>

namespace {
// Ties the FreeXL calls that read a workbook to the library: open it, ask about it, choose a
// sheet, read its cells, close it. The calls return a status code and hand their results back
// through pointer parameters.
constexpr const char* kFreexl[] = {"libfreexl.so.1", nullptr};
}

// The handle written here goes to the calls below until freexl_close ends it. Dimensions and cell
// values refer to the active worksheet, so freexl_select_active_worksheet has to come before them.
TV_DIFERIDA(kFreexl, int, freexl_open, (const char* path, const void** xls_handle), (path, xls_handle))
TV_DIFERIDA(kFreexl, int, freexl_close, (const void* xls_handle), (xls_handle))
TV_DIFERIDA(kFreexl, int, freexl_get_info, (const void* xls_handle, unsigned short what, unsigned int* info),
            (xls_handle, what, info))
TV_DIFERIDA(kFreexl, int, freexl_get_worksheet_name, (const void* xls_handle, unsigned short sheet_index, const char** string),
            (xls_handle, sheet_index, string))
TV_DIFERIDA(kFreexl, int, freexl_select_active_worksheet, (const void* xls_handle, unsigned short sheet_index),
            (xls_handle, sheet_index))
TV_DIFERIDA(kFreexl, int, freexl_worksheet_dimensions, (const void* xls_handle, unsigned int* rows, unsigned short* columns),
            (xls_handle, rows, columns))
TV_DIFERIDA(kFreexl, int, freexl_get_cell_value,
            (const void* xls_handle, unsigned int row, unsigned short column, FreeXL_CellValue* value),
            (xls_handle, row, column, value))
