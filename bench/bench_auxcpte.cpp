// The print preparation of one voucher with 1,000 other concepts and 1,000 work-order tasks, and of
// one with 1,000 supplies carrying batches (their dispatch data, markers and summary), on SQLite
// and (with TV_BENCH_PG) on PostgreSQL, against the bare backend inserting the same rows with one
// prepared statement in one transaction. Prints the time of each, their ratio and the statements
// the preparation sent per row written (per supply for the second voucher).
//
//   TV_BENCH_PG="host=... port=... user=..."   also measure on that PostgreSQL server
#include "benchdb.h"
#include "data/schema.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/driver.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include "platform/variant.h"
#include "printing/vouchers/auxcomprobantes.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kFilas = 1000;
constexpr int kRepeticiones = 5;
const QString kClave = QStringLiteral("000100000123B");
const QString kClaveInsumos = QStringLiteral("000100000124B");
// The supplies' batches: each of kLotes batches serves kFilas / kLotes supplies, one in ten
// batches has no dispatch data.
constexpr int kLotes = 250;

using benchdb::pgAdmin;

// The company: the schema and one invoice with its concepts and tasks.
bool preparar(const QString& texto) {
    {
        tv::db::Connection c;
        if (!benchdb::abrirConEsquema(c, texto)) return false;
        c.beginTrans();
        c.executeBound("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Moneda, Importe, UNegocio)"
                       " VALUES ('FC', ?, 0, '1', 1234567.89, '   1')", {kClave});
        c.executeBound("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX) VALUES ('FormaDePago_UN_1', 'DATOS',"
                       " 'SI', 'Transferencia bancaria')", {});
        c.executeBound("INSERT INTO V_MV_CPTE_Observ (TC, IdComprobante, IdComplemento, Tipo_Obs, Observacion)"
                       " VALUES ('FC', ?, 0, 'EN', 'Entrega en obra de O''Hara')", {kClave});
        c.executeBound("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Moneda, Importe, UNegocio, CondicionIva)"
                       " VALUES ('FC', ?, 0, '1', 121000, '   1', '5')", {kClaveInsumos});
        for (int i = 1; i <= kLotes; ++i)
            if (i % 10 != 0)
                c.executeBound("INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion) VALUES (?, 'INTI', ?)",
                               {QStringLiteral("L-%1").arg(i, 5, 10, QLatin1Char('0')),
                                QStringLiteral("Despacho 26001IC0400%1X").arg(i, 4, 10, QLatin1Char('0'))});
        for (int i = 1; i <= kFilas; ++i) {
            c.executeBound("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, IdUnidad,"
                           " CANTIDAD, IMPORTE, IMPORTE_S_IVA, AlicIVA, Total, Nro_Lote, Nro_Serie, PorcDto, ControladoPor,"
                           " CANTIDAD_ORIGEN) VALUES ('FC', ?, 0, ?, ?, 'UN', 2, 100, 100, 21, 200, ?, '2', 0, '1', 2)",
                           {kClaveInsumos, QStringLiteral("ART%1").arg(i % 300), QStringLiteral("Articulo %1").arg(i),
                            QStringLiteral("L-%1").arg(1 + i % kLotes, 5, 10, QLatin1Char('0'))});
            c.executeBound("INSERT INTO V_MV_CPTE_Observ (TC, IdComprobante, IdComplemento, Tipo_Obs, Observacion, Importe,"
                           " Importe_S_IVA) VALUES ('FC', ?, 0, 'OC', ?, ?, ?)",
                           {kClave, QStringLiteral("Concepto %1 del cliente").arg(i), 121.0 * i, 100.0 * i});
            c.executeBound("INSERT INTO V_MV_CPTETAREAS (TC, IdComprobante, IdComplemento, IDTAREA, Descripcion, Horas,"
                           " valorhora, Total, valorHora_S_Iva) VALUES ('FC', ?, 0, ?, ?, ?, 1000, ?, ?)",
                           {kClave, QStringLiteral("T%1").arg(i), QStringLiteral("Tarea %1").arg(i), 15 * (i % 40),
                            250.0 * (i % 40), 206.61 * (i % 40)});
        }
        if (!c.commitTrans() || !c.errors().isEmpty()) {
            std::fprintf(stderr, "data: %s\n", c.errors().isEmpty() ? "commit" : qPrintable(c.errors().first().description));
            return false;
        }
    }
    return benchdb::abrirSesion(texto);
}

constexpr int kValores = 28;
const QString kInsert = QStringLiteral(
    "INSERT INTO AUX_MV_CPTE (Usuario, TC, IdComprobante, IdComplemento, Tipo, Seccion, Encabezado, PieDePagina,"
    " FormaDePago, IMPORTEENLETRAS, Columna1, Columna2, Columna3, Columna4, Columna5, Columna6, Columna7, Columna8,"
    " Columna9, Columna10, Columna11, Columna12, Columna13, Columna14, Columna15, Columna16, COLUMNA17, CANTIDAD_ORIGEN)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const char* kColumnas = "TC, IdComprobante, IdComplemento, Tipo, Seccion, Encabezado, PieDePagina, FormaDePago,"
                        " IMPORTEENLETRAS, Columna1, Columna2, Columna3, Columna4, Columna5, Columna6, Columna7,"
                        " Columna8, Columna9, Columna10, Columna11, Columna12, Columna13, Columna14, Columna15,"
                        " Columna16, COLUMNA17, CANTIDAD_ORIGEN";

// The same rows, as the preparation left them, inserted through the backend's own API: one
// statement prepared once, run for every row inside one transaction.
bool bare(tv::db::Connection& c, const QList<QVariantList>& filas, qint64& ns, QString* error) {
    const bool pg = c.backend() == tv::db::Backend::PostgreSQL;
    const QByteArray sql = benchdb::bareOf(c, kInsert, QVariantList(kValores, QString())).front().sql;
    std::vector<std::vector<QByteArray>> textos;
    for (const QVariantList& f : filas) {
        std::vector<QByteArray> t{QByteArrayLiteral("bare|bench")};
        for (const QVariant& v : f) t.push_back(tv::hasValue(v) ? tv::db::parameterText(v).toUtf8() : QByteArray());
        textos.push_back(std::move(t));
    }
    QElapsedTimer t;
    t.start();
    if (!pg) {
        auto* db = static_cast<sqlite3*>(c.nativeHandle());
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
        }
        for (size_t r = 0; r < textos.size(); ++r) {
            for (size_t i = 0; i < textos[r].size(); ++i) {
                if (textos[r][i].isNull()) sqlite3_bind_null(st, int(i + 1));
                else sqlite3_bind_text(st, int(i + 1), textos[r][i].constData(), int(textos[r][i].size()), SQLITE_STATIC);
            }
            if (sqlite3_step(st) != SQLITE_DONE) {
                *error = QString::fromUtf8(sqlite3_errmsg(db));
                return false;
            }
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    } else {
        auto* pc = static_cast<PGconn*>(c.nativeHandle());
        PQclear(PQexec(pc, "BEGIN"));
        PGresult* p = PQprepare(pc, "tv_bare", sql.constData(), kValores, nullptr);
        const bool preparado = PQresultStatus(p) == PGRES_COMMAND_OK;
        PQclear(p);
        if (!preparado) {
            *error = QString::fromUtf8(PQerrorMessage(pc));
            return false;
        }
        for (const auto& fila : textos) {
            std::vector<const char*> vals;
            for (const QByteArray& b : fila) vals.push_back(b.isNull() ? nullptr : b.constData());
            PGresult* r = PQexecPrepared(pc, "tv_bare", int(vals.size()), vals.data(), nullptr, nullptr, 0);
            const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
            if (!ok) {
                *error = QString::fromUtf8(PQerrorMessage(pc));
                return false;
            }
        }
        PQclear(PQexec(pc, "COMMIT"));
        PQclear(PQexec(pc, "DEALLOCATE tv_bare"));
    }
    ns = t.nsecsElapsed();
    return true;
}

// One voucher prepared again and again. porInsumo: the statements are counted per supply (the
// voucher's kFilas supplies), not per row written.
bool medir(const char* backend, const QString& numero, const char* que, bool porInsumo) {
    tv::db::Connection& c = tv::session().gDB->gCnn();
    std::vector<qint64> nuestro, crudo;
    long long sentencias = 0;
    int filas = 0;
    bool completo = true;
    for (int vez = 0; vez <= kRepeticiones; ++vez) {   // the first round warms the caches up
        QString tc = QStringLiteral("FC");
        const long long antes = c.batchesRun();
        QElapsedTimer t;
        t.start();
        completo = tv::ModGlobal::GeneraAuxiliarComprobantes(tc, QStringLiteral("0001"), numero,
                                                             QStringLiteral("B"), QStringLiteral("0"), 3, {}, {}, {}, {},
                                                             {}, {}, {}, false) && completo;
        const qint64 ns = t.nsecsElapsed();
        sentencias = c.batchesRun() - antes;

        QList<QVariantList> leidas;
        auto rs = c.executeBound(QStringLiteral("SELECT %1 FROM AUX_MV_CPTE WHERE Usuario <> ? ORDER BY ID")
                                     .arg(QLatin1String(kColumnas)),
                                 {QStringLiteral("bare|bench")});
        for (; rs && !rs->eof(); rs->moveNext()) {
            QVariantList f;
            for (int i = 0; i < rs->fieldCount(); ++i) f << rs->value(i);
            leidas << f;
        }
        filas = int(leidas.size());
        c.executeBound(QStringLiteral("DELETE FROM AUX_MV_CPTE WHERE Usuario = ?"), {QStringLiteral("bare|bench")});
        qint64 nsBare = 0;
        QString error;
        if (!bare(c, leidas, nsBare, &error)) {
            std::fprintf(stderr, "%s bare: %s\n", backend, qPrintable(error));
            return false;
        }
        if (vez == 0) continue;
        nuestro.push_back(ns);
        crudo.push_back(nsBare);
    }
    std::sort(nuestro.begin(), nuestro.end());
    std::sort(crudo.begin(), crudo.end());
    const double ms = double(nuestro[nuestro.size() / 2]) / 1e6, msBare = double(crudo[crudo.size() / 2]) / 1e6;
    std::printf("%-9s voucher of %s: %d rows, %.1f ms (median of %d); bare inserts %.1f ms;"
                " ratio %.2f; %lld statements, %.3f per %s%s\n",
                backend, que, filas, ms, kRepeticiones, msBare, ms / msBare, sentencias,
                double(sentencias) / double(porInsumo ? kFilas : filas), porInsumo ? "supply" : "row",
                completo ? "" : " (SOME STATEMENTS FAILED)");
    return completo;
}

bool medirAmbos(const char* backend) {
    const bool conceptos = medir(backend, QStringLiteral("00000123"), "1000 other concepts and 1000 tasks", false);
    return medir(backend, QStringLiteral("00000124"), "1000 supplies with batches", true) && conceptos;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tv::msgbox::setHandler([](const tv::msgbox::Shown& s) { return tv::msgbox::defaultAnswer(s.style); });
    QTemporaryDir dir;
    if (!preparar(QStringLiteral("Provider=SQLOLEDB;Data Source=sqlite:%1;Initial Catalog=auxcpte;").arg(dir.path()))) return 1;
    bool ok = medirAmbos("sqlite");
    const QString pg = qEnvironmentVariable("TV_BENCH_PG");
    if (pg.isEmpty()) {
        std::fprintf(stderr, "TV_BENCH_PG not set: PostgreSQL not measured\n");
        return ok ? 0 : 1;
    }
    const QString base = QStringLiteral("tv_bench_auxcpte");
    const QString texto = benchdb::pgBaseNueva(pg, base);
    if (texto.isEmpty()) return 1;
    ok = preparar(texto) && medirAmbos("postgres") && ok;
    tv::session().gDB->gCnn().close();
    pgAdmin(pg, "DROP DATABASE IF EXISTS " + base + " WITH (FORCE)");
    return ok ? 0 : 1;
}
