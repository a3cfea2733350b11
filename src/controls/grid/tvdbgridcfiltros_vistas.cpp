/*
 * Decides what the grid shows from the name in the view box, and keeps that box and the stored
 * general view up to date. CargarVista fills the box; ProcesaFiltros reads it and opens the view
 * editor, opens the query editor, runs a saved view, or hands the built-in lists to CargarDatos.
 * Proceso is the key the saved views are stored under, so VerificarProceso must run before
 * anything looks them up. Both loading paths set the engine's key, query and read-only mode first
 * and then finish in LoadTvDBGrid.
 */
#include "controls/grid/tvdbgridcfiltros.h"
#include "common/text/comparar.h"
#include "controls/grid/tvdbgridcfiltros_p.h"
#include "controls/grid/vistas/frmfiltro.h"
#include "controls/grid/vistas/vistasdb.h"
#include "common/store/mostrarerror.h"
#include "common/text/fechas.h"
#include "common/windows/dll_display.h"
#include "data/session.h"
#include "lookup/consultas.h"
#include "lookup/lib_clscons3.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>

namespace tv::grid {

using namespace cfiltros;

// ---- views -----------------------------------------------------------------------------------

void TvDbGridCFiltros::VerificarProceso() {
    // A name already there is kept, so changing Cliente or Proveedor after the first call does not
    // change it. If both are set, Cliente wins.
    if (!Proceso.isEmpty()) return;
    Proceso = kProgramaVistas + (Cliente ? QStringLiteral("_C") : Proveedor ? QStringLiteral("_P") : QString());
}

// Rebuilds the box from nothing and then picks the entry: the view asked for, else the favourite,
// else General. It loads no data itself.
void TvDbGridCFiltros::CargarVista(const QString& Vista) {
    VerificarProceso();
    CrearVistaGeneral();
    m_editorTabla = Tabla;
    m_editorProceso = Proceso;
    m_editorObligatorios = CamposObligatorios;
    // Only a filter form that already exists is brought up to date; this method does not ask for
    // one to be made.
    if (m_frmFiltro) {
        m_frmFiltro->anfitrion.Tabla = Tabla;
        m_frmFiltro->anfitrion.Proceso = Proceso;
        m_frmFiltro->anfitrion.CamposObligatorios = CamposObligatorios;
    }
    m_cboVista->clear();
    m_cboVista->addItem(kGeneral);
    m_cboVista->setCurrentIndex(0);
    // These two are built-in lists that CargarDatos answers in its customers' branch, so they are
    // offered only under the customers' process name.
    if (igualTexto(Proceso, kProgramaVistas + QStringLiteral("_C"))) {
        m_cboVista->addItem(kFacturacionAut);
        m_cboVista->addItem(kFacturacionAutCli);
    }
    // General is already the first entry, so a saved view of that name is skipped to keep it from
    // showing twice.
    for (const QString& N : tv::vistas::CargarFiltros(Proceso))
        if (!igualTextoRecortado(N, kGeneral)) m_cboVista->addItem(N.trimmed());
    const QString favorita = tv::vistas::VistaFavorita(Proceso);
    m_cboVista->addItem(kConfigurar);
    // The box keeps its width in the row; the list it drops is as wide as its longest name.
    QAbstractItemView* lista = m_cboVista->view();
    lista->setMinimumWidth(lista->sizeHintForColumn(0) + 2 * lista->frameWidth() +
                           lista->verticalScrollBar()->sizeHint().width());
    if (!Vista.isEmpty()) {
        // The match is on the whole name, ignoring case. A name that is not in the list is still
        // written in the box, and ProcesaFiltros goes by that text.
        const int i = m_cboVista->findText(Vista, Qt::MatchFixedString);
        if (i >= 0) m_cboVista->setCurrentIndex(i);
        m_cboVista->setEditText(Vista);
    } else if (favorita.trimmed().isEmpty()) {
        m_cboVista->setCurrentIndex(0);
    } else {
        int i = -1;
        // The favourite needs only to be the beginning of an entry, and the first entry that fits
        // wins: "fact" would pick "Facturacion Automatica por Cliente" only if no earlier entry
        // began so.
        for (int k = 0; k < m_cboVista->count() && i < 0; ++k)
            if (m_cboVista->itemText(k).startsWith(favorita, Qt::CaseInsensitive)) i = k;
        if (i >= 0) m_cboVista->setCurrentIndex(i);
        m_cboVista->setEditText(i >= 0 ? m_cboVista->itemText(i) : favorita);
    }
}

void TvDbGridCFiltros::ProcesaFiltros() {
    // Read afresh at each test, because CargarVista can change the box's text halfway through.
    auto vista = [this] { return m_cboVista->currentText().trimmed(); };
    if (igualTextoRecortado(vista(), kGeneral) || igualTextoRecortado(vista(), QStringLiteral("Combo1"))) {
        CargarVista();
        // CargarVista may have picked the favourite view, so General is put back; without this the
        // tests below would run another view than the one chosen.
        m_cboVista->setCurrentIndex(0);
        m_cboVista->setEditText(kGeneral);
    }
    VerificarProceso();
    if (igualTextoRecortado(vista(), kConfigurar)) {
        PrepararUtilLum(2);
        VerificarProceso();
        // The form must know its table, process and required fields before the calls below fill
        // it.
        frmFiltro()->anfitrion.Tabla = Tabla;
        frmFiltro()->anfitrion.Proceso = Proceso;
        frmFiltro()->anfitrion.CamposObligatorios = CamposObligatorios;
        // The form opens 6000 twips from the left, or further left if it would pass the right
        // edge, but never at a negative position.
        frmFiltro()->move(qMax(0, qMin(6000 / kTwipsPorPixel, width() - frmFiltro()->width())), m_grid->y());
        frmFiltro()->GrabarYEjecutar = false;
        frmFiltro()->show();
        frmFiltro()->raise();
        frmFiltro()->InicializaFiltro();
        frmFiltro()->RepCtrl_Cargar();
        frmFiltro()->CargarFiltrosCampos();
        frmFiltro()->optVisible();
        // The box is rebuilt with the configure entry still chosen, and the grid keeps its data.
        // The argument is a copy of the text, so clearing the box does not empty it.
        CargarVista(vista());
        return;
    }
    if (igualTextoRecortado(vista(), kGeneral) || igualTextoRecortado(vista(), kFacturacionAut) ||
        igualTextoRecortado(vista(), kFacturacionAutCli)) {
        CargarDatos();
        return;
    }
    const QString X = vista();
    // With no field selected in the form's list the order goes as an empty text.
    const QListWidgetItem* orden = frmFiltro()->lstFields->currentItem();
    const tv::vistas::ConsultaVista q = tv::vistas::VTP_Sql(X, Proceso, frmFiltro()->criterios(),
                                                            orden ? orden->text() : QString(),
                                                            frmFiltro()->OptOrden[1]->isChecked(), m_engine->PrimaryKey);
    if (q.editable) {
        // A free query the clerk may change: it is shown, and runs from the query editor.
        frmEditar()->move(qMax(0, (width() - frmEditar()->width()) / 2), m_grid->y());
        frmEditar()->MostrarConsulta(q.sqlEditable);
        frmEditar()->raise();
        return;
    }
    // The view needs values from the user first: the form opens on its third tab and nothing is
    // loaded now.
    if (q.pideFiltros) {
        frmFiltro()->move(qMax(0, qMin(6000 / kTwipsPorPixel, width() - frmFiltro()->width())), m_grid->y());
        frmFiltro()->EditarVista(X);
        frmFiltro()->raise();
        frmFiltro()->SSTab1->setCurrentIndex(2);
        return;
    }
    if (q.sql.isEmpty()) return;
    tv::gCartel().CartelInicio(QStringLiteral("Cargando Datos"), 0);
    bool cancelado = false;
    tv::gCartel().CartelMostrar(cancelado, QStringLiteral("Cargando Datos"),
                                QStringLiteral("Vista: ") + m_cboVista->currentText());
    // TotalizadorFinal falls back on these names when gCamposSum is blank, so they are replaced
    // along with the view.
    pCamposTotalizar = frmFiltro()->camposTotalizar();
    m_engine->PrimaryKey = q.clavePrimaria;
    // A saved view's pages read a view made from what a user wrote: they run as a typed query does.
    m_engine->runner().setSoloLectura(true);
    m_engine->sql = q.sql;
    AjustarColumnas();
    LoadTvDBGrid();
    tv::gCartel().CartelCerrar();
}

// Takes "TOP n" out of the query, in place, for that n only; zero or less counts as 1000. The
// look-ahead stops a limit of 100 from cutting "TOP 1000" down to a stray "0".
void TvDbGridCFiltros::quitarTop(QString& q, int limite) const {
    int L = limite;
    if (L <= 0) L = 1000;
    q.remove(QRegularExpression(QStringLiteral("TOP ") + QString::number(L) + QStringLiteral("(?!\\d)"),
                                QRegularExpression::CaseInsensitiveOption));
}

namespace {
// The customers' and the suppliers' view, and the key their lists are read by.
const char* vistaDeCuentas(bool clientes) { return clientes ? "VT_CLIENTES" : "VT_PROVEEDORES"; }
const QString kClaveCuentas = QStringLiteral("Codigo");
} // namespace

// Other backends get an empty list. View and key come from the same two definitions CargarDatos
// uses, so the questions name the source the grid will really open.
QList<std::pair<QString, QStringList>> TvDbGridCFiltros::preguntasDeCuentas(tv::db::Backend b, bool clientes) {
    if (b != tv::db::Backend::PostgreSQL) return {};
    // The suite's schema spells its views and columns in capitals, as the catalogue gives them
    // back: the view's query the rewrite reads when a statement first names it, then the
    // grid's questions about the view's key.
    const QString vista = QString::fromLatin1(vistaDeCuentas(clientes));
    return QList{tv::db::Connection::viewDefinitionsQuery({vista})} +
           GridEngine::preguntasDeFuente(b, vista, kClaveCuentas, kClaveCuentas.toUpper());
}

// Picks the query in a fixed order: customers, suppliers, a query already in the engine, and last
// the saved view named in the box. A RuntimeError on the way closes the notice and is shown to the
// user, not passed on.
void TvDbGridCFiltros::CargarDatos() {
    tv::Dll_Display& cartel = tv::gCartel();
    try {
        // The connection is made by the program's start before the list opens.
        CargarCombo();
        cartel.CartelInicio(QStringLiteral("Cargando Datos"), 0);
        bool cancelado = false;
        cartel.CartelMostrar(cancelado, QStringLiteral("Cargando Datos"), QStringLiteral("Vista: ") + m_cboVista->currentText());
        const QString vista = m_cboVista->currentText().trimmed();
        QString Q;
        // The limit the list query is built with is the one its TOP is taken off by: one read.
        const int limite = tv::LimiteConsultas();
        auto general = [limite](const char* tabla) {
            QString v = QString::fromLatin1(tabla), clave = QStringLiteral("CtaCodigo");
            QString q = tv::ArmarConsultaGrilla(v, clave, limite);
            // Without a look-up mask file the builder gives the bare view: its whole list.
            if (!q.contains(QLatin1String("SELECT"), Qt::CaseInsensitive)) q = QStringLiteral("SELECT * FROM ") + q;
            return q;
        };
        if (Cliente) {
            m_engine->PrimaryKey = kClaveCuentas;
            if (igualTextoRecortado(vista, kFacturacionAut)) {
                Q = QStringLiteral("SELECT * from VT_PL_Clientes_FacturacionAut");
                pCamposTotalizar = QStringLiteral("importe,importeanterior");
            } else if (igualTextoRecortado(vista, kFacturacionAutCli)) {
                // The view is created on demand and must be there before the query below names it.
                CrearVistaFacturacionAutCli();
                Q = QStringLiteral("SELECT * from VT_PL_Clientes_FacturacionAutCli");
                pCamposTotalizar = QStringLiteral("abono,otros,total");
            } else {
                Q = general(vistaDeCuentas(true));
            }
        } else if (Proveedor) {
            m_engine->PrimaryKey = kClaveCuentas;
            Q = general(vistaDeCuentas(false));
        } else if (!m_engine->sql.trimmed().isEmpty()) {
            Q = m_engine->sql;
        } else {
            Q = tv::vistas::VTP_Sql(vista, Proceso, {}, QString(), false, m_engine->PrimaryKey).sql;
        }
        // With its TOP left in, the query would end at the limit and the pages could not go beyond
        // it.
        quitarTop(Q, limite);
        // Undoes the read-only mode that a saved view or a user's query may have left on in the
        // same runner.
        m_engine->runner().setSoloLectura(false);
        m_engine->sql = Q;
        m_engine->PageSize = 2000;
        m_engine->Columnas = true;
        AjustarColumnas();
        LoadTvDBGrid();
        cartel.CartelCerrar();
    } catch (const tv::RuntimeError& e) {
        cartel.CartelCerrar();
        tv::MostrarError(tv::ErrorInfo::make(std::uint32_t(e.number), e.description), QVariant(), QStringLiteral("Cargar Datos"));
    }
}

// Makes sure a CC_GENERAL row exists for this process, and writes one listing the table's columns
// if not. For a table T with columns A and B the text starts "@AT", "@CA", "@CB", one to a line.
void TvDbGridCFiltros::CrearVistaGeneral() {
    // A table name cannot be a bound parameter and is joined into the probe's text, so it has to
    // pass this check first. An empty name fails it too.
    if (!nombreSeguro(Tabla)) return;
    tv::db::Connection& c = conexion();
    c.errors().clear();
    auto rs = c.executeBound(
        QStringLiteral("SELECT CLAVE FROM TA_CONFIGURACION WHERE CLAVE = 'CC_GENERAL' AND VALOR = ? and grupo = ?"),
        {Proceso, Proceso});
    // An existing row is left as it is, even if the table's columns have changed since.
    if (rs && rs->isOpen() && !rs->eof()) return;
    c.errors().clear();
    QString texto = QStringLiteral("@A") + Tabla + QStringLiteral("\r\n");
    // The columns are listed whether the view has rows or not.
    auto sonda = c.execute(QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" WHERE 1 = 0"));
    if (sonda && sonda->isOpen())
        for (const auto& col : sonda->columns()) texto += QStringLiteral("@C") + col.name + QStringLiteral("\r\n");
    // Clears what a failed probe left, so that the test after the INSERT reports only the INSERT's
    // errors. After such a failure the text has no "@C" lines.
    c.errors().clear();
    texto += QStringLiteral("\r\n@IUltimo cambio:") + tv::FechaServidor().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
             QStringLiteral(" usuario: ") + tv::session().gUsuarioLogeado + QStringLiteral("\r\n@Y");
    const QString tabla = tv::session().gTablaConfiguracion.trimmed().isEmpty() ? QStringLiteral("TA_CONFIGURACION")
                                                                                : tv::session().gTablaConfiguracion.trimmed();
    c.executeBound(QStringLiteral("INSERT INTO ") + tabla +
                       QStringLiteral(" (CLAVE,VALOR,VALORAUX,POLITICANEGOCIO,GRUPO) VALUES('CC_GENERAL',?,?,0,?)"),
                   {Proceso, texto, Proceso});
    if (!c.errors().isEmpty()) {
        tv::MsgBox(c.errors().first().description, tv::vbOKOnly);
        c.errors().clear();
    }
}

void TvDbGridCFiltros::CargarVistaGeneral() {
    // The general list's columns, for the view editor's chosen list (nothing in the program calls it).
    QString v = QStringLiteral("VT_CLIENTES"), clave = QStringLiteral("CtaCodigo");
    const QString s = tv::ArmarConsultaGrilla(v, clave);
    // Matches only a query with a TOP; the capture is lazy and ends at the first FROM. "SELECT TOP
    // 50 CODIGO, CONTACTO FROM X" gives the items CODIGO and CONTACTO, added after whatever the
    // list already holds.
    static const QRegularExpression re(QStringLiteral("^\\s*SELECT\\s+TOP\\s+\\d+\\s+(.*?)\\s+FROM\\s"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(s);
    if (!m.hasMatch()) return;
    for (const QString& p : m.captured(1).split(QLatin1Char(','))) frmFiltro()->lstSeleccionados->addItem(p.trimmed());
}

void TvDbGridCFiltros::CrearVistaFacturacionAutCli() {
    if (m_vistaFacturacionAutCliLista) return;
    // The text is run inside EXEC('...'), so every quote in it must be doubled. ABONO adds the
    // lines whose Detalle contains <PERIODO> and TOTAL adds all, both without lines past their
    // last instalment; OTROS is the difference, so 1000 and 800 give 200. CONCEPTOS counts
    // finished lines too. The outer join keeps accounts with no lines, at zero.
    const QString C = QStringLiteral(
        "CREATE VIEW dbo.VT_PL_Clientes_FacturacionAutCli AS "
        "SELECT A.CTACODIGO, B.SucursalCuenta AS SUC, A.RAZON_SOCIAL, A.CONTACTO, B.FechaUltMov AS FhUltMov, "
        "B.Periodicidad, B.TC, B.Unegocio, A.IdVendedor AS VENDEDOR, "
        "ISNULL(D.ABONO,0) AS ABONO, ISNULL(D.TOTAL,0) - ISNULL(D.ABONO,0) AS OTROS, ISNULL(D.TOTAL,0) AS TOTAL, "
        "ISNULL(D.CONCEPTOS,0) AS CONCEPTOS, B.Concepto, A.CODIGO "
        "FROM dbo.Vt_Clientes AS A INNER JOIN dbo.MA_CUENTAS_AUTOCPTES AS B ON A.CODIGO = B.Cuenta "
        "LEFT OUTER JOIN (SELECT Cuenta, ISNULL(SucursalCuenta,0) AS SucursalCuenta, COUNT(*) AS CONCEPTOS, "
        "SUM(CASE WHEN UPPER(Detalle) LIKE ''%<PERIODO>%'' AND (ISNULL(Cuotas,0) <= 0 OR ISNULL(NroUltimaCuota,0) <= Cuotas) THEN ISNULL(Importe,0) ELSE 0 END) AS ABONO, "
        "SUM(CASE WHEN ISNULL(Cuotas,0) <= 0 OR ISNULL(NroUltimaCuota,0) <= Cuotas THEN ISNULL(Importe,0) ELSE 0 END) AS TOTAL "
        "FROM dbo.MA_CUENTAS_AUTOCPTESDET GROUP BY Cuenta, ISNULL(SucursalCuenta,0)) AS D "
        "ON D.Cuenta = B.Cuenta AND D.SucursalCuenta = ISNULL(B.SucursalCuenta,0) "
        "WHERE A.Dada_De_Baja = 0 AND B.Activo = 1");
    tv::db::Connection& c = conexion();
    c.errors().clear();
    // SQL Server wants CREATE VIEW first in its batch, so it cannot follow the IF directly and
    // goes through EXEC. A view already there is not replaced: a change to the text above does not
    // reach a database that has it.
    c.exec(QStringLiteral("IF OBJECT_ID('dbo.VT_PL_Clientes_FacturacionAutCli','V') IS NULL EXEC('") + C + QStringLiteral("')"));
    // The flag is set only on success, so after a failure the next call tries again.
    if (c.errors().isEmpty()) {
        m_vistaFacturacionAutCliLista = true;
        return;
    }
    // The description is copied before clear() empties the list it comes from.
    const QString d = c.errors().first().description;
    c.errors().clear();
    tv::MsgBox(QStringLiteral("No se pudo crear la vista VT_PL_Clientes_FacturacionAutCli:\r\n") + d, tv::vbExclamation,
               QStringLiteral("Facturacion Automatica por Cliente"));
}

} // namespace tv::grid
