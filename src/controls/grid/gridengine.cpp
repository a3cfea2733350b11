#include "controls/grid/gridengine.h"
#include "common/text/comparar.h"
#include "controls/grid/gridengine_p.h"
#include "common/store/mostrarerror.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"

namespace tv::grid {

using namespace motor;

const QString GridEngine::kPlaceholder = QStringLiteral("Ingrese el texto a buscar...");

namespace {

QString bracketed(const QString& s) {
    if (s.contains(QLatin1Char('['))) return s;
    return quoteName(s.trimmed());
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

GridEngine::GridEngine(const GridVariant& variant, QObject* parent) : QObject(parent), m_variant(variant) {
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
    if (m_contador) m_contador->stop();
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
    // Nor while a search's rows are counted apart: what is asked meanwhile may need its pages.
    if (m_cargando || m_contandoAparte) {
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
        if (respuesta == tv::vbRetry) reconectar(); // when it fails, the statement says so again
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
            if (igualTexto(e.Expresion, Campo)) return e.Alias;
        } else if (m_variant.aliasConBlancos ? igualTexto(e.Alias, Campo) : igualTexto(sinBlancos(e.Alias), sinBlancos(Campo))) {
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
        if (!igualTexto(r, item) && !r.isEmpty()) item = r + QStringLiteral(" as ") + item;
    }
    lista = items.join(QStringLiteral(", "));
    return lista;
}

} // namespace tv::grid
