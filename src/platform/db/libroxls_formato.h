#pragma once
// What the workbook helper (the separate program that opens .xls files) sends back to the program
// through its standard output, and the limits it keeps. The library that reads workbooks can be
// made to crash or run away by a crafted file, so it runs in that process and never in ours; the
// program reads only this stream, and a helper that dies, hangs or sends anything else is a file
// that cannot be read.
//
// The stream is a run of messages, each a tag byte and its content; numbers are little-endian.
//   'S' text           a sheet, by its name (in order)
//   'R' count cells    a row of the last sheet; the first row of a sheet is always sent (it holds
//                      the column names), the others only when some cell holds something
//   'E' reason         the workbook cannot be read (one byte, below); nothing follows
//   'F'                the end: everything was sent
// A text is a 32-bit byte count and UTF-8 bytes. A cell is 'N' (empty), 'I' and a 64-bit
// integer, 'D' and an 8-byte double, or 'T' and a text.
#include <cstdint>

namespace tv::db::libroxls {

inline constexpr char kHoja = 'S', kFila = 'R', kFallo = 'E', kFin = 'F';
inline constexpr char kNulo = 'N', kEntero = 'I', kDoble = 'D', kTexto = 'T';

// Why a workbook is refused.
inline constexpr std::uint8_t kNoEsLibro = 1; // not a workbook the library can read
inline constexpr std::uint8_t kDemasiado = 2; // declares more cells than kMaxCeldas

// Cells a workbook may declare, all its sheets together: well above any address list (65,536 rows
// of 120 columns), far below what a few kilobytes can claim and then hold the reader for.
inline constexpr std::uint64_t kMaxCeldas = 8'000'000;
// The helper's own bounds: memory, processor time, and no file it could write.
inline constexpr std::uint64_t kMaxMemoria = 1ull << 30;
inline constexpr unsigned kMaxSegundos = 60;
// The most the program reads of the stream, and how long it waits for all of it.
inline constexpr std::uint64_t kMaxBytes = 512ull << 20;
inline constexpr int kEsperaMs = 90'000;

// The program's file name, looked for beside the program.
inline constexpr const char* kPrograma = "cliepro_lectorxls";

} // namespace tv::db::libroxls
