// The account card as a clerk uses it, on a generated company, customers and suppliers, with the
// goals the speed issue states and a verdict per goal (bench/veredicto.h):
//
//   - open + validate + save within 15 ms on SQLite and 20 ms on PostgreSQL: a random account
//     opened through the card's code entry, one field changed and the card's save button pressed
//     (the whole card validated, saved and cleared for the next account), with the program's
//     propagation installed as the program runs; and within 2x, in
//     median and in mean, of its yardstick in alternating rounds: a careful developer's reads and
//     writes on the bare backend (the account's row, notes and automatic vouchers or discounts
//     read, the duplicate-document check, the changed column written where it still holds what
//     was read, the action recorded and the pending copy, in one transaction, statements
//     prepared once) and a bare fill of the
//     row's texts into as many plain line edits as the card has, with its font, cleared once
//     saved; each side reads the account inside its timed step;
//   - the validation reads at most 2 statements (the small code tables come from the session's
//     code-table cache, filled before the rounds as a session fills it once);
//   - each read the validation still sends within 1.5x the query a developer would write by hand
//     for the same rows (the index's own column compared with a bound value, prepared once),
//     read by read over several accounts, with the boxes whose rules read other accounts filled;
//   - the save with the second database connected (a company database of its own, every saved
//     account copied into it) within 2x the same save without it, in alternating rounds.
// Before them, 1,000 opens of random accounts: time and statements per open.
//
//   bench_card [--accounts=N] [--runs=N] [--rounds=N] [--validation-only] [--second-database-only]
//              [--only-postgres]
//   TV_BENCH_ACCOUNTS=N also sets the accounts (default 1,000,000); --runs the accounts of the
//   read-by-read part (default 7); --rounds the alternating rounds of the other goals (default
//   201); --validation-only runs the read-by-read part alone, --second-database-only the save
//   with the second database against the save without it alone.
//   TV_BENCH_PG="host=... port=... user=..."   also measure on that PostgreSQL server
//
// The companies are generated once (the SQLite file in the cache folder, benchdb::carpetaCache(),
// the PostgreSQL database on that server) and reused. The goal in milliseconds is judged twice,
// on the median of the rounds and on their tenth percentile (the rounds least disturbed by the
// machine's other work), the minimum and the bare side's figures printed beside.
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/lecturaficha.h"
#include "accounts/card/propagacion.h"
#include "accounts/card/servicios.h"
#include "accounts/propagation/propagacioncuentas.h"
#include "benchdb.h"
#include "veredicto.h"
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
#include <QLineEdit>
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
int g_vueltas = 201;
bool g_soloValidacion = false;
bool g_soloSegunda = false;

bool generar(const QString& texto, QString* error) {
    tv::demo::Options o;
    o.accounts = g_cuentas;
    o.adminPassword = QStringLiteral("bench");
    return benchdb::generarEmpresa(texto, o, error);
}

using benchveredicto::mediana;
using benchveredicto::minimo;

// The text literals of a statement, in order, their doubled apostrophes undone.
QStringList literales(const QString& sql) {
    static const QRegularExpression re(QStringLiteral("'((?:[^']|'')*)'"));
    QStringList out;
    for (auto it = re.globalMatch(sql); it.hasNext();)
        out << it.next().captured(1).replace(QLatin1String("''"), QLatin1String("'"));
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
        return bare(QStringLiteral(
                        "SELECT \"CODIGO\" FROM \"MA_CUENTASADIC\" WHERE \"NUMERO_DOCUMENTO\" = ? AND \"CODIGO\" <> ? LIMIT 1"),
                    {v[0], v[1]});
    if (contiene(sql, R"(FROM\s+v_ta_cpra_vta\s)") && v.size() == 3)
        return bare(
            QStringLiteral("SELECT * FROM \"V_TA_CPRA_VTA\" WHERE \"IDCOND_CPRA_VTA\" = ? AND (\"HABILITADOPARA\" IS NULL OR "
                           "\"HABILITADOPARA\" = '' OR %1(upper(\"HABILITADOPARA\"), ?) > 0) LIMIT 1")
                .arg(pg ? QStringLiteral("strpos") : QStringLiteral("instr")),
            {v[0], v[2]});
    if (contiene(sql, R"(FROM\s+MA_CUENTAS\s.*CODIGOOPCIONAL\s*=)") && v.size() == 2)
        return bare(QStringLiteral("SELECT * FROM \"MA_CUENTAS\" WHERE \"CODIGOOPCIONAL\" = ? AND \"CODIGO\" <> ? LIMIT 1"),
                    {v[0], v[1]});
    // An account asked by its code as typed, blanks around it dropped: the index over the trimmed
    // code answers it (on SQLite its expression names the collation that ignores case).
    if (contiene(sql, R"(FROM\s+MA_CUENTAS\s.*WHERE\s+LTRIM\s*\(\s*RTRIM\s*\(\s*CODIGO\s*\)\s*\)\s*=)") && v.size() == 1)
        return bare(QStringLiteral("SELECT * FROM \"MA_CUENTAS\" WHERE %1 = ? LIMIT 1")
                        .arg(pg ? QStringLiteral("LTRIM(RTRIM(\"CODIGO\"))")
                                : QStringLiteral("(LTRIM((RTRIM(\"CODIGO\") COLLATE TVCI)) COLLATE TVCI)")),
                    {v[0]});
    if (contiene(sql, R"(FROM\s+VT_PROVEEDORES\s.*IDLISTA\s*=)") && v.size() == 2)
        return bare(QStringLiteral(
                        "SELECT C.\"CODIGO\", C.\"DESCRIPCION\", A.\"IDLISTA\" FROM \"MA_CUENTASADIC\" A JOIN \"MA_CUENTAS\" C "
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
        static const QRegularExpression nodo(
            QStringLiteral(R"((Seq Scan|Index Scan|Index Only Scan)(?: Backward)?(?: using \S+)? on (\S+))"));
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

// 1,000 opens of random accounts through the card's code entry, as the list opens them.
void abrirMil(const char* motor, tv::FrmMaClientes& ficha, bool modo, int n, QRandomGenerator& rnd) {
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
    std::printf("%-8s %-10s %d accounts: %d opens, %.2f ms per open, %.2f statements per open%s\n", motor,
                modo ? "customers" : "suppliers", g_cuentas, veces, double(ns) / veces / 1e6, double(lecturas) / veces,
                fallidas ? " (SOME NOT FOUND)" : "");
}

// The card's boxes a bare fill writes into: as many plain line edits as the card has, with its
// font, hidden like the card. The texts are the ones the card showed for an account.
class CajasDesnudas {
public:
    explicit CajasDesnudas(const tv::FrmMaClientes& ficha) {
        const QList<QLineEdit*> cajas = ficha.findChildren<QLineEdit*>();
        for (qsizetype i = 0; i < cajas.size(); ++i) {
            auto* e = new QLineEdit(&m_panel);
            e->setFont(cajas[i]->font());
            m_cajas << e;
        }
    }
    static QStringList textos(const tv::FrmMaClientes& ficha) {
        QStringList out;
        for (const QLineEdit* e : ficha.findChildren<QLineEdit*>()) out << e->text();
        return out;
    }
    void llenar(const QStringList& t) {
        for (qsizetype i = 0; i < m_cajas.size() && i < t.size(); ++i) m_cajas[i]->setText(t[i]);
    }
    void vaciar() {
        for (QLineEdit* e : m_cajas) e->clear();
    }
private:
    QWidget m_panel;
    QList<QLineEdit*> m_cajas;
};

// The card's whole cycle against the bare side, in alternating rounds: the time (absolute, and
// within 2x of the bare side, in median and in mean, so that periodic costs such as checkpoints
// count) and the statements of the validation. The bare side is what the card does, as a careful
// developer writes it: the account's row, its notes and its automatic vouchers (a supplier's
// discounts) read, the check for another account with the same document, and in one transaction
// the changed address written where it still holds what was read, the action recorded and the
// copy to the second database left pending (statements prepared once); the row's texts filled
// into as many plain line edits as the card has, with its font, and cleared once saved. Each side
// reads the account inside its timed step; the program's save is its save button, which clears
// the card as well.
bool cicloCompleto(const char* motor, tv::FrmMaClientes& ficha, bool modo, int n, QRandomGenerator& rnd) {
    tv::Session& s = tv::session();
    tv::db::Connection& c = s.gDB->gCnn();
    const bool pg = c.backend() == tv::db::Backend::PostgreSQL;
    const char* quien = modo ? "customers" : "suppliers";
    const QString vista = modo ? QStringLiteral("VT_CLIENTES") : QStringLiteral("VT_PROVEEDORES");
    auto marcas = [pg](QString t) {
        int k = 0;
        if (pg)
            for (qsizetype i = t.indexOf(QLatin1Char('?')); i >= 0; i = t.indexOf(QLatin1Char('?'), i))
                t.replace(i, 1, QStringLiteral("$%1").arg(++k));
        return t.toUtf8();
    };
    // The card shows the account's row with its additional data, its notes and, for a customer,
    // its automatic vouchers (a supplier: its discounts per purchase condition); the code tables'
    // descriptions come from memory, as a session keeps them.
    const QByteArray leerFila = marcas(
        QStringLiteral(
            "SELECT C.\"DESCRIPCION\", A.\"NUMERO_DOCUMENTO\", A.\"CALLE\", V.* FROM \"%1\" V JOIN \"MA_CUENTAS\" C "
            "ON C.\"CODIGO\" = V.\"CODIGO\" JOIN \"MA_CUENTASADIC\" A ON A.\"CODIGO\" = V.\"CODIGO\" WHERE V.\"CODIGO\" = ?")
            .arg(vista));
    const QByteArray leerNotas = marcas(QStringLiteral("SELECT * FROM \"MA_CUENTASOBS\" WHERE \"CODIGO\" = ?"));
    const QByteArray leerAnexo = marcas(
        modo ? QStringLiteral("SELECT * FROM \"MA_CUENTAS_AUTOCPTES\" WHERE \"CUENTA\" = ?")
             : QStringLiteral("SELECT \"IDCOND_CPRA_VTA\", \"PORDTO1\", \"PORDTO2\", \"PORDTO3\", \"PORDTO4\", \"PORDTO5\" "
                              "FROM \"C_PROVEEDORES_CCOMPRA\" WHERE \"IDPROVEEDOR\" = ?"));
    const QByteArray documento = marcas(
        QStringLiteral("SELECT \"CODIGO\" FROM \"MA_CUENTASADIC\" WHERE \"NUMERO_DOCUMENTO\" = ? AND \"CODIGO\" <> ? LIMIT 1"));
    // The save as a careful developer writes it: the changed column only, written where it still
    // holds what was read (another workstation's change is not undone), the action recorded and
    // the account's copy to the second database left pending, in one transaction.
    const QByteArray calle = marcas(
        QStringLiteral("UPDATE \"MA_CUENTASADIC\" SET \"CALLE\" = ? WHERE \"CODIGO\" = ? AND \"CALLE\" %1 ?")
            .arg(pg ? QStringLiteral("IS NOT DISTINCT FROM") : QStringLiteral("IS")));
    const QByteArray accion = marcas(QStringLiteral(
        "INSERT INTO \"V_MV_CPTEACCIONES\" (\"TC\", \"IDCOMPROBANTE\", \"IDCOMPLEMENTO\", \"TIPO_ACCION\", \"FECHAHORA\", "
        "\"USUARIO\", \"PC\", \"PROCESO\", \"CUENTA\") VALUES ('', ?, 0, 'M', CURRENT_TIMESTAMP, 'ADMIN', 'bench', ?, '')"));
    const QByteArray copia = marcas(QStringLiteral(
        "INSERT INTO \"TV_COPIAS_SAT_PENDIENTES\" (\"CODIGO\", \"CLIENTE\", \"FECHA\") VALUES (?, ?, CURRENT_TIMESTAMP) "
        "ON CONFLICT (\"CODIGO\", \"CLIENTE\") DO UPDATE SET \"FECHA\" = excluded.\"FECHA\""));
    benchdb::Desnudo desnudo(c);
    const benchdb::Desnudo::Sentencia sFila = desnudo.preparar(leerFila), sNotas = desnudo.preparar(leerNotas),
                                      sAnexo = desnudo.preparar(leerAnexo), sDocumento = desnudo.preparar(documento),
                                      sCalle = desnudo.preparar(calle), sAccion = desnudo.preparar(accion),
                                      sCopia = desnudo.preparar(copia), sComenzar = desnudo.preparar("BEGIN"),
                                      sConfirmar = desnudo.preparar("COMMIT"), sDeshacer = desnudo.preparar("ROLLBACK");
    CajasDesnudas cajas(ficha);
    // The texts the card showed for an account, one a box: the bare fill writes the row's texts in
    // their place.
    QStringList textosFicha = CajasDesnudas::textos(ficha);
    benchveredicto::Rondas r;
    std::vector<double> sentValidar, msAbrir, msValidar, msGrabar;
    long long fallos = 0;
    // The validation alone, its time and its statements, on accounts opened and changed as the
    // rounds below do (the card cleared after each, unsaved).
    for (int i = 0; i < 21; ++i) {
        ficha.setTexto(0, codigoAlAzar(rnd, modo, n));
        ficha.CampoValida(ficha.txt(0));
        tv::setTextoControl(ficha.caja(QStringLiteral("CALLE")), QStringLiteral("Calle sin grabar %1").arg(i));
        const long long antes = c.batchesRun();
        QElapsedTimer t;
        t.start();
        if (!ficha.ValidarCampos()) ++fallos;
        msValidar.push_back(double(t.nsecsElapsed()) / 1e6);
        sentValidar.push_back(double(c.batchesRun() - antes));
        ficha.LimpiarFicha(0);
    }
    for (int i = 0; i < g_vueltas; ++i) {
        const QString codigo = codigoAlAzar(rnd, modo, n);
        // Each side writes an address of its own, new in every run: neither finds the other's (or
        // an earlier run's) value already there and saves without a change.
        const QString nuevaCalle = QStringLiteral("Calle %1 F%2").arg(i).arg(QCoreApplication::applicationPid());
        const QString calleDesnuda = QStringLiteral("Calle %1 D%2").arg(i).arg(QCoreApplication::applicationPid());
        auto programa = [&] {
            QElapsedTimer t;
            t.start();
            ficha.setTexto(0, codigo);
            ficha.CampoValida(ficha.txt(0));
            msAbrir.push_back(double(t.nsecsElapsed()) / 1e6);
            const bool abierta = ficha.ModoModificacion;
            tv::setTextoControl(ficha.caja(QStringLiteral("CALLE")), nuevaCalle);
            t.restart();
            // The clerk's save button: the whole card checked, the account saved and the card
            // cleared for the next one, all of which the clerk waits for.
            ficha.UtilLum1_click(QStringLiteral("GRABAR"));
            msGrabar.push_back(double(t.nsecsElapsed()) / 1e6);
            if (!abierta || ficha.ErrorValidacion || ficha.ModoModificacion) ++fallos;
        };
        auto bare = [&] {
            const std::vector<QByteArray> cod{codigo.toUtf8()};
            std::vector<QByteArray> fila;
            bool ok = desnudo.correr(sFila, {{}, cod}, &fila) && fila.size() >= 3 && desnudo.correr(sNotas, {{}, cod}) &&
                      desnudo.correr(sAnexo, {{}, cod});
            if (ok) {
                // The row's texts into the boxes, as many as the card has (the card's own last
                // texts where the row has fewer columns).
                QStringList textos = textosFicha;
                for (qsizetype k = 0; k < textos.size() && k + 3 < qsizetype(fila.size()); ++k)
                    textos[k] = QString::fromUtf8(fila[size_t(k + 3)]);
                cajas.llenar(textos);
            }
            ok = ok && desnudo.correr(sDocumento, {{}, {fila[1], cod[0]}}) && desnudo.correr(sComenzar, {}) &&
                 desnudo.correr(sCalle, {{}, {calleDesnuda.toUtf8(), cod[0], fila[2]}}) &&
                 desnudo.correr(sAccion, {{}, {cod[0], cod[0] + ' ' + fila[0]}}) &&
                 desnudo.correr(sCopia, {{}, {cod[0], modo ? QByteArray("1") : QByteArray("0")}});
            ok = desnudo.correr(ok ? sConfirmar : sDeshacer, {}) && ok;
            // Saved, the boxes are cleared for the next account, as the card clears itself.
            cajas.vaciar();
            if (!ok) std::printf("%-8s bare side failed: %s\n", motor, qPrintable(desnudo.error));
            return ok;
        };
        // Each side timed alone, the side that goes first changing every round.
        QElapsedTimer t;
        double tp = 0, td = 0;
        bool ok = true;
        if (i % 2 == 0) {
            t.start();
            programa();
            tp = double(t.nsecsElapsed()) / 1e6;
            t.restart();
            ok = bare();
            td = double(t.nsecsElapsed()) / 1e6;
        } else {
            t.start();
            ok = bare();
            td = double(t.nsecsElapsed()) / 1e6;
            t.restart();
            programa();
            tp = double(t.nsecsElapsed()) / 1e6;
        }
        if (!ok) return false;
        r.programa.push_back(tp);
        r.desnudo.push_back(td);
    }
    std::printf("%-8s %-10s %d accounts, %d rounds: open + validate + save %.2f ms (open %.2f, save command %.2f; "
                "validate alone %.2f), bare %.2f ms, ratio %.2f%s\n",
                motor, quien, g_cuentas, g_vueltas, r.medianaPrograma(), mediana(msAbrir), mediana(msGrabar), mediana(msValidar),
                r.medianaDesnudo(), r.razon(), fallos ? " (SOME SAVES FAILED)" : "");
    // On a shared machine the median carries the others' load; the tenth percentile is the time
    // of the rounds least disturbed, the bare side's beside it showing how much of the load remains.
    const double p10 = benchveredicto::percentil(r.programa, 0.1), p10Bare = benchveredicto::percentil(r.desnudo, 0.1);
    std::printf("%-8s %-10s open + validate + save: minimum %.2f ms, 10th percentile %.2f ms, median %.2f ms; "
                "bare minimum %.2f ms, 10th percentile %.2f ms, median %.2f ms\n",
                motor, quien, minimo(r.programa), p10, r.medianaPrograma(), minimo(r.desnudo), p10Bare, r.medianaDesnudo());
    const std::string m = quien;
    const double meta = pg ? 20 : 15;
    benchveredicto::veredicto("card", motor,
                              "card open + validate + save, median of " + std::to_string(g_vueltas) + " rounds (" + m + ")",
                              r.medianaPrograma(), meta, "ms");
    benchveredicto::veredicto("card", motor, "card open + validate + save, 10th percentile, least loaded rounds (" + m + ")", p10,
                              meta, "ms");
    benchveredicto::veredicto("card", motor, "validation reads at most 2 statements (" + m + ")", mediana(sentValidar), 2,
                              "lecturas");
    auto media = [](const std::vector<double>& v) {
        double t = 0;
        for (double x : v) t += x;
        return v.empty() ? 0.0 : t / double(v.size());
    };
    const double mediaP = media(r.programa), mediaD = media(r.desnudo);
    std::printf("%-8s %-10s open + validate + save: mean %.2f ms, bare mean %.2f ms, ratio of the means %.2f; "
                "ratio of the medians %.2f; %d boxes filled\n",
                motor, quien, mediaP, mediaD, mediaD > 0 ? mediaP / mediaD : 0.0, r.medianaPrograma() / r.medianaDesnudo(),
                int(ficha.findChildren<QLineEdit*>().size()));
    benchveredicto::veredicto(
        "card", motor, "card open + validate + save within 2x its reads and writes bare and a bare fill, median (" + m + ")",
        r.medianaPrograma() / r.medianaDesnudo(), 2, "x");
    benchveredicto::veredicto("card", motor,
                              "card open + validate + save within 2x its reads and writes bare and a bare fill, mean (" + m + ")",
                              mediaD > 0 ? mediaP / mediaD : 999, 2, "x");
    return fallos == 0;
}

// The save with the second database connected against the same save without it, in alternating
// rounds: both cards run the program's propagation; only one has the second database.
void conSegunda(const char* motor, tv::FrmMaClientes& sin, tv::FrmMaClientes& con, bool modo, int n, QRandomGenerator& rnd) {
    tv::Session& s = tv::session();
    const char* quien = modo ? "customers" : "suppliers";
    auto sat = [&] { return s.gDBSAT.created() ? s.gDBSAT->gCnn().batchesRun() : 0LL; };
    auto preparar = [&](tv::FrmMaClientes& f, int i) {
        f.setTexto(0, codigoAlAzar(rnd, modo, n));
        f.CampoValida(f.txt(0));
        tv::setTextoControl(f.caja(QStringLiteral("CALLE")),
                            QStringLiteral("Calle %1 S%2").arg(i).arg(QCoreApplication::applicationPid()));
        return f.ValidarCampos();
    };
    long long fallos = 0, sentSin = 0, sentCon = 0, sentSat = 0;
    auto grabar = [&](tv::FrmMaClientes& f, bool valida, long long& sent) {
        const long long antes = s.gDB->gCnn().batchesRun();
        QElapsedTimer t;
        t.start();
        if (valida) f.GrabarCuenta();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        sent += s.gDB->gCnn().batchesRun() - antes;
        if (!valida || f.ErrorValidacion) ++fallos;
        return ms;
    };
    // The card without the second database notes each save's copy as owed there (the company has
    // one); the card with it would make those copies too, after its own, and be timed for two
    // copies a save. Those owed rows go, untimed, as soon as they are written; the card with the
    // second database removes its own.
    QString codigoSin;
    auto sinDeudas = [&] {
        s.gDB->gCnn().executeBound(QStringLiteral("DELETE FROM TV_COPIAS_SAT_PENDIENTES WHERE CODIGO = ? AND CLIENTE = ?"),
                                   {codigoSin, modo ? 1 : 0});
        s.gDB->gCnn().errors().clear();
    };
    s.gDB->gCnn().exec(QStringLiteral("DELETE FROM TV_COPIAS_SAT_PENDIENTES"));
    s.gDB->gCnn().errors().clear();
    benchveredicto::Rondas r;
    for (int i = 0; i < g_vueltas; ++i) {
        const bool validaSin = preparar(sin, i), validaCon = preparar(con, i);
        codigoSin = sin.texto(0).trimmed();
        const long long antesSat = sat();
        double a = 0, b = 0;
        if (i % 2 == 0) {
            a = grabar(con, validaCon, sentCon);
            b = grabar(sin, validaSin, sentSin);
            sinDeudas();
        } else {
            b = grabar(sin, validaSin, sentSin);
            sinDeudas();
            a = grabar(con, validaCon, sentCon);
        }
        sentSat += sat() - antesSat;
        r.programa.push_back(a);
        r.desnudo.push_back(b);
        sin.LimpiarFicha(0);
        con.LimpiarFicha(0);
    }
    const double v = g_vueltas;
    std::printf("%-8s %-10s %d rounds: save with the second database %.2f ms in %.2f statements (%.2f on the main database, "
                "%.2f on the second), without it %.2f ms in %.2f statements, ratio %.2f%s\n",
                motor, quien, g_vueltas, r.medianaPrograma(), double(sentCon + sentSat) / v, double(sentCon) / v,
                double(sentSat) / v, r.medianaDesnudo(), double(sentSin) / v, r.razon(), fallos ? " (SOME FAILED)" : "");
    benchveredicto::veredicto("card", motor,
                              std::string("save with the second database within 2x a save without it (") + quien + ")", r.razon(),
                              2, "x");
}

// One read of the validation over the rounds: its text in the first round, the medians of each.
struct Lectura {
    QString texto;
    bool conMano = false;
    QStringList recorre, recorreMano;
    std::vector<double> capa, mano, razon; // medians of each account's rounds
};

// The validation before a save read by read, on `g_rondas` random accounts (goal 3). Besides the
// field changed for the save, the boxes whose rules read other accounts are filled (optional
// code, classification and, for suppliers, the price list) so that every read of a whole-card
// check runs; that card is validated but not saved. Each read runs again as the card sends it
// (lecturaFicha, or the ordinary read for one without values) against its hand query, in
// alternating rounds.
bool validarLectura(const char* motor, tv::FrmMaClientes& ficha, bool modo, int n, QRandomGenerator& rnd) {
    tv::Session& s = tv::session();
    tv::db::Connection& c = s.gDB->gCnn();
    std::map<QString, Lectura> lecturas; // by its kind: the table and the column it seeks
    std::vector<QString> orden;
    bool dentro = true;
    auto llenar = [&](const QString& codigo) {
        if (QWidget* w = ficha.caja(QStringLiteral("CodigoOpcional")))
            tv::setTextoControl(w, QStringLiteral("OP") + codigo.right(6));
        if (QWidget* w = ficha.caja(QStringLiteral("Clasificacion"))) tv::setTextoControl(w, QStringLiteral("2"));
        if (QWidget* w = ficha.caja(QStringLiteral("IdLista")); w && !modo) tv::setTextoControl(w, QStringLiteral("77"));
    };
    // The session reads its small code tables once: that read is not one of every validation.
    {
        const QString codigo = codigoAlAzar(rnd, modo, n);
        ficha.LimpiarFicha(0);
        ficha.setTexto(0, codigo);
        ficha.CampoValida(ficha.txt(0));
        llenar(codigo);
        ficha.ValidarCampos();
    }
    for (int r = 0; r < g_rondas; ++r) {
        const QString codigo = codigoAlAzar(rnd, modo, n);
        auto abrir = [&] {
            ficha.LimpiarFicha(0);
            ficha.setTexto(0, codigo);
            ficha.CampoValida(ficha.txt(0));
            tv::setTextoControl(ficha.caja(QStringLiteral("CALLE")), QStringLiteral("Calle de prueba %1").arg(r));
        };
        abrir();
        llenar(codigo);
        struct Enviada {
            QString sql;
            QVariantList valores;
            bool nativa = false;
        };
        QList<Enviada> enviadas;
        tv::db::setBatchObserverWithValues([&](const QString& sql, const QVariantList& v, bool nativa) {
            enviadas.append({sql, v, nativa});
        });
        ficha.ValidarCampos();
        tv::db::setBatchObserverWithValues({});
        if (ficha.ErrorValidacion) {
            std::printf("%-8s %-10s the filled card of %s did not validate\n", motor, modo ? "customers" : "suppliers",
                        qPrintable(codigo));
            dentro = false;
        }
        for (const Enviada& e : enviadas) {
            const QString sql = e.sql;
            static const QRegularExpression clase(
                QStringLiteral(R"(FROM\s+(\w+).*?WHERE\s+[\s(]*(?:LTRIM[\s(]*)?(?:RTRIM[\s(]*)?(\w+))"),
                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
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
                if (e.nativa || !e.valores.isEmpty()) {
                    auto rs = e.nativa ? c.executeKept(sql, e.valores) : tv::lecturaFicha(sql, e.valores);
                    if (rs && rs->isOpen())
                        for (; !rs->eof(); rs->moveNext())
                            for (int k = 0; k < rs->fieldCount(); ++k) (void)rs->value(k);
                    return true;
                }
                tv::db::Recordset rs;
                s.gDB->AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
                if (rs.isOpen())
                    for (; !rs.eof(); rs.moveNext())
                        for (int k = 0; k < rs.fieldCount(); ++k) (void)rs.value(k);
                s.gDB->CierraRecordset(rs);
                return true;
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
            const benchdb::Desnudo::Sentencia sMano = desnudo.preparar(mano->sql);
            if (!desnudo.correr(sMano, *mano)) {
                std::printf("%-8s hand query failed (%s): %s\n", motor, qPrintable(desnudo.error), mano->sql.constData());
                return false;
            }
            const benchveredicto::Rondas vueltas = benchveredicto::alternar(41, capa,
                                                                            [&] { return desnudo.correr(sMano, *mano); });
            l.capa.push_back(vueltas.medianaPrograma());
            l.mano.push_back(vueltas.medianaDesnudo());
            l.razon.push_back(vueltas.razon());
        }
    }
    ficha.LimpiarFicha(0);

    const char* quien = modo ? "customers" : "suppliers";
    std::printf("%-8s %-10s validation read by read, %d accounts of %d (ms: minimum / median over the accounts)\n", motor, quien,
                g_rondas, g_cuentas);
    auto scans = [](const QStringList& r, const char* quien) {
        return r.isEmpty() ? QString()
                           : QStringLiteral(", %1 reads whole: %2").arg(QLatin1String(quien), r.join(QStringLiteral(", ")));
    };
    for (const QString& clave : orden) {
        const Lectura& l = lecturas[clave];
        if (!l.conMano) {
            std::printf("    %-34s layer %.3f / %.3f, NO HAND QUERY%s\n      %s\n", qPrintable(clave), minimo(l.capa),
                        mediana(l.capa), qPrintable(scans(l.recorre, "layer")), qPrintable(l.texto.left(150)));
            continue;
        }
        const std::vector<double>& ratios = l.razon;
        const bool bien = mediana(ratios) <= 1.5 && !recorreGrande(l.recorre) && !recorreGrande(l.recorreMano);
        std::printf("    %-34s layer %.3f / %.3f, hand %.3f / %.3f, ratio %.2f / %.2f (allowed 1.50)%s%s%s\n      %s\n",
                    qPrintable(clave), minimo(l.capa), mediana(l.capa), minimo(l.mano), mediana(l.mano), minimo(ratios),
                    mediana(ratios), qPrintable(scans(l.recorre, "layer")), qPrintable(scans(l.recorreMano, "hand")),
                    bien ? "" : "  OVER", qPrintable(l.texto.left(150)));
    }
    // One verdict per read: its median ratio; a read without a hand query, or whose plan reads a
    // table that grows with the company, is not within its goal whatever its time.
    for (const QString& clave : orden) {
        const Lectura& l = lecturas[clave];
        const bool entero = !l.conMano || recorreGrande(l.recorre) || recorreGrande(l.recorreMano);
        const std::string meta = "validation read " + clave.toStdString() + " within 1.5x its hand query (" + quien +
                                 (l.conMano ? (entero ? ", reads a whole table)" : ")") : ", no hand query)");
        benchveredicto::veredicto("card", motor, meta, entero ? 999 : mediana(l.razon), 1.5, "x");
    }
    return dentro;
}

int medir(const char* motor, const QString& texto) {
    if (!benchdb::abrirSesion(texto)) return 1;
    tv::Session& s = tv::session();
    QString error;
    tv::db::ensureSuiteSchema(s.gDB->gCnn(), &error);
    const QString carpeta = benchdb::carpetaCache();

    // The second database: a company database of its own (the suite's tables, the account titles
    // there), and the customer and supplier tables of the generated company filled from its chart
    // so that each copy writes every row it can. On the company's own kind of server: a file
    // beside a SQLite company, a database of the same server beside a PostgreSQL one.
    bool segunda = false;
    QString nombreSat;
    const bool pg = s.gDB->gCnn().backend() == tv::db::Backend::PostgreSQL;
    const QString servidorPg = qEnvironmentVariable("TV_BENCH_PG");
    if (!g_soloValidacion) {
        // Made afresh by every run and named after it, so that runs side by side never share one.
        nombreSat =
            QStringLiteral("card_%1_%2_sat_%3").arg(g_cuentas).arg(QLatin1String(motor)).arg(QCoreApplication::applicationPid());
        QString textoSat = QStringLiteral("Provider=SQLOLEDB;Data Source=sqlite:%1;Initial Catalog=%2;").arg(carpeta, nombreSat);
        if (pg) textoSat = benchdb::pgBaseNueva(servidorPg, nombreSat);
        else QFile::remove(carpeta + "/" + nombreSat + ".sqlite");
        tv::db::Connection c;
        c.createDatabase = true;
        segunda = !textoSat.isEmpty() && c.open(textoSat) && tv::db::ensureSuiteSchema(c, &error) &&
                  c.exec(QStringLiteral(
                      "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('TituloClientes', 'DATOS', 'C'), "
                      "('TituloProveedores', 'DATOS', 'P')"));
        tv::db::Connection& m = s.gDB->gCnn();
        m.exec(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('SAT_Servidor', 'SAT_BaseDeDatos')"));
        m.exec(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'SAT_Usuario'"));
        m.exec(
            QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('SAT_Servidor', 'DATOS', %1), "
                           "('SAT_BaseDeDatos', 'DATOS', %2), ('SAT_Usuario', 'DATOS', %3)")
                .arg(benchdb::quoted(pg ? tv::db::conntext::value(textoSat, QStringLiteral("Data Source")) : "sqlite:" + carpeta),
                     benchdb::quoted(nombreSat),
                     benchdb::quoted(pg ? tv::db::conntext::value(textoSat, QStringLiteral("User ID")) : QString())));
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
        if (!g_soloValidacion) {
            if (!g_soloSegunda) abrirMil(motor, ficha, modo, n, rnd);
            // From here on as the program runs: its propagation installed (the card above was
            // loaded before, so it has no second database).
            tv::instalarPropagacion();
            if (!g_soloSegunda) dentro = cicloCompleto(motor, ficha, modo, n, rnd) && dentro;
            if (segunda) {
                tv::FrmMaClientes conSat;
                conSat.DesdePlanilla = true;
                conSat.pClientes = modo;
                conSat.asegurarCarga();
                if (conSat.ConectadoSAT) conSegunda(motor, ficha, conSat, modo, n, rnd);
                else std::printf("%-8s %-10s the second database did not connect\n", motor, modo ? "customers" : "suppliers");
            }
            tv::instalarPropagacionFicha(nullptr);
            tv::instalarConectarSAT({});
        }
        if (!g_soloSegunda) dentro = validarLectura(motor, ficha, modo, n, rnd) && dentro;
    }
    if (!g_soloValidacion)
        s.gDB->gCnn().exec(
            QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('SAT_Servidor', 'SAT_BaseDeDatos', 'SAT_Usuario')"));
    s.gDB->gCnn().close();
    if (s.gDBSAT.created()) s.gDBSAT->gCnn().close();
    if (!nombreSat.isEmpty() && pg) benchdb::pgBorrarBase(servidorPg, nombreSat);
    else if (!nombreSat.isEmpty())
        for (const char* sufijo : {".sqlite", ".sqlite-wal", ".sqlite-shm", ".sqlite-journal"})
            QFile::remove(carpeta + "/" + nombreSat + QLatin1String(sufijo));
    std::printf("%-8s card: %s\n", motor, dentro ? "every measure ran" : "SOME MEASURES FAILED (see above)");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIntValue("TV_BENCH_ACCOUNTS") > 0) g_cuentas = qEnvironmentVariableIntValue("TV_BENCH_ACCOUNTS");
    for (const QString& a : app.arguments()) {
        if (a.startsWith(QLatin1String("--runs=")) && a.mid(7).toInt() > 0) g_rondas = a.mid(7).toInt();
        if (a.startsWith(QLatin1String("--rounds=")) && a.mid(9).toInt() > 0) g_vueltas = a.mid(9).toInt();
        if (a == QLatin1String("--validation-only")) g_soloValidacion = true;
        if (a == QLatin1String("--second-database-only")) g_soloSegunda = true;
    }
    return benchdb::enAmbosMotores(app.arguments(), QStringLiteral("--accounts="), g_cuentas, QStringLiteral("card"),
                                   QStringLiteral("tv_bench_card"), generar, medir);
}
