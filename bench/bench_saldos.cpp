// The card's balances tab and its two detail windows on the movements company: one customer
// holding 200,000 of 1,000,000 movements, 20,000 unpaid vouchers (1,000 of them a second due date
// of an earlier one), 5,000 credits and 500 cheques in portfolio. Each is run through the card's
// own code and, in the same run, its statements through the bare backend (the texts and values the
// layer sent, prepared, stepped, every column read). Prints the times, their ratio and the
// statements counted:
//   - the tab's load: at most 6 statements besides the grid's own, within 1.5x of the bare ones;
//   - the pending-vouchers window: within 3x of the bare backend reading its two result sets,
//     one currency read per currency other than the local one;
//   - the cheques window: two reads an opening (the cheques, the banks).
//
//   bench_saldos
//   TV_BENCH_MOVEMENTS=N   movements (default 1,000,000; the heavy account holds a fifth)
//   TV_BENCH_PG="host=... port=... user=..."   also measure on that PostgreSQL server
#include "accounts/card/frmconsultachequesencartera.h"
#include "accounts/card/frmdetallesaldoanterior.h"
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/listareporte.h"
#include "benchdb.h"
#include "controls/grid/tvdbgrid.h"
#include "data/schema.h"
#include "data/session.h"
#include "demodata.h"
#include "platform/db/batchobserver.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

int g_movements = 1000000;
const int kPendientes = 20000, kRepetidos = 1000, kCreditos = 5000, kCheques = 500;

QString cuentaGrande() { return QString::fromLatin1(tv::demo::kTituloClientes) + "000001"; }

bool generar(const QString& texto, QString* error) {
    tv::demo::Options o;
    o.accounts = 20000;
    o.movements = g_movements;
    o.bigAccountMovements = g_movements / 5;
    o.bigAccountPending = kPendientes;
    o.bigAccountRepeatedKeys = kRepetidos;
    o.bigAccountCredits = kCreditos;
    o.bigAccountCheques = kCheques;
    o.adminPassword = QStringLiteral("bench");
    return benchdb::generarEmpresa(texto, o, error);
}

// Median milliseconds of one run of each, the two taken by turns (at least `veces` runs and half
// a second each), so that the load of a shared machine weighs on both alike.
std::pair<double, double> medirPar(const std::function<void()>& f, const std::function<void()>& g, int veces = 9) {
    f();
    g();
    std::vector<double> a, b;
    QElapsedTimer total;
    total.start();
    while (int(a.size()) < veces || total.elapsed() < 1000) {
        QElapsedTimer t;
        t.start();
        f();
        a.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        g();
        b.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    auto mediana = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {mediana(a), mediana(b)};
}

struct Sentencia {
    QString sql;
    QVariantList valores;
    bool nativa = false;
};

// The statements `f` sends, with their values.
QList<Sentencia> sentenciasDe(const std::function<void()>& f) {
    QList<Sentencia> out;
    tv::db::setBatchObserverWithValues([&](const QString& sql, const QVariantList& v, bool nativa) { out.append({sql, v, nativa}); });
    f();
    tv::db::setBatchObserverWithValues({});
    return out;
}

// The same statements on the bare backend, ready to run; empty (message printed) when one fails.
std::function<void()> enBare(tv::db::Connection& c, const QList<Sentencia>& sentencias, bool* ok) {
    auto todas = std::make_shared<std::vector<benchdb::Bare>>();
    for (const Sentencia& s : sentencias)
        for (benchdb::Bare& b : benchdb::bareOf(c, s.sql, s.valores, s.nativa)) todas->push_back(std::move(b));
    std::int64_t bytes = 0;
    QString error;
    if (!benchdb::runBare(c, *todas, bytes, &error)) {
        std::fprintf(stderr, "bare: %s\n", qPrintable(error));
        *ok = false;
        return [] {};
    }
    return [&c, todas] {
        std::int64_t n = 0;
        benchdb::runBare(c, *todas, n);
    };
}

bool medir(const char* etiqueta, const QString& texto) {
    tv::installSession();
    tv::Session& s = tv::session();
    s.gUsuarioLogeado = QStringLiteral("ADMIN");
    s.gDB->OpenServerADODB(false, 3, texto, false, false);
    if (!s.gDB->gOpenFlag) return false;
    QString error;
    tv::db::ensureSuiteSchema(s.gDB->gCnn(), &error);
    tv::db::Connection& c = s.gDB->gCnn();
    const QString cuenta = cuentaGrande();
    bool ok = true, dentro = true;

    // ---- the tab ----
    tv::FrmMaClientes ficha;
    ficha.DesdePlanilla = true;
    ficha.pClientes = true;
    ficha.asegurarCarga();
    ficha.setTexto(0, cuenta);
    const QList<Sentencia> tab = sentenciasDe([&] { ficha.CargaTabSaldos(); });
    const long long grilla = sentenciasDe([&] { ficha.TvDbGrid3->LoadTvDBGrid(); }).size();
    const int filas = ficha.TvDbGrid3->engine().CantRegistros;
    const auto [msTab, msTabBare] = medirPar([&] { ficha.CargaTabSaldos(); }, enBare(c, tab, &ok));
    const long long propias = tab.size() - grilla;
    const double rTab = msTabBare > 0 ? msTab / msTabBare : 0;
    dentro = dentro && propias <= 6 && rTab <= 1.5;
    std::printf("%-9s tab load: %d movements in the account, %lld statements (%lld the grid's, %lld the tab's own; allowed 6), "
                "%.2f ms, bare %.2f ms, ratio %.2f (allowed 1.50)%s\n",
                etiqueta, filas, (long long)tab.size(), grilla, propias, msTab, msTabBare, rTab,
                propias <= 6 && rTab <= 1.5 ? "" : "  OVER");

    // ---- the pending vouchers ----
    int listadas = 0, rojas = 0;
    QSet<QString> monedas;
    const QList<Sentencia> pendientes = sentenciasDe([&] {
        tv::FrmDetalleSaldoAnterior v;
        v.pCuenta = cuenta;
        v.Form_Load();
        listadas = v.LvwPendientes->modelo().rowCount();
        for (const tv::ModeloLista::Fila& f : v.LvwPendientes->modelo().filas())
            if (!f.tip.isEmpty()) {
                ++rojas;
                monedas.insert(f.tip);
            }
    });
    // The bare side reads the two result sets: the vouchers and the credits.
    QList<Sentencia> dos;
    for (const Sentencia& st : pendientes)
        if (st.sql.contains(QLatin1String("_IMPAGOS")) || st.sql.contains(QLatin1String("_CREDITOS_PENDIENTES"))) dos << st;
    const auto [msPend, msPendBare] = medirPar(
        [&] {
            tv::FrmDetalleSaldoAnterior v;
            v.pCuenta = cuenta;
            v.Form_Load();
        },
        enBare(c, dos, &ok));
    const long long lecturasMoneda = pendientes.size() - dos.size();
    const double rPend = msPendBare > 0 ? msPend / msPendBare : 0;
    const bool monedaUnaVez = lecturasMoneda == monedas.size();
    dentro = dentro && rPend <= 3.0 && monedaUnaVez;
    std::printf("%-9s pending window: %d voucher rows (%d in another currency), %lld statements: the two result sets and "
                "%lld currency reads for %lld currencies, %.2f ms, bare %.2f ms, ratio %.2f (allowed 3.00)%s\n",
                etiqueta, listadas, rojas, (long long)pendientes.size(), lecturasMoneda, (long long)monedas.size(), msPend,
                msPendBare, rPend, rPend <= 3.0 && monedaUnaVez ? "" : "  OVER");

    // ---- the cheques ----
    int cheques = 0;
    const QList<Sentencia> lecturasCheques = sentenciasDe([&] {
        tv::FrmConsultaChequesEnCartera v;
        v.pCuenta = cuenta;
        v.Form_Load();
        cheques = v.ListView1->modelo().rowCount();
    });
    const auto [msCheq, msCheqBare] = medirPar(
        [&] {
            tv::FrmConsultaChequesEnCartera v;
            v.pCuenta = cuenta;
            v.Form_Load();
        },
        enBare(c, lecturasCheques, &ok));
    dentro = dentro && lecturasCheques.size() == 2;
    std::printf("%-9s cheques window: %d cheques, %lld statements (allowed 2), %.2f ms, bare %.2f ms, ratio %.2f%s\n", etiqueta,
                cheques, (long long)lecturasCheques.size(), msCheq, msCheqBare, msCheqBare > 0 ? msCheq / msCheqBare : 0,
                lecturasCheques.size() == 2 ? "" : "  OVER");
    s.gDB->gCnn().close();
    return ok && dentro;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("TV_BENCH_MOVEMENTS")) g_movements = qMax(1000, qEnvironmentVariableIntValue("TV_BENCH_MOVEMENTS"));
    if (!qEnvironmentVariableIsSet("TV_KEY_FILE")) qputenv("TV_KEY_FILE", QByteArray(TV_BENCH_CACHE_DIR) + "/key");
    tv::msgbox::setHandler([](const tv::msgbox::Shown& s) { return tv::msgbox::defaultAnswer(s.style); });
    bool ok = true;
    const QString archivo = benchdb::sqliteCompany(QStringLiteral("saldos_%1").arg(g_movements), generar);
    if (archivo.isEmpty()) return 1;
    ok = medir("sqlite", "Provider=SQLOLEDB;Data Source=sqlite:" + archivo + ";") && ok;
    const QString pg = qEnvironmentVariable("TV_BENCH_PG");
    if (!pg.isEmpty()) {
        const QString texto = benchdb::postgresCompany(pg, QStringLiteral("tv_bench_saldos_%1").arg(g_movements), generar);
        ok = !texto.isEmpty() && medir("postgres", texto) && ok;
    } else {
        std::fprintf(stderr, "TV_BENCH_PG not set: PostgreSQL not measured\n");
    }
    return ok ? 0 : 3;
}
