#pragma once
// What the reading helpers (the separate programs that open .xls workbooks and Access databases)
// send back to the program through their standard output, and the limits they keep. The libraries
// that read those files can be made to crash, hang or run away by a crafted file, so they run in
// those processes and never in ours; the program reads only this stream, and a helper that dies,
// hangs or sends anything else is a file that cannot be read.
//
// The stream is a run of messages, each a tag byte and its content; numbers are little-endian.
//   'S' text           a sheet or table, by its name (in order)
//   'R' count cells    a row of the last sheet or table; the first row after 'S' always holds the
//                      column names; a workbook's other rows are sent only when some cell holds
//                      something, a table's every record
//   'E' reason         the file cannot be read (one byte, below); nothing follows
//   'F'                the end: everything was sent
// A text is a 32-bit byte count and UTF-8 bytes. A cell is 'N' (empty), 'I' and a 64-bit
// integer, 'D' and an 8-byte double, or 'T' and a text.
#include <cstdint>

namespace tv::db::ayudante {

inline constexpr char kHoja = 'S', kFila = 'R', kFallo = 'E', kFin = 'F';
inline constexpr char kNulo = 'N', kEntero = 'I', kDoble = 'D', kTexto = 'T';

// Why a file is refused.
inline constexpr std::uint8_t kNoEsLibro = 1; // not a file the library can read
inline constexpr std::uint8_t kDemasiado = 2; // declares more cells than kMaxCeldas
inline constexpr std::uint8_t kNoHayTabla = 3; // the table asked for is not in the database

// Cells a file may declare, all its sheets together (a database: the table read): well above any
// address list (65,536 rows of 120 columns), far below what a few kilobytes can claim and then
// hold the reader for.
inline constexpr std::uint64_t kMaxCeldas = 8'000'000;
// The helpers' own bounds: memory, processor time, and no file they could write.
inline constexpr std::uint64_t kMaxMemoria = 1ull << 30;
inline constexpr unsigned kMaxSegundos = 60;
// An Access table is read record by record, with no whole-file parse first: the most cells a
// helper may send take it a few seconds, and a file that keeps it longer is sending it round.
inline constexpr unsigned kMaxSegundosMdb = 10;
// The most the program reads of the stream, and how long it waits for all of it.
inline constexpr std::uint64_t kMaxBytes = 512ull << 20;
inline constexpr int kEsperaMs = 90'000;
inline constexpr int kEsperaMsMdb = 20'000;

// The programs' file names, looked for beside the program.
inline constexpr const char* kProgramaXls = "cliepro_lectorxls";
// cliepro_lectormdb <file> --tablas | --tabla <name>
inline constexpr const char* kProgramaMdb = "cliepro_lectormdb";

} // namespace tv::db::ayudante
