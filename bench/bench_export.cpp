// Spreadsheet export of account rows: the program's export (column types, formats, shading,
// widths, the finished file moved into place) against bare libxlsxwriter writing the same cells
// with the same formats, in alternating rounds of one run, with the median ratio between the two.
// Both stream in constant memory; the peak memory the export adds is measured for a tenth of the
// rows and for all of them, to show it does not grow with the rows.
// Goals: within 2 times the bare writer; memory flat in the row count (ten times the rows add at
// most 1.5 times the memory, and at least 1 MB is allowed for).
//
//   bench_export [--rows=N] [--rounds=N]     (default 100,000 rows of 10 columns, 7 rounds)
//   TV_BENCH_EXPORT_ROWS=N   the same as --rows
#include "common/export/exportacion.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"
#include "veredicto.h"
#include <xlsxwriter.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

namespace ad = tv::db::adtype;

int g_rows = 100000;
QTemporaryDir* g_dir = nullptr;

// Cells made once and shared by every result built over them, as values.
class Celdas final : public tv::db::RowSource {
public:
    Celdas(std::shared_ptr<const QVariantList> celdas, int columnas) : m_celdas(std::move(celdas)), m_columnas(columnas) {}
    QVariant value(qsizetype row, int column, const tv::db::ResultColumn&) const override {
        return m_celdas->at(row * m_columnas + column);
    }
private:
    std::shared_ptr<const QVariantList> m_celdas;
    int m_columnas;
};

struct Datos {
    QList<tv::db::ResultColumn> columns;
    std::shared_ptr<const QVariantList> cells;
    qsizetype rowCount = 0;
    // A result over the cells, as a query would give it.
    std::unique_ptr<tv::db::ResultSet> resultado() const {
        auto rs = std::make_unique<tv::db::ResultSet>();
        rs->columns = columns;
        rs->source = std::make_unique<Celdas>(cells, int(columns.size()));
        rs->rowCount = rs->sourceRows = rowCount;
        rs->hasRows = true;
        return rs;
    }
    QVariant at(qsizetype row, int column) const { return cells->at(row * columns.size() + column); }
};

// Accounts as the list query returns them: codes, names, addresses, tax ids, a category,
// two amounts, two dates (one with a time) and a yes/no, some of them NULL.
std::unique_ptr<Datos> cuentas(int n) {
    auto rs = std::make_unique<Datos>();
    auto cells = std::make_shared<QVariantList>();
    const struct {
        const char* name;
        int type;
        int size;
    } cols[] = {{"CODIGO", ad::VarChar, 10}, {"RAZON_SOCIAL", ad::VarChar, 60},  {"DOMICILIO", ad::VarChar, 60},
                {"CUIT", ad::VarChar, 13},   {"CATEGORIA", ad::Integer, 0},      {"LIMITE_CREDITO", ad::Numeric, 0},
                {"SALDO", ad::Numeric, 0},   {"FECHA_ALTA", ad::DBTimeStamp, 0}, {"ULTIMA_COMPRA", ad::DBTimeStamp, 0},
                {"ACTIVO", ad::Boolean, 0}};
    for (const auto& c : cols) {
        tv::db::ResultColumn k;
        k.name = c.name;
        k.type = c.type;
        k.definedSize = c.size;
        rs->columns << k;
    }
    cells->reserve(qsizetype(n) * 10);
    const QDateTime base(QDate(2015, 1, 1), QTime(0, 0));
    for (int i = 0; i < n; ++i) {
        *cells << QVariant(QString::number(i).rightJustified(8, u'0')) << QVariant(QStringLiteral("Comercial %1 S.R.L.").arg(i))
               << (i % 17 == 0 ? tv::nullValue() : QVariant(QStringLiteral("Av. San Martin %1, Rosario").arg(i % 9000)))
               << QVariant(QStringLiteral("30-%1-%2").arg(10000000 + i).arg(i % 10)) << QVariant(i % 7)
               << QVariant(double((i % 50) * 1000)) << QVariant(double(i % 100000) / 100.0 - 300.0)
               << QVariant(base.addDays(i % 3000)) << (i % 5 == 0 ? tv::nullValue() : QVariant(base.addSecs(qint64(i) * 3617)))
               << QVariant(i % 3 != 0);
        ++rs->rowCount;
    }
    rs->cells = std::move(cells);
    return rs;
}

std::map<int, std::shared_ptr<Datos>>& cache() {
    static std::map<int, std::shared_ptr<Datos>> c;
    return c;
}
const Datos& datos(int n) {
    auto& p = cache()[n];
    if (!p) p = cuentas(n);
    return *p;
}

// The program's export of n rows, as the recordset export runs it (header, shading, totals).
bool exportarNucleo(int n, const QString& destino) {
    tv::db::Recordset rs(datos(n).resultado());
    const QList<tv::exportar::Columna> cols = tv::exportar::columnasDeRecordset(rs, "ID", "FhUltimoCosto");
    tv::exportar::Libro libro(2);
    QStringList nombres;
    QList<double> anchos;
    for (const auto& c : cols) {
        nombres << c.titulo;
        anchos << c.ancho;
    }
    const int h = libro.encabezado(QString(), QString(), QString(), nombres, anchos);
    libro.sombrearFilasImpares(true);
    tv::exportar::FilasRecordset filas(rs);
    tv::exportar::SinAvance avance;
    int ultima = 0;
    const auto fin = tv::exportar::volcarFilas(libro, h + 1, cols, filas, avance, {}, &ultima);
    tv::exportar::escribirTotales(libro, cols, "LIMITE_CREDITO,SALDO", h + 1, ultima);
    return fin == tv::exportar::FinFilas::Completo && libro.guardar(destino);
}

// The same cells and formats straight through libxlsxwriter.
bool exportarDirecto(int n, const QString& destino) {
    const Datos& d = datos(n);
    lxw_workbook_options o = {};
    o.constant_memory = LXW_TRUE;
    o.use_zip64 = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(destino).constData(), &o);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Hoja1");
    workbook_add_worksheet(wb, "Hoja2");
    lxw_format* cab = workbook_add_format(wb);
    format_set_bold(cab);
    format_set_font_color(cab, LXW_COLOR_WHITE);
    format_set_pattern(cab, LXW_PATTERN_SOLID);
    format_set_bg_color(cab, 0x0000FF);
    format_set_border(cab, LXW_BORDER_THIN);
    lxw_format* f[2][5]; // general, text, amount, date, date-time; plain and shaded
    const char* num[] = {nullptr, "@", "#,##0.00", "dd/mm/yyyy", "dd/mm/yyyy hh:mm:ss"};
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 5; ++k) {
            f[s][k] = workbook_add_format(wb);
            if (num[k]) format_set_num_format(f[s][k], num[k]);
            if (s) {
                format_set_pattern(f[s][k], LXW_PATTERN_SOLID);
                format_set_bg_color(f[s][k], 0xC0C0C0);
            }
        }
    for (int c = 0; c < d.columns.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), d.columns[c].name.toUtf8().constData(), cab);
    const QDate epoca(1899, 12, 30);
    double sumas[10] = {};
    for (qsizetype r = 0; r < d.rowCount; ++r) {
        const lxw_row_t fila = lxw_row_t(r + 1);
        const int s = (fila + 1) % 2; // odd sheet rows shaded
        for (int c = 0; c < 10; ++c) {
            const QVariant v = d.at(r, c);
            const int t = d.columns[c].type;
            if (!tv::hasValue(v)) {
                worksheet_write_blank(ws, fila, lxw_col_t(c),
                                      t == ad::VarChar       ? f[s][1]
                                      : t == ad::DBTimeStamp ? f[s][3]
                                                             : f[s][0]);
                continue;
            }
            switch (t) {
            case ad::VarChar: worksheet_write_string(ws, fila, lxw_col_t(c), v.toString().toUtf8().constData(), f[s][1]); break;
            case ad::Integer: worksheet_write_number(ws, fila, lxw_col_t(c), v.toDouble(), f[s][0]); break;
            case ad::Numeric:
                sumas[c] += v.toDouble();
                worksheet_write_number(ws, fila, lxw_col_t(c), v.toDouble(), f[s][2]);
                break;
            case ad::Boolean: worksheet_write_boolean(ws, fila, lxw_col_t(c), v.toBool(), s ? f[s][0] : nullptr); break;
            case ad::DBTimeStamp: {
                const QDateTime dt = v.toDateTime();
                const double x = double(epoca.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
                worksheet_write_number(ws, fila, lxw_col_t(c), x, f[s][dt.time().msecsSinceStartOfDay() ? 4 : 3]);
                break;
            }
            }
        }
    }
    lxw_format* neg = workbook_add_format(wb);
    format_set_bold(neg);
    format_set_num_format(neg, "#,##0.00");
    const lxw_row_t tot = lxw_row_t(d.rowCount + 1);
    worksheet_write_formula_num(ws, tot, 5, QString("=SUM(F2:F%1)").arg(tot).toUtf8().constData(), neg, sumas[5]);
    worksheet_write_formula_num(ws, tot, 6, QString("=SUM(G2:G%1)").arg(tot).toUtf8().constData(), neg, sumas[6]);
    for (int c = 0; c < 10; ++c) worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), 12, nullptr);
    return workbook_close(wb) == LXW_NO_ERROR;
}

// Peak resident memory (kB) while `f` runs, above what was resident before it.
long picoDurante(const std::function<void()>& f) {
    auto leer = [](const char* clave) {
        std::ifstream s("/proc/self/status");
        std::string linea;
        while (std::getline(s, linea))
            if (linea.rfind(clave, 0) == 0) return std::atol(linea.c_str() + std::strlen(clave));
        return 0L;
    };
    { std::ofstream("/proc/self/clear_refs") << "5"; } // restart the peak from here
    const long antes = leer("VmRSS:");
    f();
    return leer("VmHWM:") - antes;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int rondas = 7;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rows=", 7) == 0) g_rows = std::atoi(argv[i] + 7);
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) rondas = std::max(1, std::atoi(argv[i] + 9));
    }
    if (const char* e = std::getenv("TV_BENCH_EXPORT_ROWS")) g_rows = std::atoi(e);
    g_rows = std::max(g_rows, 10);
    QTemporaryDir dir;
    g_dir = &dir;
    const QString nucleo = dir.filePath("nucleo.xlsx"), directo = dir.filePath("directo.xlsx");
    datos(g_rows);
    // Memory the export adds while it writes, first for a tenth of the rows and then for all of
    // them, before anything else has run (the rows themselves are in memory before it starts).
    // What the first leaves free serves the second: growing with the rows, the second would add
    // about nine times the first; flat, nothing.
    const int pocas = qMax(1, g_rows / 10);
    datos(pocas);
    const long kPocas = std::max(0L, picoDurante([&] { exportarNucleo(pocas, dir.filePath("m1.xlsx")); }));
    const long kTodas = std::max(0L, picoDurante([&] { exportarNucleo(g_rows, dir.filePath("m2.xlsx")); }));
    std::printf("peak memory added by the export: %d rows %ld kB, then %d rows %ld kB more\n", pocas, kPocas, g_rows, kTodas);
    benchveredicto::veredicto("bench_export", "-", "memory flat: 10x the rows add at most 1.5x the memory",
                              double(kPocas + kTodas) / double(std::max(kPocas, 1024L)), 1.5, "x");

    // One of each first, not counted: the allocator's first pages, the files' first blocks.
    if (!exportarNucleo(g_rows, nucleo) || !exportarDirecto(g_rows, directo)) {
        std::fprintf(stderr, "export failed\n");
        return 1;
    }
    bool ok = true;
    const benchveredicto::Rondas r = benchveredicto::alternar(
        rondas, [&] { return exportarNucleo(g_rows, nucleo); }, [&] { return exportarDirecto(g_rows, directo); }, &ok);
    if (!ok) {
        std::fprintf(stderr, "export failed\n");
        return 1;
    }
    std::printf("export of %d rows x 10 columns, median of %d alternating rounds: program %.1f ms, bare libxlsxwriter %.1f ms\n",
                g_rows, rondas, r.medianaPrograma(), r.medianaDesnudo());
    benchveredicto::veredicto("bench_export", "-", "export within 2x bare libxlsxwriter", r.razon(), 2.0, "x");

    return benchveredicto::incumplidas() ? 1 : 0;
}
