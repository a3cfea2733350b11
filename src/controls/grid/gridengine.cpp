#include "controls/grid/gridengine.h"
#include "controls/grid/gridengine_p.h"
#include "controls/grid/camposguardados.h"
#include "common/store/mostrarerror.h"
#include "common/text/helpers.h"
#include "data/db_dll.h"
#include "data/programa.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/msgbox.h"
#include <QCoreApplication>

namespace tv::grid {

using namespace motor;

const QString GridEngine::kPlaceholder = QStringLiteral("Ingrese el texto a buscar...");

namespace {

QString bracketed(const QString& s) {
    if (s.contains(QLatin1Char('['))) return s;
    return quoteName(s.trimmed());
}

// Date styles whose text sorts like the date itself: ordering by such a conversion is ordering
// by the column, which its index serves.
bool estiloOrdenable(const QString& estilo) {
    static const QStringList ok{"102", "111", "112", "120", "121", "126", "20", "21", "23"};
    return ok.contains(estilo.trimmed());
}

} // namespace

// ---- page list -------------------------------------------------------------------------------

void PageListModel::setPages(qint32 n) {
    if (n == m_pages) return;
    beginResetModel();
    m_pages = qMax(0, n);
    endResetModel();
}

QVariant PageListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    return QString::number(index.row() + 1);
}

// ---- life ------------------------------------------------------------------------------------

GridEngine::GridEngine(const GridVariant& variant, QObject* parent)
    : QObject(parent), m_variant(variant) {
    m_runner = new GridRunner(this);
    MsFlexGrid = new MSFlexGrid(this);
    cboPagSelect = new PageListModel(this);
    lblPaginas = QStringLiteral("Página 1 de 1");
    txtBuscar = kPlaceholder;
    CboFiltroCampo << QStringLiteral("Todos");
}

GridEngine::~GridEngine() {
    // A statement still running on the grid's thread is stopped; its answer is dropped.
    m_runner->stop();
}

void GridEngine::setConnection(tv::db::Connection* conn) { m_runner->setConnection(conn); }
bool GridEngine::setConnectionThreaded(tv::db::Connection* conn) { return m_runner->startThread(conn); }

void GridEngine::setFind(qint16 v) {
    Find = v;
    const int i = v == 1 ? 0 : 1;
    for (int k = 0; k < 2; ++k) {
        QString t = replaced(menuBuscar[k], QStringLiteral("» "), QString()).trimmed();
        menuBuscar[k] = k == i ? QStringLiteral("» ") + t : t;
    }
}

void GridEngine::setOrder(qint16 v) {
    Order = v;
    const int i = v == 1 ? 0 : 1;
    for (int k = 0; k < 2; ++k) {
        QString t = replaced(menuOrden[k], QStringLiteral("» "), QString()).trimmed();
        menuOrden[k] = k == i ? QStringLiteral("» ") + t : t;
    }
}

void GridEngine::InitProperties() {
    sql.clear();
    PrimaryKey = QStringLiteral("ID");
    Find = 2;
    Order = 1;
    AlignCommandBar = 2;
    AlignFilterBar = 1;
    PageSize = 4000;
    FormatDate = 103;
}

void GridEngine::ReadProperties(const tv::PropertyBag& b) {
    sql = b.readText(QStringLiteral("SQL"), QString());
    PrimaryKey = b.readText(QStringLiteral("PrimaryKey"), QStringLiteral("ID"));
    setFind(qint16(b.readInteger(QStringLiteral("Find"), 2)));
    setOrder(qint16(b.readInteger(QStringLiteral("Order"), 1)));
    AlignCommandBar = b.readLong(QStringLiteral("AlignCommandBar"), 2);
    AlignFilterBar = b.readLong(QStringLiteral("AlignFilterBar"), 1);
    PageSize = b.readLong(QStringLiteral("PageSize"), 5);
    AnchoColFijo = b.readBool(QStringLiteral("AnchoColFijo"), true);
    CamposSel = b.readText(QStringLiteral("CamposSel"), QString());
    Campos = b.readText(QStringLiteral("Campos"), QString());
    OrdinalSel = b.readText(QStringLiteral("OrdinalSel"), QString());
    Columnas = b.readBool(QStringLiteral("Columnas"), false);
    OcultarOrdenar = b.readBool(QStringLiteral("OcultarOrdenar"), false);
    OrderBy = b.readText(QStringLiteral("OrderBy"), QString());
    OrdenSent = qint16(b.readInteger(QStringLiteral("OrdenSent"), 0));
    FormatDate = qint16(b.readInteger(QStringLiteral("FormatDate"), 103));
}

void GridEngine::WriteProperties(tv::PropertyBag& b) const {
    b.WriteProperty(QStringLiteral("SQL"), sql);
    b.WriteProperty(QStringLiteral("PrimaryKey"), PrimaryKey);
    b.WriteProperty(QStringLiteral("Find"), Find, qint16(2));
    b.WriteProperty(QStringLiteral("Order"), Order, qint16(1));
    b.WriteProperty(QStringLiteral("AlignCommandBar"), AlignCommandBar, qint32(2));
    b.WriteProperty(QStringLiteral("AlignFilterBar"), AlignFilterBar, qint32(1));
    b.WriteProperty(QStringLiteral("PageSize"), PageSize);
    b.WriteProperty(QStringLiteral("AnchoColFijo"), AnchoColFijo);
    b.WriteProperty(QStringLiteral("CamposSel"), CamposSel);
    b.WriteProperty(QStringLiteral("Campos"), Campos);
    b.WriteProperty(QStringLiteral("OrdinalSel"), OrdinalSel);
    b.WriteProperty(QStringLiteral("Columnas"), Columnas);
    b.WriteProperty(QStringLiteral("OcultarOrdenar"), OcultarOrdenar);
    b.WriteProperty(QStringLiteral("OrderBy"), OrderBy);
    b.WriteProperty(QStringLiteral("OrdenSent"), OrdenSent);
    b.WriteProperty(QStringLiteral("FormatDate"), FormatDate);
}

QString GridEngine::SqlExportarTexto() const {
    GridQuery q{SqlExportar, SqlExportarValores};
    // The rows on view are written in the order the user sees them, not as the server reads them.
    if (CantRegistros > 0 && (sinPaginar() || !m_itemsExportar.isEmpty())) q = consultaPagina(1, Pedido::Todas, m_itemsExportar);
    // Only the marks that are tokens of their own: a "?" inside a literal is text.
    QString out;
    int desde = 0, k = 0;
    for (const Token& t : tokenize(q.sql)) {
        if (!t.punct(QLatin1Char('?'))) continue;
        out += q.sql.mid(desde, t.pos - desde);
        out += k < q.params.size() ? tv::DB_Dll::SQLValue(q.params.at(k)) : QStringLiteral("NULL");
        ++k;
        desde = t.pos + t.len;
    }
    return out + q.sql.mid(desde);
}

// ---- one load at a time ----------------------------------------------------------------------

void GridEngine::solicitar(std::function<void()> accion) {
    // A page shown from its first rows is read whole before anything else is asked of the grid.
    completarCarga();
    if (m_cargando) {
        // Coalesced: the same kind of request made twice during a load runs once, with the
        // state the load leaves.
        m_pendientes.append(std::move(accion));
        if (m_pendientes.size() > 4) m_pendientes.removeFirst();
        return;
    }
    accion();
}

void GridEngine::iniciarCarga() {
    m_cargando = true;
    m_ultimoError = 0;
    m_reconectado = false;
    emit progreso(true, 10);
}

void GridEngine::terminarCarga() {
    m_cargando = false;
    m_sinProgreso = false;
    CancelarCarga = false;
    m_conservarOrden = false;
    m_filaTrasCarga = 0;
    emit progreso(false, 0);
    emit controlesCambiados();
    emit cargaTerminada();
    if (!m_pendientes.isEmpty()) {
        auto next = m_pendientes.takeFirst();
        solicitar(std::move(next));
    }
}

bool GridEngine::reportar(const GridResult& r, const QString& rutina) {
    if (r.cancelled) return false;
    if (r.errors.isEmpty()) return false;
    // The server dropped the connection (a restart, the session ended): it is opened again and
    // the statement runs again, once by itself in each load, then on the operator's Retry.
    const tv::db::Error& e = r.errors.first();
    const bool perdida = e.nativeError == tv::db::nativeerr::LostConnection || e.number == tv::db::adoerr::ConnectionClosed;
    if (perdida && !m_reconectado) {
        m_reconectado = true;
        if (reconectar()) return true;
    }
    m_ultimoError = r.nativeError() ? r.nativeError() : int(e.number);
    if (perdida) {
        // What the clerk can do something about, in Spanish; the server's own words (in its
        // language) below, for whoever looks after it.
        const int respuesta = tv::MsgBox(QStringLiteral("Se perdió la conexión con el servidor de la base de datos.\r\n"
                                                         "¿Reintentar la lectura?\r\n\r\nDetalle del servidor: ") +
                                             e.description.trimmed(),
                                         tv::vbRetryCancel | tv::vbCritical, QStringLiteral("Conexión a la base de datos"));
        tv::errorlog::escribirLinea(rutina, e.description, respuesta);
        if (respuesta == tv::vbRetry) reconectar();   // when it fails, the statement says so again
        return respuesta == tv::vbRetry;
    }
    const short answer = tv::MostrarError(tv::ErrorInfo::fromDb(e), QVariant(), rutina);
    return answer == tv::vbRetry;
}

void GridEngine::volverAPaginaMostrada() {
    if (m_paginaMostrada <= 0 || m_paginaMostrada == PaginaActual) return;
    PaginaActual = m_paginaMostrada;
    MostrarPaginas();
}

bool GridEngine::reconectar() {
    if (m_runner->threaded()) {
        m_runner->reopen();
        return true;
    }
    tv::db::Connection* c = m_runner->connection();
    // Never inside a transaction: a new session would not carry it.
    if (!c || c->transactionLevel() > 0) return false;
    tv::DB_Dll& db = *tv::session().gDB;
    if (c == &db.gCnn()) return db.ReintentaConectar();
    return c->open(c->connectionString());
}

// ---- aliases ---------------------------------------------------------------------------------

void GridEngine::CargarEquivalencias() {
    // Read from the tokens of the query, so that every " as " is read once and the walk ends on
    // any text (blanks, comments and literals included).
    Equivalencias.clear();
    const QList<Token> t = tokenize(sql);
    for (int i = 1; i + 1 < t.size(); ++i) {
        if (!(t[i].kind == Tk::Word && t[i].up == QLatin1String("AS"))) continue;
        const Token& a = t[i + 1];
        QString alias;
        if (a.kind == Tk::Quoted) alias = quoteName(a.text);
        else if (a.kind == Tk::Word) alias = a.text;
        else if (a.kind == Tk::String) alias = tv::db::dialect::detail::literalContent(a.text);
        else continue;
        int j = i - 1;
        if (t[j].kind == Tk::Punct && t[j].text == QLatin1String(")")) {
            while (j > 0 && !(t[j].kind == Tk::Word || t[j].kind == Tk::Number || t[j].kind == Tk::Quoted)) --j;
        }
        QString expr;
        if (t[j].kind == Tk::Quoted) expr = quoteName(t[j].text);
        else if (t[j].kind == Tk::Word || t[j].kind == Tk::Number) expr = t[j].text;
        else continue;
        alias.remove(QLatin1Char(','));
        expr.remove(QLatin1Char(',')).remove(QLatin1Char('(')).remove(QLatin1Char(')'));
        Equivalencias.append({bracketed(expr), bracketed(alias)});
    }
    Equivalencias.append({QString(), QString()});
}

QString GridEngine::EquiCampo(const QString& Campo, bool Equivalencia) const {
    auto sinBlancos = [](QString s) { return s.remove(QLatin1Char(' ')).trimmed(); };
    for (const auto& e : Equivalencias) {
        if (Equivalencia) {
            if (e.Expresion.compare(Campo, Qt::CaseInsensitive) == 0) return e.Alias;
        } else if (m_variant.aliasConBlancos ? e.Alias.compare(Campo, Qt::CaseInsensitive) == 0
                                             : sinBlancos(e.Alias).compare(sinBlancos(Campo), Qt::CaseInsensitive) == 0) {
            return e.Expresion;
        }
    }
    return Campo;
}

QString GridEngine::ArmarListaCampos(QString& lista) const {
    // Each item of the list that is an alias of the query becomes its expression, " as " and
    // the alias; the items are rewritten one by one, not by a replacement over the whole text.
    QStringList items = itemsDeLista(lista);
    for (QString& item : items) {
        const QString r = EquiCampo(item, false);
        if (r.compare(item, Qt::CaseInsensitive) != 0 && !r.isEmpty()) item = r + QStringLiteral(" as ") + item;
    }
    lista = items.join(QStringLiteral(", "));
    return lista;
}

// ---- the query's parts -----------------------------------------------------------------------

bool GridEngine::sinPaginar() const {
    return has(sql, QStringLiteral("exec ")) || has(sql, QStringLiteral(" join ")) || has(sql, QStringLiteral(" group by "));
}

QString GridEngine::sqlSinOrden() const {
    const int o = orderByPos(sql);
    return (o >= 0 ? sql.left(o) : sql).trimmed();
}

QString GridEngine::condicionPropia() const {
    const QString s = sqlSinOrden();
    const int w = wherePos(s);
    return w < 0 ? QString() : s.mid(w + 5).trimmed();
}

void GridEngine::SepararWhereOrden() {
    if (wherePos(sql) < 0) {
        CondicionWhere = FiltroBusqueda.isEmpty() ? QString() : QStringLiteral(" where ") + FiltroBusqueda;
        return;
    }
    const QString s = sqlSinOrden() + QLatin1Char(' ');
    CondicionWhere = s.mid(wherePos(s));
    if (!FiltroBusqueda.isEmpty()) CondicionWhere += QStringLiteral(" AND ") + FiltroBusqueda;
}

QString GridEngine::ArmarPaginacion() {
    if (has(sql, QStringLiteral(" join ")) || has(sql, QStringLiteral(" group by "))) return {};
    const int p = at(sql, QStringLiteral("FROM ")) + 5;
    int e = int(sql.indexOf(QLatin1Char(' '), p));
    if (e < 0) e = int(sql.size());
    const QString T = sql.mid(p, e - p).trimmed();
    if (PrimaryKey.isEmpty()) PrimaryKey = QStringLiteral("ID");
    const QString K = PrimaryKey;
    const qint64 pagina = PaginaSeleccionada >= 0 ? PaginaSeleccionada + 1 : 0;
    const qint64 s = qint64(PageSize) * pagina - PageSize;
    const QString estrella = m_variant.primeraPaginaSinSubconsulta ? QStringLiteral(" * FROM ") : QStringLiteral(" *  FROM ");
    QString out = QStringLiteral(" FROM (SELECT TOP ") + QString::number(PageSize) + estrella + T;
    if (m_variant.primeraPaginaSinSubconsulta && s <= 0)
        out += QStringLiteral(" WHERE 1=1 ");
    else
        out += QStringLiteral(" WHERE ") + K + QStringLiteral(" NOT IN (SELECT TOP ") + QString::number(s) + QLatin1Char(' ') + K +
               QStringLiteral(" FROM ") + T + QLatin1Char(' ') + CondicionWhere + QLatin1Char(' ') + OrderBy + QStringLiteral(") ");
    if (Find != 1 && !FiltroBusqueda.isEmpty()) out += QStringLiteral(" and ") + FiltroBusqueda;
    QString propia = replaced(CondicionWhere, QStringLiteral("where "), QString());
    if (!FiltroBusqueda.trimmed().isEmpty()) {
        propia = replaced(propia, QStringLiteral(" and ") + FiltroBusqueda, QString());
        propia = replaced(propia, FiltroBusqueda, QString());
    }
    if (!propia.trimmed().isEmpty()) out += QStringLiteral(" and ") + propia;
    out += QLatin1Char(' ') + OrderBy + QStringLiteral(") AS Paginacion ");
    return out;
}

// The order in force as terms, with the key as the last tie-breaker in the last term's
// direction (so one index serves both).
QList<GridEngine::Termino> GridEngine::terminosOrden() const {
    QList<Termino> out;
    QString o = OrderBy.trimmed();
    const int ob = orderByPos(o);
    if (ob >= 0) {
        static const QRegularExpression re(QStringLiteral("^order\\s+by"), QRegularExpression::CaseInsensitiveOption);
        o = o.mid(ob).remove(re);
    }
    static const QRegularExpression conv(
        QStringLiteral("^CONVERT\\s*\\(\\s*N?VARCHAR(?:\\s*\\(\\s*\\d+\\s*\\))?\\s*,\\s*(\\[?[\\w.]+\\]?)\\s*,\\s*(\\d+)\\s*\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    for (QString item : itemsDeLista(o)) {
        Termino t;
        static const QRegularExpression dir(QStringLiteral("\\s+(ASC|DESC)$"), QRegularExpression::CaseInsensitiveOption);
        const auto m = dir.match(item);
        if (m.hasMatch()) {
            t.desc = m.captured(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
            item.truncate(m.capturedStart());
        }
        item = item.trimmed();
        const auto c = conv.match(item);
        if (c.hasMatch() && estiloOrdenable(c.captured(2))) item = c.captured(1);
        if (item.isEmpty()) continue;
        t.expr = item;
        out << t;
    }
    const QString K = PrimaryKey.isEmpty() ? QStringLiteral("ID") : PrimaryKey;
    auto sinCorchetes = [](QString s) { return s.remove(QLatin1Char('[')).remove(QLatin1Char(']')).trimmed(); };
    bool claveEsta = false;
    for (const Termino& t : out) claveEsta = claveEsta || sinCorchetes(t.expr).compare(K, Qt::CaseInsensitive) == 0;
    if (!claveEsta) out << Termino{K, out.isEmpty() ? false : out.last().desc};
    // A key that may repeat or be NULL does not tell every row apart: the backend's row identity
    // does, or, for a source without one (a view), the source's own columns; rows equal in all
    // of them look alike wherever they stand.
    if (!m_claveUnica) {
        const bool d = out.last().desc;
        auto esta = [&](const QString& e) {
            for (const Termino& t : out)
                if (sinCorchetes(t.expr).compare(sinCorchetes(e), Qt::CaseInsensitive) == 0) return true;
            return false;
        };
        if (!m_identidad.isEmpty()) out << Termino{m_identidad, d};
        else
            for (const QString& c : m_columnasFuente)
                if (!esta(c)) out << Termino{c, d};
    }
    return out;
}

QString GridEngine::nombreFuente() const {
    // The table or view of a FROM clause made of one name, with an optional table hint and alias.
    const QList<Token> t = tokenize(TablaConsulta);
    auto ident = [&](int j) { return j < t.size() && (t[j].kind == Tk::Word || t[j].kind == Tk::Quoted); };
    if (!ident(0)) return {};
    QString nombre = t[0].text;
    int i = 1;
    while (i + 1 < t.size() && t[i].punct(QLatin1Char('.')) && ident(i + 1)) {
        nombre = t[i + 1].text;
        i += 2;
    }
    if (i < t.size() && t[i].is("WITH") && i + 1 < t.size() && t[i + 1].punct(QLatin1Char('('))) {
        i += 2;
        while (i < t.size() && !t[i].punct(QLatin1Char(')'))) ++i;
        if (i == t.size()) return {};
        ++i;
    }
    if (i < t.size() && t[i].is("AS")) ++i;
    if (ident(i) && !t[i].is("WHERE") && !t[i].is("ORDER")) ++i;
    return i == t.size() ? nombre : QString();
}

namespace {
// PostgreSQL, for a quoted name N (a relation is named in capitals, however the host spells
// it) and a quoted column K: whether N is a real table, and whether K is a unique, non-null key
// of it of its own; each a count.
QString pgEsTabla(const QString& N) {
    return QStringLiteral("(SELECT COUNT(*) FROM pg_class c WHERE c.oid = to_regclass(quote_ident(upper(%1)))"
                          " AND c.relkind IN ('r', 'p', 'm'))")
        .arg(N);
}
QString pgClaveUnica(const QString& N, const QString& K) {
    return QStringLiteral("(SELECT COUNT(*) FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[0]"
                          " WHERE i.indrelid = to_regclass(quote_ident(upper(%1))) AND i.indisunique AND i.indnatts = 1"
                          " AND i.indpred IS NULL AND lower(a.attname) = lower(%2) AND a.attnotnull)")
        .arg(N, K);
}

// Whether a table (N, quoted) is a real table with a row identity, and whether its column (K,
// quoted) is a unique, non-null key of its own: two numbers, asked of the catalogue.
QString preguntaClaveUnica(tv::db::Backend b, const QString& N, const QString& K) {
    if (b == tv::db::Backend::SQLite)
        return QStringLiteral(
                   "SELECT (SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = %1 COLLATE NOCASE"
                   " AND upper(sql) NOT LIKE '%WITHOUT ROWID%') AS tabla,"
                   " (SELECT COUNT(*) FROM pragma_table_info(%1) t WHERE t.name = %2 COLLATE NOCASE AND t.pk = 1"
                   " AND (upper(t.type) = 'INTEGER' OR t.\"notnull\" = 1)"
                   " AND (SELECT COUNT(*) FROM pragma_table_info(%1) WHERE pk > 0) = 1)"
                   " + (SELECT COUNT(*) FROM pragma_index_list(%1) il WHERE il.\"unique\" = 1 AND il.partial = 0"
                   " AND (SELECT COUNT(*) FROM pragma_index_info(il.name)) = 1"
                   " AND (SELECT ii.name FROM pragma_index_info(il.name) ii) = %2 COLLATE NOCASE"
                   " AND (SELECT t.\"notnull\" FROM pragma_table_info(%1) t WHERE t.name = %2 COLLATE NOCASE) = 1) AS unica")
            .arg(N, K);
    return QStringLiteral("SELECT %1 AS tabla, %2 AS unica").arg(pgEsTabla(N), pgClaveUnica(N, K));
}
} // namespace

void GridEngine::conocerFilas(std::function<void()> siguiente) {
    m_claveUnica = false;
    m_identidad.clear();
    m_columnasFuente.clear();
    const QString fuente = nombreFuente();
    if (sinPaginar()) { siguiente(); return; }
    const tv::db::Backend b = m_runner->backend();
    const QString clave = PrimaryKey.isEmpty() ? QStringLiteral("ID") : PrimaryKey;
    auto sinCorchetes = [](QString s) { return s.remove(QLatin1Char('[')).remove(QLatin1Char(']')).trimmed(); };
    // A source without a row identity (a view): when its key is a unique key of the table it
    // comes from, the key alone tells the rows apart; otherwise every column of the source does.
    auto porColumnas = [this, siguiente, b, clave, sinCorchetes] {
        GridQuery q;
        q.sql = QStringLiteral("SELECT * FROM ") + TablaConsulta + QStringLiteral(" WHERE 1 = 0");
        m_runner->run(q, [this, siguiente, b, clave, sinCorchetes](GridResult r) {
            QString baseTabla, baseColumna;
            if (r.ok())
                for (const auto& c : r.rs->columns()) {
                    if (c.type != tv::db::adtype::LongVarWChar && c.type != tv::db::adtype::LongVarBinary)
                        m_columnasFuente << quoteName(c.name);
                    if (c.name.compare(sinCorchetes(clave), Qt::CaseInsensitive) == 0) {
                        baseTabla = c.baseTable;
                        baseColumna = c.baseColumn;
                    }
                }
            if (baseTabla.isEmpty() || baseColumna.isEmpty() ||
                (b != tv::db::Backend::SQLite && b != tv::db::Backend::PostgreSQL)) {
                siguiente();
                return;
            }
            GridQuery u;
            u.native = true;
            const QString T = tv::DB_Dll::SQLValue(baseTabla), C = tv::DB_Dll::SQLValue(baseColumna);
            if (b == tv::db::Backend::PostgreSQL) {
                // PostgreSQL names the view itself as a view column's table. Its catalogue tells
                // the one table whose column of that name the view reads; and, when that column
                // is read by the view elsewhere too (a join on the key, as the account lists
                // have), the view's stored query still tells which table each of its own columns
                // comes from.
                QString origen = QStringLiteral("0");
                static const QRegularExpression palabra(QStringLiteral("^\\w+$"));
                if (palabra.match(baseColumna).hasMatch()) {
                    const QString patron = tv::DB_Dll::SQLValue(QStringLiteral(":resname ") + baseColumna +
                                                                QStringLiteral(" :ressortgroupref \\d+ :resorigtbl (\\d+) :resorigcol (\\d+) "));
                    origen = QStringLiteral(
                                 "(SELECT CASE WHEN COUNT(DISTINCT (o.m[1], o.m[2])) = 1 THEN MIN(("
                                 "SELECT COUNT(*) FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[0]"
                                 " JOIN pg_class t ON t.oid = i.indrelid AND t.relkind IN ('r', 'p')"
                                 " WHERE i.indrelid = o.m[1]::oid AND i.indkey[0] = o.m[2]::int2 AND i.indisunique AND i.indnatts = 1"
                                 " AND i.indpred IS NULL AND a.attnotnull)) ELSE 0 END"
                                 " FROM pg_rewrite w JOIN pg_class v ON v.oid = w.ev_class"
                                 " CROSS JOIN LATERAL regexp_matches(w.ev_action::text, %1, 'gi') AS o(m)"
                                 " WHERE v.relnamespace = to_regnamespace(current_schema()) AND lower(v.relname) = lower(%2)"
                                 " AND w.rulename = '_RETURN')")
                                 .arg(patron, T);
                }
                u.sql = QStringLiteral("SELECT %4, %5"
                                       " + (SELECT COUNT(*) FROM information_schema.view_column_usage vc"
                                       " JOIN pg_index i ON i.indrelid = to_regclass(quote_ident(vc.table_schema) || '.' || quote_ident(vc.table_name))"
                                       " AND i.indisunique AND i.indnatts = 1 AND i.indpred IS NULL"
                                       " JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[0]"
                                       " AND lower(a.attname) = lower(vc.column_name) AND a.attnotnull"
                                       " WHERE lower(vc.view_name) = lower(%1) AND lower(vc.column_name) = lower(%2)"
                                       " AND (SELECT COUNT(*) FROM information_schema.view_column_usage v2"
                                       " WHERE lower(v2.view_name) = lower(%1) AND lower(v2.column_name) = lower(%2)) = 1)"
                                       " + %3")
                            .arg(T, C, origen, pgEsTabla(T), pgClaveUnica(T, C));
            } else {
                u.sql = preguntaClaveUnica(b, T, C);
            }
            m_runner->run(u, [this, siguiente](GridResult ru) {
                if (ru.ok() && !ru.rs->eof() && ru.rs->value(1).toLongLong() > 0) {
                    m_claveUnica = true;
                    m_columnasFuente.clear();
                }
                siguiente();
            });
        });
    };
    if (fuente.isEmpty() || (b != tv::db::Backend::SQLite && b != tv::db::Backend::PostgreSQL)) { porColumnas(); return; }
    GridQuery q;
    q.native = true;
    q.sql = preguntaClaveUnica(b, tv::DB_Dll::SQLValue(fuente), tv::DB_Dll::SQLValue(clave));
    m_runner->run(q, [this, b, siguiente, porColumnas](GridResult r) {
        bool tabla = false;
        if (r.ok() && !r.rs->eof()) {
            tabla = r.rs->value(0).toLongLong() > 0;
            m_claveUnica = r.rs->value(1).toLongLong() > 0;
        }
        if (m_claveUnica) { siguiente(); return; }
        if (tabla) {
            m_identidad = b == tv::db::Backend::SQLite ? QStringLiteral("rowid") : QStringLiteral("ctid");
            siguiente();
            return;
        }
        porColumnas();
    });
}

// The rows after (v1, v2, ...) in the order of the terms (before them when reverso): a NULL
// sorts lowest on every backend, as on the suite's server (first ascending, last descending).
QString GridEngine::predicadoDespues(const QList<Termino>& t, const QVariantList& v, bool reverso, QVariantList& params) const {
    const bool nullsPrimeroAsc = true;
    // A column declared NOT NULL has no NULL rows to reach past: its "OR x IS NULL" would only
    // keep the server from seeking its index (a descending page after the first walked every row
    // of the account before it).
    const QList<bool> nuncaNulo = terminosNoNulos(t);
    QStringList casos;
    QVariantList casosParams;
    for (int i = 0; i < t.size(); ++i) {
        QStringList partes;
        QVariantList p;
        for (int j = 0; j < i; ++j) {
            if (!tv::hasValue(v[j])) partes << t[j].expr + QStringLiteral(" IS NULL");
            else { partes << t[j].expr + QStringLiteral(" = ?"); p << v[j]; }
        }
        const bool desc = t[i].desc != reverso;
        const bool nullsAlFinal = desc ? nullsPrimeroAsc : !nullsPrimeroAsc;
        if (!tv::hasValue(v[i])) {
            if (nullsAlFinal) continue;   // nothing comes after a NULL at the end
            partes << t[i].expr + QStringLiteral(" IS NOT NULL");
        } else {
            QString cmp = t[i].expr + (desc ? QStringLiteral(" < ?") : QStringLiteral(" > ?"));
            p << v[i];
            if (nullsAlFinal && !nuncaNulo[i]) cmp = QLatin1Char('(') + cmp + QStringLiteral(" OR ") + t[i].expr + QStringLiteral(" IS NULL)");
            partes << cmp;
        }
        casos << QLatin1Char('(') + partes.join(QStringLiteral(" AND ")) + QLatin1Char(')');
        casosParams += p;
    }
    if (casos.isEmpty()) return QStringLiteral("1 = 0");
    QString out = QLatin1Char('(') + casos.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    // A plain range on the first term in front, so both backends seek its index instead of
    // walking it from the start to test the OR.
    const bool desc0 = t[0].desc != reverso;
    const bool nullsAlFinal0 = desc0 ? nullsPrimeroAsc : !nullsPrimeroAsc;
    if (tv::hasValue(v[0]) && (!nullsAlFinal0 || nuncaNulo[0])) {
        params << v[0];
        out = t[0].expr + (desc0 ? QStringLiteral(" <= ?") : QStringLiteral(" >= ?")) + QStringLiteral(" AND ") + out;
    }
    params += casosParams;
    return out;
}

// Which order terms are plain columns declared NOT NULL of the one table or view the grid
// reads. Only known on the grid's own connection (the schema is read there once); a grid that
// reads on a thread of its own, or from a join, keeps every term as nullable.
QList<bool> GridEngine::terminosNoNulos(const QList<Termino>& t) const {
    QList<bool> out(t.size(), false);
    tv::db::Connection* c = m_runner->threaded() ? nullptr : m_runner->connection();
    if (!c || !c->isOpen()) return out;
    static const QRegularExpression tabla(
        QStringLiteral("^\\[?(\\w+)\\]?(?:\\s+with\\s*\\(\\s*nolock\\s*\\))?$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = tabla.match(TablaConsulta.trimmed());
    if (!m.hasMatch()) return out;
    static const QRegularExpression columna(QStringLiteral("^\\[?(\\w+)\\]?$"));
    const tv::db::dialect::ColumnTypes& tipos = c->columnTypesFor(TablaConsulta);
    for (int i = 0; i < t.size(); ++i) {
        const auto cm = columna.match(t[i].expr.trimmed());
        if (!cm.hasMatch()) continue;
        const auto it = tipos.constFind(m.captured(1).toUpper() + QLatin1Char('.') + cm.captured(1).toUpper());
        out[i] = it != tipos.constEnd() && it->notNull;
    }
    return out;
}

QStringList GridEngine::itemsSeleccion() {
    QString lista;
    if (!CamposSel.trimmed().isEmpty()) {
        lista = CamposSel;
    } else {
        lista = replaced(Campos, QStringLiteral("Decimal(10,2)"), QStringLiteral("Decimal(14\u00e22)"));
    }
    QStringList items = itemsDeLista(lista);
    // The property keeps "|" between its items, as it always has after a page load.
    if (!CamposSel.trimmed().isEmpty()) CamposSel = items.join(QLatin1Char('|'));
    else Campos = items.join(QLatin1Char('|'));
    QString sel = items.join(QStringLiteral(", "));
    ArmarListaCampos(sel);
    QStringList out = itemsDeLista(sel);
    for (QString& s : out) s.replace(QChar(0x00e2), QLatin1Char(','));
    return out;
}

GridQuery GridEngine::consultaPagina(qint32 pagina, Pedido pedido, const QStringList& items) const {
    GridQuery q;
    const qint32 n = qMax(1, PageSize);
    if (sinPaginar()) {
        if (has(sql, QStringLiteral("exec "))) { q.sql = sql; return q; }
        // Joined and grouped queries run as the host wrote them, one page at a time.
        const int o = orderByPos(sql);
        const QString orden = o >= 0 ? sql.mid(o).trimmed() : QStringLiteral("ORDER BY 1");
        q.sql = sqlSinOrden() + QLatin1Char(' ') + orden;
        if (pedido != Pedido::Todas)
            q.sql += QStringLiteral(" OFFSET ") + QString::number(qint64(pagina - 1) * n) + QStringLiteral(" ROWS FETCH NEXT ") +
                     QString::number(n) + QStringLiteral(" ROWS ONLY");
        return q;
    }
    const QList<Termino> t = terminosOrden();
    const bool reverso = pedido == Pedido::Anterior || pedido == Pedido::Ultima ||
                         (pedido == Pedido::Salto && qint64(pagina) * 2 > qint64(UltimaPagina) + 1);
    QStringList condiciones;
    const QString propia = condicionPropia();
    if (!propia.isEmpty()) condiciones << QLatin1Char('(') + propia + QLatin1Char(')');
    if (!FiltroBusqueda.trimmed().isEmpty()) {
        condiciones << QLatin1Char('(') + FiltroBusqueda + QLatin1Char(')');
        q.params += FiltroValores;
    }
    if (pedido == Pedido::Siguiente) condiciones << predicadoDespues(t, m_ultima, false, q.params);
    if (pedido == Pedido::Anterior) condiciones << predicadoDespues(t, m_primera, true, q.params);

    QStringList ocultas, ordenInterno, ordenExterno;
    for (int i = 0; i < t.size(); ++i) {
        const QString alias = QStringLiteral("tvk%1").arg(i);
        ocultas << t[i].expr + QStringLiteral(" AS ") + alias;
        const bool desc = t[i].desc != reverso;
        ordenInterno << t[i].expr + (desc ? QStringLiteral(" DESC") : QString());
        // A page read from its far end comes back in that order and is turned round here: the
        // server then sorts nothing again (PostgreSQL compared every text twice over in its
        // case-insensitive collation).
        ordenExterno << alias + (desc ? QStringLiteral(" DESC") : QString());
    }
    qint64 limite = n, salto = -1;
    if (pedido == Pedido::Ultima) limite = qMax<qint64>(1, qint64(CantRegistros) - qint64(UltimaPagina - 1) * n);
    if (pedido == Pedido::Primera && m_anticipadas > 0) limite = qMin(limite, m_anticipadas);
    if (pedido == Pedido::Salto) {
        salto = reverso ? qMax<qint64>(0, qint64(CantRegistros) - qint64(pagina) * n) : qint64(pagina - 1) * n;
        if (reverso && qint64(CantRegistros) - qint64(pagina) * n < 0) limite = qint64(CantRegistros) - qint64(pagina - 1) * n;
    }
    QString inner = QStringLiteral("SELECT ");
    if (salto < 0 && pedido != Pedido::Todas) inner += QStringLiteral("TOP ") + QString::number(limite) + QLatin1Char(' ');
    inner += QStringLiteral("*, ") + ocultas.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + TablaConsulta;
    if (!condiciones.isEmpty()) inner += QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
    inner += QStringLiteral(" ORDER BY ") + ordenInterno.join(QStringLiteral(", "));
    if (salto >= 0)
        inner += QStringLiteral(" OFFSET ") + QString::number(salto) + QStringLiteral(" ROWS FETCH NEXT ") +
                 QString::number(limite) + QStringLiteral(" ROWS ONLY");
    QStringList aliasOcultos;
    for (int i = 0; i < t.size(); ++i) aliasOcultos << QStringLiteral("tvk%1").arg(i);
    q.invertida = reverso;
    // The export's rows carry only the list's columns; the order's values stay inside.
    q.sql = QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) +
            (pedido == Pedido::Todas ? QString() : QStringLiteral(", ") + aliasOcultos.join(QStringLiteral(", "))) +
            QStringLiteral(" FROM (") + inner + QStringLiteral(") AS Paginacion ORDER BY ") + ordenExterno.join(QStringLiteral(", "));
    // A page sought from an end or from its neighbour reads a page of rows off the order: the
    // joins of a view are then done row by row, so that every page costs what the first does
    // (PostgreSQL would otherwise merge a joined table from its start on every later page). A
    // search or a jump reads further and is left to the server.
    if (salto < 0 && pedido != Pedido::Todas && FiltroBusqueda.trimmed().isEmpty()) q.sql += QStringLiteral(" OPTION (LOOP JOIN)");
    return q;
}

// ---- loading ---------------------------------------------------------------------------------

void GridEngine::LoadTvDBGrid() {
    solicitar([this] {
        if (has(sql, QStringLiteral(" join ")) || has(sql, QStringLiteral(" group by "))) {
            Columnas = false;
            OcultarOrdenar = true;
        }
        CargarEquivalencias();
        sql += QLatin1Char(' ');
        const int p = at(sql, QStringLiteral(" FROM "));
        const int from = p < 0 ? -1 : p + 6;
        if (from < 0) TablaConsulta.clear();
        else if (wherePos(sql) >= 0) TablaConsulta = sql.mid(from, wherePos(sql) - from).trimmed();
        else {
            // The whole FROM clause up to the order (the old grids took its first word only,
            // which lost a second table or a hint).
            const int o = orderByPos(sql);
            TablaConsulta = sql.mid(from, (o < from ? int(sql.size()) : o) - from).trimmed();
        }
        if (wherePos(sql) >= 0 && orderByPos(TablaConsulta) >= 0) TablaConsulta = TablaConsulta.left(orderByPos(TablaConsulta)).trimmed();
        CantRegistros = 0;
        PaginaActual = 1;
        UltimaPagina = 0;
        ColumnaOrden = 0;
        FiltroBusqueda.clear();
        FiltroValores.clear();
        CondicionWhere.clear();
        ColumnasFecha.clear();
        m_firma.clear();
        CancelarCarga = false;
        m_runner->clearCancel();
        iniciarCarga();
        // The probe, then the count (which loads the page).
        CargarCampos();
    });
}

void GridEngine::CargarCampos() {
    const bool encadenado = m_cargando;
    if (!encadenado) iniciarCarga();
    cargarCampos(encadenado);
}

void GridEngine::cargarCampos(bool encadenado) {
    if (m_variant.colorPlaceholder || true) txtBuscar = kPlaceholder;
    CamposConsulta.clear();
    CboFiltroCampo = {QStringLiteral("Todos")};
    CboFiltroCampoIndex = 0;
    Campos.clear();
    GridQuery q;
    // The probe learns the columns without reading a row.
    q.sql = has(sql, QStringLiteral("exec ")) ? sql
                                              : QStringLiteral("SELECT * FROM (") + sqlSinOrden() + QStringLiteral(") AS TvSonda WHERE 1 = 0");
    m_runner->run(q, [this, encadenado](GridResult r) {
        if (!r.ok()) {
            if (reportar(r, QString())) { cargarCampos(encadenado); return; }
            if (r.cancelled || !encadenado) { terminarCarga(); return; }
        }
        const bool elegido = !CamposSel.trimmed().isEmpty();
        const QString K = PrimaryKey.isEmpty() ? QStringLiteral("ID") : PrimaryKey;
        int p = 0;
        m_nombresSonda.clear();
        const QList<tv::db::ResultColumn> cols = r.rs ? r.rs->columns() : QList<tv::db::ResultColumn>();
        auto agregar = [](QString& lista, const QString& sep, const QString& item) {
            lista += (lista.isEmpty() ? QString() : sep) + item;
        };
        for (const auto& c : cols) {
            const QString n = c.name;
            const int t = c.type;
            if (t == tv::db::adtype::LongVarWChar || t == tv::db::adtype::LongVarBinary) continue;
            m_nombresSonda << n;
            if (!elegido) CboFiltroCampo << n;
            if (t == tv::db::adtype::DBTimeStamp) {
                if (!elegido) ColumnasFecha += QLatin1Char('|') + QString::number(p) + QLatin1Char('|');
                agregar(CamposConsulta, QStringLiteral(","), quoteName(n));
                const QString conv = elegido && !m_variant.fechaElegidaMayusculas ? QStringLiteral("convert(nvarchar,") : QStringLiteral("CONVERT(NVARCHAR,");
                const QString as = elegido ? QStringLiteral(") as ") : QStringLiteral(") AS ");
                agregar(Campos, QStringLiteral(", "), conv + quoteName(n) + QLatin1Char(',') + QString::number(FormatDate) + as +
                                                      quoteName(n + (elegido ? QString() : m_variant.sufijoAliasFecha)));
            } else if (!elegido && m_variant.decimalesConvertidos &&
                       (t == tv::db::adtype::Numeric || t == tv::db::adtype::Currency)) {
                agregar(CamposConsulta, QStringLiteral(","), quoteName(n));
                if (has(sql, QStringLiteral(" AS ") + n) || has(sql, QStringLiteral(" AS [") + n + QLatin1Char(']')))
                    agregar(Campos, QStringLiteral(", "), quoteName(n));
                else
                    agregar(Campos, QStringLiteral(", "), QStringLiteral("CONVERT(Decimal(14\u00e22),") + quoteName(n) + QStringLiteral(") AS ") + quoteName(n));
            } else {
                agregar(CamposConsulta, QStringLiteral(", "), quoteName(n));
                agregar(Campos, QStringLiteral(", "), quoteName(n));
            }
            ++p;
        }
        if (!elegido) {
            if (!has(CamposConsulta, QStringLiteral("[ID],")) && !has(CamposConsulta, QStringLiteral(", [ID]"))) {
                agregar(CamposConsulta, QStringLiteral(", "), K);
                if (m_variant.claveSiempreEnCampos || !has(Campos, quoteName(PrimaryKey)))
                    agregar(Campos, QStringLiteral(", "), K);
            }
        } else {
            if (!has(CamposConsulta, QStringLiteral("[ID],"))) {
                agregar(Campos, QStringLiteral(", "), K);
                agregar(CamposConsulta, QStringLiteral(", "), K);
            }
            QStringList elegidos = CamposElegidos.split(QLatin1Char(','));
            for (QString e : elegidos) CboFiltroCampo << e.remove(QLatin1Char('[')).remove(QLatin1Char(']')).trimmed();
            if (CboFiltroCampo.size() > 1) CboFiltroCampo.removeLast();
        }
        emit controlesCambiados();
        if (encadenado) {
            conocerFilas([this] {
                if (Columnas) LeerCampos();
                cargarPaginas();
            });
        } else {
            terminarCarga();
        }
    });
}

void GridEngine::CargarPaginas() {
    solicitar([this] {
        iniciarCarga();
        cargarPaginas();
    });
}

void GridEngine::cargarPaginas() {
    emit progreso(true, 30);
    if (CancelarCarga) { terminarCarga(); return; }
    auto paginar = [this] {
        emit progreso(true, 70);
        const qint64 n = qMax(1, PageSize);
        const qint64 paginas = CantRegistros > 0 ? (qint64(CantRegistros) + n - 1) / n : 0;
        const qint32 total = qint32(qMin<qint64>(paginas, std::numeric_limits<qint32>::max()));
        cboPagSelect->setPages(qMax(1, total));
        if (PaginaActual > total) PaginaActual = total;
        UltimaPagina = total;
        emit progreso(true, 90);
        MostrarPaginas();
        if (EvitarRecarga) { terminarCarga(); return; }
        cargarGrid();
    };
    if (CantRegistros != 0) { paginar(); return; }

    // What the count and the export run: the query with the search, without its order.
    QStringList items = itemsSeleccion();
    const QString propia = condicionPropia();
    GridQuery cuenta;
    QString donde;
    if (!propia.isEmpty()) donde = QStringLiteral(" WHERE (") + propia + QLatin1Char(')');
    if (!FiltroBusqueda.trimmed().isEmpty()) {
        donde += (donde.isEmpty() ? QStringLiteral(" WHERE (") : QStringLiteral(" AND (")) + FiltroBusqueda + QLatin1Char(')');
        cuenta.params = FiltroValores;
    }
    if (sinPaginar()) {
        SqlExportar = sqlSinOrden();
        SqlExportarValores.clear();
        m_itemsExportar.clear();
        cuenta.sql = QStringLiteral("SELECT COUNT(*) AS TotalRegistros FROM (") + SqlExportar + QStringLiteral(") AS TvConteo");
        cuenta.params.clear();
    } else {
        SqlExportar = QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + TablaConsulta + donde;
        SqlExportarValores = cuenta.params;
        m_itemsExportar = items;
        cuenta.sql = QStringLiteral("SELECT COUNT(*) AS TotalRegistros FROM ") + TablaConsulta + donde;
        // SQLite leaves out a view's left join on a unique key (the account list's additional
        // data) for the rows it reads, but not for a count, which then seeks the joined table for
        // every row counted: most of what a start on a large company does before its first rows.
        // Counted over the filtered rows themselves, the join goes. A filter reads every row
        // anyway; without one, a count of a plain table is quicker as it stands.
        if (!donde.isEmpty() && m_runner->backend() == tv::db::Backend::SQLite)
            cuenta.sql = QStringLiteral("SELECT COUNT(*) AS TotalRegistros FROM (SELECT TOP 2147483647 1 AS TvFila FROM ") +
                         TablaConsulta + donde + QStringLiteral(") AS TvConteo");
    }
    if (has(sql, QStringLiteral("exec "))) {
        // A stored procedure cannot be counted apart: it is one page.
        CantRegistros = 1;
        paginar();
        return;
    }
    m_ultimaCuenta = cuenta;
    m_runner->run(cuenta, [this, cuenta, paginar](GridResult r) {
        if (!r.ok()) {
            if (reportar(r, QStringLiteral("CargarPaginas"))) {
                CantRegistros = 0;
                cargarPaginas();
                return;
            }
            terminarCarga();
            return;
        }
        CantRegistros = r.rs->eof() ? 0 : qint32(r.rs->value(0).toLongLong());
        if (CantRegistros == 0) {
            // A search that finds nothing is dropped; the grid shows the captions over one empty row.
            FiltroBusqueda.clear();
            FiltroValores.clear();
            mostrarVacia(m_nombresSonda);
            cboPagSelect->setPages(1);
            PaginaActual = 1;
            UltimaPagina = 0;
            MostrarPaginas();
            AsignarOrdinal();
            int pagina = PaginaActual;
            emit GrillaCargada(pagina);
            PaginaActual = pagina;
            terminarCarga();
            return;
        }
        paginar();
    });
}

void GridEngine::MostrarPaginas() {
    if (PaginaActual == 0) PaginaActual = 1;
    if (UltimaPagina == 0) UltimaPagina = 1;
    lblPaginas = m_variant.prefijoPagina + QString::number(PaginaActual) + QStringLiteral(" de ") + QString::number(UltimaPagina);
    PaginaSeleccionada = PaginaActual - 1;
    emit controlesCambiados();
}

void GridEngine::cboPagSelect_Click(int entrada) {
    if (entrada < 0 || entrada >= cboPagSelect->pages()) return;
    solicitar([this, entrada] {
        if (entrada == PaginaSeleccionada && entrada + 1 == PaginaActual && !m_valoresPagina.isEmpty()) return;
        PaginaActual = entrada + 1;
        MostrarPaginas();
        if (EvitarRecarga) return;
        iniciarCarga();
        cargarGrid();
    });
}

void GridEngine::CargarGrid() {
    solicitar([this] {
        iniciarCarga();
        cargarGrid();
    });
}

void GridEngine::cargarGrid() {
    avanzar(20);
    // A page read again keeps the order it was shown in, wherever the current cell stands.
    if (!m_conservarOrden) ArmarOrden();
    SepararWhereOrden();
    const QStringList items = itemsSeleccion();
    const qint32 pagina = qMax(1, PaginaActual);

    // Which statement: a seek from the page on view when it is the next or the previous one of
    // the same rows in the same order, the first or last page from their end, else a jump.
    QString firma = TablaConsulta + QLatin1Char('\x1f') + condicionPropia() + QLatin1Char('\x1f') + FiltroBusqueda +
                    QLatin1Char('\x1f') + OrderBy + QLatin1Char('\x1f') + PrimaryKey + QLatin1Char('\x1f') +
                    QString::number(PageSize) + QLatin1Char('\x1f') + QString::number(CantRegistros);
    for (const QVariant& v : FiltroValores) firma += QLatin1Char('\x1f') + v.toString();
    const bool anclas = firma == m_firma && m_paginaAnclas > 0 && !m_primera.isEmpty();
    Pedido pedido = Pedido::Salto;
    if (pagina == 1) pedido = Pedido::Primera;
    else if (pagina >= UltimaPagina) pedido = Pedido::Ultima;
    // Rows alike in every column cannot be sought past one by one: without a unique key or a
    // row identity the neighbour pages are cut by position in the same total order.
    else if (anclas && (m_claveUnica || !m_identidad.isEmpty()) && pagina == m_paginaAnclas + 1) pedido = Pedido::Siguiente;
    else if (anclas && (m_claveUnica || !m_identidad.isEmpty()) && pagina == m_paginaAnclas - 1) pedido = Pedido::Anterior;
    // The first page of a window that opens on it may be read in two steps: the rows on screen
    // first, the rest once they are painted. Not with totals, which need the whole page.
    m_anticipadas = 0;
    if (filasAnticipadas > 0) {
        const qint64 filas = qMin<qint64>(qMax(1, PageSize), CantRegistros);
        if (pedido == Pedido::Primera && !sinPaginar() && !m_runner->threaded() && !gTotalFinal &&
            pCamposTotalizar.trimmed().isEmpty() && filasAnticipadas < filas)
            m_anticipadas = filasAnticipadas;
        filasAnticipadas = 0;
    }
    const GridQuery q = consultaPagina(pagina, pedido, items);
    m_ultimaPagina = q;
    avanzar(60);
    m_runner->run(q, [this, items, pagina, firma, invertida = q.invertida](GridResult r) {
        if (!r.ok() && !r.cancelled && r.nativeError() == tv::db::nativeerr::UnknownColumn && !sinPaginar()) {
            // The key (or a column) is not in the table: the host's query as written, still one
            // page at a time.
            m_ultimoError = tv::db::nativeerr::UnknownColumn;
            const int o = orderByPos(sql);
            const QString orden = o >= 0 ? sql.mid(o).trimmed() : QStringLiteral("ORDER BY 1");
            GridQuery q2;
            q2.sql = sqlSinOrden() + QLatin1Char(' ') + orden + QStringLiteral(" OFFSET ") +
                     QString::number(qint64(pagina - 1) * qMax(1, PageSize)) + QStringLiteral(" ROWS FETCH NEXT ") +
                     QString::number(qMax(1, PageSize)) + QStringLiteral(" ROWS ONLY");
            m_ultimaPagina = q2;
            m_runner->run(q2, [this, pagina](GridResult r2) {
                if (!r2.ok()) {
                    if (reportar(r2, QStringLiteral("CargarGrid"))) { cargarGrid(); return; }
                    volverAPaginaMostrada();
                    terminarCarga();
                    return;
                }
                m_firma.clear();
                m_paginaAnclas = 0;
                m_columnasOcultas = 0;
                aplicarPagina(r2, {}, pagina);
            });
            return;
        }
        if (!r.ok()) {
            // Cancelled or refused: the rows and the page label of the page on view stay.
            if (reportar(r, QStringLiteral("CargarGrid"))) { cargarGrid(); return; }
            volverAPaginaMostrada();
            terminarCarga();
            return;
        }
        m_columnasOcultas = sinPaginar() ? 0 : int(terminosOrden().size());
        const qint64 anticipadas = std::exchange(m_anticipadas, 0);
        // Fewer rows than asked for is the whole page.
        if (anticipadas > 0 && r.rs->recordCount() >= anticipadas) {
            aplicarPagina(r, items, pagina, invertida, qMin<qint64>(qMax(1, PageSize), CantRegistros));
            return;
        }
        m_firma = firma;
        aplicarPagina(r, items, pagina, invertida);
    });
}

void GridEngine::completarCarga() {
    if (!m_paginaParcial) return;
    m_paginaParcial = false;
    MsFlexGrid->setPendiente({});
    // The same page in the same order, read whole; the load that began it ends with it. Its
    // progress is not shown: the window is on screen, and the bar and the cancel button coming
    // and going would widen it to their room for good.
    m_conservarOrden = true;
    m_sinProgreso = true;
    cargarGrid();
}

void GridEngine::avanzar(int valor) {
    if (!m_sinProgreso) emit progreso(true, valor);
}

void GridEngine::mostrarVacia(const QStringList& captions) {
    MsFlexGrid->setRedraw(false);
    MsFlexGrid->setPage(captions, QVector<QString>(captions.size()), 1);
    MsFlexGrid->setRedraw(true);
    m_valoresPagina.clear();
    m_primera.clear();
    m_ultima.clear();
    m_paginaAnclas = 0;
}

void GridEngine::aplicarPagina(const GridResult& r, const QStringList&, qint32 pagina, bool invertida, qint64 filasPagina) {
    const bool parcial = filasPagina >= 0;
    avanzar(70);
    tv::db::Recordset& rs = *r.rs;
    const int total = rs.fieldCount();
    const int visibles = qMax(0, total - m_columnasOcultas);
    QStringList captions;
    QList<int> tipos;
    for (int c = 0; c < visibles; ++c) {
        captions << rs.columns().at(c).name;
        tipos << rs.columns().at(c).type;
    }
    m_valoresPagina.clear();
    m_textos.reset();
    m_primera.clear();
    m_ultima.clear();
    if (rs.recordCount() == 0) {
        CantRegistros = 0;
        FiltroBusqueda.clear();
        FiltroValores.clear();
        mostrarVacia(captions);
    } else {
        const long n = rs.recordCount();
        // The grid takes the texts from the result as its cells are read. Rows of the page not
        // read yet are laid out empty, so the view is as tall as the whole page from its first
        // paint.
        const qint64 filas = parcial ? qMax<qint64>(filasPagina, n) : qint64(n);
        m_valoresPagina.iniciar(r.rs, visibles, n, invertida);
        // Only the page's ends anchor the seeks to its neighbours.
        if (m_columnasOcultas > 0) {
            auto claves = [&](long fila) {
                QVariantList out;
                out.reserve(total - visibles);
                for (int c = visibles; c < total; ++c) out << rs.valueAt(fila, c);
                return out;
            };
            m_primera = claves(invertida ? n - 1 : 0);
            m_ultima = claves(invertida ? 0 : n - 1);
        }
        m_paginaAnclas = m_columnasOcultas > 0 && !parcial ? pagina : 0;
        m_paginaMostrada = pagina;
        MsFlexGrid->setRedraw(false);
        auto textos = std::make_shared<TextosPagina>(m_valoresPagina, tipos);
        m_textos = textos;
        MsFlexGrid->setPageDeferred(captions, std::move(textos), int(n), int(filas));
        MsFlexGrid->setRedraw(true);
    }
    avanzar(80);
    if (!AnchoColFijo) AjustarColumnas();
    PrepararGrilla();
    // The first rows of a page are numbered (or marked) as they are read: the rows below them are
    // out of sight until the rest is read, which numbers the whole page.
    m_filasNumeradas = parcial ? m_valoresPagina.size() : -1;
    AsignarOrdinal();
    m_filasNumeradas = -1;
    if (m_filaTrasCarga > 0 && !m_valoresPagina.isEmpty()) MsFlexGrid->setRow(qMin(m_filaTrasCarga, int(m_valoresPagina.size())));
    if (parcial) {
        // The load goes on: the window shows these rows as they will stand, without the load's
        // progress bar, and the first read or change of the grid, or its host once it has
        // painted them, has the rest read.
        m_paginaParcial = true;
        emit progreso(false, 0);
        emit controlesCambiados();
        emit filasAnticipadasMostradas();
        MsFlexGrid->setPendiente([this] { completarCarga(); });
        return;
    }
    CancelarCarga = false;
    int paginaEvento = PaginaActual;
    emit GrillaCargada(paginaEvento);
    PaginaActual = paginaEvento;
    terminarCarga();
}

void GridEngine::PrepararGrilla() {
    if (PageSize == 0) {
        EvitarRecarga = true;
        PageSize = 5;
        EvitarRecarga = false;
    }
    if (PaginaSeleccionada < 0) PaginaSeleccionada = (UltimaPagina < PaginaActual ? UltimaPagina : PaginaActual) - 1;
    if (CboFiltroCampoIndex < 0) CboFiltroCampoIndex = 0;
    MSFlexGrid& g = *MsFlexGrid;
    if (ColumnaOrden < g.Cols()) {
        const int r = g.Row(), c = g.Col();
        g.setRow(0);
        g.setCol(ColumnaOrden);
        if (OrdenSent == 1) g.setCellBackColor(MSFlexGrid::rgb(217, 246, 210));
        if (OrdenSent == 2) g.setCellBackColor(MSFlexGrid::rgb(238, 214, 238));
        g.setRow(r);
        g.setCol(c);
    }
    for (int c = 0; c < g.Cols(); ++c)
        if (g.ColWidth(c) == 0) g.setColWidth(c, g.anchoX(2 * int(g.TextMatrix(0, c).size())));
}

void GridEngine::ArmarOrden() {
    ColumnaOrden = MsFlexGrid->Col();
    if (OrdenSent == 0) {
        const int o = at(sql, QStringLiteral(" Order by"));
        OrderBy = o >= 0 ? sql.mid(o) : QString();
    } else if (OrdenSent == 1 || OrdenSent == 2) {
        const QString expr = EquiCampo(quoteName(MsFlexGrid->TextMatrix(0, ColumnaOrden)), false);
        const QString dir = OrdenSent == 1 ? QStringLiteral(" Asc ") : QStringLiteral(" Desc ");
        if (Order == 1 || OrderBy.trimmed().isEmpty()) {
            OrderBy = QStringLiteral(" Order by ") + expr + dir;
        } else {
            for (const QString& d : {QStringLiteral("Asc"), QStringLiteral("Desc")}) {
                OrderBy = replaced(OrderBy, expr + QLatin1Char(' ') + d + QStringLiteral(" ,"), QString());
                OrderBy = replaced(OrderBy, QStringLiteral(", ") + expr + QLatin1Char(' ') + d + QLatin1Char(' '), QString());
                OrderBy = replaced(OrderBy, QStringLiteral(", ") + expr + QLatin1Char(' ') + d, QString());
                OrderBy = replaced(OrderBy, QLatin1Char(' ') + expr + QLatin1Char(' ') + d + QLatin1Char(' '), QString());
                OrderBy = replaced(OrderBy, QLatin1Char(' ') + expr + QLatin1Char(' ') + d, QString());
            }
            if (OrderBy.trimmed().compare(QLatin1String("Order by"), Qt::CaseInsensitive) == 0)
                OrderBy += QLatin1Char(' ') + expr + dir;
            else
                OrderBy += QStringLiteral(", ") + expr + dir;
        }
    }
    StatusOrden = QStringLiteral(" Orden: ") + OrderBy;
}

void GridEngine::BuscarTexto(const QString& textoIn, int indiceCampo) {
    const QString texto = textoIn.trimmed();
    MSFlexGrid& g = *MsFlexGrid;
    // The box keeps what was searched; the hint comes back only when nothing was typed.
    auto fin = [this, texto] {
        txtBuscar = texto.isEmpty() ? kPlaceholder : texto;
        emit controlesCambiados();
    };
    if (Find == 1) {
        const QString campo = indiceCampo > 0 && indiceCampo < CboFiltroCampo.size() ? CboFiltroCampo[indiceCampo] : QString();
        QList<int> columnas;
        if (indiceCampo <= 0) {
            for (int c = 1; c < g.Cols(); ++c) columnas << c;
        } else {
            for (int c = 1; c < g.Cols(); ++c)
                if (g.TextMatrix(0, c).compare(campo, Qt::CaseInsensitive) == 0) { columnas << c; break; }
        }
        if (!texto.isEmpty())
            for (int r = 1; r < g.Rows(); ++r)
                for (int c : columnas)
                    if (g.TextMatrix(r, c).contains(texto, Qt::CaseInsensitive)) {
                        g.setCol(c);
                        g.setRow(r);
                        g.setCellBackColor(MSFlexGrid::rgb(192, 232, 232));
                    }
        fin();
        return;
    }
    // The condition carries the text as a bound value: "%" and "_" keep their meaning in it,
    // a quote is a quote. A date is the whole day typed as dd/mm/yyyy.
    QString condicion;
    QVariantList valores;
    const QDate dia = QDate::fromString(texto, QStringLiteral("d/M/yyyy"));
    auto parte = [&](const QString& expr, bool esFecha, QString& out, QVariantList& vals) {
        if (esFecha) {
            if (!dia.isValid()) return false;
            out = QStringLiteral(" (") + expr + QStringLiteral(" >= ? AND ") + expr + QStringLiteral(" < ?)");
            vals << QDateTime(dia, QTime(0, 0)) << QDateTime(dia.addDays(1), QTime(0, 0));
        } else if (m_runner->backend() == tv::db::Backend::PostgreSQL) {
            // Both sides lower-cased: PostgreSQL then matches with a plain LIKE, the text folded
            // once per row, where the ILIKE that ignores case for it folded both texts for every
            // row (about twice as slow on a search over every account of the list).
            out = QStringLiteral(" lower(CONVERT(NVARCHAR(4000),") + expr + QStringLiteral(")) LIKE lower(?)");
            vals << QStringLiteral("%") + texto + QStringLiteral("%");
        } else {
            out = QStringLiteral(" CONVERT(NVARCHAR(4000),") + expr + QStringLiteral(") LIKE ?");
            vals << QStringLiteral("%") + texto + QStringLiteral("%");
        }
        return true;
    };
    if (!texto.isEmpty()) {
        if (indiceCampo > 0 && indiceCampo < CboFiltroCampo.size()) {
            const int k = indiceCampo - 1;
            const bool esFecha = ColumnasFecha.contains(QLatin1Char('|') + QString::number(k) + QLatin1Char('|'));
            const QString expr = EquiCampo(quoteName(CboFiltroCampo[indiceCampo]), false);
            if (esFecha && !dia.isValid()) {
                tv::MsgBox(QStringLiteral("Debe Ingresar un Formato de Fecha Válido."), tv::vbInformation, QStringLiteral("Aviso al Usuario"));
                return;
            }
            parte(expr, esFecha, condicion, valores);
        } else {
            QStringList partes;
            for (int c = 1; c < g.Cols(); ++c) {
                const bool esFecha = ColumnasFecha.contains(QLatin1Char('|') + QString::number(c - 1) + QLatin1Char('|'));
                const QString expr = EquiCampo(quoteName(g.TextMatrix(0, c)), false);
                QString p;
                if (parte(expr, esFecha, p, valores)) partes << p;
            }
            // A search that no column can take adds no condition.
            if (!partes.isEmpty()) condicion = QStringLiteral(" (") + partes.join(QStringLiteral(" or ")) + QStringLiteral(") ");
        }
        if (!condicion.isEmpty()) {
            FiltroBusqueda += (FiltroBusqueda.trimmed().isEmpty() ? QString() : QStringLiteral(" and ")) + condicion;
            FiltroValores += valores;
        }
    }
    fin();
    solicitar([this] {
        CantRegistros = 0;
        CancelarCarga = false;
        m_runner->clearCancel();
        PaginaActual = 1;
        iniciarCarga();
        cargarPaginas();
    });
}

void GridEngine::AsignarOrdinal() {
    MSFlexGrid& g = *MsFlexGrid;
    g.setRedraw(false);
    const int colAntes = g.Col();
    const int filasDatos = g.Rows() - 1;
    QStringList totalizar = pCamposTotalizar.split(QLatin1Char(','));
    const bool totales = !pCamposTotalizar.trimmed().isEmpty() || totalizar.size() > 1;
    m_totales.clear();
    QList<int> columnas;
    if (totales) {
        for (const QString& titulo : totalizar) {
            int col = -1;
            for (int i = 1; i < g.Cols(); ++i)
                if (g.TextMatrix(0, i).compare(titulo, Qt::CaseInsensitive) == 0) col = i;
            // A caption that names no column is left out.
            if (col > 0 && !columnas.contains(col)) columnas << col;
        }
        for (int c : columnas) m_totales[c] = 0;
    }
    const bool hayDatos = !m_valoresPagina.isEmpty();
    // The totals columns show the amounts in the totals' format: on a page whose texts are made
    // as they are read, those of its rows are made so too.
    std::map<int, int> diferidas;   // column -> rows whose texts the page makes
    if (hayDatos && m_textos && g.textosDiferidos() == m_textos.get())
        for (int c : columnas) {
            static_cast<TextosPagina*>(m_textos.get())
                ->setFormato(c - 1, m_variant.totalesDecimalesConfigurados ? TextosPagina::Formato::TotalConfigurado
                                                                           : TextosPagina::Formato::Total);
            diferidas[c] = g.rehacerColumna(c);
        }
    if (pColorIntercalado) g.reserveFormats(qsizetype(filasDatos / 2 + 1) * g.Cols());
    for (int r = 1; r <= filasDatos; ++r) {
        if (hayDatos) {
            for (int c : columnas) {
                // The sum is taken from the values, never from the formatted text.
                const QVariant v = m_valoresPagina.valor(r - 1, c - 1);
                const qint64 d = diezMilesimos(v);
                m_totales[c] += d;
                const auto f = diferidas.find(c);
                if (f == diferidas.end() || r > f->second)
                    g.setTextMatrix(r, c, m_variant.totalesDecimalesConfigurados ? importe(d, -1, false)
                                                                                 : importe(d, 2, true).rightJustified(15));
            }
            if (m_filasNumeradas < 0 || r <= m_filasNumeradas)
                g.setTextMatrix(r, 0, QString::number(qint64(r) + qint64(PaginaActual - 1) * PageSize));
        }
        if (pColorIntercalado && r % 2 == 0) g.setRowBackColor(r, 1, g.Cols() - 1, 0x8000000F);
    }
    if (totales && !columnas.isEmpty()) {
        g.setRows(g.Rows() + 1);
        g.setRow(g.Rows() - 1);
        for (int c : columnas) {
            g.setCol(c);
            g.setTextMatrix(g.Row(), c, m_variant.totalesDecimalesConfigurados ? importe(m_totales[c], -1, false)
                                                                               : importe(m_totales[c], 2, true).rightJustified(15));
            g.setCellBackColor(0xFFFF);
        }
        if (gTotalFinal && !totalesFinales) TotalizadorFinal();
    }
    if (gTotalFinal && totalesFinales) totalesFinales();
    const qint64 ultimo = qint64(filasDatos + 1) + qint64(PaginaActual - 1) * PageSize;
    g.setColWidth(0, g.anchoX(int(QString::number(ultimo).size()) + 1));
    if (pCheckList && g.Rows() > 1) {
        // The marks replace the row numbers, the captions' row and any totals row included.
        g.setColWidth(0, 400);
        const int hasta = m_filasNumeradas < 0 ? g.Rows() : qMin<qint64>(g.Rows(), m_filasNumeradas + 1);
        for (int r = 0; r < hasta; ++r) g.setTextMatrix(r, 0, QStringLiteral("q"));
    }
    // The page opens at its first row, in the column the user was on.
    if (g.Rows() > 1) g.setRow(1);
    g.setCol(qBound(qMin(1, g.Cols() - 1), colAntes, g.Cols() - 1));
    if (!m_variant.totalesDecimalesConfigurados) LblTotalReg = QStringLiteral("Total Reg: ") + QString::number(hayDatos ? filasDatos : 0);
    g.setRedraw(true);
    emit controlesCambiados();
}

void GridEngine::TotalizadorFinal() {
    MSFlexGrid& g = *MsFlexGrid;
    QStringList titulos = (!gCamposSum.isEmpty() ? gCamposSum : !pCamposTotalizar.isEmpty() ? pCamposTotalizar : QStringLiteral("Importe"))
                              .split(QLatin1Char(','));
    QList<qint64> valores;
    for (int c = 0; c < g.Cols(); ++c)
        for (const QString& t : titulos)
            if (t.compare(g.TextMatrix(0, c), Qt::CaseInsensitive) == 0) valores << (m_totales.count(c) ? m_totales.at(c) : 0);
    if (gColorTot == 0) gColorTot = 0xFFFF00;
    if (gOperacion.isEmpty()) gOperacion = QStringLiteral("+");
    if (gColumnaTotalF.isEmpty()) gColumnaTotalF = g.TextMatrix(0, 2);
    const int destino = IndexColGrid(gColumnaTotalF, &g);
    if (destino >= g.Cols()) {
        tv::MostrarError(tv::ErrorInfo::make(381, QStringLiteral("Subíndice fuera del intervalo: no hay columna \"%1\"").arg(gColumnaTotalF)));
        return;
    }
    g.setRows(g.Rows() + 1);
    g.setRow(g.Rows() - 1);
    g.setCol(destino);
    g.setCellBackColor(gColorTot);
    bool primero = true;
    long double acumulado = 0;
    for (qint64 v : valores) {
        const long double x = (long double)v / 10000.0L;
        if (primero) { acumulado = x; primero = false; continue; }
        if (gOperacion == QLatin1String("+")) acumulado += x;
        else if (gOperacion == QLatin1String("-")) acumulado -= x;
        else if (gOperacion == QLatin1String("*")) acumulado *= x;
        else if (gOperacion == QLatin1String("/")) {
            if (x == 0) {
                tv::MostrarError(tv::ErrorInfo::make(11, QStringLiteral("División por cero")));
                continue;
            }
            acumulado /= x;
        }
    }
    g.setTextMatrix(g.Row(), destino, primero ? QString() : tv::FmtMoneda(double(acumulado), -1, false));
    if (gLeyendaTot.isEmpty()) gLeyendaTot = QStringLiteral("Saldo");
    const int leyenda = destino <= 1 ? destino + 1 : destino - 1;
    if (leyenda < g.Cols()) {
        g.setCol(leyenda);
        g.setTextMatrix(g.Row(), leyenda, gLeyendaTot);
        g.setCellBackColor(gColorTot);
    }
    if (gPintarFila)
        for (int c = 0; c < g.Cols(); ++c) {
            g.setCol(c);
            g.setCellBackColor(gColorTot);
        }
}

int GridEngine::IndexColGrid(const QString& Titulo, const MSFlexGrid* Grid) {
    for (int c = 0; c < Grid->Cols(); ++c)
        if (Grid->TextMatrix(0, c).trimmed().compare(Titulo.trimmed(), Qt::CaseInsensitive) == 0) return c;
    return Grid->Cols();
}

void GridEngine::AjustarColumnas() {
    // One pass over the page: the longest text of each column, then one width per column.
    MSFlexGrid& g = *MsFlexGrid;
    for (int c = 1; c < g.Cols(); ++c) {
        if (m_variant.ocultaColumnaID && g.TextMatrix(0, c).trimmed().compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) {
            g.setColWidth(c, 0);
            continue;
        }
        int largo = 0;
        for (int r = 0; r < g.Rows(); ++r) largo = qMax(largo, int(g.TextLength(r, c)));
        const int w = g.anchoX(largo) + (largo >= 20 ? -600 : 500);
        g.setColWidth(c, qMax(300, w));
    }
    if (trasAjustarColumnas) trasAjustarColumnas();
}

void GridEngine::inicializa() {
    MsFlexGrid->Clear();
    OrdenSent = 3;
    emit controlesCambiados();
}

void GridEngine::ConfigurarFlexGridModern() {
    MSFlexGrid& g = *MsFlexGrid;
    g.setRow(0);
    g.setCol(0);
}

void GridEngine::CargarPagina(qint32 Cual) {
    if (Cual > UltimaPagina || Cual < 1) return;
    cboPagSelect_Click(Cual - 1);
}

void GridEngine::cmdPrimero_Click() {
    solicitar([this] { if (PaginaActual > 1) cboPagSelect_Click(0); });
}
void GridEngine::cmdAnterior_Click() {
    solicitar([this] { if (PaginaActual > 1) cboPagSelect_Click(PaginaActual - 2); });
}
void GridEngine::cmdSiguiente_Click() {
    solicitar([this] { if (PaginaActual < UltimaPagina) cboPagSelect_Click(PaginaActual); });
}
void GridEngine::cmdUltimo_Click() {
    solicitar([this] { if (PaginaActual < UltimaPagina) cboPagSelect_Click(UltimaPagina - 1); });
}

void GridEngine::CboRegistros_Click(const QString& texto) {
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (ok) PageSize = n;
    solicitar([this] {
        CancelarCarga = false;
        m_runner->clearCancel();
        iniciarCarga();
        cargarPaginas();
    });
}

void GridEngine::CboRegistros_Enter(const QString& texto) {
    static const QRegularExpression num(QStringLiteral("^\\s*(\\d+)"));
    const auto m = num.match(texto);
    const qint64 v = m.hasMatch() ? m.captured(1).left(10).toLongLong() : 0;
    if (v < 1) {
        tv::MsgBox(QStringLiteral("El tamaño de la página en registos no puede ser menor a 1 por página."), tv::vbInformation,
                   QStringLiteral("Aviso al Usuario"));
        PageSize = 1;
    } else if (v > 2000) {
        tv::MsgBox(QStringLiteral("El tamaño de la página en registros no puede superar los 2000 por página."), tv::vbInformation,
                   QStringLiteral("Aviso al Usuario"));
        PageSize = 2000;
    } else {
        PageSize = qint32(v);
    }
    CboRegistros_Click(QString::number(PageSize));
}

void GridEngine::PintarFila(int fila) {
    MSFlexGrid& g = *MsFlexGrid;
    g.setRedraw(false);
    for (int c = 1; c < g.Cols(); ++c) {
        g.setRow(fila);
        g.setCol(c);
        g.setCellBackColor(MSFlexGrid::rgb(192, 192, 192));
    }
    g.setRedraw(true);
}

void GridEngine::DespintarFila(int fila) {
    MSFlexGrid& g = *MsFlexGrid;
    if (fila < 0 || fila >= g.Rows()) return;   // a row the grid no longer has paints nothing
    g.setRedraw(false);
    for (int c = 1; c < g.Cols(); ++c) {
        g.setRow(fila);
        g.setCol(c);
        g.setCellBackColor(MSFlexGrid::rgb(255, 255, 255));
    }
    g.setRedraw(true);
}

void GridEngine::CmdCancel_Click() {
    CancelarCarga = true;
    m_runner->cancel();
}

void GridEngine::ImgOrdenAsc_Click() { OrdenSent = 1; CargarGrid(); }
void GridEngine::ImgOrdenDesc_Click() { OrdenSent = 2; CargarGrid(); }
void GridEngine::ImgOrdenN_Click() { OrdenSent = 0; CargarGrid(); }

void GridEngine::Actualizar() {
    solicitar([this] {
        FiltroBusqueda.clear();
        FiltroValores.clear();
        txtBuscar = kPlaceholder;
        CantRegistros = 0;
        CancelarCarga = false;
        m_runner->clearCancel();
        iniciarCarga();
        cargarPaginas();
    });
}

void GridEngine::RecargarPagina() {
    solicitar([this] {
        m_conservarOrden = true;
        m_filaTrasCarga = MsFlexGrid->Row();
        CantRegistros = 0;
        CancelarCarga = false;
        m_runner->clearCancel();
        iniciarCarga();
        cargarPaginas();
    });
}

void GridEngine::TeclaGrilla(int KeyCode) {
    MSFlexGrid& g = *MsFlexGrid;
    switch (KeyCode) {
    case 34: cmdSiguiente_Click(); break;
    case 33: cmdAnterior_Click(); break;
    case 40:
        m_contadorArriba = 0;
        if (g.Rows() == g.Row() + 1) {
            if (m_contadorAbajo == 1) { cmdSiguiente_Click(); m_contadorAbajo = 0; }
            else ++m_contadorAbajo;
        }
        break;
    case 38:
        m_contadorAbajo = 0;
        if (g.Row() == 1) {
            if (m_contadorArriba == 1) { cmdAnterior_Click(); m_contadorArriba = 0; }
            else ++m_contadorArriba;
        }
        break;
    default: break;
    }
    if (m_variant.corrigeColumnaFlechas && (KeyCode == 39 || KeyCode == 37)) {
        const int paso = KeyCode == 39 ? 1 : -1;
        for (int c = g.Col(); c >= 0 && c < g.Cols(); c += paso)
            if (g.ColWidth(c) < 0 || g.ColWidth(c) > 20) { g.setCol(c); break; }
    }
}

} // namespace tv::grid

namespace tv::grid {

// ---- the user's columns ----------------------------------------------------------------------

QString GridEngine::FormularioCampos() const {
    // The program and its command line, as the suite keys it, but never the password's value:
    // a password does not reach the table.
    const QString linea = SinPassword(QCoreApplication::arguments().mid(1).join(QLatin1Char(' ')));
    return tv::Util().fitLeft(tv::nombreEjecutable() + linea, 100);
}

QString GridEngine::SinPassword(QString linea) { return sinPassword(linea); }

QString GridEngine::UsuarioCampos() const { return tv::Util().fitLeft(tv::session().gDB->gUsuario, 50); }

QString GridEngine::NombreCampos() const {
    // Read and written under the same name, so that a choice saved is the one read back.
    return tv::Util().fitLeft(pOnlyObjectName.isEmpty() ? QStringLiteral("@TVDBGRID") : pOnlyObjectName, 50);
}

ClaveCampos GridEngine::claveCamposGrilla() const {
    ClaveCampos c;
    c.FORMULARIO = FormularioCampos();
    c.USUARIO = UsuarioCampos();
    c.NOMBRE = NombreCampos();
    return c;
}

void GridEngine::LeerCampos() {
    if (leerCamposHost) {
        leerCamposHost();
        return;
    }
    tv::DB_Dll& db = *tv::session().gDB;
    if (!db.gOpenFlag) return;
    tv::grid::LeerCampos(db.gCnn(), claveCamposGrilla(), CamposSel);
}

bool GridEngine::GrabaCampos() {
    tv::DB_Dll& db = *tv::session().gDB;
    QString fallo;
    if (!db.gOpenFlag) fallo = QStringLiteral("sin conexión");
    else if (tv::grid::GrabaCampos(db.gCnn(), claveCamposGrilla(), CamposSel, &fallo)) return true;
    tv::errorlog::escribirLinea(QStringLiteral("GrabaCampos"),
                                QStringLiteral("La selección de columnas no se guardó: ") + fallo);
    return false;
}

void GridEngine::AplicarColumnas(const QString& elegidosIn, const QString& ordinal) {
    QString elegidos = elegidosIn.trimmed().isEmpty() ? QStringLiteral("*") : elegidosIn;
    const QString K = PrimaryKey.isEmpty() ? QStringLiteral("ID") : PrimaryKey;
    GridQuery q;
    // The probe learns the chosen columns' names and types without reading a row.
    q.sql = QStringLiteral("SELECT ") + ArmarListaCampos(elegidos) + QStringLiteral(" FROM ") + TablaConsulta + QStringLiteral(" WHERE 1 = 0");
    m_runner->run(q, [this, K, ordinal](GridResult r) {
        CamposSel.clear();
        gCamposSelNombres.clear();
        if (r.ok()) {
            for (const auto& c : r.rs->columns()) {
                const QString n = c.name;
                // The key goes last, whatever place it had in the choice.
                if (n.compare(K, Qt::CaseInsensitive) == 0) continue;
                if (c.type == tv::db::adtype::DBTimeStamp) {
                    gCamposSelNombres += (gCamposSelNombres.isEmpty() ? QString() : QStringLiteral(",")) + quoteName(n);
                    CamposSel += (CamposSel.isEmpty() ? QStringLiteral(" CONVERT(NVARCHAR,") : QStringLiteral(", CONVERT(NVARCHAR,")) + quoteName(n) +
                                 QLatin1Char(',') + QString::number(FormatDate) + QStringLiteral(") AS ") + quoteName(n);
                } else {
                    const QString b = quoteName(n);
                    gCamposSelNombres += (gCamposSelNombres.isEmpty() ? QString() : QStringLiteral(", ")) + b;
                    CamposSel += (CamposSel.isEmpty() ? QString() : QStringLiteral(", ")) + b;
                }
            }
            if (!CamposSel.isEmpty()) {
                CamposSel += QStringLiteral(", ") + K;
                gCamposSelNombres += QStringLiteral(", ") + K;
            }
        }
        OrdinalSel = ordinal;
        CargarCampos();
        if (Columnas) GrabaCampos();
        OrdenSent = 0;
        CargarGrid();
    });
}

} // namespace tv::grid
