// Looking an account up by its document number, as the quick entry window does before it creates
// one: 1,000 random customers' numbers, half typed as stored (with the CUIT's dashes) and half as
// bare digits (found at the second form), through the creation's look-up; then the same
// statements, as the engine gets them, on the bare API (SQLite: prepared, bound, stepped,
// finalized; PostgreSQL: libpq with parameters), and their ratio. It also prints the engine's
// plan and a few look-ups the way they ran before the digits' index (the trimmed number compared
// on every account). Then the quick entry's supplier match of the taxpayer-register look-up
// (BuscarCodigoProveedor: the stored number without its separators equal to the typed digits),
// 1,000 suppliers' numbers, beside its statement on the bare API reading the same columns.
//
//   bench_documento [--accounts=N] [--only-postgres]
//   (default 1,000,000 accounts; TV_BENCH_PG=<libpq text> adds PostgreSQL)
#include "accounts/contacts/altacuentas.h"
#include "accounts/contacts/frmclieventual.h"
#include "benchdb.h"
#include "data/db_dll.h"
#include "data/schema.h"
#include "data/session.h"
#include "demodata.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

int g_accounts = 1000000;

bool generate(const QString& connectionText, QString* error) {
    tv::demo::Options o;
    o.accounts = g_accounts;
    o.adminPassword = QStringLiteral("bench");
    return benchdb::generarEmpresa(connectionText, o, error);
}

// The numbers as a clerk types them: every other one without its separators.
QStringList tecleados(tv::db::Connection& c, int cuentas, const char* titulo = tv::demo::kTituloClientes) {
    QRandomGenerator rnd(42);
    QStringList out;
    while (out.size() < 1000) {
        const QString codigo =
            QString::fromLatin1(titulo) + QStringLiteral("%1").arg(1 + rnd.bounded(cuentas), 6, 10, QChar('0'));
        auto rs = c.executeBound(QStringLiteral("SELECT NUMERO_DOCUMENTO FROM MA_CUENTASADIC WHERE CODIGO = ?"), {codigo});
        if (!rs || !rs->isOpen() || rs->eof()) continue;
        const QString n = rs->value(0).toString().trimmed();
        if (n.isEmpty()) continue;
        out << (out.size() % 2 ? tv::DigitosDocumento(n) : n);
    }
    return out;
}

// The statements the look-up sends for one typed number: the number, then its other form when
// the first finds nothing.
template <class Q> int buscarBare(const QString& n, Q&& consulta) {
    if (consulta(n)) return 1;
    return consulta(tv::DocumentoOtraForma(n)) ? 2 : 0;
}

// The bare statement prepared once, as a program that keeps it would: each look-up binds and steps.
bool sqliteUna(sqlite3_stmt* st, const QString& numero) {
    const QByteArray d = tv::DigitosDocumento(numero).toUtf8(), t = numero.trimmed().toUtf8();
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, d.constData(), int(d.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    bool hay = false;
    if (sqlite3_step(st) == SQLITE_ROW) hay = sqlite3_column_bytes(st, 0) > 0;
    return hay;
}

bool pgUna(PGconn* pg, const QString& numero) {
    const QByteArray d = tv::DigitosDocumento(numero).toUtf8(), t = numero.trimmed().toUtf8();
    const char* valores[] = {d.constData(), t.constData()};
    PGresult* r = PQexecPrepared(pg, "tv_bench_documento", 2, valores, nullptr, nullptr, 0);
    const bool hay = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0;
    PQclear(r);
    return hay;
}

QString plan(tv::db::Connection& c, bool postgres) {
    return benchdb::planNativo(c, tv::ConsultaDocumento(postgres, true).toUtf8(), {"20123456786", "20-12345678-6"});
}

// The supplier match's bare statement, prepared once: bound, stepped, its ten columns read.
int proveedorBare(bool postgres, void* h, const QString& numero) {
    const QByteArray d = tv::FrmCliEventual::SoloDigitos(numero).toUtf8();
    int leidas = 0;
    if (postgres) {
        const char* valores[] = {d.constData()};
        PGresult* r = PQexecPrepared(static_cast<PGconn*>(h), "tv_bench_proveedor", 1, valores, nullptr, nullptr, 0);
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0)
            for (int i = 0; i < 10; ++i) leidas += !QString::fromUtf8(PQgetvalue(r, 0, i)).isNull();
        PQclear(r);
        return leidas;
    }
    auto* st = static_cast<sqlite3_stmt*>(h);
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, d.constData(), int(d.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < 10; ++i)
            leidas += !QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))).isNull();
    return leidas;
}

void medirProveedores(const char* nombre, tv::db::Connection& c, bool postgres) {
    const int proveedores = g_accounts - int(qint64(g_accounts) * 70 / 100);
    if (proveedores <= 0) return;
    const QStringList numeros = tecleados(c, proveedores, tv::demo::kTituloProveedores);
    tv::FrmCliEventual ventana;
    ventana.esCliente = false;
    QElapsedTimer t;
    for (int vuelta = 0; vuelta < 2; ++vuelta) {   // the first warms the caches
        int halladas = 0;
        t.restart();
        for (const QString& n : numeros) {
            QString a, b, d, e, f, g, h, i, j;
            halladas += !ventana.BuscarCodigoProveedor(QString(), n, a, b, d, e, f, g, h, i, j).isEmpty();
        }
        const qint64 nsPrograma = t.nsecsElapsed();
        const QByteArray sql = tv::ConsultaProveedorPorDigitos(postgres).toUtf8();
        void* h = nullptr;
        sqlite3_stmt* st = nullptr;
        if (postgres) {
            h = c.nativeHandle();
            PQclear(PQprepare(static_cast<PGconn*>(h), "tv_bench_proveedor", sql.constData(), 1, nullptr));
        } else {
            sqlite3_prepare_v2(static_cast<sqlite3*>(c.nativeHandle()), sql.constData(), int(sql.size()), &st, nullptr);
            h = st;
        }
        int bare = 0;
        t.restart();
        for (const QString& n : numeros) bare += proveedorBare(postgres, h, n) > 0;
        const qint64 nsBare = t.nsecsElapsed();
        if (postgres) PQclear(PQexec(static_cast<PGconn*>(h), "DEALLOCATE tv_bench_proveedor"));
        else sqlite3_finalize(st);
        if (vuelta == 0) continue;
        std::printf("%s %d accounts: supplier match, %lld look-ups, %.3f ms per look-up; bare %.3f ms; ratio %.2f (found %d and %d)\n",
                    nombre, g_accounts, qlonglong(numeros.size()), nsPrograma / 1e6 / numeros.size(),
                    nsBare / 1e6 / numeros.size(), double(nsPrograma) / double(nsBare), halladas, bare);
    }
}

int medir(const char* nombre, const QString& texto) {
    tv::Session& s = tv::session();
    s.gDB->OpenServerADODB(false, 3, texto, false, false);
    if (!s.gDB->gOpenFlag) return 1;
    tv::db::Connection& c = s.gDB->gCnn();
    QString error;
    QElapsedTimer t;
    t.start();
    if (!tv::db::ensureSuiteSchema(c, &error)) {
        std::fprintf(stderr, "%s: %s\n", nombre, qPrintable(error));
        return 1;
    }
    std::printf("%s: schema checked (digits' index made when missing) in %.1f s\n", nombre, t.nsecsElapsed() / 1e9);
    const bool postgres = c.backend() == tv::db::Backend::PostgreSQL;
    const QStringList numeros = tecleados(c, int(qint64(g_accounts) * 70 / 100));
    std::printf("%s: plan: %s\n", nombre, qPrintable(plan(c, postgres)));

    for (int vuelta = 0; vuelta < 2; ++vuelta) {   // the first warms the caches
        int halladas = 0;
        t.restart();
        for (const QString& n : numeros) halladas += !tv::BuscarPorDocumento(true, n).isEmpty();
        const qint64 nsPrograma = t.nsecsElapsed();
        const QByteArray sql = tv::ConsultaDocumento(postgres, true).toUtf8();
        auto* pg = postgres ? static_cast<PGconn*>(c.nativeHandle()) : nullptr;
        sqlite3_stmt* st = nullptr;
        if (postgres) PQclear(PQprepare(pg, "tv_bench_documento", sql.constData(), 2, nullptr));
        else sqlite3_prepare_v2(static_cast<sqlite3*>(c.nativeHandle()), sql.constData(), int(sql.size()), &st, nullptr);
        int bare = 0;
        t.restart();
        for (const QString& n : numeros) {
            if (postgres) bare += buscarBare(n, [&](const QString& x) { return pgUna(pg, x); }) > 0;
            else bare += buscarBare(n, [&](const QString& x) { return sqliteUna(st, x); }) > 0;
        }
        const qint64 nsBare = t.nsecsElapsed();
        if (postgres) PQclear(PQexec(pg, "DEALLOCATE tv_bench_documento"));
        else sqlite3_finalize(st);
        if (vuelta == 0) continue;
        std::printf("%s %d accounts: %lld look-ups, %.3f ms per look-up; bare %.3f ms; ratio %.2f (found %d and %d)\n", nombre,
                    g_accounts, qlonglong(numeros.size()), nsPrograma / 1e6 / numeros.size(), nsBare / 1e6 / numeros.size(),
                    double(nsPrograma) / double(nsBare), halladas, bare);
    }
    medirProveedores(nombre, c, postgres);
    // The way it ran before: the trimmed number compared on every account.
    t.restart();
    const int antes = 5;
    for (int i = 0; i < antes; ++i) s.gDB->ExisteEnTabla(QStringLiteral("VT_CLIENTES"), numeros.at(i), QStringLiteral("NUMERO_DOCUMENTO"));
    std::printf("%s: without the index (trimmed compare, every account): %.1f ms per look-up\n", nombre,
                t.nsecsElapsed() / 1e6 / antes);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The supplier match is the quick entry window's: a window is made, never shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tv::session().gUsuarioLogeado = QStringLiteral("ADMIN");
    return benchdb::enAmbosMotores(app.arguments(), QStringLiteral("--accounts="), g_accounts, QStringLiteral("documento"),
                                   QStringLiteral("tv_bench_doc"), generate, medir);
}
