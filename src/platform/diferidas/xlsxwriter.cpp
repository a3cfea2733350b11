// libxlsxwriter, loaded when the first workbook is exported.
#include "platform/bibliotecadiferida_p.h"
#include <xlsxwriter.h>

namespace {
// Ties the libxlsxwriter calls that build and save a workbook to the library. A workbook is
// created first; its sheets and formats are then made from it, and the format setters shape how
// the written cells look. Rows and columns count from 0, so cell A1 is row 0, column 0. The
// library does not calculate formulas, which is why worksheet_write_formula_num also takes the
// result to store. workbook_close writes the file and frees the workbook with its sheets and
// formats, so none of those pointers may be used afterwards; lxw_strerror turns its error code
// into text.
constexpr const char* kXlsx[] = {"libxlsxwriter.so.4", nullptr};
}

// clang-format off
TV_DIFERIDA(kXlsx, lxw_workbook*, workbook_new_opt, (const char* filename, lxw_workbook_options* options),
            (filename, options))
TV_DIFERIDA(kXlsx, lxw_worksheet*, workbook_add_worksheet, (lxw_workbook* workbook, const char* sheetname),
            (workbook, sheetname))
TV_DIFERIDA(kXlsx, lxw_format*, workbook_add_format, (lxw_workbook* workbook), (workbook))
TV_DIFERIDA(kXlsx, lxw_error, workbook_close, (lxw_workbook* workbook), (workbook))
TV_DIFERIDA(kXlsx, char*, lxw_strerror, (lxw_error error_num), (error_num))
TV_DIFERIDA(kXlsx, void, format_set_bg_color, (lxw_format* format, lxw_color_t color), (format, color))
TV_DIFERIDA(kXlsx, void, format_set_font_color, (lxw_format* format, lxw_color_t color), (format, color))
TV_DIFERIDA(kXlsx, void, format_set_bold, (lxw_format* format), (format))
TV_DIFERIDA(kXlsx, void, format_set_border, (lxw_format* format, uint8_t style), (format, style))
TV_DIFERIDA(kXlsx, void, format_set_pattern, (lxw_format* format, uint8_t index), (format, index))
TV_DIFERIDA(kXlsx, void, format_set_font_size, (lxw_format* format, double size), (format, size))
TV_DIFERIDA(kXlsx, void, format_set_num_format, (lxw_format* format, const char* num_format), (format, num_format))
TV_DIFERIDA(kXlsx, lxw_error, worksheet_set_column,
            (lxw_worksheet* worksheet, lxw_col_t first_col, lxw_col_t last_col, double width, lxw_format* format),
            (worksheet, first_col, last_col, width, format))
TV_DIFERIDA(kXlsx, void, worksheet_set_landscape, (lxw_worksheet* worksheet), (worksheet))
TV_DIFERIDA(kXlsx, lxw_error, worksheet_write_blank,
            (lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, lxw_format* format), (worksheet, row, col, format))
TV_DIFERIDA(kXlsx, lxw_error, worksheet_write_boolean,
            (lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, int value, lxw_format* format),
            (worksheet, row, col, value, format))
TV_DIFERIDA(kXlsx, lxw_error, worksheet_write_number,
            (lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, double number, lxw_format* format),
            (worksheet, row, col, number, format))
TV_DIFERIDA(kXlsx, lxw_error, worksheet_write_string,
            (lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, const char* string, lxw_format* format),
            (worksheet, row, col, string, format))
TV_DIFERIDA(kXlsx, lxw_error, worksheet_write_formula_num,
            (lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, const char* formula, lxw_format* format, double result),
            (worksheet, row, col, formula, format, result))
// clang-format on
