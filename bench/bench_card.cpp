// Opening accounts on the card: 1,000 random customers (and 1,000 suppliers) of a generated
// company opened through the card's own code entry, as the list opens them. Prints the program
// time per open and the statements sent per open; then 1,000 saves of random accounts with one
// changed field, the time and statements of the save and of the validation before it. Then the
// same saves with the second database connected (a company database of its own beside the
// generated one, every saved account copied into it), against the saves without it: time and
// statements per save, and their ratio.
//
// Last, the validation before a save read by read, over several accounts: each read the card sends
// through the data layer against the query a developer would write by hand for the same rows on
// the bare backend (the index's own column compared with a bound value, prepared once), with their
// ratio (allowed 1.5) and whether either plan reads a whole table; then the whole validation and
// the save after it. Minimum and median over the accounts.
//
//   bench_card [--accounts=N] [--runs=N] [--validation-only] [--only-postgres]
//   TV_BENCH_ACCOUNTS=N also sets the accounts (default 1,000,000); --runs the accounts of the
//   read-by-read part (default 7); --validation-only skips the opens and the saves of 1,000.
//   TV_BENCH_PG="host=... port=... user=..."   also measure on that PostgreSQL server
//
// The companies are generated once (the SQLite file in the build folder, the PostgreSQL database
// on that server) and reused.
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/propagacion.h"
#include "accounts/card/servicios.h"
#include "accounts/propagation/propagacioncuentas.h"
#include "benchdb.h"
#include "ui/fields/dll_texto.h"
#include "data/schema.h"
#include "data/session.h"
#include "demodata.h"
#include "platform/db/batchobserver.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <sqlite3.h>
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

namespace {

int g_cuentas = 1000000;
int g_rondas = 7;
bool g_soloValidacion = false;

bool generar(const QString& texto, QString* error) {
    tv::demo::Options o;
    o.accounts = g_cuentas;
    o.adminPassword = QStringLiteral("bench");
    return benchdb::generarEmpresa(texto, o, error);
}

double mediana(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
double minimo(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

// Median milliseconds of one call of each, taken by turns (at least 15 calls and 0.3 s), so that
// the load of a shared machine weighs on both alike.
std::pair<double, double> medirPar(const std::function<void()>& f, const std::function<void()>& g) {
    for (int i = 0; i < 3; ++i) {
        f();
        g();
    }
    std::vector<double> a, b;
    QElapsedTimer total;
    total.start();
    while (a.size() < 15 || total.elapsed() < 300) {
        QElapsedTimer t;
        t.start();
        f();
        a.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        g();
        b.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return {mediana(a), mediana(b)};
}

// The text literals of a statement, in order, their doubled apostrophes undone.
QStringList literales(const QString& sql) {
    static const QRegularExpression re(QStringLiteral("'((?:[^']|'')*)'"));
    QStringList out;
    for (auto it = re.globalMatch(sql); it.hasNext();) out << it.next().captured(1).replace(QLatin1String("''"), QLatin1String("'"));
    return out;
}

bool contiene(const QString& sql, const char* patron) {
    return QRegularExpression(QLatin1String(patron), QRegularExpression::CaseInsensitiveOption).match(sql).hasMatch();
}

// The query a developer would write by hand on the bare backend for the rows a validation read
// asks for: the indexed column compared with a bound value in its stored form, one row where the
// card wants one. Nothing for a read it does not know (printed as such, so a new read is seen).
std::optional<benchdb::Bare> aMano(tv::db::Connection& c, const QString& enviada, const QVariantList& ligados) {
    const bool pg = c.backend() == tv::db::Backend::PostgreSQL;
    const QString sql = QString(enviada).remove(QLatin1Char('"'));
    // The values the read was sent with: the bound ones first, then those written in its text.
    QStringList v;
    for (const QVariant& x : ligados) v << x.toString();
    v += literales(sql);
    auto bare = [&](QString texto, QStringList valores) {
        int k = 0;
        if (pg)
            for (qsizetype i = texto.indexOf(QLatin1Char('?')); i >= 0; i = texto.indexOf(QLatin1Char('?'), i))
                texto.replace(i, 1, QStringLiteral("$%1").arg(++k));
        benchdb::Bare b{texto.toUtf8(), {}};
        for (const QString& x : valores) b.params.push_back(x.toUtf8());
        return b;
    };
    if (contiene(sql, R"(FROM\s+vt_(clientes|proveedores)\s.*WHERE\s+CODIGO\s*=)") && v.size() == 1)
        return bare(QStringLiteral("SELECT * FROM \"%1\" WHERE \"CODIGO\" = ?")
                        .arg(contiene(sql, "vt_clientes") ? QStringLiteral("VT_CLIENTES") : QStringLiteral("VT_PROVEEDORES")),
                    {v[0]});
    if (contiene(sql, R"(FROM\s+TA_USUARIOS\s.*WHERE\s+NOMBRE\s*=)") && v.size() == 1)
        return bare(QStringLiteral("SELECT * FROM \"TA_USUARIOS\" WHERE \"NOMBRE\" = ?"), {v[0]});
    if (contiene(sql, R"(FROM\s+TA_TIPODOCUMENTO\s)") && v.size() == 1) {
        // The code as stored (right-aligned in its width): the hand query compares the key itself.
        QString guardado = v[0];
        if (auto rs = c.execute(QStringLiteral("SELECT CODIGO FROM TA_TIPODOCUMENTO")); rs && rs->isOpen())
            for (; !rs->eof(); rs->moveNext())
                if (rs->value(0).toString().trimmed().compare(v[0], Qt::CaseInsensitive) == 0) guardado = rs->value(0).toString();
        return bare(QStringLiteral("SELECT * FROM \"TA_TIPODOCUMENTO\" WHERE \"CODIGO\" = ? LIMIT 1"), {guardado});
    }
    if (contiene(sql, R"(FROM\s+MA_CUENTASADIC\s.*NUMERO_DOCUMENTO\s*=)") && v.size() == 2)
        return bare(QStringLiteral("SELECT \"CODIGO\" FROM \"MA_CUENTASADIC\" WHERE \"NUMERO_DOCUMENTO\" = ? AND \"CODIGO\" <> ? LIMIT 1"),
                    {v[0], v[1]});
    if (contiene(sql, R"(FROM\s+v_ta_cpra_vta\s)") && v.size() == 3)
        return bare(QStringLiteral("SELECT * FROM \"V_TA_CPRA_VTA\" WHERE \"IDCOND_CPRA_VTA\" = ? AND (\"HABILITADOPARA\" IS NULL OR "
                                   "\"HABILITADOPARA\" = '' OR %1(upper(\"HABILITADOPARA\"), ?) > 0) LIMIT 1")
                        .arg(pg ? QStringLiteral("strpos") : QStringLiteral("instr")),
                    {v[0], v[2]});
    if (contiene(sql, R"(FROM\s+MA_CUENTAS\s.*CODIGOOPCIONAL\s*=)") && v.size() == 2)
        return bare(QStringLiteral("SELECT * FROM \"MA_CUENTAS\" WHERE \"CODIGOOPCIONAL\" = ? AND \"CODIGO\" <> ? LIMIT 1"), {v[0], v[1]});
    if (contiene(sql, R"(FROM\s+VT_PROVEEDORES\s.*IDLISTA\s*=)") && v.size() == 2)
        return bare(QStringLiteral("SELECT C.\"CODIGO\", C.\"DESCRIPCION\", A.\"IDLISTA\" FROM \"MA_CUENTASADIC\" A JOIN \"MA_CUENTAS\" C "
                                   "ON C.\"CODIGO\" = A.\"CODIGO\" WHERE A.\"IDLISTA\" = ? AND A.\"CODIGO\" <> ? AND "
                                   "C.\"TIPOVISTA\" = 'PR' LIMIT 1"),
                    {v[0], v[1]});
    if (contiene(sql, R"(FROM\s+ta_clasificaciones\s.*codigo\s*=)") && v.size() == 1)
        return bare(QStringLiteral("SELECT * FROM \"TA_CLASIFICACIONES\" WHERE \"CODIGO\" = ?"), {v[0]});
    return std::nullopt;
}

// The tables a native statement's plan reads whole instead of seeking, as the plan names them
// (SQLite's SCAN steps; PostgreSQL's sequential scans and index scans without an index condition).
// A table of a few code rows read whole costs nothing; one that grows with the company (or an
// alias the plan does not resolve) is reported in capitals.
QStringList recorridos(tv::db::Connection& c, const benchdb::Bare& b) {
    QStringList valores;
    for (const QByteArray& p : b.params) valores << QString::fromUtf8(p);
    const QStringList pasos = benchdb::planNativo(c, b.sql, valores).split(QStringLiteral(" | "));
    QStringList nombres;
    if (c.backend() == tv::db::Backend::SQLite) {
        for (const QString& paso : pasos)
            if (paso.startsWith(QLatin1String("SCAN ")) && !paso.contains(QLatin1String("CONSTANT ROW")))
                nombres << paso.section(QLatin1Char(' '), 1, 1);
        // A SEARCH on the leading column of a wide index (all the suppliers, say) walks as many
        // rows as a scan: told by the engine's own count of the steps the statement took.
        auto* db = static_cast<sqlite3*>(c.nativeHandle());
        sqlite3_stmt* st = nullptr;
        if (nombres.isEmpty() && sqlite3_prepare_v2(db, b.sql.constData(), int(b.sql.size()), &st, nullptr) == SQLITE_OK) {
            for (size_t i = 0; i < b.params.size(); ++i)
                sqlite3_bind_text(st, int(i + 1), b.params[i].constData(), int(b.params[i].size()), SQLITE_STATIC);
            while (sqlite3_step(st) == SQLITE_ROW) {}
            const int pasosMaquina = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 0);
            sqlite3_finalize(st);
            if (pasosMaquina > 100000) return {QStringLiteral("MANY ROWS (%1 engine steps)").arg(pasosMaquina)};
        }
    } else {
        static const QRegularExpression nodo(QStringLiteral(R"((Seq Scan|Index Scan|Index Only Scan)(?: Backward)?(?: using \S+)? on (\S+))"));
        for (qsizetype i = 0; i < pasos.size(); ++i) {
            const auto m = nodo.match(pasos[i]);
            if (!m.hasMatch()) continue;
            bool busca = false;
            for (qsizetype j = i + 1; j < pasos.size() && !pasos[j].contains(QLatin1String("->")); ++j)
                if (pasos[j].startsWith(QLatin1String("Index Cond"))) busca = true;
            if (!busca) nombres << m.captured(2).remove(QLatin1Char('"'));
        }
    }
    QStringList out;
    for (const QString& n : nombres) {
        auto rs = c.executeNative(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(n));
        const bool pequena = rs && rs->isOpen() && !rs->eof() && rs->value(0).toLongLong() <= 1000;
        out << (pequena ? n.toLower() + QStringLiteral(" (few rows)") : n.toUpper());
    }
    return out;
}
bool recorreGrande(const QStringList& r) {
    for (const QString& n : r)
        if (!n.endsWith(QLatin1String("(few rows)"))) return true;
    return false;
}

QString codigoAlAzar(QRandomGenerator& rnd, bool clientes, int n) {
    return QString::fromLatin1(clientes ? tv::demo::kTituloClientes : tv::demo::kTituloProveedores) +
           QStringLiteral("%1").arg(1 + rnd.bounded(n), 6, 10, QChar('0'));
}

// The opens and the 1,000 saves, with and without the second database.
void abrirYGrabar(const char* motor, tv::FrmMaClientes& ficha, bool modo, int n, QRandomGenerator& rnd, bool segunda) {
    tv::Session& s = tv::session();
    const int veces = 1000;
    long long lecturas = 0, fallidas = 0;
    qint64 ns = 0;
    for (int i = 0; i < veces; ++i) {
        ficha.setTexto(0, codigoAlAzar(rnd, modo, n));
        const long long antes = s.gDB->gCnn().batchesRun();
        QElapsedTimer t;
        t.start();
        ficha.CampoValida(ficha.txt(0));
        ns += t.nsecsElapsed();
        lecturas += s.gDB->gCnn().batchesRun() - antes;
        if (!ficha.ModoModificacion) ++fallidas;
    }
    const char* quien = modo ? "customers" : "suppliers";
    std::printf("%-8s %-10s %d accounts: %d opens, %.2f ms per open, %.2f statements per open%s\n", motor, quien, g_cuentas,
                veces, double(ns) / veces / 1e6, double(lecturas) / veces, fallidas ? " (SOME NOT FOUND)" : "");

    // Saves: a random account opened, one field changed, the whole card validated and saved.
    // Statements are counted on the main connection and on the second database's.
    struct Grabaciones {
        long long sentValidar = 0, sentGrabar = 0, sentSat = 0, fallos = 0;
        qint64 nsValidar = 0, nsGrabar = 0;
    };
    auto grabar = [&](tv::FrmMaClientes& f) {
        Grabaciones g;
        auto sat = [&] { return s.gDBSAT.created() ? s.gDBSAT->gCnn().batchesRun() : 0LL; };
        for (int i = 0; i < veces; ++i) {
            f.setTexto(0, codigoAlAzar(rnd, modo, n));
            f.CampoValida(f.txt(0));
            tv::setTextoControl(f.caja(QStringLiteral("CALLE")), QStringLiteral("Calle %1").arg(i));
            long long antes = s.gDB->gCnn().batchesRun();
            QElapsedTimer t;
            t.start();
            const bool valida = f.ValidarCampos();
            g.nsValidar += t.nsecsElapsed();
            g.sentValidar += s.gDB->gCnn().batchesRun() - antes;
            antes = s.gDB->gCnn().batchesRun();
            const long long antesSat = sat();
            t.restart();
            if (valida) f.GrabarCuenta();
            g.nsGrabar += t.nsecsElapsed();
            g.sentGrabar += s.gDB->gCnn().batchesRun() - antes;
            g.sentSat += sat() - antesSat;
            if (!valida || f.ErrorValidacion) ++g.fallos;
            f.LimpiarFicha(0);
        }
        return g;
    };
    const Grabaciones sin = grabar(ficha);
    std::printf("%-8s %-10s %d accounts: %d saves, %.2f ms per save (%.2f ms validating), %.2f statements per save "
                "(%.2f validating)%s\n",
                motor, quien, g_cuentas, veces, double(sin.nsGrabar) / veces / 1e6, double(sin.nsValidar) / veces / 1e6,
                double(sin.sentGrabar) / veces, double(sin.sentValidar) / veces, sin.fallos ? " (SOME FAILED)" : "");

    // The same saves with the second database connected: the card connects at its load.
    if (!segunda) return;
    tv::instalarPropagacion();
    {
        tv::FrmMaClientes conSat;
        conSat.DesdePlanilla = true;
        conSat.pClientes = modo;
        conSat.asegurarCarga();
        if (!conSat.ConectadoSAT) {
            std::printf("%-8s %-10s the second database did not connect\n", motor, quien);
        } else {
            const Grabaciones con = grabar(conSat);
            std::printf("%-8s %-10s %d accounts: %d saves with the second database, %.2f ms per save, %.2f statements per save "
                        "(%.2f on the main database, %.2f on the second); time %.2fx, statements %.2fx the save without it%s\n",
                        motor, quien, g_cuentas, veces, double(con.nsGrabar) / veces / 1e6,
                        double(con.sentGrabar + con.sentSat) / veces, double(con.sentGrabar) / veces,
                        double(con.sentSat) / veces, double(con.nsGrabar) / double(sin.nsGrabar),
                        double(con.sentGrabar + con.sentSat) / double(sin.sentGrabar), con.fallos ? " (SOME FAILED)" : "");
        }
    }
    tv::instalarPropagacionFicha(nullptr);
    tv::instalarConectarSAT({});
}

// One read of the validation over the rounds: its text in the first round, the medians of each.
struct Lectura {
    QString texto;
    bool conMano = false;
    QStringList recorre, recorreMano;
    std::vector<double> capa, mano;
};

// The validation before a save read by read, on `g_rondas` random accounts. Besides the field
// changed for the save, the boxes whose rules read other accounts are filled (optional code,
// classification and, for suppliers, the price list) so that every read of a whole-card check
// runs; that card is validated but not saved. Then the plain card (one field changed) is
// validated and saved, both timed.
bool validarLectura(const char* motor, tv::FrmMaClientes& ficha, bool modo, int n, QRandomGenerator& rnd) {
    tv::Session& s = tv::session();
    tv::db::Connection& c = s.gDB->gCnn();
    std::map<QString, Lectura> lecturas;   // by its kind: the table and the column it seeks
    std::vector<QString> orden;
    std::vector<double> msValidar, msGrabar, sentencias;
    bool dentro = true;
    for (int r = 0; r < g_rondas; ++r) {
        const QString codigo = codigoAlAzar(rnd, modo, n);
        auto abrir = [&] {
            ficha.LimpiarFicha(0);
            ficha.setTexto(0, codigo);
            ficha.CampoValida(ficha.txt(0));
            tv::setTextoControl(ficha.caja(QStringLiteral("CALLE")), QStringLiteral("Calle de prueba %1").arg(r));
        };
        abrir();
        if (QWidget* w = ficha.caja(QStringLiteral("CodigoOpcional"))) tv::setTextoControl(w, QStringLiteral("OP") + codigo.right(6));
        if (QWidget* w = ficha.caja(QStringLiteral("Clasificacion"))) tv::setTextoControl(w, QStringLiteral("2"));
        if (QWidget* w = ficha.caja(QStringLiteral("IdLista")); w && !modo) tv::setTextoControl(w, QStringLiteral("77"));
        struct Enviada {
            QString sql;
            QVariantList valores;
            bool nativa = false;
        };
        QList<Enviada> enviadas;
        tv::db::setBatchObserverWithValues(
            [&](const QString& sql, const QVariantList& v, bool nativa) { enviadas.append({sql, v, nativa}); });
        ficha.ValidarCampos();
        tv::db::setBatchObserverWithValues({});
        if (ficha.ErrorValidacion) {
            std::printf("%-8s %-10s the filled card of %s did not validate\n", motor, modo ? "customers" : "suppliers",
                        qPrintable(codigo));
            dentro = false;
        }
        for (const Enviada& e : enviadas) {
            const QString sql = e.sql;
            static const QRegularExpression clase(QStringLiteral(R"(FROM\s+(\w+).*?WHERE\s+[\s(]*(?:LTRIM[\s(]*)?(?:RTRIM[\s(]*)?(\w+))"),
                                                  QRegularExpression::CaseInsensitiveOption |
                                                      QRegularExpression::DotMatchesEverythingOption);
            const auto m = clase.match(QString(sql).remove(QLatin1Char('"')));
            const QString clave = m.hasMatch() ? (m.captured(1) + QLatin1Char('.') + m.captured(2)).toUpper() : sql.left(60);
            Lectura& l = lecturas[clave];
            if (l.texto.isEmpty()) {
                l.texto = sql.simplified();
                orden.push_back(clave);
            }
            const std::optional<benchdb::Bare> mano = aMano(c, sql, e.valores);
            // The read again as the card sent it: a text in the backend's own words with its
            // values (the statement the backend keeps), or one through the card's ordinary read.
            auto capa = [&] {
                if (e.nativa) {
                    auto rs = c.executeKept(sql, e.valores);
                    if (rs && rs->isOpen())
                        for (; !rs->eof(); rs->moveNext())
                            for (int k = 0; k < rs->fieldCount(); ++k) (void)rs->value(k);
                    return;
                }
                tv::db::Recordset rs;
                s.gDB->AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
                if (rs.isOpen())
                    for (; !rs.eof(); rs.moveNext())
                        for (int k = 0; k < rs.fieldCount(); ++k) (void)rs.value(k);
                s.gDB->CierraRecordset(rs);
            };
            if (l.recorre.isEmpty()) {
                if (e.nativa) {
                    benchdb::Bare b{sql.toUtf8(), {}};
                    for (const QVariant& x : e.valores) b.params.push_back(x.toString().toUtf8());
                    l.recorre = recorridos(c, b);
                } else if (const QStringList motorTexto = c.rewrite(sql); motorTexto.size() == 1) {
                    l.recorre = recorridos(c, benchdb::Bare{motorTexto.first().toUtf8(), {}});
                }
            }
            if (!mano) {
                QElapsedTimer t;
                t.start();
                for (int k = 0; k < 15; ++k) capa();
                l.capa.push_back(double(t.nsecsElapsed()) / 15 / 1e6);
                continue;
            }
            l.conMano = true;
            if (l.recorreMano.isEmpty()) l.recorreMano = recorridos(c, *mano);
            benchdb::Desnudo desnudo(c);
            if (!desnudo.correr(*mano)) {
                std::printf("%-8s hand query failed (%s): %s\n", motor, qPrintable(desnudo.error), mano->sql.constData());
                return false;
            }
            const auto [msCapa, msMano] = medirPar(capa, [&] { desnudo.correr(*mano); });
            l.capa.push_back(msCapa);
            l.mano.push_back(msMano);
        }

        // The validation and the save of the plain card, each timed alone.
        abrir();
        const long long antes = c.batchesRun();
        QElapsedTimer t;
        t.start();
        const bool valida = ficha.ValidarCampos();
        msValidar.push_back(double(t.nsecsElapsed()) / 1e6);
        sentencias.push_back(double(c.batchesRun() - antes));
        t.restart();
        if (valida) ficha.GrabarCuenta();
        msGrabar.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!valida || ficha.ErrorValidacion) {
            std::printf("%-8s %-10s the save of %s failed\n", motor, modo ? "customers" : "suppliers", qPrintable(codigo));
            dentro = false;
        }
    }
    ficha.LimpiarFicha(0);

    const char* quien = modo ? "customers" : "suppliers";
    std::printf("%-8s %-10s validation read by read, %d accounts of %d (ms: minimum / median over the accounts)\n", motor,
                quien, g_rondas, g_cuentas);
    auto scans = [](const QStringList& r, const char* quien) {
        return r.isEmpty() ? QString() : QStringLiteral(", %1 reads whole: %2").arg(QLatin1String(quien), r.join(QStringLiteral(", ")));
    };
    for (const QString& clave : orden) {
        const Lectura& l = lecturas[clave];
        if (!l.conMano) {
            std::printf("    %-34s layer %.3f / %.3f, NO HAND QUERY%s\n      %s\n", qPrintable(clave), minimo(l.capa),
                        mediana(l.capa), qPrintable(scans(l.recorre, "layer")), qPrintable(l.texto.left(150)));
            dentro = false;
            continue;
        }
        std::vector<double> ratios;
        for (size_t i = 0; i < l.capa.size(); ++i) ratios.push_back(l.mano[i] > 0 ? l.capa[i] / l.mano[i] : 0);
        const bool bien = mediana(ratios) <= 1.5 && !recorreGrande(l.recorre) && !recorreGrande(l.recorreMano);
        dentro = dentro && bien;
        std::printf("    %-34s layer %.3f / %.3f, hand %.3f / %.3f, ratio %.2f / %.2f (allowed 1.50)%s%s%s\n      %s\n",
                    qPrintable(clave), minimo(l.capa), mediana(l.capa), minimo(l.mano), mediana(l.mano), minimo(ratios),
                    mediana(ratios), qPrintable(scans(l.recorre, "layer")), qPrintable(scans(l.recorreMano, "hand")),
                    bien ? "" : "  OVER", qPrintable(l.texto.left(150)));
    }
    std::printf("%-8s %-10s validation of the plain card %.2f / %.2f ms in %.0f statements; the save after it %.2f / %.2f ms\n",
                motor, quien, minimo(msValidar), mediana(msValidar), mediana(sentencias), minimo(msGrabar), mediana(msGrabar));
    return dentro;
}

int medir(const char* motor, const QString& texto) {
    if (!benchdb::abrirSesion(texto)) return 1;
    tv::Session& s = tv::session();
    QString error;
    tv::db::ensureSuiteSchema(s.gDB->gCnn(), &error);
    const QString carpeta = QStringLiteral(TV_BENCH_CACHE_DIR);

    // The second database: a company database of its own (the suite's tables, the account titles
    // there), and the customer and supplier tables of the generated company filled from its chart
    // so that each copy writes every row it can.
    bool segunda = false;
    if (!g_soloValidacion) {
        const QString nombreSat = QStringLiteral("card_%1_%2_sat").arg(g_cuentas).arg(QLatin1String(motor));
        const QString textoSat = QStringLiteral("Provider=SQLOLEDB;Data Source=sqlite:%1;Initial Catalog=%2;").arg(carpeta, nombreSat);
        QFile::remove(carpeta + "/" + nombreSat + ".sqlite");
        tv::db::Connection c;
        c.createDatabase = true;
        segunda = c.open(textoSat) && tv::db::ensureSuiteSchema(c, &error) &&
                  c.exec(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('TituloClientes', 'DATOS', 'C'), "
                                        "('TituloProveedores', 'DATOS', 'P')"));
        tv::db::Connection& m = s.gDB->gCnn();
        m.exec(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('SAT_Servidor', 'SAT_BaseDeDatos')"));
        m.exec(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('SAT_Servidor', 'DATOS', %1), "
                              "('SAT_BaseDeDatos', 'DATOS', %2)")
                   .arg(benchdb::quoted("sqlite:" + carpeta), benchdb::quoted(nombreSat)));
        auto hay = m.execute(QStringLiteral("SELECT COUNT(*) FROM ma_Clientes"));
        if (hay && hay->isOpen() && hay->value(0).toLongLong() == 0) {
            m.exec(QStringLiteral("INSERT INTO ma_Clientes (codigo, razon_social, Domicilio, Localidad, Provincia, Cuit) "
                                  "SELECT C.CODIGO, C.DESCRIPCION, A.CALLE, A.LOCALIDAD, A.PROVINCIA, A.NUMERO_DOCUMENTO "
                                  "FROM MA_CUENTAS C JOIN MA_CUENTASADIC A ON A.CODIGO = C.CODIGO WHERE C.TipoVista = 'CL'"));
            m.exec(QStringLiteral("INSERT INTO ma_proveedores (codigo, razon_social, Domicilio, Localidad, Provincia, Cuit) "
                                  "SELECT C.CODIGO, C.DESCRIPCION, A.CALLE, A.LOCALIDAD, A.PROVINCIA, A.NUMERO_DOCUMENTO "
                                  "FROM MA_CUENTAS C JOIN MA_CUENTASADIC A ON A.CODIGO = C.CODIGO WHERE C.TipoVista = 'PR'"));
        }
        s.gCache->olvidarCfg();
        if (!segunda) std::fprintf(stderr, "second database: %s\n", qPrintable(error));
    }

    bool dentro = true;
    const int clientes = int(qint64(g_cuentas) * 70 / 100), proveedores = g_cuentas - clientes;
    for (bool modo : {true, false}) {
        tv::FrmMaClientes ficha;
        ficha.DesdePlanilla = true;
        ficha.pClientes = modo;
        ficha.asegurarCarga();
        const int n = modo ? clientes : proveedores;
        QRandomGenerator rnd(42);
        if (!g_soloValidacion) abrirYGrabar(motor, ficha, modo, n, rnd, segunda);
        dentro = validarLectura(motor, ficha, modo, n, rnd) && dentro;
    }
    if (!g_soloValidacion)
        s.gDB->gCnn().exec(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('SAT_Servidor', 'SAT_BaseDeDatos')"));
    s.gDB->gCnn().close();
    std::printf("%-8s validation reads %s\n", motor, dentro ? "all within their goal" : "NOT all within their goal");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIntValue("TV_BENCH_ACCOUNTS") > 0) g_cuentas = qEnvironmentVariableIntValue("TV_BENCH_ACCOUNTS");
    for (const QString& a : app.arguments()) {
        if (a.startsWith(QLatin1String("--runs=")) && a.mid(7).toInt() > 0) g_rondas = a.mid(7).toInt();
        if (a == QLatin1String("--validation-only")) g_soloValidacion = true;
    }
    return benchdb::enAmbosMotores(app.arguments(), QStringLiteral("--accounts="), g_cuentas, QStringLiteral("card"),
                                   QStringLiteral("tv_bench_card"), generar, medir);
}
