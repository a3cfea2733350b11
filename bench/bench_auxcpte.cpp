// The print preparation of one voucher with 1,000 other concepts and 1,000 work-order tasks, and of
// one with 1,000 supplies carrying batches (their dispatch data, markers and summary), on SQLite
// and (with TV_BENCH_PG) on PostgreSQL, against the bare backend writing the same rows (the
// owner's earlier rows deleted, then one prepared insert per row, in one transaction), the two by
// turns. Prints the medians of each, their median ratio and the statements the preparation sent
// per row written (per supply for the second voucher).
//
// Goals: the supplies within 2x of the bare writes on SQLite, at most 1.1 statements a supply on
// both backends (a verdict line each); the other figures are printed for comparison.
//
//   bench_auxcpte [--only=concepts|supplies]   exit 0: measured, goals met; 2: a goal not met; 1: failed
//   TV_BENCH_PG="host=... port=... user=..."   also measure on that PostgreSQL server
#include "benchdb.h"
#include "veredicto.h"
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
#include <string>

namespace {

constexpr int kFilas = 1000;
constexpr int kRondas = 11;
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

// The same rows, as the preparation left them, written through the backend's own API: the
// earlier rows of the owner deleted and the rows inserted with one statement prepared once, in
// one transaction.
class Bare {
public:
    Bare(tv::db::Connection& c, const QList<QVariantList>& filas) : c(c) {
        pg = c.backend() == tv::db::Backend::PostgreSQL;
        sql = benchdb::bareOf(c, kInsert, QVariantList(kValores, QString())).front().sql;
        borrar = benchdb::bareOf(c, QStringLiteral("DELETE FROM AUX_MV_CPTE WHERE Usuario = ?"), {QString()}).front().sql;
        for (const QVariantList& f : filas) {
            std::vector<QByteArray> t{QByteArrayLiteral("bare|bench")};
            for (const QVariant& v : f) t.push_back(tv::hasValue(v) ? tv::db::parameterText(v).toUtf8() : QByteArray());
            textos.push_back(std::move(t));
        }
    }
    ~Bare() {
        if (st) sqlite3_finalize(st);
        if (stBorrar) sqlite3_finalize(stBorrar);
    }
    bool operator()() { return pg ? postgres() : sqlite(); }
    QString error;

private:
    bool sqlite() {
        auto* db = static_cast<sqlite3*>(c.nativeHandle());
        if (!st && (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK ||
                    sqlite3_prepare_v2(db, borrar.constData(), int(borrar.size()), &stBorrar, nullptr) != SQLITE_OK))
            return falla(QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_text(stBorrar, 1, "bare|bench", -1, SQLITE_STATIC);
        const bool borrado = sqlite3_step(stBorrar) == SQLITE_DONE;
        sqlite3_reset(stBorrar);
        if (!borrado) return falla(QString::fromUtf8(sqlite3_errmsg(db)));
        for (const auto& fila : textos) {
            for (size_t i = 0; i < fila.size(); ++i) {
                if (fila[i].isNull()) sqlite3_bind_null(st, int(i + 1));
                else sqlite3_bind_text(st, int(i + 1), fila[i].constData(), int(fila[i].size()), SQLITE_STATIC);
            }
            const bool ok = sqlite3_step(st) == SQLITE_DONE;
            sqlite3_reset(st);
            if (!ok) return falla(QString::fromUtf8(sqlite3_errmsg(db)));
        }
        return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK || falla(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    bool postgres() {
        auto* pc = static_cast<PGconn*>(c.nativeHandle());
        if (!preparado) {
            // Prepared statements live as long as the server session: one name per object.
            static int objetos = 0;
            ++objetos;
            insertar = "tv_bare_aux_" + std::to_string(objetos);
            borrarNombre = "tv_bare_aux_borrar_" + std::to_string(objetos);
            PGresult* a = PQprepare(pc, insertar.c_str(), sql.constData(), kValores, nullptr);
            PGresult* b = PQprepare(pc, borrarNombre.c_str(), borrar.constData(), 1, nullptr);
            preparado = PQresultStatus(a) == PGRES_COMMAND_OK && PQresultStatus(b) == PGRES_COMMAND_OK;
            PQclear(a);
            PQclear(b);
            if (!preparado) return falla(QString::fromUtf8(PQerrorMessage(pc)));
        }
        auto correr = [&](const std::string& nombre, const std::vector<const char*>& vals) {
            PGresult* r = PQexecPrepared(pc, nombre.c_str(), int(vals.size()), vals.data(), nullptr, nullptr, 0);
            const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
            return ok;
        };
        PQclear(PQexec(pc, "BEGIN"));
        bool ok = correr(borrarNombre, {"bare|bench"});
        for (size_t k = 0; ok && k < textos.size(); ++k) {
            std::vector<const char*> vals;
            for (const QByteArray& b : textos[k]) vals.push_back(b.isNull() ? nullptr : b.constData());
            ok = correr(insertar, vals);
        }
        if (!ok) {
            error = QString::fromUtf8(PQerrorMessage(pc));
            PQclear(PQexec(pc, "ROLLBACK"));
            return false;
        }
        PGresult* r = PQexec(pc, "COMMIT");
        ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        return ok || falla(QString::fromUtf8(PQerrorMessage(pc)));
    }
    bool falla(const QString& e) {
        error = e;
        return false;
    }
    tv::db::Connection& c;
    bool pg = false, preparado = false;
    QByteArray sql, borrar;
    std::string insertar, borrarNombre;
    std::vector<std::vector<QByteArray>> textos;
    sqlite3_stmt* st = nullptr;
    sqlite3_stmt* stBorrar = nullptr;
};

// One voucher prepared again and again, by turns with the bare writes of the rows it leaves.
// porInsumo: the statements are counted per supply (the voucher's kFilas supplies), not per row
// written. meta: the goal of the ratio (0: none stated, the figure only printed).
bool medir(const char* backend, const QString& numero, const char* que, bool porInsumo, double meta) {
    tv::db::Connection& c = tv::session().gDB->gCnn();
    bool completo = true;
    auto preparar = [&] {
        QString tc = QStringLiteral("FC");
        completo = tv::ModGlobal::GeneraAuxiliarComprobantes(tc, QStringLiteral("0001"), numero, QStringLiteral("B"),
                                                             QStringLiteral("0"), 3, {}, {}, {}, {}, {}, {}, {}, false) &&
                   completo;
        return true;
    };
    // The first run warms the caches up and leaves the rows the bare side writes.
    const long long antes = c.batchesRun();
    preparar();
    const long long sentencias = c.batchesRun() - antes;
    QList<QVariantList> leidas;
    auto rs = c.executeBound(QStringLiteral("SELECT %1 FROM AUX_MV_CPTE WHERE Usuario <> ? ORDER BY ID").arg(QLatin1String(kColumnas)),
                             {QStringLiteral("bare|bench")});
    for (; rs && !rs->eof(); rs->moveNext()) {
        QVariantList f;
        for (int i = 0; i < rs->fieldCount(); ++i) f << rs->value(i);
        leidas << f;
    }
    rs.reset();
    const int filas = int(leidas.size());
    Bare bare(c, leidas);
    if (!bare()) {
        std::fprintf(stderr, "%s bare: %s\n", backend, qPrintable(bare.error));
        return false;
    }
    bool ok = true;
    const benchveredicto::Rondas r = benchveredicto::alternar(kRondas, preparar, [&] { return bare(); }, &ok);
    if (!ok) {
        std::fprintf(stderr, "%s bare: %s\n", backend, qPrintable(bare.error));
        return false;
    }
    std::printf("%-9s voucher of %s: %d rows, %.1f ms, bare delete and inserts %.1f ms (medians of %d alternating rounds);"
                " ratio %.2f; %lld statements, %.3f per %s%s\n",
                backend, que, filas, r.medianaPrograma(), r.medianaDesnudo(), kRondas, r.razon(), sentencias,
                double(sentencias) / double(porInsumo ? kFilas : filas), porInsumo ? "supply" : "row",
                completo ? "" : " (SOME STATEMENTS FAILED)");
    if (meta > 0)
        benchveredicto::veredicto("auxcpte", backend, std::string("print preparation of ") + que + ", ratio to the bare writes",
                                  r.razon(), meta, "x");
    if (porInsumo)   // many rows a statement: at most 1.1 statements a supply
        benchveredicto::veredicto("auxcpte", backend, std::string("print preparation of ") + que + ", statements per supply",
                                  double(sentencias) / kFilas, 1.1, "sentencias");
    return completo;
}

// Which vouchers to measure ("--only=concepts" or "--only=supplies": one of them, for a profile).
QString g_solo;

bool medirAmbos(const char* backend) {
    // The goal: the supplies within 2x of the bare writes on SQLite.
    const bool sqlite = std::string(backend) == "sqlite";
    bool ok = true;
    if (g_solo != QLatin1String("supplies"))
        ok = medir(backend, QStringLiteral("00000123"), "1000 other concepts and 1000 tasks", false, 0);
    if (g_solo != QLatin1String("concepts"))
        ok = medir(backend, QStringLiteral("00000124"), "1000 supplies with batches", true, sqlite ? 2.0 : 0) && ok;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tv::msgbox::setHandler([](const tv::msgbox::Shown& s) { return tv::msgbox::defaultAnswer(s.style); });
    for (const QString& a : app.arguments())
        if (a.startsWith(QLatin1String("--only="))) g_solo = a.mid(7);
    QTemporaryDir dir;
    if (!preparar(QStringLiteral("Provider=SQLOLEDB;Data Source=sqlite:%1;Initial Catalog=auxcpte;").arg(dir.path()))) return 1;
    bool ok = medirAmbos("sqlite");
    const QString pg = qEnvironmentVariable("TV_BENCH_PG");
    if (pg.isEmpty()) {
        std::fprintf(stderr, "TV_BENCH_PG not set: PostgreSQL not measured\n");
        return ok ? (benchveredicto::incumplidas() ? 2 : 0) : 1;
    }
    const QString base = QStringLiteral("tv_bench_auxcpte");
    const QString texto = benchdb::pgBaseNueva(pg, base);
    if (texto.isEmpty()) return 1;
    ok = preparar(texto) && medirAmbos("postgres") && ok;
    tv::session().gDB->gCnn().close();
    pgAdmin(pg, "DROP DATABASE IF EXISTS " + base + " WITH (FORCE)");
    return ok ? (benchveredicto::incumplidas() ? 2 : 0) : 1;
}
