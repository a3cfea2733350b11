// The card's flex grids: the suppliers' discounts per purchase condition, the custom columns, and
// the title row every grid of the card shows.
#include "accounts/card/celdas_p.h"
#include "accounts/card/frmmaclientes.h"
#include "data/session.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"
#include "common/text/comparar.h"
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScreen>
#include <QTableWidget>

namespace tv {

namespace {

// The card's flex grids keep their header in row 0, like the grids they stand for.
int anchoTitulo(const QFont& f, const QString& texto) {
    static QHash<std::pair<QFont, QString>, int> anchos;
    static qreal dpi = 0;
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    if (const qreal ahora = pantalla ? pantalla->logicalDotsPerInchY() : 0.0; ahora != dpi) {
        anchos.clear();
        dpi = ahora;
    }
    const auto clave = std::make_pair(f, texto);
    if (const auto it = anchos.constFind(clave); it != anchos.cend()) return *it;
    if (anchos.size() >= 256) anchos.clear();
    return *anchos.insert(clave, QFontMetrics(f).horizontalAdvance(texto));
}

// What the discounts grid was last made from, kept as a child of the grid: while nothing has
// touched the grid since (a cell, a row or column, a width, the current cell or the selection;
// the value cells aside, taken out instead) and the font, the title colour and the conditions
// read are the same, making it again would give the very same grid. A supplier's card makes it
// on clearing and again on opening.
class GrillaHecha : public QObject {
public:
    explicit GrillaHecha(QTableWidget* g) : QObject(g) {
        setObjectName(QStringLiteral("tvGrillaHecha"));
        const auto tocada = [this] { vigente = false; };
        QAbstractItemModel* m = g->model();
        connect(m, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& desde) {
            if (desdeValores >= 0 && desde.row() >= 1 && desde.column() >= desdeValores) valoresTocados = true;
            else vigente = false;
        });
        connect(m, &QAbstractItemModel::headerDataChanged, this, tocada);
        connect(m, &QAbstractItemModel::rowsInserted, this, tocada);
        connect(m, &QAbstractItemModel::rowsRemoved, this, tocada);
        connect(m, &QAbstractItemModel::rowsMoved, this, tocada);
        connect(m, &QAbstractItemModel::columnsInserted, this, tocada);
        connect(m, &QAbstractItemModel::columnsRemoved, this, tocada);
        connect(m, &QAbstractItemModel::columnsMoved, this, tocada);
        connect(m, &QAbstractItemModel::modelReset, this, tocada);
        connect(m, &QAbstractItemModel::layoutChanged, this, tocada);
        connect(g->horizontalHeader(), &QHeaderView::sectionResized, this, tocada);
        connect(g->verticalHeader(), &QHeaderView::sectionResized, this, tocada);
        connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this, tocada);
        connect(g->selectionModel(), &QItemSelectionModel::selectionChanged, this, tocada);
    }
    static GrillaHecha* de(QTableWidget* g) {
        auto* h = static_cast<GrillaHecha*>(g->findChild<QObject*>(QStringLiteral("tvGrillaHecha"), Qt::FindDirectChildrenOnly));
        return h ? h : new GrillaHecha(g);
    }
    bool igual(const QTableWidget* g, const QList<CacheSesion::Fila>& filasAhora) const {
        return vigente && g->font() == fuente && g->palette().button() == fondo && filasAhora.constData() == filas.constData() &&
               filasAhora.size() == filas.size();
    }
    // valores: the first column of the values written into the grid once made (below its title
    // row, where the grid as made has no cell): a cell written or emptied there leaves the rest of
    // the grid as made, and taking those cells out again gives it back.
    void hecha(const QTableWidget* g, const QList<CacheSesion::Fila>& filasAhora, int valores) {
        fuente = g->font();
        fondo = g->palette().button();
        filas = filasAhora; // held: the rows' storage is not reused while it is compared
        desdeValores = valores;
        valoresTocados = false;
        vigente = true;
    }
    // The grid as made again when only its values were written since: their cells taken out.
    void sinValores(QTableWidget* g) {
        if (!valoresTocados) return;
        for (int r = 1; r < g->rowCount(); ++r)
            for (int c = desdeValores; c < g->columnCount(); ++c) delete g->takeItem(r, c);
        valoresTocados = false;
    }
    // The same for a grid made from a list of names (the custom columns).
    bool igual(const QTableWidget* g, const QStringList& nombresAhora) const {
        return vigente && g->font() == fuente && g->palette().button() == fondo && nombresAhora == nombres;
    }
    void hecha(const QTableWidget* g, const QStringList& nombresAhora) {
        fuente = g->font();
        fondo = g->palette().button();
        nombres = nombresAhora;
        desdeValores = -1;
        valoresTocados = false;
        vigente = true;
    }
    bool vigente = false;

private:
    QFont fuente;
    QBrush fondo;
    QList<CacheSesion::Fila> filas;
    QStringList nombres;
    int desdeValores = -1;       // none: any cell written counts as touching the grid
    bool valoresTocados = false; // a value cell written since the grid was made
};

} // namespace

void fijarFilaTitulo(QTableWidget* g) {
    for (int c = 0; c < g->columnCount(); ++c)
        if (auto* it = g->item(0, c)) {
            QFont f = it->font();
            f.setBold(true);
            it->setFont(f);
            it->setBackground(g->palette().button());
            // A column is never narrower than its title in bold (the few titles measured once
            // for each font and resolution: the grids are made again on every clearing).
            const int titulo = anchoTitulo(f, it->text()) + 10;
            if (g->columnWidth(c) < titulo) g->setColumnWidth(c, titulo);
        }
}

// ---- grids ---------------------------------------------------------------------------------------

void FrmMaClientes::InicializaGrids() {
    QTableWidget* g = MSFlexGrid1;
    const auto& filas = session().gCache->tabla(
        QStringLiteral("SELECT * FROM V_TA_CPRA_VTA  with(nolock) where (HABILITADOPARA IS NULL OR HABILITADOPARA ='' OR "
                       "CHARINDEX('C',HABILITADOPARA,1)>0) ORDER BY CANTIDADDIAS"));
    GrillaHecha* hecha = GrillaHecha::de(g);
    // The discounts an opened supplier showed are taken out, not the whole grid made again.
    if (hecha->igual(g, filas)) {
        hecha->sinValores(g);
        return;
    }
    g->clearContents();
    g->setColumnCount(8);
    g->setRowCount(2);
    const char* titulos[] = {"Código", "Descripción", "Dias", "% 1", "% 2", "% 3", "% 4", "% 5"};
    const int letras[] = {5, 20, 5, 4, 4, 4, 4, 4};
    const int x = g->fontMetrics().horizontalAdvance(QLatin1Char('X'));
    for (int c = 0; c < 8; ++c) {
        ponerCelda(g, 0, c, QString::fromUtf8(titulos[c]));
        g->setColumnWidth(c, letras[c] * x + 8);
    }
    fijarFilaTitulo(g);
    // A row for each condition, added at once (the grid keeps one empty row when there is none).
    if (filas.size() > 1) g->setRowCount(1 + int(filas.size()));
    for (int i = 0; i < filas.size(); ++i) {
        const int r = i + 1;
        ponerCelda(g, r, 0, utilSesion().textOf(filas[i].value(QStringLiteral("IDCOND_CPRA_VTA"))).trimmed());
        ponerCelda(g, r, 1, utilSesion().textOf(filas[i].value(QStringLiteral("DESCRIPCION"))).trimmed());
        ponerCelda(g, r, 2, utilSesion().textOf(filas[i].value(QStringLiteral("CANTIDADDIAS"))).trimmed());
    }
    hecha->hecha(g, filas, 3);
}

void FrmMaClientes::AsignarPersonalizados(QTableWidget* grilla, db::Recordset& LRCS, bool ConValores) {
    const bool enFila = LRCS.isOpen() && !LRCS.bof() && !LRCS.eof();
    QList<int> personalizadas;
    QStringList nombres;
    for (int i = 0; i < LRCS.fieldCount(); ++i)
        if (const QString& n = LRCS.columns().at(i).name; n.startsWith(QLatin1String("P_"), Qt::CaseInsensitive)) {
            personalizadas << i;
            nombres << n.trimmed().mid(2);
        }
    // Every account opened makes the grid again from the same custom columns: while nothing has
    // touched it since it was made from them, only its values are put anew (a value not given
    // leaves its cell without one, as a grid made afresh has it).
    GrillaHecha* hecha = GrillaHecha::de(grilla);
    const bool rehacer = !hecha->igual(grilla, nombres);
    if (rehacer) {
        grilla->clearContents();
        grilla->setColumnCount(2);
        grilla->setRowCount(1);
        ponerCelda(grilla, 0, 0, QStringLiteral("Campo"));
        ponerCelda(grilla, 0, 1, QStringLiteral("Valor"));
        // The rows added at once: a row added is a change the grid and its headers take in one
        // by one.
        grilla->setRowCount(1 + int(personalizadas.size()));
    }
    for (qsizetype k = 0; k < personalizadas.size(); ++k) {
        const int r = int(k) + 1;
        if (rehacer) ponerCelda(grilla, r, 0, nombres.at(k));
        if (ConValores && enFila) {
            const QString v = utilSesion().textOf(LRCS.value(personalizadas.at(k))).trimmed();
            ponerCelda(grilla, r, 1,
                       igualTextoRecortado(v, "Verdadero") ? QStringLiteral("1")
                       : igualTextoRecortado(v, "Falso")   ? QStringLiteral("0")
                                                           : v);
        } else if (!rehacer) {
            delete grilla->takeItem(r, 1);
        }
    }
    if (rehacer) {
        grilla->setColumnWidth(0, 2000 / 15);
        grilla->setColumnWidth(1, 4000 / 15);
        fijarFilaTitulo(grilla);
    }
    hecha->hecha(grilla, nombres);
}

} // namespace tv
