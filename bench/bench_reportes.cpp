// A voucher of 1,000 detail rows (about 30 pages) through the shipped voucher template to PDF:
// data read, layout and painting, as the print component runs it; then, in the same run, the
// same texts drawn at the same places by a bare QPdfWriter loop (the layout's own texts and
// rectangles, taken beforehand), the two by turns. Prints the medians, their median ratio and
// the statements the report sent, with a verdict per goal: within 2x, one statement per data set.
//
//   bench_reportes [--rows=N] [--repeat=N]   exit 0: goals met; 2: a goal not met; 1: failed
//   (SQLite in a temporary folder; TV_BENCH_PG=<libpq text> adds PostgreSQL)
#include "benchdb.h"
#include "platform/runtimeerror.h"
#include "veredicto.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "printing/reports/reporte.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace tv::reportes;

namespace {

int g_filas = 1000;
int g_repeticiones = 7;

bool ejecutar(tv::db::Connection& c, const QString& sql, const QVariantList& v = {}) {
    c.errors().clear();
    if (v.isEmpty()) c.exec(sql);
    else c.executeBound(sql, v);
    if (!c.errors().isEmpty()) std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(c.errors().first().description));
    return c.errors().isEmpty();
}

// The print work tables of one voucher: header row, a heading, the detail rows, the footer row.
bool preparar(tv::db::Connection& c) {
    // The company's own tables (the schema made at the open): the voucher, its CAE, its lines.
    bool ok =
        ejecutar(c,
                 "INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, CAE, VtoCAE, Fecha_CPTE) "
                 "VALUES ('FC  ', '0001000001230', '74283917461523', '2024-07-19', '2024-07-09')") &&
        ejecutar(c,
                 "INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Fecha, Cuenta, Nombre, Importe, documentonumero) "
                 "VALUES ('FC  ', '0001000001230', 0, '2024-07-09', 'C00123', 'Ferreteria Norte SA', 123456.78, '30712345678')");
    if (!ok) return false;
    const QString comunes = "'PC1|BENCH', 'FC  ', '0001000001230', 0";
    ok = ejecutar(
        c, "INSERT INTO AUX_MV_CPTE (Usuario, TC, IdComprobante, IdComplemento, Tipo, Encabezado, IMPORTEENLETRAS, FormaDePago) "
           "VALUES (" +
               comunes + ", '', 'Entrega en deposito', ' SON PESOS CIENTO VEINTITRES MIL', 'Contado')");
    ok = ok && ejecutar(c, "INSERT INTO AUX_MV_CPTE (Usuario, TC, IdComprobante, IdComplemento, Tipo, Seccion) VALUES (" +
                               comunes + ", 'M', 'ARTICULOS')");
    ok = ok && c.beginTrans();
    for (int i = 1; ok && i <= g_filas; ++i)
        ok = ejecutar(
            c,
            "INSERT INTO AUX_MV_CPTE (Usuario, TC, IdComprobante, IdComplemento, Tipo, Columna1, Columna2, Columna3, "
            "Columna4, Columna5, Columna6, IMPORTEENLETRAS, FormaDePago) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {"PC1|BENCH", "FC  ", "0001000001230", 0, "IN", QString("ART%1").arg(i, 6, 10, QChar('0')),
             QString("Articulo de ferreteria numero %1").arg(i), "UN", "1,00", "123,45", "123,45",
             " SON PESOS CIENTO VEINTITRES MIL", "Contado"});
    ok = ok && c.commitTrans();
    return ok && ejecutar(c, "INSERT INTO AUX_MV_CPTE (Usuario, TC, IdComprobante, IdComplemento, Tipo, PieDePagina) VALUES (" +
                                 comunes + ", '', 'Plan de pagos: contado')");
}

// The bare loop: the same texts at the same places, nothing else.
double desnudo(const Composicion& c, const QString& archivo) {
    QElapsedTimer t;
    t.start();
    QPdfWriter w(archivo);
    w.setResolution(300);
    w.setPageSize(QPageSize(c.papelMm, QPageSize::Millimeter));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&w);
    for (int i = 0; i < c.hojas.size(); ++i) {
        if (i > 0) w.newPage();
        for (const Operacion& op : c.hojas[i].ops) {
            if (op.tipo != Operacion::Texto) continue;
            p.setFont(op.fuente);
            p.drawText(op.r, op.banderas, op.texto);
        }
    }
    p.end();
    return t.nsecsElapsed() / 1e6;
}

void medir(const QString& nombre, tv::db::Connection& c, const QString& carpeta) {
    if (!preparar(c)) {
        std::printf("%s: the work tables could not be filled\n", qPrintable(nombre));
        return;
    }
    const QString plantillas = QStringLiteral(TV_PLANTILLAS);
    long long sentencias = 0;
    auto motor = [&] {
        Reporte r(cargarPlantilla("FC-A", {plantillas}));
        r.setSeleccion("{AUX_MV_CPTE.TC} = 'FC  ' AND {AUX_MV_CPTE.USUARIO} = 'PC1|BENCH' AND {AUX_MV_CPTE.IDCOMPROBANTE} = "
                       "'0001000001230' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = 0");
        r.setOrdenes({"+{Aux_Mv_Cpte.ID}"});
        const long long antes = c.batchesRun();
        r.leer(c);
        sentencias = c.batchesRun() - antes;
        r.exportarPdf(carpeta + "/motor.pdf");
        return true;
    };
    // The layout's texts, taken once outside the bare side's time.
    Composicion comp;
    {
        Reporte r(cargarPlantilla("FC-A", {plantillas}));
        r.setSeleccion("{AUX_MV_CPTE.TC} = 'FC  ' AND {AUX_MV_CPTE.USUARIO} = 'PC1|BENCH' AND {AUX_MV_CPTE.IDCOMPROBANTE} = "
                       "'0001000001230' AND {AUX_MV_CPTE.IDCOMPLEMENTO} = 0");
        r.setOrdenes({"+{Aux_Mv_Cpte.ID}"});
        r.leer(c);
        QPdfWriter w(carpeta + "/medida.pdf");
        w.setResolution(300);
        r.prepararDispositivo(w);
        comp = r.componer(w);
    }
    const int paginas = int(comp.hojas.size());
    auto bare = [&] {
        desnudo(comp, carpeta + "/bare.pdf");
        return true;
    };
    const benchveredicto::Rondas r = benchveredicto::alternar(g_repeticiones, motor, bare);
    const std::string motorNombre = nombre.toStdString();
    std::printf("%-10s %d rows, %d pages: report %.1f ms, bare QPdfWriter %.1f ms (medians of %d alternating rounds), "
                "ratio %.2f (goal <= 2); statements %lld (goal 1)\n",
                qPrintable(nombre), g_filas, paginas, r.medianaPrograma(), r.medianaDesnudo(), g_repeticiones, r.razon(),
                sentencias);
    benchveredicto::veredicto("reportes", motorNombre, "voucher of 1,000 rows to PDF: ratio to bare QPdfWriter", r.razon(), 2,
                              "x");
    benchveredicto::veredicto("reportes", motorNombre, "voucher of 1,000 rows to PDF: statements (one data set)",
                              double(sentencias), 1, "sentencias");
}

} // namespace

int mainMedido(int argc, char** argv);

// A report that fails says why, instead of the process ending on an uncaught error.
int main(int argc, char** argv) {
    try {
        return mainMedido(argc, argv);
    } catch (const tv::RuntimeError& e) {
        std::printf("the report failed: %s\n", qPrintable(e.description));
        return 1;
    }
}

int mainMedido(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const QString& a : app.arguments()) {
        if (a.startsWith("--rows=")) g_filas = a.mid(7).toInt();
        if (a.startsWith("--repeat=")) g_repeticiones = qMax(1, a.mid(9).toInt());
    }
    QTemporaryDir dir;
    {
        tv::db::Connection c;
        if (!benchdb::abrirConEsquema(c, "Provider=SQLOLEDB;Data Source=sqlite:" + dir.path() + ";Initial Catalog=REPORTES;")) {
            std::printf("SQLite: %s\n", qPrintable(c.errors().isEmpty() ? QString() : c.errors().first().description));
            return 1;
        }
        medir("SQLite", c, dir.path());
    }
    const QString pg = qEnvironmentVariable("TV_BENCH_PG");
    if (!pg.isEmpty()) {
        const QString db = QStringLiteral("bench_reportes_%1").arg(QCoreApplication::applicationPid());
        benchdb::pgAdmin(pg, "CREATE DATABASE " + db);
        {
            tv::db::Connection c;
            if (benchdb::abrirConEsquema(c, benchdb::pgConnectionText(pg, db))) medir("PostgreSQL", c, dir.path());
            else std::printf("PostgreSQL: %s\n", qPrintable(c.errors().isEmpty() ? QString() : c.errors().first().description));
        }
        benchdb::pgAdmin(pg, "DROP DATABASE " + db);
    }
    return benchveredicto::incumplidas() ? 2 : 0;
}
