#pragma once
// The paged SQL grid engine shared by TvDbGrid, TvDbGridM and TvDbGridCFiltros: state and
// operations under the names the grids have always used, no widgets. The controls hold one
// engine, a GridVariant describing what differs between them, and their own widgets.
//
// The base control's older names for the same state: gTotalRegistros = CantRegistros,
// gFiltroBusqueda = FiltroBusqueda, gWhere = CondicionWhere, gColOrden = ColumnaOrden,
// gColumnasFecha = ColumnasFecha, gEquivalencias = Equivalencias, gFromSql = TablaConsulta,
// gCancelarCarga = CancelarCarga, gBloqueaCarga = EvitarRecarga, gSqlFiltrada = SqlExportar.
//
// Paging: the rows are counted on the server (COUNT(*) over the query) and every page is
// fetched by its own statement that costs the same wherever the page lies: the host's order
// plus the key as last tie-breaker, a LIMIT on the backend, and for the next, previous and last
// page a seek from the rows already shown (keyset) instead of skipping the rows before them.
// ArmarPaginacion still gives the text the old page query had.
#include "controls/grid/camposguardados.h"
#include "controls/grid/gridrunner.h"
#include "controls/propertybag.h"
#include "controls/grid/gridvariant.h"
#include "controls/grid/msflexgrid.h"
#include <QAbstractListModel>
#include <QHash>
#include <QObject>
#include <functional>
#include <map>
#include <memory>

namespace tv::grid {

struct Equivalencia {
    QString Expresion;
    QString Alias;
};

// The values of the page's data rows, kept in the backend's result as it gave them: a cell
// becomes a value only when something reads it (the view paints a few dozen cells of a page of
// thousands). A page read from its far end has its rows the other way round in the result.
class ValoresPagina {
public:
    // The page is the first `filas` rows of `rs` (its last ones, last first, when invertida),
    // columns 0..columnas-1.
    void iniciar(std::shared_ptr<const tv::db::Recordset> rs, int columnas, qsizetype filas, bool invertida) {
        m_rs = std::move(rs);
        m_columnas = qMax(0, columnas);
        m_filas = m_rs ? qBound(qsizetype(0), filas, qsizetype(m_rs->recordCount())) : 0;
        m_invertida = invertida;
    }
    void clear() {
        m_rs.reset();
        m_filas = 0;
    }
    qsizetype size() const { return m_filas; }
    bool isEmpty() const { return m_filas == 0; }
    int columnas() const { return m_columnas; }
    // An empty value outside the page.
    QVariant valor(qsizetype fila, int columna) const {
        if (fila < 0 || fila >= m_filas || columna < 0 || columna >= m_columnas) return {};
        return m_rs->valueAt(long(fuente(fila)), columna);
    }
    // The length of the cell's text when the backend gave a text (0 for NULL), else -1.
    qsizetype largoTexto(qsizetype fila, int columna) const {
        if (fila < 0 || fila >= m_filas || columna < 0 || columna >= m_columnas) return 0;
        return m_rs->textLengthAt(long(fuente(fila)), columna);
    }
    // The longest of those over the page's rows, or -1 when a cell of them is no text.
    qsizetype largoMaximoTexto(int columna) const {
        if (columna < 0 || columna >= m_columnas || !m_rs) return 0;
        const long n = m_rs->recordCount();
        return m_invertida ? m_rs->longestTextAt(long(n - m_filas), n, columna) : m_rs->longestTextAt(0, long(m_filas), columna);
    }
private:
    qsizetype fuente(qsizetype fila) const { return m_invertida ? m_rs->recordCount() - 1 - fila : fila; }
    std::shared_ptr<const tv::db::Recordset> m_rs;
    int m_columnas = 0;
    qsizetype m_filas = 0;
    bool m_invertida = false;
};

// The page selector's list: page numbers made on demand, so a million rows at five a page cost
// nothing to list.
class PageListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void setPages(qint32 n);
    qint32 pages() const { return m_pages; }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_pages); }
    QVariant data(const QModelIndex& index, int role) const override;
private:
    qint32 m_pages = 0;
};

class GridEngine : public QObject {
    Q_OBJECT
public:
    explicit GridEngine(const GridVariant& variant, QObject* parent = nullptr);
    ~GridEngine() override;

    const GridVariant& variant() const { return m_variant; }
    // Statements run on conn, on the calling thread (each call finishes its load before it returns).
    void setConnection(tv::db::Connection* conn);
    // Statements run on a connection of the grid's own, opened like conn, on a thread of its own.
    bool setConnectionThreaded(tv::db::Connection* conn);
    GridRunner& runner() { return *m_runner; }

    // ---- properties (saved with the host) ----
    QString sql; // set through setSql (one blank appended, as always)
    void setSql(const QString& s) { sql = s + QLatin1Char(' '); }
    QString PrimaryKey = QStringLiteral("ID");
    qint16 Find = 2; // 1 the page in view, 2 all pages
    void setFind(qint16 v);
    qint16 Order = 1; // 1 one column, otherwise several
    void setOrder(qint16 v);
    qint32 AlignCommandBar = 2, AlignFilterBar = 1;
    qint32 PageSize = 4000;
    bool AnchoColFijo = false;
    QString CamposSel, Campos, OrdinalSel;
    bool Columnas = false, OcultarOrdenar = false;
    QString OrderBy;
    qint16 OrdenSent = 0;
    qint16 FormatDate = 103;
    QString ConString() const { return pConnString; }
    qint32 PaginaActual = 1; // read-only for hosts
    qint32 UltimaPagina = 0;
    // Menu texts of the search and ordering modes, marked by setFind/setOrder.
    QStringList menuBuscar{QStringLiteral("  Buscar en Página Actual"), QStringLiteral("  Buscar en todas las Páginas")};
    QStringList menuOrden{QStringLiteral("  Ordemaniento Individual"), QStringLiteral("  Ordenamiento Múltiple")};

    // The saved design, kept by the host in a property bag: a missing name reads as its load
    // default; "Find", "Order", "AlignCommandBar" and "AlignFilterBar" are left out when at their
    // defaults, every other property is always written.
    void ReadProperties(const tv::PropertyBag& PropBag);
    void WriteProperties(tv::PropertyBag& PropBag) const;
    void InitProperties();

    // ---- public variables ----
    MSFlexGrid* MsFlexGrid = nullptr;
    QString pConnString;
    bool pColorIntercalado = false, pPintaFilaSel = false;
    QString pCamposTotalizar, gCamposSum, gOperacion, gColumnaTotalF, gLeyendaTot;
    bool gTotalFinal = false, gPintarFila = false;
    quint32 gColorTot = 0;
    QString pOnlyObjectName;
    int prevRow = -1;
    // Column 0 is a check column: every load writes "q" (not marked) into it; "þ" is marked.
    bool pCheckList = false;

    // Hooks of a control: run in a load after the column lists are built and before the rows
    // are counted, when the column button is offered (the user's saved column set is read
    // there); and after every column fitting (a control that stretches its columns).
    std::function<void()> leerCamposHost; // replaces the engine's own read of the saved set
    std::function<void()> trasAjustarColumnas;
    // A control's own final totals, run by the page fill when gTotalFinal is set (in place of
    // TotalizadorFinal), with or without column totals.
    std::function<void()> totalesFinales;
    // A control's narrowing of the search box: for the backend, the query's table (TablaConsulta),
    // the expressions of the text columns searched and the text typed, a condition ("?" marks,
    // values appended) that every row the search finds meets too and an index serves; false when
    // it has none. The search's own condition still decides which rows match.
    std::function<bool(tv::db::Backend motor, const QString& tabla, const QStringList& columnas, const QString& texto,
                       QString& condicion, QVariantList& valores)>
        acotarBusqueda;
    // Rows to read and show ahead of the rest of the next first page (the screenful the window
    // opens on): that page is laid out with them, the rest read when the grid has been painted or
    // as soon as anything reads or changes the grid, and GrillaCargada is raised once, when the
    // page is whole. One load only; 0 reads the page at once. Inline statements only.
    int filasAnticipadas = 0;
    // The rows of the next load's query, when the host has just counted them under the same
    // condition along with a figure of its own from those rows: that load takes the number in
    // place of reading them all again. One load only; 0 counts as usual.
    qint32 filasContadas = 0;
    // A search's full first page ends the load as soon as it is shown, and its matches are
    // counted on a connection of the grid's own, on a thread of its own: the window answers the
    // clerk while the count runs (a million rows take seconds), the pager says "de ..." until it
    // comes, and a newer search, a reload or another page size drops it. Page moves asked for
    // meanwhile wait for it. Off: counted on the grid's connection before the load ends.
    bool cuentaAparte = false;

    // ---- engine state ----
    qint32 CantRegistros = 0;
    QString FiltroBusqueda;     // with "?" marks for its values
    QVariantList FiltroValores; // the values of FiltroBusqueda's marks
    QString CondicionWhere;
    int ColumnaOrden = 0;
    QString ColumnasFecha;
    QList<Equivalencia> Equivalencias;
    QString TablaConsulta;
    bool CancelarCarga = false;
    bool EvitarRecarga = false;
    QString SqlExportar;
    QVariantList SqlExportarValores;
    // What the export writes: the rows the list holds (the search in force) in the order of its
    // pages, the values of its marks written as literals by the quoting helper (the exports take a
    // statement text). With no row on view, SqlExportar as the count left it.
    QString SqlExportarTexto() const;
    QString CamposConsulta, CamposElegidos;
    QStringList CboFiltroCampo; // "Todos" and the searchable columns
    int CboFiltroCampoIndex = 0;
    QString txtBuscar;   // the search box's text as the engine leaves it
    QString lblPaginas;  // the page label
    QString LblTotalReg; // "Total Reg: " and the rows
    QString StatusOrden; // first panel of the status bar
    PageListModel* cboPagSelect = nullptr;
    int PaginaSeleccionada = -1; // entry selected in the page selector (-1 none)

    static const QString kPlaceholder; // "Ingrese el texto a buscar..."

    // ---- operations ----
    void LoadTvDBGrid();
    void CargarEquivalencias();
    QString EquiCampo(const QString& Campo, bool Equivalencia) const;
    QString ArmarListaCampos(QString& lista) const;
    void CargarCampos();
    void CargarPaginas();
    void MostrarPaginas();
    void CargarGrid();
    void CargarPagina(qint32 Cual);
    QString ArmarPaginacion();
    void SepararWhereOrden();
    void PrepararGrilla();
    void ArmarOrden();
    // A search with the box's text and the chosen field ("Todos" = index 0).
    void BuscarTexto(const QString& texto, int indiceCampo);
    void AsignarOrdinal();
    void TotalizadorFinal();
    static int IndexColGrid(const QString& Titulo, const MSFlexGrid* Grid);
    // The catalogue questions a grid over `fuente` (a table or a view, as the catalogue spells
    // it) keyed by `clave` (as the grid names it; `columna` as the catalogue spells it) asks
    // before its first page, as texts and values to ask beforehand on a side session
    // (Connection::startSideQueries): PostgreSQL only, none elsewhere.
    static QList<std::pair<QString, QStringList>> preguntasDeFuente(tv::db::Backend b, const QString& fuente,
                                                                    const QString& clave, const QString& columna);
    void AjustarColumnas();
    void inicializa();
    void ConfigurarFlexGridModern();

    // ---- the user's columns ----
    // The chosen columns as bracketed names (the chooser's ticked list next time).
    QString& gCamposSelNombres = CamposElegidos;
    // The saved choice of this program, command line and login, when there is one.
    void LeerCampos();
    // Saves CamposSel; false (and a line in the error log) when it could not be saved.
    bool GrabaCampos();
    // The rows of TA_CONFIG_FORM that hold the choice: program and command line (the password's
    // value left out), login, and the grid's name.
    QString FormularioCampos() const;
    // A session text with the password item's value taken out ("@Password=secreto;" gives
    // "@Password=;").
    static QString SinPassword(QString linea);
    QString UsuarioCampos() const;
    QString NombreCampos() const;
    ClaveCampos claveCamposGrilla() const;
    // What the chooser answered (its gCamposSel and gOrdinalSel): the select list is rebuilt from
    // a probe of the chosen columns, saved when the button is shown, and the page reloaded.
    void AplicarColumnas(const QString& elegidos, const QString& ordinal);

    void cmdPrimero_Click();
    void cmdAnterior_Click();
    void cmdSiguiente_Click();
    void cmdUltimo_Click();
    void cboPagSelect_Click(int entrada);
    void CboRegistros_Click(const QString& texto);
    // Enter in the page-size box: the limits 1 and 2000 with their messages.
    void CboRegistros_Enter(const QString& texto);
    // Key typed in the page-size box: only Enter (13) applies it; other keys do nothing here.
    void CboRegistros_KeyDown(int KeyCode, const QString& texto) {
        if (KeyCode == 13) CboRegistros_Enter(texto);
    }
    // A character typed into the page-size box: only digits are kept (Backspace included in the rest).
    static bool CboRegistros_KeyPress(QChar c) { return QStringLiteral("0123456789").contains(c); }
    // The clicked row in silver from column 1 on, and back to white (the list grid's highlight).
    void PintarFila(int fila);
    void DespintarFila(int fila);
    void CmdCancel_Click();
    void ImgOrdenAsc_Click();
    void ImgOrdenDesc_Click();
    void ImgOrdenN_Click();
    void Actualizar(); // the "ACTUALIZAR" command
    // The page on view read again after its rows were changed elsewhere (an account saved from
    // its card): the rows counted again, the same page in the same order, with the search in
    // force, opening on the row the user was on.
    void RecargarPagina();
    // The grid's page keys (PageDown, PageUp, Down twice on the last row, Up twice on row 1)
    // and the column correction of Right and Left. Called after the host saw the key.
    void TeclaGrilla(int KeyCode);

    bool cargando() const { return m_cargando; }
    // The statement of the last page fetched, for diagnostics and the benchmark.
    const GridQuery& ultimaConsulta() const { return m_ultimaPagina; }
    const GridQuery& ultimaCuenta() const { return m_ultimaCuenta; }
    // The values of the page's data rows as the backend gave them (totals sum these).
    const ValoresPagina& valoresPagina() const {
        if (m_paginaParcial) const_cast<GridEngine*>(this)->completarCarga();
        return m_valoresPagina;
    }
    // A page shown from its first rows: its rest read now (nothing when the page is whole).
    void completarCarga();
    bool paginaParcial() const { return m_paginaParcial; }
    // A search's matches are being counted apart (cuentaAparte); paginasContadas when they come.
    bool contando() const { return m_contandoAparte; }
    // What the last load left: 0 loaded, or the native error of the statement that failed.
    int ultimoError() const { return m_ultimoError; }

signals:
    void GrillaCargada(int& Pagina);
    void ColumnasAjustadas();
    // Load in progress: the progress bar and the cancel button are shown meanwhile.
    void progreso(bool visible, int valor);
    void controlesCambiados(); // captions, lists, page label changed: the widget refreshes
    void cargaTerminada();
    // The first rows of a page are laid out and the rest is still to be read (completarCarga).
    void filasAnticipadasMostradas();
    // A count that ran apart came (or failed): the pager holds the pages it gives.
    void paginasContadas();

private:
    struct Termino {
        QString expr;
        bool desc = false;
    };
    // Todas: every row of the query in the pages' order, without the order's hidden columns (the
    // export).
    enum class Pedido { Primera, Siguiente, Anterior, Ultima, Salto, Todas };

    void solicitar(std::function<void()> accion);
    void cargarPaginas();            // inside a load: count (when needed), pages, then the page
    void cargarGrid();               // inside a load: the page
    std::map<int, qint64> m_totales; // grid column -> total of the page, in ten-thousandths
    void iniciarCarga();
    void terminarCarga();
    bool reportar(const GridResult& r, const QString& rutina);
    bool reconectar();
    void cargarCampos(bool encadenado);

    QString sqlSinOrden() const;
    QString condicionPropia() const;
    bool sinPaginar() const; // exec, joined or grouped queries
    QList<Termino> terminosOrden() const;
    void comprobarCopiasClave(std::function<void()> siguiente);
    static QList<int> itemsDeTerminos(const QList<Termino>& t, const QStringList& items);
    // comun (PostgreSQL): the first row's value named once, as a common table expression.
    QString desdeLaUltima(const QList<Termino>& t, qint64 limite, const QStringList& condiciones, QString* primeraClave = nullptr,
                          QString* comun = nullptr) const;
    QString unidaDesde(const QList<Termino>& t, bool reverso, const QString& rango) const;
    QList<bool> terminosNoNulos(const QList<Termino>& t) const;
    QString predicadoDespues(const QList<Termino>& t, const QVariantList& valores, bool reverso, QVariantList& params) const;
    QString porPartes(const QList<Termino>& t, bool reverso, qint64 limite, const QStringList& condiciones,
                      const QVariantList* ancla, QVariantList& params) const;
    GridQuery consultaPagina(qint32 pagina, Pedido pedido, const QStringList& items) const;
    // filasPagina: the page's rows when only its first ones were read (the rest laid out empty).
    void aplicarPagina(const GridResult& r, const QStringList& items, qint32 pagina, bool invertida = false,
                       qint64 filasPagina = -1);
    void mostrarVacia(const QStringList& captions);
    void ejecutarPagina(qint32 pagina);
    QStringList itemsSeleccion();
    // What tells the source's rows apart beyond the key: the key's uniqueness, the backend's
    // row identity, or (neither) every column of the source. Learned once per load.
    void conocerFilas(std::function<void()> siguiente);
    QString nombreFuente(QString* alias = nullptr) const; // alias: the name the FROM gives it, if any

    const GridVariant& m_variant;
    GridRunner* m_runner = nullptr;
    bool m_cargando = false;
    QList<std::function<void()>> m_pendientes;
    int m_contadorArriba = 0, m_contadorAbajo = 0;
    // What the page on view was fetched with, and its first and last rows' order values.
    QString m_firma;
    qint32 m_paginaAnclas = 0;
    QVariantList m_primera, m_ultima;
    int m_columnasOcultas = 0;
    QList<int> m_columnaDeTermino;        // each order term's column in the page: an item's, or -1 (the next hidden one)
    bool m_claveUnica = false;            // the key is declared unique and NOT NULL in the source table
    QString m_identidad;                  // "rowid" / "ctid" when the source is a table of the backend
    QStringList m_columnasFuente;         // neither: the source's columns break the remaining ties
    QStringList m_columnasUnidas;         // a view's text columns from a table other than its key's (upper case)
    QHash<QString, QString> m_tablaUnida; // each of those columns' table, and the key's (upper case)
    QString m_tablaClave, m_columnaClave;
    QStringList m_copiasClave; // a view's other columns that read the key's own column (upper case)
    QString m_vistaPg;         // PostgreSQL: the view's query, as the server prints it
    // The view written again with a range of its key, for the pages read on from a key and the
    // last: the same text page after page, written once (the view's query has some ninety columns
    // to read and write again). What it was written from: the view's query, its key and the range.
    mutable QStringList m_unidaDe;
    mutable QString m_unida;
    QStringList m_nombresSonda;                // columns of the probe, for an empty result's captions
    ValoresPagina m_valoresPagina;             // the page's raw values (totals sum them)
    std::shared_ptr<TextosDiferidos> m_textos; // where the grid takes the page's texts from
    QStringList m_itemsExportar;               // the select list of SqlExportar
    bool m_conservarOrden = false;             // the load keeps OrderBy as it stands (RecargarPagina)
    int m_filaTrasCarga = 0;                   // the row the loaded page opens on (0: its first)
    GridQuery m_ultimaPagina, m_ultimaCuenta;
    int m_ultimoError = 0;
    qint64 m_anticipadas = 0;         // the page statement reads only this many rows (0: the page)
    bool m_paginaParcial = false;     // the page on view is its first rows; its rest is still to be read
    bool m_cuentaPendiente = false;   // the first page is read before its rows are counted
    bool m_contarAlCompletar = false; // the rows of the partial page on view are not counted yet
    // A search reads its first page before its rows are counted: counting every match takes as
    // long as reading all of them, where the page stops at its last row. A page that comes back
    // short holds every match, and no count runs; a full one is shown, then counted, the load
    // ending with the count.
    bool m_paginaAntesQueCuenta = false;
    bool m_busquedaSinIndice = false; // the search (FiltroBusqueda) has a part no search index narrows
    bool m_contarTrasPagina = false;  // the page on view waits for its count
    void contarTrasPagina(qint32 pagina);
    void aplicarCuenta(const GridResult& r, qint32 pagina, const QString& firma);
    // The count of the page on view sent to m_contador; false when it cannot run apart.
    bool contarAparte(qint32 pagina, const QString& firma);
    // A newer request that counts again: the count running apart is dropped, and the page moves
    // waiting for it with it.
    void descartarCuenta();
    GridRunner* m_contador = nullptr; // the count's own connection and thread, opened on first use
    bool m_contandoAparte = false;
    quint64 m_turnoCuenta = 0;        // which count the one running apart is: an older one's answer is dropped
    void sinFilas();                  // nothing found: the search dropped, the captions over one empty row
    QString firmaCarga() const;       // what the page is fetched with (m_firma)
    bool primerasFilasAparte() const; // a first page can be read in two steps
    qint64 m_filasNumeradas = -1;     // while such a page is laid out: the rows that get their numbers (-1: all)
    bool m_sinProgreso = false;       // this load shows no progress (the rest of a page already on screen)
    void avanzar(int valor);          // the load's progress, when shown
    qint32 m_paginaMostrada = 0;      // the page whose rows the grid shows (0: none yet)
    // A page that could not be read leaves the rows of the page on view: the pager goes back to it.
    void volverAPaginaMostrada();
    bool m_reconectado = false; // this load already opened a dropped connection again by itself
};

} // namespace tv::grid
