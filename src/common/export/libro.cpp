/*
 * Builds an xlsx workbook with libxlsxwriter in a temporary file that reaches its destination only
 * when complete. encabezado writes the heading, escribir turns each value into a cell by its type,
 * and total adds sums; along the way they gather column widths and running sums, which cerrar and
 * total use. guardar or descartar ends the workbook. The first error is kept in m_error, and from
 * then on escribir and total refuse and guardar delivers nothing. Callers count rows from 1 and
 * columns from 0, while the library counts both from 0.
 */
#include "common/export/libro.h"
#include "common/text/fechas.h"
#include "platform/db/types.h"
#include "platform/variant.h"
#include <xlsxwriter.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tv::exportar {

namespace {

constexpr int kMaxTexto = 32767;      // longest text a cell holds
constexpr double kAnchoMaximo = 60;   // content never widens a column past this
constexpr double kAnchoNormal = 8.43; // the spreadsheet's default column width
constexpr lxw_color_t kRojo = 0xFF0000, kBlanco = 0xFFFFFF, kAzul = 0x0000FF, kGris = 0xC0C0C0;

// Indexed by Clase in formato, so the order must follow that enum; nullptr leaves the library's
// general format.
const char* const kFormatos[] = {nullptr, "@", "#,##0.00", "dd/mm/yyyy", "dd/mm/yyyy hh:mm:ss", "hh:mm:ss"};

// Days since the spreadsheet's epoch; dates before March 1900 are not dates for it.
const QDate kEpoca(1899, 12, 30);
// Counting from 30/12/1899 makes 01/03/1900 day 61, as spreadsheets have it. They count a 29
// February 1900 that did not exist, so earlier dates would be a day off. The time is the fraction:
// 05/03/2024 12:00 is 45356.5.
bool serial(const QDateTime& dt, double* out) {
    if (!dt.isValid() || dt.date().year() < 1900 || dt.date() < QDate(1900, 3, 1) || dt.date().year() > 9999) return false;
    const QTime t = dt.time();
    *out = double(kEpoca.daysTo(dt.date())) + double(t.msecsSinceStartOfDay()) / 86400000.0;
    return true;
}

// Characters a number takes when shown (enough to size its column).
int anchoNumero(double v, bool separadores) {
    const double a = std::fabs(v);
    // Values below 1 are set apart because log10(0) has no finite result. For 1234567.5 with
    // separators: 7 digits, 2 separators and 3 for the decimals make 12, the length of
    // "1,234,567.50".
    int digitos = a < 1 ? 1 : int(std::floor(std::log10(a))) + 1;
    if (digitos > 15) digitos = 15;
    int n = digitos + (v < 0 ? 1 : 0);
    if (separadores) n += (digitos - 1) / 3 + 3;
    else if (a != std::floor(a)) n += 5;
    return n;
}

// A text that reads as a number: optional sign, digits, an optional decimal separator ("." or
// ",") and thousands separators between groups of three digits ("1.234,50", "1,234.50"). A code
// with a leading zero ("00123") or with groups of other sizes ("1.1.3.01") stays a text, as do
// words, dates and times.
bool leerNumero(const QString& t, double* out) {
    const qsizetype n = t.size();
    qsizetype i = 0;
    const bool negativo = i < n && t[i] == u'-';
    if (i < n && (t[i] == u'-' || t[i] == u'+')) ++i;
    if (i >= n || !t[i].isDigit()) return false;
    // "0" and "0,5" pass; a zero followed by another digit marks a code.
    if (t[i] == u'0' && i + 1 < n && t[i + 1].isDigit()) return false;
    QList<QString> grupos;
    QString seps;
    QString actual;
    for (; i < n; ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            actual += c;
            continue;
        }
        // A separator needs a digit before it, so "1..2" is refused here, and "12." fails below
        // because its last group is empty.
        if ((c == u'.' || c == u',') && !actual.isEmpty()) {
            grupos << actual;
            actual.clear();
            seps += c;
            continue;
        }
        return false;
    }
    if (actual.isEmpty()) return false;
    grupos << actual;
    // The decimal separator: the last one when both kinds appear, the only one when it appears once.
    QChar decimal;
    // "1.234,50" takes the comma as decimal and gives 1234.5. A lone separator is decimal even
    // before three digits, so "1.234" is 1.234, while "1.234.567" leaves decimal null and gives
    // 1234567.
    if (seps.contains(u'.') && seps.contains(u',')) decimal = seps.back();
    else if (seps.size() == 1) decimal = seps.front();
    QString entero = grupos.front(), fraccion;
    for (qsizetype g = 1; g < grupos.size(); ++g) {
        const QChar sep = seps.at(g - 1);
        if (sep == decimal) {
            if (g != grupos.size() - 1) return false; // a decimal separator ends the number
            fraccion = grupos.at(g);
        } else {
            if (grupos.at(g).size() != 3 || grupos.front().size() > 3) return false;
            entero += grupos.at(g);
        }
    }
    bool ok = false;
    const double v = (entero + (fraccion.isEmpty() ? QString() : QStringLiteral(".") + fraccion)).toDouble(&ok);
    if (!ok) return false;
    *out = negativo ? -v : v;
    return true;
}

// A text that reads as a date written day first with "/": "05/03/2024", "15/03/2024 10:30".
// "5/3/2024" is left a text, as the list and grid exports always did.
bool leerFecha(const QString& t, QDateTime* out) {
    const qsizetype barra = t.indexOf(u'/');
    // Refuses both a text without "/" (-1) and a one-digit day such as "5/3/2024", whose bar is at
    // 1.
    if (barra < 2) return false;
    const QDateTime dt = LeerFecha(t);
    if (!dt.isValid()) return false;
    *out = dt;
    return true;
}

} // namespace

// The type settles how a cell looks: Importe gets separators and two decimals, while Entero and
// Numero share the general format. Auto leaves the choice to each value in escribir.
Tipo tipoDeCampo(int t) {
    using namespace tv::db::adtype;
    switch (t) {
    case SmallInt:
    case Integer:
    case TinyInt:
    case UnsignedTinyInt:
    case UnsignedSmallInt:
    case UnsignedInt:
    case BigInt:
    case UnsignedBigInt: return Tipo::Entero;
    case Currency:
    case Numeric:
    case Decimal: return Tipo::Importe;
    case Single:
    case Double: return Tipo::Numero;
    case DBDate: return Tipo::Fecha;
    case Date:
    case DBTimeStamp:
    case FileTime:
    case DBFileTime: return Tipo::FechaHora;
    case DBTime: return Tipo::Hora;
    case Boolean: return Tipo::Logico;
    case BSTR:
    case Char:
    case WChar:
    case VarChar:
    case LongVarChar:
    case VarWChar:
    case LongVarWChar: return Tipo::Texto;
    default: return Tipo::Auto;
    }
}

Libro::Libro(int hojas) {
    // Used only to reserve a unique name: the file is closed again so that the library can open it
    // by name. With auto-removal off, m_tmp owns it until guardar or descartar disposes of it.
    QTemporaryFile f(QDir::temp().filePath(QStringLiteral("cliepro-XXXXXX.xlsx")));
    f.setAutoRemove(false);
    if (!f.open()) {
        m_error = QStringLiteral("No se pudo crear un archivo temporal en ") + QDir::tempPath();
        return;
    }
    m_tmp = f.fileName();
    f.close();
    lxw_workbook_options opciones = {};
    // The library then keeps just the current row in memory, so rows must be written from top to
    // bottom; a row once left cannot be written again.
    opciones.constant_memory = LXW_TRUE;
    opciones.use_zip64 = LXW_TRUE;
    m_wb = workbook_new_opt(QFile::encodeName(m_tmp).constData(), &opciones);
    if (!m_wb) {
        QFile::remove(m_tmp);
        m_error = QStringLiteral("No se pudo crear el libro de Excel");
        return;
    }
    // At least one sheet is added even for 0 or less. The data goes to the first; the others stay
    // empty.
    for (int i = 1; i <= qMax(1, hojas); ++i) {
        lxw_worksheet* ws = workbook_add_worksheet(m_wb, QStringLiteral("Hoja%1").arg(i).toUtf8().constData());
        if (i == 1) m_ws = ws;
    }
    if (!m_ws) m_error = QStringLiteral("No se pudo agregar la hoja al libro de Excel");
}

// After a successful guardar there is no open workbook and no temporary name, so nothing happens.
// Otherwise this closes and deletes what is left.
Libro::~Libro() { descartar(); }

void Libro::fallo(const QString& que, int codigo) {
    // The first error is the cause worth reporting; later ones must not replace it.
    if (!m_error.isEmpty()) return;
    m_error = que;
    if (codigo) m_error += QStringLiteral(": ") + QString::fromUtf8(lxw_strerror(lxw_error(codigo)));
}

lxw_format* Libro::formato(Clase c, bool sombra, bool negrita) {
    // A reference into the cache, so the assignment below fills the slot. Without the cache every
    // cell would add one more format to the workbook. The workbook owns the formats, and they go
    // when it is closed.
    lxw_format*& f = m_formatos[c][sombra][negrita];
    if (!f) {
        f = workbook_add_format(m_wb);
        if (kFormatos[c]) format_set_num_format(f, kFormatos[c]);
        if (sombra) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, kGris);
        }
        if (negrita) format_set_bold(f);
    }
    return f;
}

void Libro::anotarAncho(int columna, int caracteres) {
    // The list grows as columns appear and keeps the longest content of each, for cerrar to size
    // them.
    if (columna >= m_contenido.size()) m_contenido.resize(columna + 1, 0);
    if (caracteres > m_contenido[columna]) m_contenido[columna] = caracteres;
}

int Libro::encabezado(const QString& titulo, const QString& titulo2, const QString& fecha, const QStringList& nombres,
                      const QList<double>& anchos) {
    // The result is the header's 1-based row: 1 without titles, 2 with one of them, 3 with both.
    // Data belongs below it.
    if (!m_ws) return 1;
    m_titulo = workbook_add_format(m_wb);
    format_set_font_color(m_titulo, kRojo);
    format_set_font_size(m_titulo, 16);
    format_set_bold(m_titulo);
    m_cabecera = workbook_add_format(m_wb);
    format_set_font_color(m_cabecera, kBlanco);
    format_set_bold(m_cabecera);
    format_set_pattern(m_cabecera, LXW_PATTERN_SOLID);
    format_set_bg_color(m_cabecera, kAzul);
    format_set_border(m_cabecera, LXW_BORDER_THIN);

    int fila = 0; // 0-based here
    if (!titulo.isEmpty()) {
        worksheet_write_string(m_ws, fila, 1, titulo.left(kMaxTexto).toUtf8().constData(), m_titulo);
        // The date goes over the last column, but never over the title itself.
        const int col = qMax(int(nombres.size()), 3) - 1;
        // Ten captions put the date in column 9; two put it in column 2, just right of the title
        // in column 1.
        worksheet_write_string(m_ws, fila, col, fecha.toUtf8().constData(), m_titulo);
        ++fila;
    }
    if (!titulo2.isEmpty()) {
        worksheet_write_string(m_ws, fila, 0, titulo2.left(kMaxTexto).toUtf8().constData(), m_titulo);
        ++fila;
    }
    for (int i = 0; i < nombres.size(); ++i) {
        const QString n = nombres.at(i).left(kMaxTexto);
        // An empty caption still gets a formatted blank cell, so the coloured band has no gap.
        const lxw_error e = n.isEmpty() ? worksheet_write_blank(m_ws, fila, i, m_cabecera)
                                        : worksheet_write_string(m_ws, fila, i, n.toUtf8().constData(), m_cabecera);
        if (e) fallo(QStringLiteral("No se pudo escribir el encabezado"), e);
        anotarAncho(i, int(n.size()) + 1);
    }
    m_anchos = anchos;
    // Missing widths are filled with -1, the default, and surplus ones are cut. The sums are sized
    // here too, so numbers written before this call would not be added up.
    m_anchos.resize(nombres.size(), -1);
    m_sumas.fill(0.0, nombres.size());
    m_filaEncabezado = fila + 1;
    return m_filaEncabezado;
}

void Libro::formatoColumna(int columna, const QString& formato) {
    if (columna < 1) return;
    // Columns come in counted from 1 and are stored from 0. The gaps filled by resizing hold empty
    // texts, which mean no format of their own.
    if (m_formatosColumna.size() < columna) m_formatosColumna.resize(columna);
    m_formatosColumna[columna - 1] = formato;
}

void Libro::apaisado() {
    if (m_ws) worksheet_set_landscape(m_ws);
}

bool Libro::numero(int fila, int columna, double v, Clase c, bool sombra) {
    const lxw_error e = worksheet_write_number(m_ws, lxw_row_t(fila - 1), lxw_col_t(columna), v, formato(c, sombra));
    if (e) {
        fallo(QStringLiteral("No se pudo escribir la fila %1").arg(fila), e);
        return false;
    }
    // Added after a successful write and only below the header, so that total can hand the formula
    // its result.
    if (columna < m_sumas.size() && fila > m_filaEncabezado) m_sumas[columna] += v;
    anotarAncho(columna, anchoNumero(v, c == cImporte));
    return true;
}

bool Libro::fechaHora(int fila, int columna, const QDateTime& dt, Clase c, bool sombra) {
    // A time alone is a fraction of a day: 18:00 gives 0.75. A date that serial refuses, say from
    // 1850, goes back to escribir as Tipo::Texto, which writes a string and does not return here.
    double s = 0;
    if (c == cHora) s = double(dt.time().msecsSinceStartOfDay()) / 86400000.0;
    else if (!serial(dt, &s)) return escribir(fila, columna, dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), Tipo::Texto);
    // A date-time column shows its time only where there is one.
    if (c == cFechaHora && dt.time().msecsSinceStartOfDay() == 0) c = cFecha;
    lxw_format* f = nullptr;
    // A column's own format replaces both the date and the date-time one, but not that of a time.
    // Shading is part of a format, so the key carries it and each pairing is created once.
    if (c != cHora && columna < m_formatosColumna.size() && !m_formatosColumna.at(columna).isEmpty()) {
        const QString clave = m_formatosColumna.at(columna) + (sombra ? QStringLiteral("|1") : QStringLiteral("|0"));
        f = m_formatosFecha.value(clave);
        if (!f) {
            f = workbook_add_format(m_wb);
            format_set_num_format(f, m_formatosColumna.at(columna).toUtf8().constData());
            if (sombra) {
                format_set_pattern(f, LXW_PATTERN_SOLID);
                format_set_bg_color(f, kGris);
            }
            m_formatosFecha.insert(clave, f);
        }
    }
    if (!f) f = formato(c, sombra);
    const lxw_error e = worksheet_write_number(m_ws, lxw_row_t(fila - 1), lxw_col_t(columna), s, f);
    if (e) {
        fallo(QStringLiteral("No se pudo escribir la fila %1").arg(fila), e);
        return false;
    }
    // These are the lengths of "dd/mm/yyyy hh:mm:ss", "dd/mm/yyyy" and "hh:mm:ss".
    anotarAncho(columna, c == cFechaHora ? 19 : c == cFecha ? 10 : 8);
    return true;
}

// Works in three steps: empty values first, then Auto is resolved to a concrete type, then the
// type writes its cell. A value that does not fit its type leaves the switch and is written as
// text, so its content is still exported.
bool Libro::escribir(int fila, int columna, const QVariant& valor, Tipo tipo, const ReglaTexto& regla) {
    if (!m_ws || !ok()) return false;
    // Shades rows 5, 7, 9 as the sheet numbers them, wherever the data begins.
    const bool sombra = m_sombrear && (fila % 2) == 1;
    const lxw_row_t r = lxw_row_t(fila - 1);
    const lxw_col_t c = lxw_col_t(columna);

    const bool vacio = !hasValue(valor) || (valor.metaType().id() == QMetaType::QString && valor.toString().trimmed().isEmpty());
    if (vacio) {
        // Indexed by the value of Tipo, so it must keep that enum's order and length. Empty cells
        // of types with a format of their own still receive it; the others get a cell only for the
        // shading.
        static const Clase porTipo[] = {cGeneral, cTexto, cGeneral, cImporte, cGeneral, cFecha, cFechaHora, cHora, cGeneral};
        const Clase k = porTipo[int(tipo)];
        if (k == cGeneral && !sombra) return true; // nothing to show: no cell at all
        const lxw_error e = worksheet_write_blank(m_ws, r, c, formato(k, sombra));
        if (e) fallo(QStringLiteral("No se pudo escribir la fila %1").arg(fila), e);
        return e == LXW_NO_ERROR;
    }

    if (tipo == Tipo::Auto) {
        switch (valor.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong: tipo = Tipo::Entero; break;
        case QMetaType::Double:
        case QMetaType::Float: tipo = Tipo::Numero; break;
        case QMetaType::QDate: tipo = Tipo::Fecha; break;
        case QMetaType::QDateTime: tipo = Tipo::FechaHora; break;
        case QMetaType::QTime: tipo = Tipo::Hora; break;
        case QMetaType::Bool: tipo = Tipo::Logico; break;
        case QMetaType::QString: {
            // A text of unknown type: a number, a date written day first, or a text.
            const QString t = valor.toString().trimmed();
            double d = 0;
            // Numbers are tried first; a date cannot be mistaken for one, because leerNumero
            // refuses "/". With importeConFormato "1234,5" shows as an amount with two decimals,
            // otherwise as a plain number.
            if (leerNumero(t, &d)) return numero(fila, columna, d, regla.importeConFormato ? cImporte : cGeneral, sombra);
            QDateTime dt;
            if (leerFecha(t, &dt)) return fechaHora(fila, columna, dt, cFechaHora, sombra);
            tipo = Tipo::Texto;
            break;
        }
        default:
            // Other types that convert to a number are written as amounts; what does not convert
            // becomes text.
            if (valor.canConvert<double>() && valor.metaType().id() != QMetaType::QString) {
                bool okd = false;
                const double d = valor.toDouble(&okd);
                if (okd) return numero(fila, columna, d, cImporte, sombra);
            }
            tipo = Tipo::Texto;
        }
    }

    switch (tipo) {
    case Tipo::Entero:
    case Tipo::Numero:
    case Tipo::Importe: {
        bool okd = false;
        // Plain conversion comes first, so "00123" is 123 in a numeric column although Auto keeps
        // it as text. "1.234,50" fails here and is read by leerNumero; a word fails both and ends
        // as text.
        double d = valor.toDouble(&okd);
        if (!okd) { // a number column holding text (SQLite keeps what it is given)
            if (!leerNumero(valor.toString().trimmed(), &d)) break;
        }
        return numero(fila, columna, d, tipo == Tipo::Importe ? cImporte : cGeneral, sombra);
    }
    case Tipo::Fecha:
    case Tipo::FechaHora:
    case Tipo::Hora: {
        QDateTime dt;
        switch (valor.metaType().id()) {
        case QMetaType::QDateTime: dt = valor.toDateTime(); break;
        case QMetaType::QDate: dt = QDateTime(valor.toDate(), QTime(0, 0)); break;
        // kEpoca merely completes the QDateTime; for an hour column fechaHora reads the time and
        // ignores the date.
        case QMetaType::QTime: dt = QDateTime(kEpoca, valor.toTime()); break;
        default: {
            const QString t = valor.toString().trimmed();
            dt = LeerFecha(t);
            // A text that is no date may still be a bare time such as "08:30:00".
            if (!dt.isValid()) {
                const QTime h = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
                if (h.isValid()) dt = QDateTime(kEpoca, h);
            }
        }
        }
        if (!dt.isValid()) break;
        return fechaHora(fila, columna, dt, tipo == Tipo::Fecha ? cFecha : tipo == Tipo::Hora ? cHora : cFechaHora, sombra);
    }
    case Tipo::Logico: {
        const lxw_error e = worksheet_write_boolean(m_ws, r, c, valor.toBool(), sombra ? formato(cGeneral, true) : nullptr);
        if (e) fallo(QStringLiteral("No se pudo escribir la fila %1").arg(fila), e);
        anotarAncho(columna, 6);
        return e == LXW_NO_ERROR;
    }
    default: break;
    }

    // Text: trailing blanks are padding; leading blanks are part of codes and stay.
    QString t = valor.toString();
    qsizetype fin = t.size();
    while (fin > 0 && t.at(fin - 1).isSpace()) --fin;
    // Cut after trimming, so padding does not use up the limit. The library rejects a longer text,
    // and that error would end the whole export.
    t.truncate(qMin<qsizetype>(fin, kMaxTexto));
    const lxw_error e = worksheet_write_string(m_ws, r, c, t.toUtf8().constData(), formato(cTexto, sombra));
    if (e) fallo(QStringLiteral("No se pudo escribir la fila %1").arg(fila), e);
    anotarAncho(columna, int(t.size()));
    return e == LXW_NO_ERROR;
}

bool Libro::total(int fila, int columna, int desde, int hasta) {
    if (!m_ws || !ok()) return false;
    const QString l = letras(columna);
    if (l.isEmpty()) return false;
    // Column 2 with rows 4 to 13 gives "=SUM(C4:C13)".
    const QString f = QStringLiteral("=SUM(%1%2:%1%3)").arg(l).arg(desde).arg(hasta);
    // The library does not calculate formulas, so the running sum is stored as the result, for
    // programs that show a file without recalculating it.
    const double v = columna < m_sumas.size() ? m_sumas.at(columna) : 0.0;
    const lxw_error e = worksheet_write_formula_num(m_ws, lxw_row_t(fila - 1), lxw_col_t(columna), f.toUtf8().constData(),
                                                    formato(cImporte, false, true), v);
    if (e) fallo(QStringLiteral("No se pudo escribir el total"), e);
    return e == LXW_NO_ERROR;
}

QString Libro::letras(int indice) {
    if (indice < 0 || indice > 16383) return {};
    QString s;
    // Letters have no zero digit, hence the n - 1. Index 26 starts as n = 27: remainder 0 gives
    // "A", then n = 1 gives another, "AA". The last index allowed, 16383, is "XFD".
    for (int n = indice + 1; n > 0; n = (n - 1) / 26) s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}

void Libro::cerrar() {
    // Left until the end because the longest content is known only once all cells are written.
    if (!m_wb) return;
    // Widths: the given one, widened to the content (up to a limit).
    const int n = int(qMax(m_anchos.size(), m_contenido.size()));
    for (int i = 0; i < qMax<int>(n, int(m_formatosColumna.size())); ++i) {
        double ancho = i < m_anchos.size() && m_anchos.at(i) >= 0 ? m_anchos.at(i) : kAnchoNormal;
        // The limit applies to content alone: 12 characters ask for 13, and 200 ask for 60, but a
        // given width of 80 stays 80.
        const double contenido = i < m_contenido.size() ? qMin(double(m_contenido.at(i)) + 1, kAnchoMaximo) : 0;
        if (contenido > ancho) ancho = contenido;
        lxw_format* f = nullptr;
        if (i < m_formatosColumna.size() && !m_formatosColumna.at(i).isEmpty()) {
            f = workbook_add_format(m_wb);
            format_set_num_format(f, m_formatosColumna.at(i).toUtf8().constData());
        }
        worksheet_set_column(m_ws, lxw_col_t(i), lxw_col_t(i), ancho, f);
    }
    // The library frees the workbook even when writing fails, so both pointers are cleared before
    // the error is looked at.
    const lxw_error e = workbook_close(m_wb);
    m_wb = nullptr;
    m_ws = nullptr;
    if (e) fallo(QStringLiteral("No se pudo escribir el libro de Excel"), e);
}

bool Libro::guardar(const QString& destino) {
    if (!m_wb) {
        if (ok()) m_error = QStringLiteral("El libro ya fue cerrado");
        return false;
    }
    cerrar();
    // Also catches an error from any earlier write, so an incomplete workbook does not reach the
    // destination.
    if (!ok()) {
        QFile::remove(m_tmp);
        return false;
    }
    const QByteArray desde = QFile::encodeName(m_tmp), hacia = QFile::encodeName(destino);
    if (std::rename(desde.constData(), hacia.constData()) == 0) {
        // The file has moved; forgetting its old name leaves the destructor nothing to delete.
        m_tmp.clear();
        return true;
    }
    // A rename cannot cross file systems. errno has to be read before another call can change it.
    if (errno == EXDEV) {
        // Another file system: copied beside the destination first, renamed when complete.
        QFile origen(m_tmp);
        QSaveFile copia(destino);
        bool hecho = origen.open(QIODevice::ReadOnly) && copia.open(QIODevice::WriteOnly);
        while (hecho && !origen.atEnd()) {
            const QByteArray bloque = origen.read(1 << 20);
            // An empty block before the end of the file is a read error; without this test the
            // loop might not end.
            hecho = !bloque.isEmpty() && copia.write(bloque) == bloque.size();
        }
        // Until the commit an existing file at the destination stays as it was.
        hecho = hecho && copia.commit();
        if (!hecho) copia.cancelWriting();
        origen.close();
        QFile::remove(m_tmp);
        m_tmp.clear();
        if (!hecho)
            m_error = QStringLiteral("No se pudo escribir el archivo ") + destino + QStringLiteral(": ") + copia.errorString();
        return hecho;
    }
    m_error = QStringLiteral("No se pudo escribir el archivo ") + destino + QStringLiteral(": ") +
              QString::fromLocal8Bit(std::strerror(errno));
    QFile::remove(m_tmp);
    m_tmp.clear();
    return false;
}

void Libro::descartar() {
    if (m_wb) {
        // libxlsxwriter frees its memory and temporary files only when it writes the file.
        const lxw_error e = workbook_close(m_wb);
        Q_UNUSED(e);
        m_wb = nullptr;
        m_ws = nullptr;
    }
    if (!m_tmp.isEmpty()) {
        QFile::remove(m_tmp);
        m_tmp.clear();
    }
}

} // namespace tv::exportar
