// Looking an account up by its document number, as the quick entry window does before it creates
// one: 1,000 random customers' numbers, half typed as stored (with the CUIT's dashes) and half as
// bare digits (found at the second form), through the creation's look-up; against the same
// indexed statement, in the engine's own words, on the bare API (prepared once, bound, stepped,
// its column read), the other form tried when the first finds nothing. Then the quick entry's
// supplier match of the taxpayer-register look-up (BuscarCodigoProveedor: the stored number
// without its separators equal to the typed digits), 1,000 suppliers' numbers, against its
// statement on the bare API reading the same columns. Both in alternating rounds, medians; goal:
// within 1.5 times the bare query. It also prints the engine's plan and a few look-ups the way
// they ran before the digits' index (the trimmed number compared on every account).
//
//   bench_documento [--accounts=N] [--rounds=N] [--only-postgres]
//   (default 1,000,000 accounts, 7 rounds; TV_BENCH_PG=<libpq text> adds PostgreSQL)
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
#include "veredicto.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>
#include <functional>

namespace {

int g_accounts = 1000000;
int g_rondas = 7;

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
        const QString codigo = QString::fromLatin1(titulo) +
                               QStringLiteral("%1").arg(1 + rnd.bounded(cuentas), 6, 10, QChar('0'));
        auto rs = c.executeBound(QStringLiteral("SELECT NUMERO_DOCUMENTO FROM MA_CUENTASADIC WHERE CODIGO = ?"), {codigo});
        if (!rs || !rs->isOpen() || rs->eof()) continue;
        const QString n = rs->value(0).toString().trimmed();
        if (n.isEmpty()) continue;
        out << (out.size() % 2 ? tv::DigitosDocumento(n) : n);
    }
    return out;
}

QString plan(tv::db::Connection& c, bool postgres) {
    return benchdb::planNativo(c, tv::ConsultaDocumento(postgres, true).toUtf8(), {"20123456786", "20-12345678-6"});
}

// The program against the bare side in alternating rounds (the first round only warms up), with
// the verdict of the goal: within 1.5 times.
bool alternarYJuzgar(const char* motor, const char* meta, const char* que, int n, const std::function<int()>& programa,
                     const std::function<int()>& desnudo) {
    int halladas = 0, bare = 0;
    bool ok = true;
    const auto p = [&] { return (halladas = programa()) >= 0; };
    const auto d = [&] { return (bare = desnudo()) >= 0; };
    benchveredicto::alternar(1, p, d, &ok);
    const benchveredicto::Rondas r = ok ? benchveredicto::alternar(g_rondas, p, d, &ok) : benchveredicto::Rondas{};
    if (!ok) return false;
    std::printf("%s %d accounts: %s, %d look-ups, median of %d rounds %.3f ms per look-up; bare %.3f ms (found %d and %d)\n",
                motor, g_accounts, que, n, g_rondas, r.medianaPrograma() / n, r.medianaDesnudo() / n, halladas, bare);
    benchveredicto::veredicto("bench_documento", motor, meta, r.razon(), 1.5, "x");
    return true;
}

// The quick entry's supplier match against its statement prepared once on the bare backend, its
// columns read in their types.
bool medirProveedores(const char* nombre, tv::db::Connection& c, bool postgres) {
    const int proveedores = g_accounts - int(qint64(g_accounts) * 70 / 100);
    if (proveedores <= 0) return true;
    const QStringList numeros = tecleados(c, proveedores, tv::demo::kTituloProveedores);
    tv::FrmCliEventual ventana;
    ventana.esCliente = false;
    benchdb::Desnudo desnudo(c);
    const benchdb::Desnudo::Sentencia sql = desnudo.preparar(tv::ConsultaProveedorPorDigitos(postgres).toUtf8());
    const auto programa = [&] {
        int halladas = 0;
        for (const QString& n : numeros) {
            QString a, b, d, e, f, g, h, i, j;
            halladas += !ventana.BuscarCodigoProveedor(QString(), n, a, b, d, e, f, g, h, i, j).isEmpty();
        }
        return halladas;
    };
    const auto bare = [&] {
        int halladas = 0;
        for (const QString& n : numeros) {
            if (!desnudo.correr(sql, {{}, {tv::FrmCliEventual::SoloDigitos(n).toUtf8()}})) return -1;
            halladas += desnudo.filas > 0;
        }
        return halladas;
    };
    if (!alternarYJuzgar(nombre, "supplier match by document within 1.5x the bare indexed query", "supplier match",
                         int(numeros.size()), programa, bare)) {
        std::fprintf(stderr, "%s: supplier match: %s\n", nombre, qPrintable(desnudo.error));
        return false;
    }
    return true;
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

    // The bare look-up as the program's: the number, then its other form when the first finds nothing.
    benchdb::Desnudo desnudo(c);
    const benchdb::Desnudo::Sentencia sql = desnudo.preparar(tv::ConsultaDocumento(postgres, true).toUtf8());
    const auto una = [&](const QString& numero) {
        const QString t = numero.trimmed();
        return desnudo.correr(sql, {{}, {tv::DigitosDocumento(t).toUtf8(), t.toUtf8()}}) ? int(desnudo.filas > 0) : -1;
    };
    const auto programa = [&] {
        int halladas = 0;
        for (const QString& n : numeros) halladas += !tv::BuscarPorDocumento(true, n).isEmpty();
        return halladas;
    };
    const auto bare = [&] {
        int halladas = 0;
        for (const QString& n : numeros) {
            int r = una(n);
            if (r == 0) r = una(tv::DocumentoOtraForma(n.trimmed()));
            if (r < 0) return -1;
            halladas += r;
        }
        return halladas;
    };
    if (!alternarYJuzgar(nombre, "customer look-up by document within 1.5x the bare indexed query", "customer look-up",
                         int(numeros.size()), programa, bare)) {
        std::fprintf(stderr, "%s: look-up: %s\n", nombre, qPrintable(desnudo.error));
        return 1;
    }
    if (!medirProveedores(nombre, c, postgres)) return 1;
    // The way it ran before: the trimmed number compared on every account.
    t.restart();
    const int antes = 5;
    for (int i = 0; i < antes; ++i)
        s.gDB->ExisteEnTabla(QStringLiteral("VT_CLIENTES"), numeros.at(i), QStringLiteral("NUMERO_DOCUMENTO"));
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
    for (const QString& a : app.arguments())
        if (a.startsWith(QLatin1String("--rounds=")) && a.mid(9).toInt() > 0) g_rondas = a.mid(9).toInt();
    const int r = benchdb::enAmbosMotores(app.arguments(), QStringLiteral("--accounts="), g_accounts, QStringLiteral("documento"),
                                          QStringLiteral("tv_bench_doc"), generate, medir);
    return r ? r : benchveredicto::incumplidas() ? 1 : 0;
}
