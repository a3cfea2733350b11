// The movements grid on a company of 1,000,000 current-account movements, one account holding
// 200,000 of them: count, first, next, last and middle page and the search over all columns,
// through the grid engine and through the bare backend running the engine's own statements
// (prepared once), in alternating rounds. Then the account list's general view on a company of
// 1,000,000 accounts: first, next and last page against the page a careful developer writes by
// hand for the same rows (within 1.25, and the last within 1.1 of the first; on PostgreSQL, whose
// best last page costs a third more than its first, the grid's last/first within 1.1 of the
// hand pages' own), and the search
// through the engine beside the best hand-written query for the same rows (printed). What the
// clerk waits for is timed in the list's own grid control, set up as the account list sets it up
// and shown offscreen, from the act to the window answering again (its rows painted, nothing left
// on its thread; a search's count may follow on its own connection): every search typed (a text
// no account holds, one about one account in a hundred holds, two letters, one letter, in every
// column or in one, a locality in its own column of a view that shows it, and one no locality
// holds) and every sort by a column it shows (the ▲ or ▼ button on the column's cell), each
// within 0.5 s. For the movements grid: the search over every column of the heavy account's
// movements within 1.5x its own statements run bare, and its first page shown within 0.5 s.
//
//   bench_grid
//   TV_BENCH_MOVEMENTS=N  movements (default 1,000,000; the heavy account holds a fifth)
//   TV_BENCH_ACCOUNTS=N   accounts of the list's company (default 1,000,000)
//   TV_BENCH_RONDAS=N     alternating rounds (default 11; the list's pages three times as many)
//   TV_BENCH_PG="host=... port=... user=..."   also measure on that PostgreSQL server
//   TV_BENCH_SHOW_SQL=1   print every step's statements and their values
//   TV_BENCH_SOLO_PAGINAS=1   only the list's pages (first, next, last and last/first)
#include "benchdb.h"
#include "demodata.h"
#include "controls/grid/gridengine.h"
#include "controls/grid/tvdbgridcfiltros.h"
#include "data/busquedacuentas.h"
#include "data/schema.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/driver.h"
#include "platform/msgbox.h"
#include "veredicto.h"
#include <libpq-fe.h>
#include <sqlite3.h>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

using tv::db::Backend;
using tv::db::Connection;
using tv::grid::GridEngine;
using tv::grid::GridQuery;

namespace {

int g_movements = 1000000;
const int kAccounts = 20000;

QString cuentaGrande() { return QString::fromLatin1(tv::demo::kTituloClientes) + "000001"; }

bool generate(const QString& connectionText, QString* error, int accounts = kAccounts, int movements = -1) {
    if (movements < 0) movements = g_movements;
    tv::demo::Options o;
    o.accounts = accounts;
    o.movements = movements;
    o.bigAccountMovements = movements / 5;
    o.adminPassword = QStringLiteral("bench");
    return benchdb::generarEmpresa(connectionText, o, error);
}

int g_listAccounts = 1000000;

// The list's company (accounts only) or the movements' company, each generated once.
benchdb::Generador generador(bool list) {
    return [list](const QString& text, QString* error) {
        return list ? generate(text, error, g_listAccounts, 0) : generate(text, error);
    };
}

QString sqliteDatabase(bool list = false) {
    return benchdb::sqliteCompany(
        list ? QStringLiteral("list_%1").arg(g_listAccounts) : QStringLiteral("movements_%1").arg(g_movements), generador(list));
}

QString postgresDatabase(const QString& pg, bool list = false) {
    return benchdb::postgresCompany(
        pg, list ? QStringLiteral("tv_bench_list_%1").arg(g_listAccounts) : QStringLiteral("tv_bench_mov_%1").arg(g_movements),
        generador(list));
}

struct Target {
    bool list = false;
    std::string label;
    std::unique_ptr<Connection> conn;
    std::unique_ptr<GridEngine> grid;
    // The list again through a view a clerk may make, with the locality: a column the search
    // indexes do not hold.
    std::unique_ptr<GridEngine> conLocalidad;
};

// When the step being timed showed its first page (ms from its start; negative: none shown). A
// search shows its page before its rows are counted: the clerk sees it then.
QElapsedTimer g_relojPaso;
double g_primeraPagina = -1;
void seguirPrimeraPagina(GridEngine& e) {
    QObject::connect(&e, &GridEngine::GrillaCargada, [](int&) {
        if (g_primeraPagina < 0) g_primeraPagina = double(g_relojPaso.nsecsElapsed()) / 1e6;
    });
}
std::vector<std::unique_ptr<Target>> g_targets;

// The card's movements query of the heavy account, 2,000 rows a page as the card asks.
void cargar(GridEngine& e) {
    e.PrimaryKey = "ID";
    e.OrderBy = " fecha";
    e.PageSize = 2000;
    e.setSql("SELECT FECHA,TC,COMPROBANTE,IMPORTE,DETALLE,VENCIMIENTO,IDVENDEDOR,UNEGOCIO,FECHAHORA_GRABACION, USUARIO, CUENTA "
             "FROM VE_CTACTE  with(nolock) where CUENTA = '" +
             cuentaGrande() + "' ORDER BY CONVERT(NVARCHAR,[FECHA],111) DESC");
    e.pColorIntercalado = true;
    e.Columnas = false;
    e.pCamposTotalizar = "importe";
    e.LoadTvDBGrid();
}

// The account list's general view of the customers, as the list opens it: the list query of
// the default look-up record with its row limit taken out, the key "Codigo", pages of 2,000.
void cargarLista(GridEngine& e) {
    e.PrimaryKey = "Codigo";
    e.PageSize = 2000;
    e.Columnas = true;
    e.pCheckList = true;
    e.sql =
        "SELECT  RAZON_SOCIAL,CODIGO,CONTACTO,CtaCodigo FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 ORDER BY CtaCodigo";
    e.acotarBusqueda = tv::db::acotarBusquedaCuentas; // as the list installs it
    e.LoadTvDBGrid();
}

// The same list through a view with the locality beside the name and the contact.
void cargarListaConLocalidad(GridEngine& e) {
    cargarLista(e);
    e.sql = "SELECT  RAZON_SOCIAL,CODIGO,CONTACTO,LOCALIDAD,CtaCodigo FROM VT_CLIENTES  with(nolock)  WHERE Dada_De_Baja = 0 "
            "ORDER BY CtaCodigo";
    e.LoadTvDBGrid();
}

// One operation of the grid, set up untimed by `antes` (may be empty), timed by `paso`.
struct Op {
    std::string name;
    std::function<void(GridEngine&)> antes, paso;
    bool conCuenta = false;    // the step may count its rows too
    bool conLocalidad = false; // on the list through the view with the locality
};

std::vector<Op> ops() {
    return {
        {"count", [](GridEngine&) {}, [](GridEngine& e) { e.Actualizar(); }, true},
        {"page_first", [](GridEngine& e) { e.CargarPagina(2); }, [](GridEngine& e) { e.cmdPrimero_Click(); }},
        {"page_next", [](GridEngine& e) { e.CargarPagina(e.UltimaPagina / 2); }, [](GridEngine& e) { e.cmdSiguiente_Click(); }},
        {"page_last", [](GridEngine& e) { e.CargarPagina(2); }, [](GridEngine& e) { e.cmdUltimo_Click(); }},
        {"page_middle", [](GridEngine& e) { e.CargarPagina(1); }, [](GridEngine& e) { e.CargarPagina(e.UltimaPagina / 2 + 1); }},
        {"search_all", [](GridEngine& e) { e.Actualizar(); }, [](GridEngine& e) { e.BuscarTexto("Cobranza", 0); }, true},
    };
}

// The texts searched in the list: one that no account holds (the generated names write it with
// its accent), one that about one account in a hundred holds in its name or contact, two letters
// (too short for the search indexes: every account is tested), and a locality searched in its
// own column of a view that shows it (a column the search indexes do not hold).
const QString kBuscadas[] = {QStringLiteral("Ferreteria"), QStringLiteral("P\u00e9rez"), QStringLiteral("ga"),
                             QStringLiteral("Quilmes")};
constexpr size_t kBuscadaLocalidad = 3;
int columnaLocalidad(GridEngine& e) { return int(e.CboFiltroCampo.indexOf("LOCALIDAD")); }

// The list's steps: first, next and last page, and the search over all its columns.
std::vector<Op> opsLista() {
    return {
        {"page_first", [](GridEngine& e) { e.CargarPagina(2); }, [](GridEngine& e) { e.cmdPrimero_Click(); }},
        {"page_next", [](GridEngine& e) { e.CargarPagina(e.UltimaPagina / 2); }, [](GridEngine& e) { e.cmdSiguiente_Click(); }},
        {"page_last", [](GridEngine& e) { e.CargarPagina(2); }, [](GridEngine& e) { e.cmdUltimo_Click(); }},
        {"search_all", [](GridEngine& e) { e.Actualizar(); }, [](GridEngine& e) { e.BuscarTexto(kBuscadas[0], 0); }, true},
        {"search_many", [](GridEngine& e) { e.Actualizar(); }, [](GridEngine& e) { e.BuscarTexto(kBuscadas[1], 0); }, true},
        {"search_short", [](GridEngine& e) { e.Actualizar(); }, [](GridEngine& e) { e.BuscarTexto(kBuscadas[2], 0); }, true},
        {"search_locality", [](GridEngine& e) { e.Actualizar(); },
         [](GridEngine& e) { e.BuscarTexto(kBuscadas[kBuscadaLocalidad], columnaLocalidad(e)); }, true, true},
    };
}

// The statements the engine ran for the step (`corridas` of them): the count when it counted, and
// the page. A count alone is a count that found nothing; a search reads its page first and counts
// only a full one.
std::vector<GridQuery> sentencias(GridEngine& e, const Op& op, long long corridas) {
    std::vector<GridQuery> qs;
    if (op.conCuenta && (corridas >= 2 || e.CantRegistros == 0)) qs.push_back(e.ultimaCuenta());
    if (!op.conCuenta || corridas >= 2 || e.CantRegistros > 0) qs.push_back(e.ultimaConsulta());
    return qs;
}
// The grid a step runs on.
GridEngine& motorDe(Target& t, const Op& op) { return op.conLocalidad ? *t.conLocalidad : *t.grid; }

// TV_BENCH_SHOW_SQL=1 prints each step's statements as the bare side runs them, once, so their
// plans can be looked at with the backend's own tools.
bool g_showSql = false;
bool g_soloPaginas = false;

// The list's search for a text in any of its columns, as a developer would write it by hand
// for the same answer: the count of the active customers whose name, code or contact holds the
// text (the code shows twice in the list, as the code and as the account's code), straight on
// the tables, the text bound once, the accounts that may hold it found first through the search
// indexes the schema makes (trigram indexes on PostgreSQL, the FTS5 trigram tables on SQLite);
// then their first page in the list's order.
// On PostgreSQL the texts are lower-cased and matched with LIKE, the text typed lower-cased once:
// ILIKE folds both sides for every row and takes about twice as long. The accounts found are
// sought as a list (= ANY of an array): as a set to join with, the server read every account.
// Two letters give the search indexes nothing: by hand, the same test on every active customer,
// lower-cased once on PostgreSQL. The locality is in the search indexes too: on PostgreSQL the
// texts table's rows of the locality whose text holds it (through that column's trigram index);
// on SQLite the trigram table's rows whose locality holds it.
std::vector<benchdb::Bare> busquedaSinIndice(Connection& c, const QString& texto, bool localidad) {
    const bool pg = c.backend() == Backend::PostgreSQL;
    const auto col = [pg](const char* alias, const char* n) {
        const QByteArray nombre = QByteArray(alias) + "." + (pg ? "\"" + QByteArray(n).toUpper() + "\"" : QByteArray(n));
        return pg ? "lower(" + nombre + ") COLLATE tvlike LIKE $1" : nombre + " LIKE ?1";
    };
    const QByteArray prueba = localidad ? col("A", "LOCALIDAD")
                                        : "(" + col("C", "DESCRIPCION") + " OR " + col("C", "CODIGO") + " OR " +
                                              col("A", "CONTACTO") + ")";
    QByteArray donde = pg ? "FROM \"MA_CUENTAS\" C LEFT JOIN \"MA_CUENTASADIC\" A ON A.\"CODIGO\" = C.\"CODIGO\" "
                            "WHERE C.\"TIPOVISTA\" = 'CL' AND C.\"DADA_DE_BAJA\" = 0 AND " +
                                prueba
                          : "FROM MA_CUENTAS C LEFT JOIN MA_CUENTASADIC A ON A.CODIGO = C.CODIGO "
                            "WHERE C.TipoVista = 'CL' AND C.Dada_De_Baja = 0 AND " +
                                prueba;
    std::vector<QByteArray> p{("%" + (pg ? texto.toLower() : texto) + "%").toUtf8()};
    if (localidad && pg && !tv::db::textoTrigramas(texto).isEmpty())
        donde += " AND C.\"CODIGO\" = ANY(ARRAY(SELECT \"CODIGO\" FROM \"TV_CUENTAS_TEXTOS\" WHERE \"COLUMNA\" = " +
                 QByteArray::number(tv::db::columnaTextosCuentas("MA_CUENTASADIC", "LOCALIDAD")) +
                 " AND lower(\"TEXTO\") COLLATE tvlike LIKE $1))";
    if (localidad && !pg && !tv::db::textoTrigramas(texto).isEmpty()) {
        donde += " AND C.CODIGO IN (SELECT CODIGO FROM MA_CUENTASADIC WHERE rowid IN "
                 "(SELECT rowid FROM MA_CUENTASADIC_BUSQUEDA WHERE MA_CUENTASADIC_BUSQUEDA MATCH ?2))";
        p.push_back(("{LOCALIDAD} : (" + tv::db::textoTrigramas(texto) + ")").toUtf8());
    }
    const QByteArray columnas = pg ? "C.\"DESCRIPCION\", C.\"CODIGO\", A.\"CONTACTO\"" : "C.DESCRIPCION, C.CODIGO, A.CONTACTO";
    return {{"SELECT COUNT(*) " + donde, p},
            {"SELECT " + columnas + (localidad ? (pg ? ", A.\"LOCALIDAD\"" : ", A.LOCALIDAD") : "") + " " + donde +
                 (pg ? " ORDER BY C.\"CODIGO\" LIMIT 2000" : " ORDER BY C.CODIGO LIMIT 2000"),
             p}};
}

std::vector<benchdb::Bare> busquedaAMano(Connection& c, const QString& texto, bool localidad = false) {
    if (localidad || tv::db::textoTrigramas(texto).isEmpty()) return busquedaSinIndice(c, texto, localidad);
    const QByteArray v = ("%" + texto + "%").toUtf8();
    if (c.backend() == Backend::PostgreSQL) {
        const QByteArray donde = "FROM \"MA_CUENTAS\" C LEFT JOIN \"MA_CUENTASADIC\" A ON A.\"CODIGO\" = C.\"CODIGO\" "
                                 "WHERE C.\"TIPOVISTA\" = 'CL' AND C.\"DADA_DE_BAJA\" = 0 AND C.\"CODIGO\" = ANY(ARRAY("
                                 "SELECT \"CODIGO\" FROM \"MA_CUENTAS\" WHERE lower(\"DESCRIPCION\") COLLATE tvlike LIKE $1 "
                                 "OR lower(\"CODIGO\") COLLATE tvlike LIKE $1 UNION "
                                 "SELECT \"CODIGO\" FROM \"MA_CUENTASADIC\" WHERE lower(\"CONTACTO\") COLLATE tvlike LIKE $1)) "
                                 "AND (lower(C.\"DESCRIPCION\") COLLATE tvlike LIKE $1 "
                                 "OR lower(C.\"CODIGO\") COLLATE tvlike LIKE $1 OR lower(A.\"CONTACTO\") COLLATE tvlike LIKE $1)";
        const std::vector<QByteArray> p{("%" + texto.toLower() + "%").toUtf8()};
        return {{"SELECT COUNT(*) " + donde, p},
                {"SELECT C.\"DESCRIPCION\", C.\"CODIGO\", A.\"CONTACTO\" " + donde + " ORDER BY C.\"CODIGO\" LIMIT 2000", p}};
    }
    const QByteArray donde =
        "FROM MA_CUENTAS C LEFT JOIN MA_CUENTASADIC A ON A.CODIGO = C.CODIGO "
        "WHERE C.TipoVista = 'CL' AND C.Dada_De_Baja = 0 AND C.CODIGO IN ("
        "SELECT CODIGO FROM MA_CUENTAS WHERE rowid IN (SELECT rowid FROM MA_CUENTAS_BUSQUEDA WHERE MA_CUENTAS_BUSQUEDA MATCH ?2) "
        "UNION SELECT CODIGO FROM MA_CUENTASADIC WHERE rowid IN "
        "(SELECT rowid FROM MA_CUENTASADIC_BUSQUEDA WHERE MA_CUENTASADIC_BUSQUEDA MATCH ?3)) "
        "AND (C.DESCRIPCION LIKE ?1 OR C.CODIGO LIKE ?1 OR A.CONTACTO LIKE ?1)";
    // The additional data's table holds all its text columns: the contact's alone are asked for.
    const std::vector<QByteArray> p{v, tv::db::textoTrigramas(texto).toUtf8(),
                                    ("{CONTACTO} : (" + tv::db::textoTrigramas(texto) + ")").toUtf8()};
    return {{"SELECT COUNT(*) " + donde, p},
            {"SELECT C.DESCRIPCION, C.CODIGO, A.CONTACTO " + donde + " ORDER BY C.CODIGO LIMIT 2000", p}};
}

// A PostgreSQL text of several commands (a join hint comes as settings around its query) as one
// statement each, for preparing; the values go to the one with marks.
std::vector<benchdb::Bare> unaPorOrden(const benchdb::Bare& b) {
    std::vector<benchdb::Bare> out;
    QByteArray actual;
    bool literal = false;
    auto cerrar = [&] {
        if (!actual.trimmed().isEmpty())
            out.push_back({actual.trimmed(), actual.contains("$1") ? b.params : std::vector<QByteArray>{}});
        actual.clear();
    };
    for (char ch : b.sql) {
        if (ch == '\'') literal = !literal;
        if (ch == ';' && !literal) cerrar();
        else actual += ch;
    }
    cerrar();
    return out;
}

// The list's page as a careful developer writes it for the same rows: the active customers with
// their contact, straight on the two tables (no view, no subquery), in code order from the list's
// own filtered index, the next page sought past the last code on view; the values bound. The last
// page on SQLite is read from the end of that index. PostgreSQL reads a page from the end of a
// left join row by row (it merges the two tables only forwards: 4,000 searches of their indexes
// in its case-insensitive collation, four times the first page); by hand the last page's first
// code is read off the end of the index alone, once, and the page merged forwards from it, the
// additional data's own index entered at that code too.
std::vector<benchdb::Bare> paginaAMano(Connection& c, const std::string& paso, const QString& ultimoCodigo) {
    const bool pg = c.backend() == Backend::PostgreSQL;
    const QByteArray unidas = pg ? "\"MA_CUENTASADIC\" A ON A.\"CODIGO\" = C.\"CODIGO\""
                                 : "MA_CUENTASADIC A ON A.CODIGO = C.CODIGO";
    const QByteArray clientes = pg ? " WHERE C.\"TIPOVISTA\" = 'CL' AND C.\"DADA_DE_BAJA\" = 0"
                                   : " WHERE C.TipoVista = 'CL' AND C.Dada_De_Baja = 0";
    const QByteArray columnas =
        pg ? "SELECT C.\"DESCRIPCION\", C.\"CODIGO\", A.\"CONTACTO\", C.\"CODIGO\" FROM \"MA_CUENTAS\" C LEFT JOIN "
           : "SELECT C.DESCRIPCION, C.CODIGO, A.CONTACTO, C.CODIGO FROM MA_CUENTAS C LEFT JOIN ";
    const QByteArray base = columnas + unidas + clientes;
    const QByteArray codigo = pg ? "C.\"CODIGO\"" : "C.CODIGO";
    if (paso == "page_next" && pg)
        return {{columnas + unidas + " AND A.\"CODIGO\" > $1" + clientes + " AND " + codigo + " > $1 ORDER BY " + codigo +
                     " LIMIT 2000",
                 {ultimoCodigo.toUtf8()}}};
    if (paso == "page_next")
        return {{base + " AND " + codigo + " > ?1 ORDER BY " + codigo + " LIMIT 2000", {ultimoCodigo.toUtf8()}}};
    if (paso == "page_last") {
        // PostgreSQL enters both tables at that code: found once, named ahead of the query.
        const QByteArray primero = pg ? "(SELECT \"CODIGO\" FROM primero)"
                                      : "(SELECT CODIGO FROM MA_CUENTAS WHERE TipoVista = 'CL' AND Dada_De_Baja = 0 "
                                        "ORDER BY CODIGO DESC LIMIT 1 OFFSET 1999)";
        const QByteArray con = pg ? "WITH primero AS (SELECT \"CODIGO\" FROM \"MA_CUENTAS\" WHERE \"TIPOVISTA\" = 'CL' "
                                    "AND \"DADA_DE_BAJA\" = 0 ORDER BY \"CODIGO\" DESC OFFSET 1999 LIMIT 1) "
                                  : QByteArray();
        return {{con + columnas + unidas + (pg ? " AND A.\"CODIGO\" >= " + primero : QByteArray()) + clientes + " AND " + codigo +
                     " >= " + primero + " ORDER BY " + codigo + " LIMIT 2000",
                 {}}};
    }
    return {{base + " ORDER BY " + codigo + " LIMIT 2000", {}}};
}

// The step run once untimed (its statements seen, the caches warm for both sides) and the
// statements the bare side runs for it: the engine's own, or `mano` when given.
std::vector<benchdb::Bare> desnudas(Target& t, const Op& op, const std::vector<benchdb::Bare>& mano = {}) {
    GridEngine& e = motorDe(t, op);
    if (op.antes) op.antes(e);
    const long long antes = t.conn->batchesRun();
    op.paso(e);
    const long long corridas = t.conn->batchesRun() - antes;
    std::vector<benchdb::Bare> stmts = mano;
    if (stmts.empty())
        for (const GridQuery& q : sentencias(e, op, corridas))
            for (benchdb::Bare& b : benchdb::bareOf(*t.conn, q.sql, q.params, q.native)) {
                if (t.conn->backend() != Backend::PostgreSQL) stmts.push_back(std::move(b));
                else
                    for (benchdb::Bare& una : unaPorOrden(b)) stmts.push_back(std::move(una));
            }
    if (g_showSql)
        for (const benchdb::Bare& b : stmts) {
            std::fprintf(stderr, "%s/%s: %s\n", t.label.c_str(), op.name.c_str(), b.sql.constData());
            for (size_t i = 0; i < b.params.size(); ++i) std::fprintf(stderr, "  $%zu = %s\n", i + 1, b.params[i].constData());
        }
    return stmts;
}

// One step timed against the bare side in alternating rounds: the step set up untimed before
// each round, the side that goes first changing each round. The bare side runs the engine's own
// statements, prepared once, or `mano` when given.
benchveredicto::Rondas medir(Target& t, const Op& op, int rondas, const std::vector<benchdb::Bare>& mano = {},
                             std::vector<double>* primeras = nullptr) {
    GridEngine& e = motorDe(t, op);
    const std::vector<benchdb::Bare> stmts = desnudas(t, op, mano);
    benchdb::Desnudo desnudo(*t.conn);
    const std::vector<benchdb::Desnudo::Sentencia> preparadas = desnudo.preparar(stmts);
    auto programa = [&] {
        g_primeraPagina = -1;
        g_relojPaso.start();
        op.paso(e);
        if (primeras) primeras->push_back(g_primeraPagina >= 0 ? g_primeraPagina : double(g_relojPaso.nsecsElapsed()) / 1e6);
        return e.ultimoError() == 0;
    };
    auto desnuda = [&] { return desnudo.correr(preparadas, stmts); };
    benchveredicto::Rondas r;
    for (int i = 0; i < rondas; ++i) {
        if (op.antes) op.antes(e);
        bool ok = true;
        const benchveredicto::Rondas una = i % 2 == 0 ? benchveredicto::alternar(1, programa, desnuda, &ok)
                                                      : benchveredicto::alternar(1, desnuda, programa, &ok);
        if (!ok) {
            std::fprintf(stderr, "%s %s: %s\n", t.label.c_str(), op.name.c_str(),
                         desnudo.error.isEmpty() ? "the grid reported an error" : qPrintable(desnudo.error));
            break;
        }
        r.programa.push_back(i % 2 == 0 ? una.programa[0] : una.desnudo[0]);
        r.desnudo.push_back(i % 2 == 0 ? una.desnudo[0] : una.programa[0]);
    }
    return r;
}

// The list's last page against its first, the two timed in the same alternating rounds, each
// after the same untimed move to the second page: their medians taken from rounds run apart
// would carry whatever load came and went between them. The hand statements' own last/first
// (the best page a developer writes for each, timed the same way) is what of the difference is
// the backend's.
struct UltimaPrimera {
    benchveredicto::Rondas programa, desnudo; // `programa` of each holds the last page, `desnudo` the first
    bool ok = true;
};
UltimaPrimera ultimaContraPrimera(Target& t, int rondas) {
    const std::vector<Op> pasos = opsLista();
    const auto paso = [&](const char* nombre) -> const Op& {
        return *std::find_if(pasos.begin(), pasos.end(), [&](const Op& op) { return op.name == nombre; });
    };
    const Op& primera = paso("page_first");
    const Op& ultima = paso("page_last");
    GridEngine& e = *t.grid;
    const std::vector<benchdb::Bare> sPrimera = paginaAMano(*t.conn, primera.name, QString()),
                                     sUltima = paginaAMano(*t.conn, ultima.name, QString());
    benchdb::Desnudo desnudo(*t.conn);
    const auto pPrimera = desnudo.preparar(sPrimera);
    const auto pUltima = desnudo.preparar(sUltima);
    const auto antes = [&] { e.CargarPagina(2); };
    const auto delMotor = [&](const Op& op) {
        return [&e, f = op.paso] {
            f(e);
            return e.ultimoError() == 0;
        };
    };
    UltimaPrimera r;
    bool okMotor = true, okDesnudo = true;
    r.programa = benchveredicto::alternar(rondas, delMotor(ultima), delMotor(primera), &okMotor, antes);
    r.desnudo = benchveredicto::alternar(
        rondas, [&] { return desnudo.correr(pUltima, sUltima); }, [&] { return desnudo.correr(pPrimera, sPrimera); }, &okDesnudo,
        antes);
    r.ok = okMotor && okDesnudo;
    if (!r.ok)
        std::fprintf(stderr, "%s last/first: %s\n", t.label.c_str(),
                     desnudo.error.isEmpty() ? "the grid reported an error" : qPrintable(desnudo.error));
    return r;
}

// ---- the list's window: what the clerk waits for ----------------------------------------------

// The list's grid control as the account list sets it up (its count apart included), shown
// offscreen on the target's connection, through the general view or the view with the locality.
std::unique_ptr<tv::grid::TvDbGridCFiltros> abrirVentana(Connection& c, bool localidad) {
    auto g = std::make_unique<tv::grid::TvDbGridCFiltros>();
    g->setConnection(&c);
    g->engine().cuentaAparte = true;
    g->resize(1400, 800);
    g->show();
    if (localidad) cargarListaConLocalidad(g->engine());
    else cargarLista(g->engine());
    g->LoadTvDBGrid();
    QCoreApplication::processEvents();
    return g;
}

// Counts the paints of the grid's rows.
class Pintadas : public QObject {
public:
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++n;
        return false;
    }
};

// From the clerk's act until the window answers again: the act's own work done, the grid's rows
// painted and nothing left waiting on the window's thread (ms).
double hastaQueResponde(tv::grid::TvDbGridCFiltros& g, const std::function<void()>& acto) {
    QWidget* filas = g.findChild<QTableView*>()->viewport();
    QCoreApplication::processEvents();
    Pintadas p;
    filas->installEventFilter(&p);
    QElapsedTimer t;
    t.start();
    acto();
    while (p.n == 0 && t.elapsed() < 60000) QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    filas->removeEventFilter(&p);
    return ms;
}

// Untimed: the count that follows a search, when it runs apart (ms from `desde`, or -1 when none).
double esperarCuenta(GridEngine& e, const QElapsedTimer& desde) {
    if (!e.contando()) return -1;
    while (e.contando() && desde.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return double(desde.nsecsElapsed()) / 1e6;
}

// What the clerk types, and where: every column of the view ("" = "Todos") or one of them.
struct Tecleo {
    std::string nombre;
    QString texto, columna;
    bool localidad = false; // through the view with the locality
};
const std::vector<Tecleo>& tecleos() {
    static const std::vector<Tecleo> t = {
        {"search_all", kBuscadas[0], {}},
        {"search_many", kBuscadas[1], {}},
        {"search_short", kBuscadas[2], {}},
        {"search_letter", QStringLiteral("a"), {}},
        {"search_contact", kBuscadas[2], QStringLiteral("CONTACTO")},
        {"search_name", kBuscadas[1], QStringLiteral("RAZON_SOCIAL")},
        {"search_locality", kBuscadas[kBuscadaLocalidad], QStringLiteral("LOCALIDAD"), true},
        // No locality holds it: the page itself reads every account.
        {"search_locality_none", kBuscadas[0], QStringLiteral("LOCALIDAD"), true},
    };
    return t;
}

// A column the list shows, sorted by the ▲ or ▼ button after a click on its cell.
struct Orden {
    std::string nombre;
    QString columna;
    bool descendente = false, localidad = false;
};
const std::vector<Orden>& ordenes() {
    static const std::vector<Orden> o = {
        {"sort_name", QStringLiteral("RAZON_SOCIAL")},
        {"sort_contact", QStringLiteral("CONTACTO")},
        {"sort_contact_desc", QStringLiteral("CONTACTO"), true},
        {"sort_code_desc", QStringLiteral("CODIGO"), true},
        {"sort_locality", QStringLiteral("LOCALIDAD"), false, true},
    };
    return o;
}

// The search box and the sort buttons of the list's window, timed until the window answers, with
// their goal: 0.5 s, whatever is typed or sorted (the count of a search may come later).
void medirVentana(Target& t, const std::string& bench, const std::string& cuantas, int rondas) {
    auto general = abrirVentana(*t.conn, false);
    auto conLocalidad = abrirVentana(*t.conn, true);
    for (const Tecleo& k : tecleos()) {
        tv::grid::TvDbGridCFiltros& g = k.localidad ? *conLocalidad : *general;
        GridEngine& e = g.engine();
        const int campo = k.columna.isEmpty() ? 0 : int(e.CboFiltroCampo.indexOf(k.columna));
        if (campo < 0) {
            std::fprintf(stderr, "%s: the list has no column %s to search\n", t.label.c_str(), qPrintable(k.columna));
            continue;
        }
        std::vector<double> responde, cuenta;
        qint32 encontradas = 0;
        for (int i = 0; i < rondas; ++i) {
            e.Actualizar(); // untimed: the whole list again
            QCoreApplication::processEvents();
            QElapsedTimer desde;
            desde.start();
            responde.push_back(hastaQueResponde(g, [&] {
                g.CboFiltroCampo()->setCurrentIndex(campo);
                g.txtBuscar()->setText(k.texto);
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(g.txtBuscar(), &enter);
            }));
            const double c = esperarCuenta(e, desde);
            if (c >= 0) cuenta.push_back(c);
            encontradas = e.CantRegistros;
        }
        const double m = benchveredicto::mediana(responde);
        std::printf("%-14s %-20s window answers %8.2f ms (max %8.2f)  count %s  (\"%s\" in %s, %d found)\n", t.label.c_str(),
                    k.nombre.c_str(), m, *std::max_element(responde.begin(), responde.end()),
                    cuenta.empty() ? "none apart" : (std::to_string(benchveredicto::mediana(cuenta)) + " ms").c_str(),
                    qPrintable(k.texto), k.columna.isEmpty() ? "Todos" : qPrintable(k.columna), encontradas);
        benchveredicto::veredicto(bench, t.label,
                                  "búsqueda de la lista hasta que la ventana responde, " + k.nombre + " \"" +
                                      k.texto.toStdString() + "\" (" + cuantas + ")",
                                  m / 1000.0, 0.5, "s");
    }
    for (const Orden& o : ordenes()) {
        tv::grid::TvDbGridCFiltros& g = o.localidad ? *conLocalidad : *general;
        GridEngine& e = g.engine();
        e.Actualizar();
        QCoreApplication::processEvents();
        const int col = g.IndexColGrid(o.columna);
        if (col < 0) {
            std::fprintf(stderr, "%s: the list shows no column %s to sort\n", t.label.c_str(), qPrintable(o.columna));
            continue;
        }
        std::vector<double> responde;
        for (int i = 0; i < rondas; ++i) {
            g.ImgOrdenN()->click(); // untimed: the list's own order
            QCoreApplication::processEvents();
            responde.push_back(hastaQueResponde(g, [&] {
                g.MsFlexGrid()->setCol(col);
                (o.descendente ? g.ImgOrdenDesc() : g.ImgOrdenAsc())->click();
            }));
        }
        const double m = benchveredicto::mediana(responde);
        std::printf("%-14s %-20s window answers %8.2f ms (max %8.2f)  first row %s\n", t.label.c_str(), o.nombre.c_str(), m,
                    *std::max_element(responde.begin(), responde.end()),
                    qPrintable(g.MsFlexGrid()->TextMatrix(1, col).trimmed()));
        if (g_showSql) std::fprintf(stderr, "%s/%s: %s\n", t.label.c_str(), o.nombre.c_str(), qPrintable(e.ultimaConsulta().sql));
        benchveredicto::veredicto(bench, t.label,
                                  "orden de la lista por una columna, primera página hasta que la ventana responde, " + o.nombre +
                                      " (" + cuantas + ")",
                                  m / 1000.0, 0.5, "s");
    }
}

bool addTarget(const std::string& label, const QString& text, bool list = false) {
    auto t = std::make_unique<Target>();
    t->list = list;
    t->label = label;
    t->conn = std::make_unique<Connection>();
    if (!t->conn->open(text)) {
        std::fprintf(stderr, "%s: %s\n", label.c_str(),
                     t->conn->errors().isEmpty() ? "open" : qPrintable(t->conn->errors().first().description));
        return false;
    }
    t->grid = std::make_unique<GridEngine>(list ? tv::grid::GridVariant::tvDbGridCFiltros() : tv::grid::GridVariant::tvDbGrid());
    t->grid->setConnection(t->conn.get());
    seguirPrimeraPagina(*t->grid);
    if (list) {
        t->conLocalidad = std::make_unique<GridEngine>(tv::grid::GridVariant::tvDbGridCFiltros());
        t->conLocalidad->setConnection(t->conn.get());
        seguirPrimeraPagina(*t->conLocalidad);
        cargarListaConLocalidad(*t->conLocalidad);
        if (columnaLocalidad(*t->conLocalidad) <= 0) {
            std::fprintf(stderr, "%s: the view with the locality has no LOCALIDAD column to search\n", label.c_str());
            return false;
        }
        cargarLista(*t->grid);
        const int customers = int(qint64(g_listAccounts) * 70 / 100);
        std::fprintf(stderr, "%s: %d customers in the list (%d generated), %d pages\n  page statement: %s\n", label.c_str(),
                     t->grid->CantRegistros, customers, t->grid->UltimaPagina, qPrintable(t->grid->ultimaConsulta().sql));
        if (t->grid->CantRegistros != customers) return false;
        g_targets.push_back(std::move(t));
        return true;
    }
    cargar(*t->grid);
    // The heavy account's own movements; on a small company a few of the others' fall on it too.
    if (t->grid->CantRegistros < g_movements / 5) {
        std::fprintf(stderr, "%s: the heavy account shows %d movements\n", label.c_str(), t->grid->CantRegistros);
        return false;
    }
    std::fprintf(stderr, "%s: %d movements, %d pages\n  page statement: %s\n", label.c_str(), t->grid->CantRegistros,
                 t->grid->UltimaPagina, qPrintable(t->grid->ultimaConsulta().sql));
    g_targets.push_back(std::move(t));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("TV_BENCH_MOVEMENTS"))
        g_movements = qMax(1000, qEnvironmentVariableIntValue("TV_BENCH_MOVEMENTS"));
    if (qEnvironmentVariableIsSet("TV_BENCH_ACCOUNTS"))
        g_listAccounts = qMax(1000, qEnvironmentVariableIntValue("TV_BENCH_ACCOUNTS"));
    benchdb::claveEnCache();
    tv::msgbox::scriptAnswers({});
    g_showSql = qEnvironmentVariableIntValue("TV_BENCH_SHOW_SQL") != 0;
    g_soloPaginas = qEnvironmentVariableIntValue("TV_BENCH_SOLO_PAGINAS") != 0;
    bool ok = true;
    const QString file = sqliteDatabase();
    ok = !file.isEmpty() && addTarget("sqlite", "Provider=SQLOLEDB;Data Source=sqlite:" + file + ";") && ok;
    const QString listFile = sqliteDatabase(true);
    ok = !listFile.isEmpty() && addTarget("sqlite-list", "Provider=SQLOLEDB;Data Source=sqlite:" + listFile + ";", true) && ok;
    const QString pg = qEnvironmentVariable("TV_BENCH_PG");
    if (!pg.isEmpty()) {
        const QString text = postgresDatabase(pg);
        ok = !text.isEmpty() && addTarget("postgres", text) && ok;
        const QString listText = postgresDatabase(pg, true);
        ok = !listText.isEmpty() && addTarget("postgres-list", listText, true) && ok;
    } else {
        std::fprintf(stderr, "TV_BENCH_PG not set: PostgreSQL not measured\n");
    }
    if (!ok) return 1;
    const int rondas = qMax(3, qEnvironmentVariableIntValue("TV_BENCH_RONDAS") ?: 11);
    const std::string bench = "grid";
    std::printf("grid steps against the bare backend, medians of %d alternating rounds\n", rondas);
    for (auto& t : g_targets) {
        const bool sqlite = t->conn->backend() == Backend::SQLite;
        const std::string cuantas = t->list ? std::to_string(g_listAccounts) + " cuentas"
                                            : std::to_string(g_movements) + " movimientos";
        std::printf("%s (%s)\n", t->list ? "account list (general view)" : "movements grid", cuantas.c_str());
        std::map<std::string, benchveredicto::Rondas> m;
        UltimaPrimera up;
        std::vector<double> primerasMovimientos; // when the movements search showed its first page
        if (g_soloPaginas && !t->list) continue;
        for (const Op& op : t->list ? opsLista() : ops()) {
            if (g_soloPaginas && op.name.rfind("page_", 0) != 0) continue;
            // The list's pages are steps of a few milliseconds judged against the bare side:
            // with as few rounds as the longer steps, a burst of the machine's other work in one
            // or two of them moved their median either way (0.60 and 1.34 in one loaded run for
            // the same statements). Rounds of pages cost little.
            const bool paginaLista = t->list && op.name.rfind("page_", 0) == 0;
            // The list's pages against the hand page (the next one past the last code of the page
            // the step starts from).
            std::vector<benchdb::Bare> mano;
            if (paginaLista) {
                GridEngine& e = motorDe(*t, op);
                op.antes(e);
                const int col = GridEngine::IndexColGrid(QStringLiteral("CODIGO"), e.MsFlexGrid);
                mano = paginaAMano(*t->conn, op.name, e.MsFlexGrid->TextMatrix(int(e.valoresPagina().size()), col).trimmed());
            }
            m[op.name] = medir(*t, op, paginaLista ? 3 * rondas : rondas, mano,
                               !t->list && op.name == "search_all" ? &primerasMovimientos : nullptr);
            const auto& r = m[op.name];
            std::printf("%-14s %-12s engine %9.2f ms  bare %9.2f ms  ratio %5.2f\n", t->label.c_str(), op.name.c_str(),
                        r.medianaPrograma(), r.medianaDesnudo(), r.razon());
            // The pages of the whole list, before a search leaves it filtered. The ratio of two
            // close figures wants more rounds than a step against the bare side to hold still;
            // a round of pages costs little.
            if (t->list && op.name == "page_last") {
                up = ultimaContraPrimera(*t, 3 * rondas);
                std::printf("%-14s %-12s engine %6.2f / %.2f ms  ratio %5.2f  bare %6.2f / %.2f ms  ratio %5.2f\n",
                            t->label.c_str(), "last/first", up.programa.medianaPrograma(), up.programa.medianaDesnudo(),
                            up.programa.razon(), up.desnudo.medianaPrograma(), up.desnudo.medianaDesnudo(), up.desnudo.razon());
            }
        }
        if (!t->list) {
            // The search over every column of a heavy account's movements: no index holds a part
            // of any column, so its whole time (page, then the count) is judged against its own
            // statements. What an index does serve is the account's movements in the page's order:
            // the first page, shown before the count, is judged against the time a clerk waits.
            benchveredicto::veredicto(bench, t->label,
                                      "búsqueda en los movimientos de una cuenta / sus sentencias desnudas (" + cuantas + ")",
                                      m["search_all"].razon(), 1.5, "x");
            benchveredicto::veredicto(bench, t->label,
                                      "búsqueda en los movimientos de una cuenta, primera página (" + cuantas + ")",
                                      benchveredicto::mediana(primerasMovimientos) / 1000.0, 0.5, "s");
            continue;
        }
        bool paginas = true;
        for (const char* n : {"page_first", "page_next", "page_last"})
            paginas = benchveredicto::veredicto(bench, t->label,
                                                std::string("página de cuentas de la lista (") + n + ") / página a mano (" +
                                                    cuantas + ")",
                                                m[n].razon(), 1.25, "x") &&
                      paginas;
        // SQLite reads the last page as cheaply as the first, and the grid must too. PostgreSQL
        // cannot: it merges a left join only forwards, so the best last page finds its first code
        // by reading a page of the index backwards and enters both indexes there, comparing every
        // entry read with that code in the case-blind collation; the first page does neither.
        // The hand statements pay that as the grid does (a third more), so there the grid's
        // last/first is judged over theirs: what the grid adds to the server's own.
        const double inf = std::numeric_limits<double>::infinity();
        const double ultimaPrimera = !up.ok ? inf : sqlite ? up.programa.razon() : up.programa.razon() / up.desnudo.razon();
        paginas = benchveredicto::veredicto(bench, t->label,
                                            (sqlite ? "última página de la grilla / primera ("
                                                    : "última página de la grilla / primera, sobre la de las páginas a mano (") +
                                                cuantas + ")",
                                            ultimaPrimera, 1.1, "x") &&
                  paginas;
        if (!paginas && up.ok)
            std::printf("%-14s why: the hand statements' own last/first: %.3f; the grid's %.3f. The load of the machine "
                        "weighs on these few milliseconds.\n",
                        t->label.c_str(), up.desnudo.razon(), up.programa.razon());
        if (g_soloPaginas) continue;
        // The search box: a part of any column, which no b-tree index can seek, served by the
        // search indexes. Its goal is the time; the best hand-written query on the same indexes
        // is printed beside it, to show what of that time is the search's own.
        const std::vector<Op> pasos = opsLista();
        for (size_t k = 0; k < std::size(kBuscadas); ++k) {
            const Op& busqueda = pasos[pasos.size() - std::size(kBuscadas) + k];
            GridEngine& e = motorDe(*t, busqueda);
            // The hand side runs what the grid ran: the first page, and the count when the page
            // came back full (a search counts its rows after its first page).
            std::vector<benchdb::Bare> aMano = busquedaAMano(*t->conn, kBuscadas[k], busqueda.conLocalidad);
            busqueda.antes(e);
            const long long antes = t->conn->batchesRun();
            busqueda.paso(e);
            if (t->conn->batchesRun() - antes < 2) aMano.erase(aMano.begin());
            std::vector<double> primeras;
            const auto mano = medir(*t, busqueda, rondas, aMano, &primeras);
            const std::string cual = busqueda.name + " \"" + kBuscadas[k].toStdString() + "\", " +
                                     std::to_string(e.CantRegistros) + " found";
            const double primera = benchveredicto::mediana(primeras);
            std::printf("%-14s %-12s engine %9.2f ms (first page shown at %.2f ms)  hand %9.2f ms  ratio %5.2f  (%s)\n",
                        t->label.c_str(), "search_hand", mano.medianaPrograma(), primera, mano.medianaDesnudo(), mano.razon(),
                        cual.c_str());
        }
        // What the clerk waits for: the window's answer to a search and to a sort.
        medirVentana(*t, bench, cuantas, rondas);
    }
    return benchveredicto::incumplidas() == 0 ? 0 : 3;
}
