#include "controls/grid/gridengine.h"
#include "controls/grid/gridengine_p.h"
#include "common/store/mostrarerror.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/msgbox.h"
#include <QCoreApplication>

namespace tv::grid {

using namespace motor;

// ---- loading ---------------------------------------------------------------------------------

void GridEngine::LoadTvDBGrid() {
    descartarCuenta();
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
        if (wherePos(sql) >= 0 && orderByPos(TablaConsulta) >= 0)
            TablaConsulta = TablaConsulta.left(orderByPos(TablaConsulta)).trimmed();
        CantRegistros = std::exchange(filasContadas, 0);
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
    // The probe learns the columns without reading a row. TOP 0 rather than a false condition:
    // PostgreSQL plans a false condition over a large table as a parallel scan and starts its
    // workers for nothing, tens of milliseconds; a limit of none never opens the scan.
    q.sql = has(sql, QStringLiteral("exec "))
                ? sql
                : QStringLiteral("SELECT TOP 0 * FROM (") + sqlSinOrden() + QStringLiteral(") AS TvSonda");
    m_runner->run(q, [this, encadenado](GridResult r) {
        if (!r.ok()) {
            if (reportar(r, QString())) {
                cargarCampos(encadenado);
                return;
            }
            if (r.cancelled || !encadenado) {
                terminarCarga();
                return;
            }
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
                const QString conv = elegido && !m_variant.fechaElegidaMayusculas ? QStringLiteral("convert(nvarchar,")
                                                                                  : QStringLiteral("CONVERT(NVARCHAR,");
                const QString as = elegido ? QStringLiteral(") as ") : QStringLiteral(") AS ");
                agregar(Campos, QStringLiteral(", "),
                        conv + quoteName(n) + QLatin1Char(',') + QString::number(FormatDate) + as +
                            quoteName(n + (elegido ? QString() : m_variant.sufijoAliasFecha)));
            } else if (!elegido && m_variant.decimalesConvertidos &&
                       (t == tv::db::adtype::Numeric || t == tv::db::adtype::Currency)) {
                agregar(CamposConsulta, QStringLiteral(","), quoteName(n));
                if (has(sql, QStringLiteral(" AS ") + n) || has(sql, QStringLiteral(" AS [") + n + QLatin1Char(']')))
                    agregar(Campos, QStringLiteral(", "), quoteName(n));
                else
                    agregar(Campos, QStringLiteral(", "),
                            QStringLiteral("CONVERT(Decimal(14\u00e22),") + quoteName(n) + QStringLiteral(") AS ") +
                                quoteName(n));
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
    avanzar(30);
    const bool paginaPrimero = std::exchange(m_paginaAntesQueCuenta, false);
    if (CancelarCarga) {
        terminarCarga();
        return;
    }
    auto paginar = [this] {
        avanzar(70);
        const qint64 n = qMax(1, PageSize);
        const qint64 paginas = CantRegistros > 0 ? (qint64(CantRegistros) + n - 1) / n : 0;
        const qint32 total = qint32(qMin<qint64>(paginas, std::numeric_limits<qint32>::max()));
        cboPagSelect->setPages(qMax(1, total));
        if (PaginaActual > total) PaginaActual = total;
        UltimaPagina = total;
        avanzar(90);
        MostrarPaginas();
        if (EvitarRecarga) {
            terminarCarga();
            return;
        }
        cargarGrid();
    };
    if (CantRegistros != 0) {
        paginar();
        return;
    }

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
        SqlExportar = QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + TablaConsulta +
                      donde;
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
    // A window opening on its first page shows the rows a screen holds before the rows are
    // counted: the count reads every row (on a large table it takes longer than those rows to
    // show), so it runs when the rest of the page is read; fewer rows than that are all there are.
    if (filasAnticipadas > 0 && filasAnticipadas < qMax(1, PageSize) && PaginaActual <= 1 && primerasFilasAparte()) {
        m_cuentaPendiente = true;
        PaginaActual = 1;
        cargarGrid();
        return;
    }
    // A search's first page, counted after it (the totals of the last page need no count).
    if (paginaPrimero && !gTotalFinal && !sinPaginar()) {
        m_cuentaPendiente = true;
        PaginaActual = 1;
        cargarGrid();
        return;
    }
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
            sinFilas();
            return;
        }
        paginar();
    });
}

void GridEngine::sinFilas() {
    // A search that finds nothing is dropped; the grid shows the captions over one empty row.
    CantRegistros = 0;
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
}

void GridEngine::contarTrasPagina(qint32 pagina) {
    // The page stays as shown whatever the count says. Counted here, the load goes on while it
    // runs, so that what the clerk asks meanwhile waits for the pages to be known; counted apart,
    // the load ends now and such requests wait for the count instead.
    avanzar(95);
    const QString firma = firmaCarga();
    if (contarAparte(pagina, firma)) return;
    m_runner->run(m_ultimaCuenta, [this, pagina, firma](GridResult r) {
        aplicarCuenta(r, pagina, firma);
        terminarCarga();
    });
}

void GridEngine::aplicarCuenta(const GridResult& r, qint32 pagina, const QString& firma) {
    m_contarTrasPagina = false;
    if (r.ok() && !r.rs->eof()) {
        CantRegistros = qMax(CantRegistros, qint32(r.rs->value(0).toLongLong()));
        const qint64 n = qMax(1, PageSize);
        UltimaPagina = qint32(qMin<qint64>((qint64(CantRegistros) + n - 1) / n, std::numeric_limits<qint32>::max()));
        cboPagSelect->setPages(qMax(1, UltimaPagina));
        // The page's ends still anchor its neighbours, now counted.
        if (m_firma == firma) m_firma = firmaCarga();
    } else {
        // Not counted: the page on view is all the pager offers.
        reportar(r, QStringLiteral("CargarPaginas"));
        UltimaPagina = 1;
        cboPagSelect->setPages(1);
    }
    PaginaActual = pagina;
    MostrarPaginas();
}

bool GridEngine::contarAparte(qint32 pagina, const QString& firma) {
    // Inside a transaction another connection would not see its rows; a grid on a thread of its
    // own already counts off the window's thread.
    tv::db::Connection* c = m_runner->connection();
    if (!cuentaAparte || m_runner->threaded() || !c || !c->isOpen() || c->transactionLevel() > 0) return false;
    if (!m_contador) {
        m_contador = new GridRunner(this);
        if (!m_contador->startThread(c)) {
            delete std::exchange(m_contador, nullptr);
            return false;
        }
    }
    const quint64 turno = ++m_turnoCuenta;
    m_contandoAparte = true;
    GridQuery q = m_ultimaCuenta;
    q.soloLectura = q.soloLectura || m_runner->soloLectura();
    m_contador->clearCancel();
    m_contador->run(q, [this, turno, pagina, firma](GridResult r) {
        if (turno != m_turnoCuenta) return; // dropped by a newer request
        m_contandoAparte = false;
        if (!r.ok() && !r.cancelled) {
            // What the grid's own session sees and a new one may not (a temporary table, a
            // connection that cannot be opened twice): counted there, as without cuentaAparte.
            m_runner->run(m_ultimaCuenta, [this, pagina, firma](GridResult r2) { aplicarCuenta(r2, pagina, firma); });
        } else {
            aplicarCuenta(r, pagina, firma);
        }
        emit paginasContadas();
        // What was asked while the pages were not known.
        if (!m_cargando && !m_pendientes.isEmpty()) solicitar(m_pendientes.takeFirst());
    });
    // The load ends with the page on view: the window is the clerk's again.
    terminarCarga();
    return true;
}

void GridEngine::descartarCuenta() {
    // The rows on view are not all there are: whatever comes next counts them again.
    if (m_contarTrasPagina && m_cargando && m_runner->threaded()) {
        // Counted on the grid's own thread inside the load: stopped there, the load ends, and
        // what was asked runs after it.
        CantRegistros = 0;
        m_runner->cancel();
        return;
    }
    if (!m_contandoAparte) return;
    CantRegistros = 0;
    ++m_turnoCuenta;
    m_contandoAparte = false;
    m_contarTrasPagina = false;
    m_contador->cancel();
    m_pendientes.clear();
}

QString GridEngine::firmaCarga() const {
    QString f = TablaConsulta + QLatin1Char('\x1f') + condicionPropia() + QLatin1Char('\x1f') + FiltroBusqueda +
                QLatin1Char('\x1f') + OrderBy + QLatin1Char('\x1f') + PrimaryKey + QLatin1Char('\x1f') +
                QString::number(PageSize) + QLatin1Char('\x1f') + QString::number(CantRegistros);
    for (const QVariant& v : FiltroValores) f += QLatin1Char('\x1f') + v.toString();
    return f;
}

void GridEngine::MostrarPaginas() {
    if (PaginaActual == 0) PaginaActual = 1;
    if (UltimaPagina == 0) UltimaPagina = 1;
    // Pages not counted yet: their number shows when the count comes.
    lblPaginas = m_variant.prefijoPagina + QString::number(PaginaActual) + QStringLiteral(" de ") +
                 (m_contarTrasPagina ? QStringLiteral("...") : QString::number(UltimaPagina));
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
    auto firmaDe = [this] { return firmaCarga(); };
    QString firma = firmaDe();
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
    // Rows not counted yet lay the whole page out.
    const qint64 filasPagina = m_cuentaPendiente ? qMax(1, PageSize) : qMin<qint64>(qMax(1, PageSize), CantRegistros);
    if (filasAnticipadas > 0) {
        if (pedido == Pedido::Primera && primerasFilasAparte() && filasAnticipadas < filasPagina)
            m_anticipadas = filasAnticipadas;
        filasAnticipadas = 0;
    }
    const GridQuery q = consultaPagina(pagina, pedido, items);
    m_ultimaPagina = q;
    avanzar(60);
    m_runner->run(q, [this, items, pagina, firma, firmaDe, filasPagina, invertida = q.invertida](GridResult r) mutable {
        // No rows, or a statement refused, before the count: counted first, as any other load.
        const bool sinContar = std::exchange(m_cuentaPendiente, false);
        // A whole first page of no rows: nothing to count.
        if (sinContar && m_anticipadas == 0 && r.ok() && r.rs->recordCount() == 0) {
            sinFilas();
            return;
        }
        if (sinContar && (r.ok() ? r.rs->recordCount() == 0 : !r.cancelled)) {
            m_anticipadas = 0;
            cargarPaginas();
            return;
        }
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
                    if (reportar(r2, QStringLiteral("CargarGrid"))) {
                        cargarGrid();
                        return;
                    }
                    volverAPaginaMostrada();
                    terminarCarga();
                    return;
                }
                m_firma.clear();
                m_paginaAnclas = 0;
                m_columnasOcultas = 0;
                m_columnaDeTermino.clear();
                aplicarPagina(r2, {}, pagina);
            });
            return;
        }
        if (!r.ok()) {
            // Cancelled or refused: the rows and the page label of the page on view stay.
            if (reportar(r, QStringLiteral("CargarGrid"))) {
                cargarGrid();
                return;
            }
            volverAPaginaMostrada();
            terminarCarga();
            return;
        }
        m_columnaDeTermino = sinPaginar() ? QList<int>() : itemsDeTerminos(terminosOrden(), items);
        m_columnasOcultas = int(m_columnaDeTermino.count(-1));
        const qint64 anticipadas = std::exchange(m_anticipadas, 0);
        // Fewer rows than asked for is the whole page.
        if (anticipadas > 0 && r.rs->recordCount() >= anticipadas) {
            m_contarAlCompletar = sinContar;
            aplicarPagina(r, items, pagina, invertida, filasPagina);
            return;
        }
        if (sinContar) {
            CantRegistros = qint32(r.rs->recordCount());
            // A whole page read full may have more rows after it: counted once it shows.
            m_contarTrasPagina = anticipadas == 0 && CantRegistros >= qMax(1, PageSize);
            cboPagSelect->setPages(1);
            UltimaPagina = 1;
            MostrarPaginas();
            firma = firmaDe();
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
    // Rows shown before they were counted: the count, then the page.
    if (std::exchange(m_contarAlCompletar, false)) cargarPaginas();
    else cargarGrid();
}

bool GridEngine::primerasFilasAparte() const {
    return !sinPaginar() && !m_runner->threaded() && !gTotalFinal && pCamposTotalizar.trimmed().isEmpty();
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
        if (!m_columnaDeTermino.isEmpty()) {
            auto claves = [&](long fila) {
                QVariantList out;
                out.reserve(m_columnaDeTermino.size());
                int oculta = visibles;
                for (int c : m_columnaDeTermino) out << rs.valueAt(fila, c >= 0 ? c : oculta++);
                return out;
            };
            m_primera = claves(invertida ? n - 1 : 0);
            m_ultima = claves(invertida ? 0 : n - 1);
        }
        m_paginaAnclas = !m_columnaDeTermino.isEmpty() && !parcial ? pagina : 0;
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
    if (m_contarTrasPagina && CantRegistros > 0) {
        contarTrasPagina(PaginaActual);
        return;
    }
    m_contarTrasPagina = false;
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

} // namespace tv::grid
