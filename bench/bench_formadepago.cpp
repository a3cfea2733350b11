// The payment footer of an invoice, as the voucher print reads it: 1,000 random invoices of a
// company with 1,000,000 accounting lines (100,000 collection receipts of ten lines each, one
// applied to each invoice), through the program's routine; then the same two reads written by
// hand in the engine's own words on the bare API (each prepared once, values read in their
// types), and their ratio. It prints the statements the routine sent per call and the plans of
// its two reads. The program and the bare side run by turns; medians.
//
// Goals: two reads per call, within 1.5x of the bare reads, on both backends (a verdict each).
//
//   bench_formadepago [--lines=N] [--only-postgres]   exit 0: goals met; 2: a goal not met; 1: failed
//   (default 1,000,000 lines; TV_BENCH_PG=<libpq text> adds PostgreSQL)
#include "benchdb.h"
#include "veredicto.h"
#include "data/schema.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "printing/vouchers/formadepago.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>

namespace {

int g_lines = 1000000;
int invoices() { return qMax(1, g_lines / 10); }

// Ten ledger accounts: cash, card, cheque, two others, and accounts without a means of payment
// (the customer's, sales) that every receipt also moves. Receipt k pays invoice k; its lines
// cycle over the ten accounts, seven on the debit side.
bool generate(const QString& connectionText, QString* error) {
    tv::db::Connection c;
    c.createDatabase = true;
    if (!c.open(connectionText) || !tv::db::ensureSuiteSchema(c, error)) {
        if (error && error->isEmpty() && !c.errors().isEmpty()) *error = c.errors().first().description;
        return false;
    }
    const bool pg = c.backend() == tv::db::Backend::PostgreSQL;
    std::fprintf(stderr, "generating %d lines, %d receipts\n", g_lines, invoices());
    QElapsedTimer t;
    t.start();
    const char* cuentas[][3] = {{"B0", "Caja Central", "'EF'"}, {"B1", "Caja Sucursal", "'EF'"},
                                {"B2", "Tarjeta Visa", "'TJ'"}, {"B3", "Cheques de Terceros", "'CH'"},
                                {"B4", "Mercado Pago", "'MP'"}, {"B5", "Transferencias", "'TR'"},
                                {"B6", "Caja Dolares", "'EF'"}, {"B7", "Deudores por Ventas", "''"},
                                {"B8", "Ventas", "NULL"},       {"B9", "IVA Debito", "NULL"}};
    for (const auto& k : cuentas)
        if (!c.exec(QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MedioDePago) VALUES ('%1', '%2', %3)")
                        .arg(k[0], k[1], k[2]))) {
            *error = c.errors().first().description;
            return false;
        }
    const QString n = QString::number(g_lines - 1), r = QString::number(invoices() - 1);
    // Bulk rows in each backend's own words: the engine's rewriting is not what is measured here.
    const QStringList sql =
        pg ? QStringList{"INSERT INTO \"MV_APLICACION\" (\"CUENTA\", \"TC\", \"SUCURSAL\", \"NUMERO\", \"LETRA\", \"SUCURSAL_ORIGEN\", "
                         "\"NUMERO_ORIGEN\", \"LETRA_ORIGEN\") SELECT 'B7', 'CBCT', '0001', lpad(k::text, 8, '0'), 'X', '0001', "
                         "lpad(k::text, 8, '0'), 'A' FROM generate_series(0, " +
                             r + ") k",
                         "INSERT INTO \"MV_ASIENTOS\" (\"TC\", \"SUCURSAL\", \"NUMERO\", \"LETRA\", \"CUENTA\", \"IMPORTE\", \"DEBE-HABER\") "
                         "SELECT 'CBCT', '0001', lpad((i / 10)::text, 8, '0'), 'X', 'B' || (i % 10), (i % 997) + 0.25, "
                         "CASE WHEN i % 10 < 7 THEN 'D' ELSE 'H' END FROM generate_series(0, " +
                             n + ") i",
                         "VACUUM ANALYZE"}
           : QStringList{
                 "BEGIN",
                 "WITH RECURSIVE s(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM s WHERE k < " + r +
                     ") "
                     "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN) "
                     "SELECT 'B7', 'CBCT', '0001', printf('%08d', k), 'X', '0001', printf('%08d', k), 'A' FROM s",
                 "WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < " + n +
                     ") "
                     "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, IMPORTE, \"DEBE-HABER\") "
                     "SELECT 'CBCT', '0001', printf('%08d', i / 10), 'X', 'B' || (i % 10), (i % 997) + 0.25, "
                     "CASE WHEN i % 10 < 7 THEN 'D' ELSE 'H' END FROM s",
                 "COMMIT", "ANALYZE"};
    for (const QString& s : sql) {
        c.errors().clear();
        c.executeNative(s);
        if (!c.errors().isEmpty()) {
            *error = c.errors().first().description;
            return false;
        }
    }
    std::fprintf(stderr, "  done in %.1f s\n", double(t.elapsed()) / 1000.0);
    return true;
}

// The two reads of one invoice as a careful program writes them straight to the backend, in its
// own words: each prepared once (benchdb::Desnudo), the receipt's key read from the first and
// bound into the second, every value read in its type.
struct Bare {
    benchdb::Bare aplicacion, lineas;
    explicit Bare(bool pg)
        : aplicacion{pg ? QByteArrayLiteral("SELECT \"SUCURSAL\", \"NUMERO\", \"LETRA\" FROM \"MV_APLICACION\" WHERE \"TC\" = $1 "
                                            "AND \"SUCURSAL_ORIGEN\" = $2 AND \"NUMERO_ORIGEN\" = $3 AND \"LETRA_ORIGEN\" = $4 "
                                            "ORDER BY \"ID\" LIMIT 1")
                        : QByteArrayLiteral(
                              "SELECT SUCURSAL, NUMERO, LETRA FROM MV_APLICACION WHERE TC = ? AND SUCURSAL_ORIGEN = ? "
                              "AND NUMERO_ORIGEN = ? AND LETRA_ORIGEN = ? ORDER BY ID LIMIT 1"),
                     {}},
          lineas{pg ? QByteArrayLiteral("SELECT a.\"IMPORTE\", c.\"MEDIODEPAGO\", a.\"DEBE-HABER\", c.\"DESCRIPCION\" "
                                        "FROM \"MV_ASIENTOS\" a JOIN \"MA_CUENTAS\" c ON c.\"CODIGO\" = a.\"CUENTA\" "
                                        "WHERE a.\"TC\" = $1 AND a.\"SUCURSAL\" = $2 AND a.\"NUMERO\" = $3 AND a.\"LETRA\" = $4 "
                                        "AND c.\"MEDIODEPAGO\" <> '' ORDER BY a.\"ID\"")
                    : QByteArrayLiteral("SELECT a.IMPORTE, c.MEDIODEPAGO, a.\"DEBE-HABER\", c.DESCRIPCION "
                                        "FROM MV_ASIENTOS a JOIN MA_CUENTAS c ON c.CODIGO = a.CUENTA "
                                        "WHERE a.TC = ? AND a.SUCURSAL = ? AND a.NUMERO = ? AND a.LETRA = ? "
                                        "AND c.MEDIODEPAGO <> '' ORDER BY a.ID"),
                 {}} {}
    // The payment lines of the invoice, or -1 on a failure (the message in d.error).
    std::int64_t leer(benchdb::Desnudo& d, const QByteArray& numero) {
        if (!sAplicacion.valida()) { // once, on the first invoice
            sAplicacion = d.preparar(aplicacion.sql);
            sLineas = d.preparar(lineas.sql);
        }
        aplicacion.params = {"CBCT", "0001", numero, "A"};
        if (!d.correr(sAplicacion, aplicacion, &recibo)) return -1;
        if (d.filas == 0) return 0;
        lineas.params = {"CBCT", recibo[0], recibo[1], recibo[2]};
        return d.correr(sLineas, lineas) ? d.filas : -1;
    }
    benchdb::Desnudo::Sentencia sAplicacion, sLineas;
    std::vector<QByteArray> recibo; // the receipt's key, from the first read
};

int medir(const char* nombre, const QString& texto) {
    tv::Session& s = tv::session();
    s.gDB->OpenServerADODB(false, 3, texto, false, false);
    if (!s.gDB->gOpenFlag) return 1;
    tv::db::Connection& c = s.gDB->gCnn();
    QString error;
    if (!tv::db::ensureSuiteSchema(c, &error)) {
        std::fprintf(stderr, "%s: %s\n", nombre, qPrintable(error));
        return 1;
    }
    const bool postgres = c.backend() == tv::db::Backend::PostgreSQL;
    QRandomGenerator rnd(40);
    QList<QByteArray> numeros;
    for (int i = 0; i < 1000; ++i) numeros << QByteArray::number(rnd.bounded(invoices())).rightJustified(8, '0');
    const QVariantList muestra{"CBCT", "0001", "00000001", "A"};
    // The plans of the routine's statements as the engine gets them.
    const QByteArray aplicacion = benchdb::bareOf(c, tv::ModGlobal::SqlAplicacionRecibo(), muestra).front().sql;
    const QByteArray lineas = benchdb::bareOf(c, tv::ModGlobal::SqlLineasMedioDePago(), muestra).front().sql;
    std::printf("%s: plan of the application: %s\n", nombre,
                qPrintable(benchdb::planNativo(c, aplicacion, {"CBCT", "0001", "00000001", "A"})));
    std::printf("%s: plan of the lines: %s\n", nombre,
                qPrintable(benchdb::planNativo(c, lineas, {"CBCT", "0001", "00000001", "X"})));
    Bare bare(postgres);
    benchdb::Desnudo desnudo(c);

    // The whole sample through the program, then bare; by turns, after one run of each to warm up.
    tv::Moneda suma = 0;
    long long lotes = 0;
    auto programa = [&] {
        tv::Moneda ef = 0, tj = 0, ot = 0, ch = 0;
        QString dEf, dTj, dOt, dCh;
        const long long antes = c.batchesRun();
        for (const QByteArray& n : numeros) {
            tv::ModGlobal::LeyendaFormaDePago(QStringLiteral("FC"), "0001" + QString::fromLatin1(n) + "A", ef, tj, dEf, dTj, dOt,
                                              ot, dCh, ch);
            suma += ef + tj + ot + ch;
        }
        lotes = c.batchesRun() - antes;
        return true;
    };
    std::int64_t filas = 0;
    auto ladoDesnudo = [&] {
        filas = 0;
        for (const QByteArray& n : numeros) {
            const std::int64_t f = bare.leer(desnudo, n);
            if (f < 0) return false;
            filas += f;
        }
        return true;
    };
    bool ok = programa() && ladoDesnudo();
    constexpr int kRondas = 7;
    const benchveredicto::Rondas r = ok ? benchveredicto::alternar(kRondas, programa, ladoDesnudo, &ok)
                                        : benchveredicto::Rondas{};
    if (!ok) {
        std::fprintf(stderr, "%s bare: %s\n", nombre, qPrintable(desnudo.error));
        return 1;
    }
    const double porLlamada = double(lotes) / numeros.size();
    std::printf("%s %d lines: %lld invoices, %.1f statements per call, %.3f ms per call; bare %.3f ms (medians of %d "
                "alternating rounds); ratio %.2f (%lld payment lines read bare; checksum %lld)\n",
                nombre, g_lines, qlonglong(numeros.size()), porLlamada, r.medianaPrograma() / numeros.size(),
                r.medianaDesnudo() / numeros.size(), kRondas, r.razon(), qlonglong(filas), qlonglong(suma));
    benchveredicto::veredicto("formadepago", nombre, "payment footer: reads per call", porLlamada, 2, "lecturas");
    benchveredicto::veredicto("formadepago", nombre, "payment footer: ratio to the bare two reads", r.razon(), 1.5, "x");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    tv::session().gUsuarioLogeado = QStringLiteral("ADMIN");
    const int r = benchdb::enAmbosMotores(app.arguments(), QStringLiteral("--lines="), g_lines, QStringLiteral("formadepago"),
                                          QStringLiteral("tv_bench_fdp"), generate, medir);
    return r ? 1 : benchveredicto::incumplidas() ? 2 : 0;
}
