#pragma once
// Readers of the outside files an address source may be: text files by the text driver's rules,
// .xls workbooks, dBase III and Visual FoxPro tables, Access databases. Each gives the names of the
// tables a file (or folder) holds and the rows of one table: column names, then every row as
// values (null where the file has nothing). Nothing here writes to the file.
#include "platform/db/ayudante_formato.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tv::db::lectores {

struct Tabla {
    QStringList columnas;
    QList<QVariantList> filas;
};

// The bounds of one reading: the bytes read of the file, and the values it may hold. A file is
// read only while it stays within them (a pipe or a device is not read at all: only an ordinary
// file, or a link to one), and refused with a message naming it as soon as it passes one.
struct Limites {
    qint64 bytes;
    qint64 valores;
};
// As many values as a workbook may declare: each takes far more memory than its bytes.
inline constexpr qint64 kMaxValores = qint64(ayudante::kMaxCeldas);

// ---- text files ----
// The text driver's rules: the first line holds the column names, fields are separated by commas
// and may be written between double quotes (a quote inside doubled, line ends kept), an empty field
// reads as null, the file is Windows-1252 unless it starts with the UTF-8 mark. A column without a
// name is called F<n> (its position from 1); a name already used gets its position appended.
// Refused with a message: a file larger than kMaxBytesTexto or holding more values than a
// workbook may (the text takes several times the file's size in memory; the values are counted
// before any is made), and one with a NUL character (its line is named).
inline constexpr qint64 kMaxBytesTexto = 64ll << 20;
bool leerTexto(const QString& ruta, Tabla& t, QString* error, const Limites& limites = {kMaxBytesTexto, kMaxValores});
// The text files of a folder as the driver names them: "clientes.csv" is "clientes#csv".
// Only .txt and .csv files (any letter case), in name order.
QStringList tablasTexto(const QString& carpeta, QStringList* archivos = nullptr);
// Windows-1252 bytes as text.
QString desdeWindows1252(const char* datos, qsizetype n);

// ---- .xls workbooks (BIFF, Excel 97-2003) ----
// Read by the workbook helper, a program of its own (platform/db/ayudante_formato.h): a workbook
// that crashes it, holds it past its time or declares too many cells is refused with a message.
// The sheets, each named as the Excel drivers name them ("Hoja1$"); false when the file is not a
// workbook that can be read.
bool hojasXls(const QString& ruta, QStringList& hojas, QString* error);
// Every sheet of the workbook, in order (the first row of each holds the column names).
bool leerXls(const QString& ruta, QList<Tabla>& hojas, QString* error);
// A reading helper's stream as sheet or table names and tables (the first row of each its column
// names); false, with the reason, for a stream the helper did not end or that says the file was
// refused.
bool leerFlujoAyudante(const QByteArray& flujo, QStringList& nombres, QList<Tabla>& hojas, QString* motivo);

// ---- dBase III and Visual FoxPro tables ----
// The .dbf files of a folder by their name without extension, in name order.
QStringList tablasDbf(const QString& carpeta, QStringList* archivos = nullptr);
// The live records of one table (deleted ones are left out). Texts in the table's code page
// (Windows-1252 unless the header names 437 or 850); memo fields read as null. Refused with a
// message: a file larger than kMaxBytesDbf, or whose records hold more values than kMaxValores
// (counted from the header and the records the file holds, before any is read).
inline constexpr qint64 kMaxBytesDbf = 256ll << 20;
bool leerDbf(const QString& ruta, Tabla& t, QString* error, const Limites& limites = {kMaxBytesDbf, kMaxValores});

// ---- Access databases (.mdb) ----
// Read by the Access helper, a program of its own, as workbooks are: a database that crashes it,
// holds it past its time or declares too many cells is refused with a message.
// The tables of the database, its system tables among them.
bool tablasMdb(const QString& ruta, QStringList& tablas, QString* error);
// One table's records, every value as text (null where the record holds none).
bool leerMdb(const QString& ruta, const QString& tabla, Tabla& t, QString* error);

} // namespace tv::db::lectores
