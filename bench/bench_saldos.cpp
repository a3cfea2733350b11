// The card's balances tab and its two detail windows on the movements company: one customer
// holding 200,000 of 1,000,000 movements, 20,000 unpaid vouchers (1,000 of them a second due date
// of an earlier one), 5,000 credits and 500 cheques in portfolio. Each is run through the card's
// own code and, in the same run, the bare side, the two by turns: for the tab, the statements a
// careful developer writes for the same figures and page (tabAMano); for the two windows, their
// own statements through the bare backend (the texts and values the layer sent, each prepared
// once, then bound and stepped, every column read).
// Prints the medians, their median ratio and the statements counted, and a verdict per goal:
//   - the tab's load: at most 6 statements besides the grid's own, within 1.5x of those by hand;
//   - the pending-vouchers window: within 3x of the bare backend reading its two result sets,
//     one currency read per currency other than the local one;
//   - the cheques window: two reads an opening (the cheques, the banks).
//
//   bench_saldos [--only=tab|pending|cheques]   exit 0: measured, goals met; 2: a goal not met; 1: failed
//   TV_BENCH_MOVEMENTS=N   movements (default 1,000,000; the heavy account holds a fifth)
//   TV_BENCH_PG="host=... port=... user=..."   also measure on that PostgreSQL server
//   TV_BENCH_SHOW_SQL=1    print the tab's statements and their values
#include "accounts/card/frmconsultachequesencartera.h"
#include "accounts/card/frmdetallesaldoanterior.h"
#include "accounts/card/frmmaclientes.h"
#include "controls/listareporte.h"
#include "benchdb.h"
#include "veredicto.h"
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
QString g_solo; // "--only=tab|pending|cheques": that one alone, for a profile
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

// Median milliseconds of each, the two run by turns (after one run of each to warm up), so that
// the load of a shared machine weighs on both alike; and the median ratio of the rounds.
struct Par {
    double programa = 0, desnudo = 0, razon = 0;
};
Par medirPar(const std::function<void()>& f, const std::function<void()>& g, int rondas = 11) {
    f();
    g();
    const benchveredicto::Rondas r = benchveredicto::alternar(
        rondas,
        [&] {
            f();
            return true;
        },
        [&] {
            g();
            return true;
        });
    return {r.medianaPrograma(), r.medianaDesnudo(), r.razon()};
}

struct Sentencia {
    QString sql;
    QVariantList valores;
    bool nativa = false;
};

// The statements `f` sends, with their values.
QList<Sentencia> sentenciasDe(const std::function<void()>& f) {
    QList<Sentencia> out;
    tv::db::setBatchObserverWithValues([&](const QString& sql, const QVariantList& v, bool nativa) {
        out.append({sql, v, nativa});
    });
    f();
    tv::db::setBatchObserverWithValues({});
    return out;
}

// The same statements on the bare backend, ready to run: each distinct one prepared once, then
// bound and stepped, every column of every row read; empty (message printed) when one fails.
std::function<void()> enBare(tv::db::Connection& c, const QList<Sentencia>& sentencias, bool* ok) {
    auto todas = std::make_shared<std::vector<benchdb::Bare>>();
    for (const Sentencia& s : sentencias)
        for (benchdb::Bare& b : benchdb::bareOf(c, s.sql, s.valores, s.nativa)) todas->push_back(std::move(b));
    auto desnudo = std::make_shared<benchdb::Desnudo>(c);
    // (A text of several statements, which PostgreSQL will not prepare, is sent as it is.)
    auto preparadas = std::make_shared<std::vector<benchdb::Desnudo::Sentencia>>(desnudo->preparar(*todas));
    if (!desnudo->correr(*preparadas, *todas)) {
        std::fprintf(stderr, "bare: %s\n", qPrintable(desnudo->error));
        *ok = false;
        return [] {};
    }
    return [todas, desnudo, preparadas] { desnudo->correr(*preparadas, *todas); };
}

// The balances tab as a careful developer writes it for the same answer, on the tables, the
// account's code bound: the oldest unpaid voucher and the number of unpaid vouchers, the cheques
// in portfolio, the account's movements counted and summed in one pass (the statement's row count
// and the balance), and the statement's first page of 2,000 rows newest first from the
// (CUENTA, FECHA, ID) index, its dates and amounts as the backend stores them (the window formats
// them). Each statement prepared once, then stepped, every column read. The code is written into
// the text (through the quoting helper): a statement prepared with a mark is soon run on a plan
// made for any account, which reckons fifty movements where this one holds 200,000 and reads
// them row by row through the index, slower than the plan made for the account.
std::function<void()> tabAMano(tv::db::Connection& c, const QString& cuenta, bool* ok) {
    const bool pg = c.backend() == tv::db::Backend::PostgreSQL;
    // PostgreSQL keeps the scripts' names upper-cased and quoted; SQLite as written.
    const auto n = [pg](const char* nombre) { return pg ? "\"" + QByteArray(nombre).toUpper() + "\"" : QByteArray(nombre); };
    const QByteArray marca = benchdb::quoted(cuenta).toUtf8();
    const QByteArray marcaRecortada = benchdb::quoted(cuenta.trimmed()).toUtf8();
    const std::vector<QByteArray> v, vRecortada;
    auto todas = std::make_shared<std::vector<benchdb::Bare>>(std::vector<benchdb::Bare>{
        {"SELECT " + n("TC") + ", " + n("SUCURSAL") + ", " + n("NUMERO") + ", " + n("LETRA") + ", " + n("FECHA") + ", " +
             n("IMPORTE") + ", " + n("SALDO") + " FROM " + n("VE_CPTES_IMPAGOS") + " WHERE " + n("CUENTA") + " = " + marca +
             " AND " + n("FECHA") + " IS NOT NULL ORDER BY " + n("FECHA") + ", " + n("ID") + " LIMIT 1",
         v},
        {"SELECT COUNT(" + n("FECHA") + ") FROM " + n("VE_CPTES_IMPAGOS") + " WHERE " + n("CUENTA") + " = " + marca, v},
        {"SELECT SUM(" + n("IMPORTE") + ") FROM " + n("V_CHEQUESENCARTERA") + " WHERE " + n("CUENTAORIGEN") + " = " +
             marcaRecortada,
         vRecortada},
        {"SELECT COUNT(*), SUM(" + n("IMPORTE") + ") FROM " + n("VE_CTACTE") + " WHERE " + n("CUENTA") + " = " + marca, v},
        {"SELECT " + n("FECHA") + ", " + n("TC") + ", " + n("COMPROBANTE") + ", " + n("IMPORTE") + ", " + n("DETALLE") + ", " +
             n("VENCIMIENTO") + ", " + n("IDVENDEDOR") + ", " + n("UNEGOCIO") + ", " + n("FECHAHORA_GRABACION") + ", " +
             n("USUARIO") + ", " + n("CUENTA") + ", " + n("ID") + " FROM " + n("VE_CTACTE") + " WHERE " + n("CUENTA") + " = " +
             marca + " ORDER BY " + n("FECHA") + " DESC, " + n("ID") + " DESC LIMIT 2000",
         v},
    });
    auto desnudo = std::make_shared<benchdb::Desnudo>(c);
    auto preparadas = std::make_shared<std::vector<benchdb::Desnudo::Sentencia>>(desnudo->preparar(*todas));
    if (!desnudo->correr(*preparadas, *todas)) {
        std::fprintf(stderr, "by hand: %s\n", qPrintable(desnudo->error));
        *ok = false;
        return [] {};
    }
    return [todas, desnudo, preparadas] { desnudo->correr(*preparadas, *todas); };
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
    bool ok = true;

    // ---- the tab ----
    if (g_solo.isEmpty() || g_solo == QLatin1String("tab")) {
        tv::FrmMaClientes ficha;
        ficha.DesdePlanilla = true;
        ficha.pClientes = true;
        ficha.asegurarCarga();
        ficha.setTexto(0, cuenta);
        const QList<Sentencia> tab = sentenciasDe([&] { ficha.CargaTabSaldos(); });
        if (qEnvironmentVariableIntValue("TV_BENCH_SHOW_SQL"))
            for (const Sentencia& st : tab)
                std::fprintf(stderr, "%s tab: %s  %s\n", etiqueta, qPrintable(st.sql),
                             qPrintable(QVariant(st.valores).toStringList().join(QLatin1Char(','))));
        const long long grilla = sentenciasDe([&] { ficha.TvDbGrid3->LoadTvDBGrid(); }).size();
        const int filas = ficha.TvDbGrid3->engine().CantRegistros;
        const Par pTab = medirPar([&] { ficha.CargaTabSaldos(); }, tabAMano(c, cuenta, &ok));
        const double msTab = pTab.programa, msTabBare = pTab.desnudo, rTab = pTab.razon;
        const long long propias = tab.size() - grilla;
        std::printf(
            "%-9s tab load: %d movements in the account, %lld statements (%lld the grid's, %lld the tab's own; allowed 6), "
            "%.2f ms, by hand %.2f ms, ratio %.2f (allowed 1.50)%s\n",
            etiqueta, filas, (long long)tab.size(), grilla, propias, msTab, msTabBare, rTab,
            propias <= 6 && rTab <= 1.5 ? "" : "  OVER");
        benchveredicto::veredicto("saldos", etiqueta, "balances tab: statements of its own", double(propias), 6, "sentencias");
        benchveredicto::veredicto("saldos", etiqueta, "balances tab: ratio to the statements a developer writes by hand", rTab,
                                  1.5, "x");
    }

    // ---- the pending vouchers ----
    if (g_solo.isEmpty() || g_solo == QLatin1String("pending")) {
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
        const Par pPend = medirPar(
            [&] {
                tv::FrmDetalleSaldoAnterior v;
                v.pCuenta = cuenta;
                v.Form_Load();
            },
            enBare(c, dos, &ok));
        const double msPend = pPend.programa, msPendBare = pPend.desnudo, rPend = pPend.razon;
        const long long lecturasMoneda = pendientes.size() - dos.size();
        const bool monedaUnaVez = lecturasMoneda == monedas.size();
        std::printf("%-9s pending window: %d voucher rows (%d in another currency), %lld statements: the two result sets and "
                    "%lld currency reads for %lld currencies, %.2f ms, bare %.2f ms, ratio %.2f (allowed 3.00)%s\n",
                    etiqueta, listadas, rojas, (long long)pendientes.size(), lecturasMoneda, (long long)monedas.size(), msPend,
                    msPendBare, rPend, rPend <= 3.0 && monedaUnaVez ? "" : "  OVER");
        benchveredicto::veredicto("saldos", etiqueta, "pending-vouchers window: ratio to the bare two result sets", rPend, 3.0,
                                  "x");
        benchveredicto::veredicto("saldos", etiqueta, "pending-vouchers window: currency reads beyond one a currency",
                                  double(lecturasMoneda - (long long)monedas.size()), 0, "lecturas");
    }

    // ---- the cheques ----
    if (g_solo.isEmpty() || g_solo == QLatin1String("cheques")) {
        int cheques = 0;
        const QList<Sentencia> lecturasCheques = sentenciasDe([&] {
            tv::FrmConsultaChequesEnCartera v;
            v.pCuenta = cuenta;
            v.Form_Load();
            cheques = v.ListView1->modelo().rowCount();
        });
        const Par pCheq = medirPar(
            [&] {
                tv::FrmConsultaChequesEnCartera v;
                v.pCuenta = cuenta;
                v.Form_Load();
            },
            enBare(c, lecturasCheques, &ok));
        const double msCheq = pCheq.programa, msCheqBare = pCheq.desnudo;
        std::printf("%-9s cheques window: %d cheques, %lld statements (allowed 2), %.2f ms, bare %.2f ms, ratio %.2f%s\n",
                    etiqueta, cheques, (long long)lecturasCheques.size(), msCheq, msCheqBare, pCheq.razon,
                    lecturasCheques.size() == 2 ? "" : "  OVER");
        benchveredicto::veredicto("saldos", etiqueta, "cheques window: reads an opening", double(lecturasCheques.size()), 2,
                                  "lecturas");
    }
    s.gDB->gCnn().close();
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const QString& a : app.arguments())
        if (a.startsWith(QLatin1String("--only="))) g_solo = a.mid(7);
    if (qEnvironmentVariableIsSet("TV_BENCH_MOVEMENTS"))
        g_movements = qMax(1000, qEnvironmentVariableIntValue("TV_BENCH_MOVEMENTS"));
    benchdb::claveEnCache();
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
    return !ok ? 1 : benchveredicto::incumplidas() ? 2 : 0;
}
